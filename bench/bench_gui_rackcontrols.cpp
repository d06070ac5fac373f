// One paint of a rack face's 24 controls on the GUI thread (target under
// 2 ms): eight art knobs, eight sprites (LEDs, lamps, amber text displays)
// and eight glowing readouts over a plate, live on the XR18 demo. The
// glows come from their cache after the first paint, as on screen.
#include "BenchAims.h"
#include "GuiBench.h"

#include "fx/FXTable.h"
#include "rack/RackKnob.h"
#include "rack/RackReadout.h"
#include "rack/RackSprite.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

namespace {

// Draws the knob cap in memory, so the benchmark needs no art file; whatever lies outside the
// 40-pixel circle stays transparent.
QImage benchCap()
{
    QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(16, 14), 28);
    g.setColorAt(0, QColor(210, 210, 214));
    g.setColorAt(1, QColor(70, 72, 78));
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 40, 40));
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(22, 22), QPointF(22, 6));
    return image;
}

void BM_RackControlsPaint(benchmark::State& state)
{
    // Declared before the face, so the model outlives the controls that refer to it: locals are
    // destroyed in reverse order.
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    QWidget face;
    face.resize(800, 200);
    face.setAutoFillBackground(true);
    FXParam lin;
    lin.n = QStringLiteral("time");
    lin.k = QStringLiteral("lin");
    lin.lo = 0;
    lin.hi = 1000;
    lin.u = QStringLiteral("ms");
    FXParam modes;
    modes.n = QStringLiteral("mode");
    modes.k = QStringLiteral("list");
    modes.items = QStringList { QStringLiteral("ST"), QStringLiteral("X"), QStringLiteral("M") };
    const QImage cap = benchCap();
    for (int i = 0; i < 8; ++i) {
        // The first argument cycles through 1 to 4 while the second runs from 1 to 8: i = 5 gives
        // par(2, 6). The knob, sprite and readout of one pass share this address.
        const QString a = FXTable::par(1 + i % 4, 1 + i);
        auto* knob = new RackKnob(m, a, lin, RackKnob::Options { {}, { 44, 44 }, {}, cap, 0 }, &face);
        knob->move(10 + i * 95, 10);
        RackSprite::Options o;
        // Gives LEDs at i = 0, 3, 6, lamps at 1, 4, 7 and texts at 2 and 5; the even 2 makes a
        // text 44 high, the odd 5 one 18 high.
        if (i % 3 == 0)
            o.art = RackSprite::Led { 8 };
        else if (i % 3 == 1)
            o.art = RackSprite::Lamp { { 30, 12 } };
        else
            o.art = RackSprite::Text { { 80, i % 2 ? 44.0 : 18.0 } };
        auto* sprite = new RackSprite(m, a, modes, o, &face);
        sprite->move(10 + i * 95, 70);
        FXLayout::Control c;
        c.font = 16;
        auto* readout = new RackReadout(m, a, lin, c, 1, std::nullopt, QSizeF(90, 26), &face);
        readout->move(5 + i * 95, 150);
    }
    face.show();
    QCoreApplication::processEvents();
    // Sized in device pixels, then marked with the ratio so painting keeps to the face's own
    // coordinates: at ratio 2 the 800 x 200 face fills 1600 x 400 pixels.
    QImage image(face.size() * face.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(face.devicePixelRatioF());
    for (auto _ : state) {
        QPainter painter(&image);
        face.render(&painter);
    }
    // One item is a whole face, not one control.
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_RackControlsPaint)->Unit(benchmark::kMicrosecond)->MinTime(0.25);
DORVEL_AIM(BM_RackControlsPaint, 2e-3);
