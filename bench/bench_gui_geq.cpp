// The graphic EQ's two hot paths, offscreen. A fader move on a two-bank
// face at 1200 x 400: one band changes, the moving layer draws that band's
// column of its picture again and the area it marked is painted, as the
// window's repaint would (the panel layer keeps its picture; the run fails
// if it does not). A meter frame of a strip at 600 x 150: a
// new store reaches its live LEDs and its band RTA, which are painted.
// Both report GUI-thread time per frame.

#include "controls/canvas/LiveCanvasView.h"
#include "controls/geq/GEQBandRTA.h"
#include "controls/geq/GEQFace.h"
#include "controls/geq/GEQFaceLayers.h"
#include "controls/geq/GEQStrip.h"
#include "controls/meters/MeterHub.h"
#include "model/Meters.h"
#include "runtime/Clock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_GEQFaderMove(benchmark::State& state)
{
    GEQFace face;
    GEQFace::Fields f;
    f.banks = 2;
    f.master = true;
    f.title = QStringLiteral("Dual GEQ");
    f.accent = QColor(80, 200, 240);
    f.highlight = { 3, 40 };
    f.values.assign(64, 0.5);
    face.set(f);
    face.resize(1200, 400);
    face.show();
    QCoreApplication::processEvents();
    QImage image(face.size() * face.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(face.devicePixelRatioF());
    {
        QPainter painter(&image);
        face.render(&painter);
    }
    const int panel = face.panelLayer()->drawn();
    GEQValues values = f.values;
    int k = 0;
    for (auto _ : state) {
        values[size_t(32 + 17)] = 0.5 + 0.4 * std::sin(++k * 0.1);
        face.setValues(values);
        QPainter painter(&image);
        GEQLayerBase* moving = face.movingLayer();
        moving->render(&painter, QPoint(), moving->lastDirty(), QWidget::DrawChildren);
    }
    if (face.panelLayer()->drawn() != panel)
        state.SkipWithError("the panel layer was drawn again");
    state.SetItemsProcessed(state.iterations());
}

void BM_GEQStripMeterFrame(benchmark::State& state)
{
    ManualClock clock { 1000 };
    MeterHub hub;
    hub.setClock(&clock);
    GEQStrip strip(nullptr, &hub, &clock);
    GEQStrip::Value v;
    v.values.assign(31, 0.5);
    v.meter = GEQFaceMeter::strip(Strip::lr());
    v.bandRTA = true;
    strip.set(v);
    strip.resize(600, 150);
    strip.show();
    QCoreApplication::processEvents();

    Meters store;
    store.adoptProfile(MixerProfile::xr18());
    store.rta.assign(100, -60);
    const size_t lr = size_t(*store.profile.meter(Strip::lr()));
    QImage image(strip.size() * strip.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(strip.devicePixelRatioF());
    const std::array<LiveCanvasView*, 2> canvases { strip.bandRTA(), strip.leds() };
    int k = 0;
    for (auto _ : state) {
        clock.advance(0.06); // past the band RTA's 0.05 s limit: both canvases draw
        ++k;
        store.at = store.rtaAt = clock.now();
        for (size_t b = 0; b < store.rta.size(); ++b)
            store.rta[b] = float(-80 + 70 * std::abs(std::sin(double(b) * 0.13 + k * 0.31)));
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

BENCHMARK(BM_GEQFaderMove)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_GEQStripMeterFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
