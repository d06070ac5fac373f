// One frame of the console view's strip area on the demo consoles, offscreen:
// a console answer moves one fader (as a fader move on the desk would), the
// event loop delivers the change, and the whole area is painted into an
// image. Reports the GUI thread's time per frame; the paint is the full area
// each time, an upper bound of what a live repaint costs.
#include "GuiBench.h"
#include "WaitFor.h"

#include "strips/X32StripRow.h"
#include "strips/XAirStripArea.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void stripAreaFrame(benchmark::State& state, const QString& model)
{
    GuiBench::DemoConsole demo(model);
    MixerModel& m = *demo.model;
    std::unique_ptr<QWidget> area;
    if (m.profile().isX32())
        area = std::make_unique<X32StripRow>(m);
    else
        area = std::make_unique<XAirStripArea>(m);
    area->resize(1300, 560);
    area->show();
    // The X32 row mounts its columns a few at a time; let it finish.
    watchFor(1500);

    QImage image(area->size() * area->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(area->devicePixelRatioF());
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    int k = 0;
    for (auto _ : state) {
        m.apply({ { fader, OSC::Arg::f(float((k++ % 100) / 100.0)) } });
        QCoreApplication::sendPostedEvents();
        QPainter painter(&image);
        area->render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StripAreaFrameXR18(benchmark::State& state) { stripAreaFrame(state, QStringLiteral("XR18")); }
void BM_StripAreaFrameX32(benchmark::State& state) { stripAreaFrame(state, QStringLiteral("X32")); }

} // namespace

BENCHMARK(BM_StripAreaFrameXR18)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StripAreaFrameX32)->Unit(benchmark::kMillisecond)->MinTime(0.5);
