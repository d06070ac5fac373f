/*
 * Draws the input/output curve of a gate or compressor and, on a child view above it, a dot at the
 * live input level. draw() reads the settings into shape_ and paints the still picture; drawn()
 * then hands a changed shape to dotShape_ and queues a refresh of the overlay, whose drawing
 * function places the dot from it. Curve and dot share xOf(), yOf() and the same clamping, which
 * keeps the dot on the line.
 */
#include "pages/dynamics/TransferGraph.h"

#include "controls/canvas/DB2.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/canvas/RowBands.h"
#include "controls/graph/GraphStyle.h"
#include "controls/meters/MeterHub.h"
#include "model/MixerModel.h"
#include "pages/dynamics/DynMeters.h"
#include "pages/dynamics/DynText.h"
#include "runtime/Clock.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to half a pixel, then adds a quarter, so grid lines share one offset: 10.3 becomes 10.75.
double transferSnap(double v)
{
    return std::round(2 * v) / 2 + 0.25;
}

QColor transferAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace

TransferGraph::TransferGraph(MixerModel& model, const Strip& strip, bool gate, QWidget* parent, MeterHub* hub,
                             const Clock* clock)
    : CachedGraph(model, parent)
    , strip_(strip)
    , gate_(gate)
    , tint_(gate ? gateTint : compTint)
    , hub_(hub ? hub : &MeterHub::shared())
{
    const Clock* time = clock ? clock : &hub_->clock();
    overlay_ = new LiveCanvasView(this, hub_, time);
    // The reader takes strip_ through this at each call, so setStrip() redirects the level without
    // setting up the canvas again.
    overlay_->setCanvas<DB2>(
        [this, time](const Meters& m) { return DB2 { DynMeters::level(m, strip_, time->now()), std::nullopt }; }, 0,
        [this](LayerKit& kit, QSizeF size, const DB2& v) {
            const std::optional<QPointF> at
                = dot(dotShape_, floorOf(gate_), double(v.a), size.width(), size.height());
            if (at)
                GraphStyle::dot(kit, *at, tint_);
        });
}

double TransferGraph::xOf(double db, double lo, double w)
{
    return w * (db - lo) / (0 - lo);
}

// lo must be negative. The quotient runs from 0 at the floor to -1 at 0 dB, which puts the floor
// at h and 0 dB at the top: -15 dB with lo -60 gives -0.75 + 1, a quarter of the way down.
double TransferGraph::yOf(double db, double lo, double h)
{
    return h * ((db - lo) / lo + 1);
}

TransferGraph::Look TransferGraph::look(const DynShape& shape, const QColor& tint, double w, double h)
{
    Look out;
    const double lo = floorOf(shape.gate);
    const double thrX = xOf(shape.thr, lo, w);
    out.curve = shape.on ? tint : QColor::fromRgbF(0.7f, 0.7f, 0.7f);
    out.thresholdOpacity = shape.on ? 0.7 : 0.25;
    out.glow = shape.on;
    out.fillOpacity = shape.on ? 0.22 : 0.08;
    if (shape.on) {
        // A gate works below its threshold, except in DUCK mode, where it works above. A
        // compressor works above, unless it expands. A stage that is off gets no shaded region.
        const bool above = shape.gate ? shape.gateMode == QLatin1String("DUCK") : !shape.expand;
        out.region = above ? QRectF(thrX, 0, w - thrX, h) : QRectF(0, 0, thrX, h);
    }
    return out;
}

std::vector<QPointF> TransferGraph::curve(const DynShape& shape, double lo, double w, double h)
{
    std::vector<QPointF> points;
    // Four samples per dB plus the end point: 321 points for a floor of -80, 241 for -60.
    // Computing x from k rather than by repeated addition keeps rounding errors from piling up, so
    // the last point lands on 0 dB.
    const int n = int(std::round(-lo * 4));
    points.reserve(size_t(n) + 1);
    for (int k = 0; k <= n; ++k) {
        const double x = lo + 0.25 * k;
        const double y = std::clamp(shape.out(x), lo, 0.0);
        points.emplace_back(xOf(x, lo, w), yOf(y, lo, h));
    }
    return points;
}

std::optional<QPointF> TransferGraph::dot(const DynShape& shape, double lo, double level, double w, double h)
{
    // The negated test also rejects a NaN level.
    if (!(level > lo))
        return std::nullopt;
    return QPointF(xOf(level, lo, w), yOf(std::clamp(shape.out(level), lo, 0.0), lo, h));
}

