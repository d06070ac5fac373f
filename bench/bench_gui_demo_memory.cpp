// Memory of the X32 demo while the user goes through its pages for ten
// minutes: the whole program offscreen at 1600 × 980, the demo's meters
// moving, every page shown in turn for `dwellSeconds`. A page is chosen from
// inside the event loop, as a click on its tab is, so what a page lets go
// with deleteLater() goes as it does for the user.
// - BM_X32DemoPagesMemory: after one first pass through every page, the
//   resident memory is read at the end of every further pass; it may never
//   stand more than 30 MB above its level after the first pass ("grownMB" is
//   the most it stood above, "firstPassMB" that level, "passes" how many).
//   DORVEL_BENCH_MINUTES sets another length of run (for looking into it).
// - BM_X32DemoMixerPageMemory: after one first pass, the Mixer page is left
//   up for two minutes with its meters moving; the resident memory, read
//   every ten seconds, may never stand more than 5 MB above its level when
//   the page came up ("grownMB").
#include "BenchAims.h"
#include "WaitFor.h"

#include "environment/AppHooks.h"
#include "environment/OfflineControl.h"
#include "model/MixerModel.h"
#include "model/Page.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr double dwellSeconds = 4.0;
constexpr double runMinutes = 10.0;
constexpr double allowedGrowthMB = 30.0;
constexpr double mixerMinutes = 2.0;
constexpr double mixerReadSeconds = 10.0;
constexpr double allowedMixerGrowthMB = 5.0;

// Resident memory of this process in MB.
double residentMB()
{
    return double(BenchAims::residentKB()) / 1024.0;
}

// The event loop turns as it does for the user, for `seconds`; `page`, when
// given, is chosen from inside it first.
void dwell(MixerModel& model, std::optional<Page> page, double seconds)
{
    QEventLoop loop;
    if (page)
        QTimer::singleShot(0, &loop, [&model, page] { model.setPage(*page); });
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows every page once, each for the dwell time.
void onePass(MixerModel& model)
{
    for (const Page page : Pages::all())
        dwell(model, page, dwellSeconds);
}

// The program with the X32 demo running and its window at 1600 × 980, or
// null when the demo did not start.
struct Demo {
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat };
    std::unique_ptr<DorvelApp> app;

    bool start()
    {
        app = std::make_unique<DorvelApp>(AppWiring::hooks(), &settings);
        MixerModel& model = app->model();
        app->offline().startDemo(model, QStringLiteral("X32"));
        app->launch();
        if (!waitFor([&] { return model.status() == MixerModel::Status::connected && !model.sceneLoading(); }))
            return false;
        app->mainWindow().resize(1600, 980);
        return true;
    }
    ~Demo()
    {
        if (!app)
            return;
        app->offline().detach(app->model());
        app.reset();
    }
};

void BM_X32DemoPagesMemory(benchmark::State& state)
{
    Demo demo;
    if (!demo.start()) {
        state.SkipWithError("the X32 demo did not start");
        return;
    }
    MixerModel& model = demo.app->model();

    const double minutes = qEnvironmentVariableIsSet("DORVEL_BENCH_MINUTES")
        ? qEnvironmentVariable("DORVEL_BENCH_MINUTES").toDouble()
        : runMinutes;
    double firstPass = 0;
    double grown = 0;
    int passes = 0;
    for (auto _ : state) {
        onePass(model);
        firstPass = residentMB();
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < qint64(minutes * 60000)) {
            onePass(model);
            ++passes;
            const double now = residentMB();
            grown = std::max(grown, now - firstPass);
            std::printf("  pass %d: %.1f MB resident (%.1f MB after the first)\n", passes, now, firstPass);
            std::fflush(stdout);
        }
    }
    state.counters["firstPassMB"] = firstPass;
    state.counters["grownMB"] = grown;
    state.counters["passes"] = passes;
    // A memory figure has no time to set an aim on: it is checked here, and a
    // miss fails the program like a missed time.
    BenchAims::check("X32 demo memory above its first pass through every page", grown, allowedGrowthMB, "MB");
}

void BM_X32DemoMixerPageMemory(benchmark::State& state)
{
    Demo demo;
    if (!demo.start()) {
        state.SkipWithError("the X32 demo did not start");
        return;
    }
    MixerModel& model = demo.app->model();

    double shown = 0;
    double grown = 0;
    for (auto _ : state) {
        onePass(model);
        dwell(model, Page::mixer, dwellSeconds);
        shown = residentMB();
        for (int read = 1; read <= int(mixerMinutes * 60 / mixerReadSeconds); ++read) {
            dwell(model, std::nullopt, mixerReadSeconds);
            const double now = residentMB();
            grown = std::max(grown, now - shown);
            std::printf("  %3.0f s on the Mixer page: %.1f MB resident (%.1f MB when it came up)\n",
                        read * mixerReadSeconds, now, shown);
            std::fflush(stdout);
        }
    }
    state.counters["shownMB"] = shown;
    state.counters["grownMB"] = grown;
    BenchAims::check("X32 demo memory above its level when the Mixer page came up", grown, allowedMixerGrowthMB, "MB");
}

} // namespace

// Memory runs: one each, their figures are not times.
BENCHMARK(BM_X32DemoPagesMemory)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);
BENCHMARK(BM_X32DemoMixerPageMemory)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);
