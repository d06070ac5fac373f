// A 200-change AI batch card after one verification result: the card works
// out its looks again from the assistant's proposals and the changed parts
// repaint. Reports the GUI thread's time per change. Both large layouts
// (kind blocks and channel lines) are measured.
#include "BenchAims.h"
#include "GuiBench.h"

#include "assistant/AIAssistant.h"
#include "assistant/ModelAttachment.h"
#include "assistant/panel/BatchCard.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_BatchCardVerification(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    ManualClock clock { 1000.0 };
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("aiCardStyle"), int(state.range(0)));
    AIAssistant ai(AIAssistant::Options { &clock, false, &settings, {} });
    ModelAttachment::attach(m, &ai, nullptr);

    const char* suffixes[] = { "/mix/fader", "/mix/pan", "/eq/1/g", "/eq/2/g", "/dyn/thr", "/gate/thr",
                               "/mix/01/level", "/mix/02/level", "/preamp/hpf", "/eq/3/f", "/dyn/ratio", "/mix/on", "/eq/4/q" };
    std::vector<AIProposal> items;
    for (int i = 0; i < 200; ++i) {
        AIProposal p;
        p.path = QStringLiteral("/ch/%1").arg(i % 16 + 1, 2, 10, QLatin1Char('0')) + QLatin1String(suffixes[(i / 16) % 13]);
        p.before = QStringLiteral("0.0 dB");
        p.after = i % 3 ? QStringLiteral("-5.0 dB") : QStringLiteral("-3.0 dB");
        p.batch = 1;
        p.applied = true;
        p.check = AICheck::waiting;
        p.session = m.session();
        p.syncGen = m.syncGen();
        items.push_back(p);
    }
    ai.setPending(items);
    BatchCard card(1, ai, m, BatchCard::Options { &settings, &clock, nullptr });
    card.resize(380, card.hasHeightForWidth() ? card.heightForWidth(380) : 2000);
    card.show();
    QCoreApplication::processEvents();

    size_t k = 0;
    for (auto _ : state) {
        // One verification result arrives.
        AIProposal& p = items[k++ % items.size()];
        p.check = p.check == AICheck::ok ? AICheck::waiting : AICheck::ok;
        ai.setPending(items);
        card.refresh();
        QCoreApplication::processEvents(); // the repaint of what changed
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_BatchCardVerification)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(0.25);
DORVEL_AIM(BM_BatchCardVerification, 4e-3);
