// A request pasted far beyond what a request can hold, into the AI panel's
// request box: the paste, the send and the conversation row that shows it,
// each a pass of the window thread. Reports the longest pass of a paste
// and its send; the aim is that no pass holds the window for 100 ms, what
// a hand notices (a step that laid out the whole paste would take minutes
// at these sizes). The first paste of a fresh program is
// bench_gui_window_passes' case.
#include "BenchAims.h"
#include "GuiBench.h"

#include "Dorvel/assistant/FakeEngine.h"

#include "assistant/AIAssistant.h"
#include "assistant/ModelAttachment.h"
#include "assistant/panel/AIPanel.h"
#include "assistant/panel/AIRequestInput.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

struct Paste {
    const char* name;
    QString piece;
    int megabytes;
};

// The longest pass of the window thread (its CPU time) through one paste
// into a fresh panel, its send and the answer after it.
double longestPass(MixerModel& m, const Paste& p)
{
    ManualClock clock { 1000.0 };
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    FakeEngines engines;
    AIAssistant ai(AIAssistant::Options { &clock, false, &settings, engines.factory() });
    ModelAttachment::attach(m, &ai, nullptr);
    ai.setProvider(AIProvider::claude);
    ai.setShowVenueSetup(false);
    AIPanel panel(ai, m);
    panel.resize(AIPanel::panelWidth, 700);
    panel.show();
    QCoreApplication::processEvents();

    QString text;
    const qsizetype size = qsizetype(p.megabytes) * 1024 * 1024;
    text.reserve(size);
    while (text.size() < size)
        text += p.piece;
    QApplication::clipboard()->setText(text);

    double longest = 0;
    double at = BenchAims::threadSeconds();
    const auto pass = [&] {
        const double now = BenchAims::threadSeconds();
        longest = std::max(longest, now - at);
        at = now;
    };
    AIRequestInput* input = panel.input();
    input->field()->setFocus();
    input->field()->paste();
    pass();
    QCoreApplication::processEvents();
    pass();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(input->field(), &press);
    pass();
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        pass();
    }
    FakeEngine* engine = engines.made[AIProvider::claude];
    if (!engine || engine->prompts.size() != 1) {
        std::fprintf(stderr, "the pasted request was not sent\n");
        return 1e9;
    }
    engine->answer(QStringLiteral("네"));
    QCoreApplication::processEvents();
    pass();
    ModelAttachment::attach(m, nullptr, nullptr);
    return longest;
}

void BM_AIPanelPaste(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    const Paste pastes[] = {
        { "words, 1 MB", QStringLiteral("보컬 좀 올려줘 and the kick too "), 1 },
        { "words, 8 MB", QStringLiteral("보컬 좀 올려줘 and the kick too "), 8 },
        { "one unbroken run, 8 MB", QStringLiteral("보컬좀올려줘andthekicktoo"), 8 },
        { "words, 20 MB", QStringLiteral("보컬 좀 올려줘 and the kick too "), 20 },
    };
    for (auto _ : state) {
        for (const Paste& p : pastes) {
            std::vector<double> runs;
            for (int run = 0; run < BenchAims::repetitions; ++run)
                runs.push_back(longestPass(*demo.model, p) * 1e3);
            BenchAims::judge((std::string("paste into the request box, ") + p.name + ", longest window pass").c_str(),
                             runs, 100, "ms");
        }
    }
}

} // namespace

// It repeats its runs itself.
BENCHMARK(BM_AIPanelPaste)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
