// What the window really repaints in the console view's strip area on the
// demo consoles, offscreen: the area shown as a window of 1300 x 560, then
// one fader move as the console reports it, and one meter frame of every
// strip meter, each followed by the event loop's own repaint of the damaged
// region only. Reports the GUI thread's time per frame and the area
// repainted; the aim is under 1 ms for each.
#include "BenchAims.h"
#include "GuiBench.h"
#include "WaitFor.h"

#include "controls/meters/MeterHub.h"
#include "model/Meters.h"
#include "runtime/Clock.h"
#include "strips/X32StripRow.h"
#include "strips/XAirStripArea.h"

#include <QApplication>
#include <QPaintEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

struct StripWindow {
    explicit StripWindow(const QString& model) : demo(model)
    {
        MixerModel& m = *demo.model;
        MeterHub::shared().setClock(&clock);
        if (m.profile().isX32())
            area = std::make_unique<X32StripRow>(m);
        else
            area = std::make_unique<XAirStripArea>(m);
        area->resize(1300, 560);
        area->show();
        // The X32 row mounts its columns a few at a time; let it finish.
        watchFor(1500);
        QApplication::processEvents();
    }
    ~StripWindow()
    {
        area.reset();
        MeterHub::shared().setClock(nullptr);
    }
    // The event loop's turn after a change: the posted changes, then the
    // window's repaint of what they marked.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    GuiBench::DemoConsole demo;
    ManualClock clock { 100 };
    std::unique_ptr<QWidget> area;
};

void faderMove(benchmark::State& state, const QString& model)
{
    StripWindow window(model);
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    GuiBench::PaintArea painted;
    int k = 0;
    for (auto _ : state) {
        window.demo.model->apply({ { fader, OSC::Arg::f(float((k++ % 100) / 100.0)) } });
        StripWindow::settle();
    }
    state.counters["repaint_px"] = benchmark::Counter(painted.area, benchmark::Counter::kAvgIterations);
}

void meterFrame(benchmark::State& state, const QString& model)
{
    StripWindow window(model);
    Meters meters;
    meters.profile = window.demo.model->profile();
    meters.db.assign(size_t(meters.profile.isX32() ? 73 : 40), -30);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(-3, 3);
    GuiBench::PaintArea painted;
    for (auto _ : state) {
        window.clock.advance(0.05);
        for (float& v : meters.db)
            v = std::clamp(v + step(random), -70.0f, 3.0f);
        meters.at = window.clock.now();
        MeterHub::shared().refresh(meters);
        StripWindow::settle();
    }
    state.counters["repaint_px"] = benchmark::Counter(painted.area, benchmark::Counter::kAvgIterations);
    MeterHub::shared().forget(&meters);
}

void BM_StripWindowFaderMoveXR18(benchmark::State& state) { faderMove(state, QStringLiteral("XR18")); }
void BM_StripWindowFaderMoveX32(benchmark::State& state) { faderMove(state, QStringLiteral("X32")); }
void BM_StripWindowMeterFrameXR18(benchmark::State& state) { meterFrame(state, QStringLiteral("XR18")); }
void BM_StripWindowMeterFrameX32(benchmark::State& state) { meterFrame(state, QStringLiteral("X32")); }

} // namespace

BENCHMARK(BM_StripWindowFaderMoveXR18)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StripWindowFaderMoveX32)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StripWindowMeterFrameXR18)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StripWindowMeterFrameX32)->Unit(benchmark::kMillisecond)->MinTime(0.5);
DORVEL_AIM(BM_StripWindowFaderMoveXR18, 1e-3);
DORVEL_AIM(BM_StripWindowFaderMoveX32, 1e-3);
DORVEL_AIM(BM_StripWindowMeterFrameXR18, 1e-3);
DORVEL_AIM(BM_StripWindowMeterFrameX32, 1e-3);
