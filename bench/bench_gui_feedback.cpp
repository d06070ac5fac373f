// One meter frame of the feedback panel, offscreen: a new store reaches the
// panel's live RTA spectrum and its GEQ face's band RTA and level LEDs, which
// are painted. Reports GUI-thread time per frame (the aim: under 0.5 ms).

#include "BenchAims.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/geq/GEQBandRTA.h"
#include "controls/geq/GEQStrip.h"
#include "controls/meters/MeterHub.h"
#include "feedback/FeedbackCore.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "pages/feedback/FeedbackPanel.h"
#include "pages/feedback/RTAView.h"
#include "runtime/Clock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace {

// Setup runs once, outside the timed loop. Each iteration then moves the clock, writes new levels,
// pushes the store through the hub and renders the three canvases, so the figure also includes
// filling the store.
void BM_FeedbackPanelMeterFrame(benchmark::State& state)
{
    // Model, core, hub and panel all hold this clock's address, so it is declared first and
    // destroyed last.
    ManualClock clock { 1000 };
    MixerModel::Options o;
    o.clock = &clock;
    o.timers = false;
    MixerModel model(std::move(o));
    FeedbackCore fb(&clock);
    MeterHub hub;
    hub.setClock(&clock);
    FeedbackPanel panel(model, fb, nullptr, &hub, &clock);
    panel.resize(380, 800);
    panel.show();
    panel.refresh();
    QCoreApplication::processEvents();
    // SkipWithError does not return: the setup below still runs, but the timed loop then makes no
    // iterations.
    if (!panel.geqFace()->isVisible())
        state.SkipWithError("the panel does not show its GEQ face");

    Meters store;
    store.adoptProfile(MixerProfile::xr18());
    store.rta.assign(100, -60);
    const size_t lr = size_t(*store.profile.meter(Strip::lr()));
    const std::array<LiveCanvasView*, 3> canvases { panel.rta()->live(), panel.geqFace()->bandRTA(),
                                                    panel.geqFace()->leds() };
    // The image is sized in device pixels and painted in logical ones: at a ratio of 2 it holds
    // 760 x 400 pixels.
    QImage image(QSize(380, 200) * panel.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(panel.devicePixelRatioF());
    int k = 0;
    for (auto _ : state) {
        clock.advance(0.06);
        ++k;
        store.at = store.rtaAt = clock.now();
        // Levels stay between -80 and -10, and k shifts the wave so that the spectrum moves from
        // frame to frame.
        for (size_t b = 0; b < store.rta.size(); ++b)
            store.rta[b] = float(-80 + 70 * std::abs(std::sin(double(b) * 0.13 + k * 0.31)));
        // The two sides run from -45 to -2 and from -40 to -3. Their periods of 44 and 38 frames
        // differ, so the pair repeats only after 836 frames.
        store.db[lr] = float(-45 + (k % 44));
        store.db[lr + 1] = float(-40 + (k % 38));
        hub.refresh(store);
        QPainter painter(&image);
        for (LiveCanvasView* canvas : canvases)
            canvas->QWidget::render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_FeedbackPanelMeterFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
DORVEL_AIM(BM_FeedbackPanelMeterFrame, 0.5e-3);