void TransferGraph::setStrip(const Strip& strip)
{
    // Setting the same strip again must not cost a redraw of the cached picture.
    if (strip == strip_)
        return;
    strip_ = strip;
    invalidate();
}

void TransferGraph::resizeEvent(QResizeEvent* event)
{
    CachedGraph::resizeEvent(event);
    overlay_->setGeometry(rect());
    // 8 is also the value draw() passes to framed(); keep them equal so the overlay's mask fits
    // the frame.
    overlay_->setMask(GraphStyle::frameMask(size(), 8));
}

void TransferGraph::paintGrid(QPainter& p, QSizeF size)
{
    const double w = size.width(), h = size.height();
    GraphStyle::background(p, size);
    const double lo = floorOf(gate_);
    // Leaves out the two edges: a floor of -80 gives lines from -70 to -10. The small tolerance
    // keeps the last line despite rounding.
    for (double m = lo + 10; m <= -10 + 1e-9; m += 10) {
        // Multiples of 20 dB get the major colour.
        const QColor c = std::fmod(std::abs(m), 20.0) < 1e-9 ? GraphStyle::gridMajor : GraphStyle::gridMinor;
        GraphStyle::vline(p, transferSnap(xOf(m, lo, w)), 0, h, c, 1);
        GraphStyle::hline(p, transferSnap(yOf(std::clamp(m, lo, 0.0), lo, h)), 0, w, c, 1);
    }
    QPen unity(QColor::fromRgbF(1, 1, 1, 0.24f), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    unity.setDashPattern({ 3, 4 });
    p.setPen(unity);
    // Both axes cover the same range, so the diagonal is where output equals input.
    p.drawLine(QPointF(0, h), QPointF(w, 0));
}

void TransferGraph::draw(QPainter& p, QSizeF size)
{
    shape_ = DynShape(model(), strip_, gate_);
    const double w = size.width(), h = size.height();
    const double lo = floorOf(gate_);
    const Look lk = look(shape_, tint_, w, h);
    const double thrX = xOf(shape_.thr, lo, w);
    // Painted from back to front: grid, shaded region, threshold line, fill, glow and finally the
    // curve.
    framed(p, size, 8, [&] {
        drawGrid(p);
        if (lk.region)
            p.fillRect(*lk.region, transferAlpha(tint_, 0.06));
        QPen threshold(transferAlpha(tint_, lk.thresholdOpacity), 1, Qt::CustomDashLine, Qt::FlatCap);
        threshold.setDashPattern({ 4, 3 });
        p.setPen(threshold);
        p.drawLine(QPointF(thrX, 0), QPointF(thrX, h));

        const std::vector<QPointF> points = curve(shape_, lo, w, h);
        const QPainterPath line = polyline(points);
        QPainterPath fill = line;
        // Takes the curve down to both bottom corners to close the area beneath it.
        fill.lineTo(w, h);
        fill.lineTo(0, h);
        fill.closeSubpath();
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, transferAlpha(lk.curve, lk.fillOpacity));
        g.setColorAt(1, transferAlpha(lk.curve, 0));
        // The fill's edge runs along the middle of the opaque line drawn over
        // it, which covers every pixel an antialiased edge would shade: an
        // aliased fill shows the same and costs far less to rasterise.
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        RowBands::fillPath(p, fill, g);
        p.restore();
        if (lk.glow)
            RowBands::strokePath(p, line, QPen(transferAlpha(lk.curve, 0.16), 7.68, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        RowBands::strokePath(p, line, QPen(lk.curve, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    });
}

void TransferGraph::drawn()
{
    // A repaint with unchanged settings, after a resize for example, queues nothing; the dot is
    // computed from the overlay's current size anyway.
    if (shape_ == dotShape_)
        return;
    dotShape_ = shape_;
    // The dot rides the new curve at once, not at the next level change
    // (after this paint, which must not draw into the overlay).
    QMetaObject::invokeMethod(
        overlay_,
        [overlay = overlay_, hub = hub_] {
            // The overlay's reading holds the level but not the shape, so a new curve leaves it
            // equal. ThresholdFader carries its threshold in the reading and passes false here.
            if (MeterHub::onScreen(overlay))
                overlay->refresh(hub->meters(), true);
        },
        Qt::QueuedConnection);
}
