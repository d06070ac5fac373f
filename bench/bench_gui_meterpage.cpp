// One meter frame of the meters page, offscreen, inside the page viewport as
// the program shows it: every meter of the store changes each frame, the hub
// pushes the store, the live canvas reads and lays out its bars, and the
// repainted area is painted. Reports GUI-thread time per frame and the area
// repainted. X32 at 1400 x 700 (channel tab and bus tab), XR18 at 1200 x 600.
#include "BenchAims.h"
#include "GuiBench.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "model/Meters.h"
#include "model/ViewChoices.h"
#include "pages/meter/MeterPage.h"
#include "runtime/Clock.h"
#include "shell/PageViewport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <random>

namespace {

void meterFrame(benchmark::State& state, const QString& model, QSize size, bool bus)
{
    GuiBench::DemoConsole demo(model);
    MixerModel& m = *demo.model;
    m.viewChoices().setMeterBus(bus);
    ManualClock clock;
    MeterHub hub;
    hub.setClock(&clock);
    auto* page = new MeterPage(m, nullptr, &hub);
    PageViewport viewport(QSizeF(size), 1.0, page);
    viewport.resize(size);
    viewport.show();
    QApplication::processEvents();

    Meters meters;
    meters.profile = m.profile();
    const bool x32 = m.profile().isX32();
    meters.db.assign(x32 ? 73 : 40, -30);
    meters.inputs.assign(36, -30);
    meters.outputs.assign(44, -30);
    meters.dyn.assign(88, -3);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(-3, 3);
    double area = 0;
    for (auto _ : state) {
        clock.advance(0.05);
        for (std::vector<float>* stream : { &meters.db, &meters.inputs, &meters.outputs })
            for (float& v : *stream)
                v = std::clamp(v + step(random), -70.0f, 3.0f);
        for (float& v : meters.dyn)
            v = std::clamp(v + step(random), -20.0f, 0.0f);
        meters.at = meters.dynAt = clock.now();
        hub.refresh(meters);
        const QRegion dirty = page->canvas()->lastDirty();
        for (const QRect& r : dirty)
            area += double(r.width()) * r.height();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(viewport.viewport(), QEvent::UpdateRequest);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    state.counters["repaint_px"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
}

void BM_MeterPageX32Channels(benchmark::State& s) { meterFrame(s, QStringLiteral("X32"), QSize(1400, 700), false); }
void BM_MeterPageX32Buses(benchmark::State& s) { meterFrame(s, QStringLiteral("X32"), QSize(1400, 700), true); }
void BM_MeterPageXR18(benchmark::State& s) { meterFrame(s, QStringLiteral("XR18"), QSize(1200, 600), false); }

} // namespace

BENCHMARK(BM_MeterPageX32Channels)->Unit(benchmark::kMillisecond)->MinTime(0.5);
DORVEL_AIM(BM_MeterPageX32Channels, 1e-3);
BENCHMARK(BM_MeterPageX32Buses)->Unit(benchmark::kMillisecond)->MinTime(0.5);
DORVEL_AIM(BM_MeterPageX32Buses, 1e-3);
BENCHMARK(BM_MeterPageXR18)->Unit(benchmark::kMillisecond)->MinTime(0.5);
DORVEL_AIM(BM_MeterPageXR18, 1e-3);
