// One live frame of the main page's gain-reduction scale, offscreen: a new
// meter store with a changed automix reduction for the channel reaches the
// scale's live canvas, which draws its bar and is painted. Reports the GUI
// thread's time per frame.
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "model/Meters.h"
#include "pages/main/GRScale.h"
#include "runtime/Clock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void BM_GRScaleFrame(benchmark::State& state)
{
    ManualClock clock { 1000 };
    MeterHub hub;
    hub.setClock(&clock);
    GRScale scale(Strip::ch(3), true, nullptr, &hub, &clock);
    scale.resize(50, 190);
    scale.show();
    QCoreApplication::processEvents();
    Meters store;
    store.adoptProfile(MixerProfile::xr18());
    store.automix.assign(16, 0);
    QImage image(scale.size() * scale.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale.devicePixelRatioF());
    int k = 0;
    for (auto _ : state) {
        clock.advance(0.05);
        store.automixAt = clock.now();
        store.automix[2] = -float(++k % 48) / 4.0f - 0.25f;
        hub.refresh(store);
        QPainter painter(&image);
        scale.canvas()->QWidget::render(&painter, QPoint(), scale.canvas()->lastDirty(), QWidget::DrawChildren);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_GRScaleFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
