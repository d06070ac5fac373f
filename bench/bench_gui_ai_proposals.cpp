// What a flood of AI proposals costs through the control server.
// - BM_ProposalMemory: 300 requests whose reasons are a megabyte each, then
//   300 with reasons at the longest taken; the process may grow by no more
//   than 20 MB ("grownMB").
// - BM_ProposalsPanelOpen, BM_ProposalsPanelClosed: 10,000 valid proposals,
//   one request each, with the AI panel open (or none made) and the event
//   loop turning between requests as it does between control-server
//   requests, four runs each after one to warm up: the aim is under 10 s
//   of the GUI thread's time in the fastest run ("seconds"), and in at
//   least one run the last three thousand no slower than 1.5 times the
//   first three thousand ("lastToFirst"): a proposal costs no more for the
//   proposals before it. Each case meets its aims when run alone
//   (--benchmark_filter) as in the whole program.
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

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

// One run of 10,000 proposals: the GUI thread's time for all, for the
// first three thousand and for the last three thousand, and the wall time
// for all. Three thousand each, so that one noisy moment of the machine
// does not decide whether the cost of a proposal grows with their number.
struct Flood {
    double total = 0;
    double first = 0;
    double last = 0;
    double wall = 0;
};

Flood flood(bool panelOpen)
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
    Flood f;
    QElapsedTimer wall;
    wall.start();
    const double start = BenchAims::threadSeconds();
    double part = start;
    for (int i = 0; i < 10000; ++i) {
        s.send(proposeLine(s.server.token(), fader(i), -10 - (i / 16) % 40, QStringLiteral("보컬을 살짝 내림")));
        QCoreApplication::processEvents();
        if (i == 2999) {
            f.first = BenchAims::threadSeconds() - part;
        } else if (i == 6999) {
            part = BenchAims::threadSeconds();
        }
    }
    const double end = BenchAims::threadSeconds();
    f.last = end - part;
    f.total = end - start;
    f.wall = double(wall.nsecsElapsed()) * 1e-9;
    return f;
}

void proposals(benchmark::State& state, bool panelOpen)
{
    // The flood runs a few times, each from a fresh assistant, and is judged
    // on the GUI thread's time of its fastest run. The ratio of its last
    // three thousand to its first is taken within each run, and the run
    // least touched by the machine's noise decides: a cost that grows with
    // the proposals before it shows in every run, while a noisy moment
    // makes one run's part slow and not the others'. (Setting the fastest
    // last part of any run against the fastest first part of any other
    // flipped between 1.07 and 1.57 for the same program.)
    std::vector<double> totals;
    std::vector<double> walls;
    std::vector<double> ratios;
    // The process's first flood pays for its warming up in its first part
    // (its ratio came out near 0.6 every time): it is run and not judged.
    flood(panelOpen);
    for (auto _ : state) {
        for (int run = 0; run < 4; ++run) {
            const Flood f = flood(panelOpen);
            totals.push_back(f.total);
            walls.push_back(f.wall);
            if (f.first > 0)
                ratios.push_back(f.last / f.first);
        }
    }
    const double ratio = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["seconds"] = *std::min_element(totals.begin(), totals.end());
    state.counters["lastToFirst"] = ratio;
    const std::string shown = panelOpen ? "the panel open" : "the panel closed";
    std::printf("  10,000 proposals, %s: wall time of the runs %.3f–%.3f s\n", shown.c_str(),
                *std::min_element(walls.begin(), walls.end()), *std::max_element(walls.begin(), walls.end()));
    std::string each;
    for (double r : ratios)
        each += (each.empty() ? "" : ", ") + QString::number(r, 'f', 3).toStdString();
    std::printf("  last 3,000 against first 3,000 in each run, %s: %s\n", shown.c_str(), each.c_str());
    BenchAims::judge(("10,000 proposals, " + shown + ", GUI thread's time").c_str(), totals, 10, "s");
    BenchAims::check(("last 3,000 proposals against the first 3,000, the best run, " + shown).c_str(), ratio, 1.5, "x");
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

// Each repeats its runs itself.
BENCHMARK(BM_ProposalMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(BM_ProposalsPanelClosed)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(BM_ProposalsPanelOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
