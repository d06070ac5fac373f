// What a flood of AI proposals costs through the control server.
// - BM_ProposalMemory: 300 requests whose reasons are a megabyte each, then
//   300 with reasons at the longest taken; the process may grow by no more
//   than 20 MB ("grownMB").
// - BM_ProposalsPanelOpen, BM_ProposalsPanelClosed: 10,000 valid proposals,
//   one request each, with the AI panel open (or none made) and the event
//   loop turning between requests as it does between control-server
//   requests; the aim is under 10 s in all ("seconds"), and the last
//   thousand no slower than 1.5 times the first ("lastToFirst"): a proposal
//   costs no more for the proposals before it. Each case meets its aims
//   when run alone (--benchmark_filter) as in the whole program.
#include "BenchAims.h"
#include "GuiBench.h"

#include "assistant/AIAssistant.h"
#include "assistant/ModelAttachment.h"
#include "assistant/panel/AIPanel.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "server/ControlServer.h"
#include "server/ControlWire.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Resident memory of this process in MB.
double residentMB()
{
    return double(BenchAims::residentKB()) / 1024.0;
}

QByteArray proposeLine(const QString& token, const QString& path, double dB, const QString& reason)
{
    const QJsonObject change { { QStringLiteral("path"), path }, { QStringLiteral("value"), dB } };
    const QJsonObject request { { QStringLiteral("token"), token },
                                { QStringLiteral("op"), QStringLiteral("propose") },
                                { QStringLiteral("changes"), QJsonArray { change } },
                                { QStringLiteral("reason"), reason } };
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

QString fader(int i)
{
    return QStringLiteral("/ch/%1/mix/fader").arg(i % 16 + 1, 2, 10, QLatin1Char('0'));
}

struct Setup {
    GuiBench::DemoConsole demo { QStringLiteral("XR18") };
    ManualClock clock { 1000.0 };
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat };
    AIAssistant ai { AIAssistant::Options { &clock, false, &settings, {} } };
    ControlServer server { demo.model.get(), &ai, false };

    Setup()
    {
        ModelAttachment::attach(*demo.model, &ai, nullptr);
        ai.setShowVenueSetup(false);
    }

    // One line as the server's wire takes it: judged, then answered.
    void send(const QByteArray& line)
    {
        const ControlWire::Verdict verdict = ControlWire::inspect(line, server.token().toUtf8());
        if (verdict.kind == ControlWire::Verdict::Kind::request)
            server.respond(verdict.object);
    }
};

void BM_ProposalMemory(benchmark::State& state)
{
    Setup s;
    QCoreApplication::processEvents();
    const double start = residentMB();
    for (auto _ : state) {
        const QString huge(1024 * 1024, QLatin1Char('x'));
        const QString longest(AIAssistant::maximumReasonChars, QLatin1Char('x'));
        for (int i = 0; i < 300; ++i) {
            s.send(proposeLine(s.server.token(), fader(i), -10 - i % 20, huge));
            QCoreApplication::processEvents();
        }
        for (int i = 0; i < 300; ++i) {
            s.send(proposeLine(s.server.token(), fader(i), -10 - i % 20, longest));
            QCoreApplication::processEvents();
        }
    }
    const double grown = residentMB() - start;
    state.counters["grownMB"] = grown;
    // A memory figure has no time to set an aim on: it is checked here, and a
    // miss fails the program like a missed time.
    BenchAims::check("memory growth after 600 large proposals", grown, 20, "MB");
}

void proposals(benchmark::State& state, bool panelOpen)
{
    Setup s;
    std::unique_ptr<AIPanel> panel;
    if (panelOpen) {
        AIPanel::Options options;
        options.cards = { &s.settings, &s.clock, nullptr };
        panel = std::make_unique<AIPanel>(s.ai, *s.demo.model, options);
        panel->resize(AIPanel::panelWidth, 800);
        panel->show();
    }
    QCoreApplication::processEvents();
    double total = 0;
    double first = 0;
    double last = 0;
    for (auto _ : state) {
        QElapsedTimer all;
        all.start();
        QElapsedTimer part;
        part.start();
        for (int i = 0; i < 10000; ++i) {
            s.send(proposeLine(s.server.token(), fader(i), -10 - (i / 16) % 40, QStringLiteral("보컬을 살짝 내림")));
            QCoreApplication::processEvents();
            if (i == 999)
                first = double(part.restart()) / 1000.0;
            else if (i == 8999)
                part.restart();
        }
        last = double(part.elapsed()) / 1000.0;
        total = double(all.elapsed()) / 1000.0;
    }
    const double ratio = first > 0 ? last / first : 0;
    state.counters["seconds"] = total;
    state.counters["lastToFirst"] = ratio;
    // Wall time, the event loop's turns included: checked here, and a miss
    // fails the program like a missed time.
    const std::string shown = panelOpen ? "the panel open" : "the panel closed";
    BenchAims::check(("10,000 proposals, " + shown).c_str(), total, 10, "s");
    BenchAims::check(("last thousand proposals against the first, " + shown).c_str(), ratio, 1.5, "x");
}

void BM_ProposalsPanelOpen(benchmark::State& state)
{
    proposals(state, true);
}

void BM_ProposalsPanelClosed(benchmark::State& state)
{
    proposals(state, false);
}

} // namespace

BENCHMARK(BM_ProposalMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProposalsPanelClosed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProposalsPanelOpen)->Unit(benchmark::kMillisecond)->Iterations(1);
