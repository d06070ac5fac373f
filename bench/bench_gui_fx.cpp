// The FX views on the GUI thread: one frame of 16 FX meters (target under
// 0.5 ms), the insert bar's two shown sides on the X32 demo (under 50 µs),
// and opening the X Air type picker with its 61 cards (under 150 ms).
#include "BenchAims.h"
#include "GuiBench.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "model/FXInsertStage.h"
#include "pages/fx/FXMeter.h"
#include "pages/fx/FXPicker.h"
#include "runtime/Clock.h"

#include <QCoreApplication>
#include <QHBoxLayout>

#include <benchmark/benchmark.h>

namespace {

// The hub is handed to the meters but pushes nothing here: the loop refreshes each meter's bars
// directly. The clock stays at 100, equal to fxAt, so the readings do not age during the run.
void BM_FXMetersFrame(benchmark::State& state)
{
    ManualClock clock(100);
    MeterHub hub;
    hub.setClock(&clock);
    Meters meters;
    meters.profile = MixerProfile::x32();
    meters.fx.assign(8 * 14, -30.0f);
    meters.fxAt = 100;
    QWidget host;
    auto* row = new QHBoxLayout(&host);
    std::vector<FXMeter*> all;
    for (int slot = 1; slot <= 8; ++slot) {
        // Eight slots with two sides each give the 16 meters. They are children of host, which is
        // declared after the hub and clock and so is destroyed before them.
        for (bool out : { false, true }) {
            all.push_back(new FXMeter(slot, out, false, &host, &hub, &clock));
            row->addWidget(all.back());
        }
    }
    host.resize(400, 160);
    host.show();
    QCoreApplication::processEvents();
    float level = -30;
    for (auto _ : state) {
        // The level climbs by 0.7 until it passes -2, then drops to -40, so each frame brings a
        // new value: from -40 it takes 55 steps to reach about -1.5.
        level = level > -2 ? -40 : level + 0.7f;
        for (float& v : meters.fx)
            v = level;
        for (FXMeter* m : all)
            m->bars()->refresh(&meters, false);
        // repaint() paints before it returns, which keeps the painting inside the timed iteration;
        // update() would only schedule it.
        host.repaint();
    }
}
BENCHMARK(BM_FXMetersFrame)->Unit(benchmark::kMicrosecond);
DORVEL_AIM(BM_FXMetersFrame, 0.5e-3);

// One iteration asks for both sides of slot 5, so the aim covers the pair, not a single call.
void BM_FXInsertShownX32(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("X32"));
    MixerModel& m = *demo.model;
    FXInsertStage stage;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.fxInsertShown(5, 0, stage));
        benchmark::DoNotOptimize(m.fxInsertShown(5, 1, stage));
    }
}
BENCHMARK(BM_FXInsertShownX32)->Unit(benchmark::kMicrosecond);
DORVEL_AIM(BM_FXInsertShownX32, 50e-6);

// The console is built once, but the picker is created, shown, painted and destroyed in every
// iteration, so its teardown counts towards the time too.
void BM_FXPickerOpenXAir(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    for (auto _ : state) {
        FXPicker picker(m, 1, 0, [] {}, 620);
        picker.show();
        QCoreApplication::processEvents();
        picker.repaint();
    }
}
BENCHMARK(BM_FXPickerOpenXAir)->Unit(benchmark::kMillisecond);
DORVEL_AIM(BM_FXPickerOpenXAir, 150e-3);

} // namespace
