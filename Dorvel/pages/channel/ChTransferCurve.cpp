/*
 * Draws a gate's or compressor's transfer curve and a dot that rides on it at the strip's level.
 * paintEvent() reads the DynShape in the observation scope, redraws a cached pixmap only when the
 * shape or the pixel size differs, and copies it to the widget. The dot is on a LiveCanvasView
 * child: level() gives its value, and dot() places it on the shape that paintEvent() stored last,
 * so a new shape also queues a refresh of that canvas.
 */
#include "pages/channel/ChTransferCurve.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/channel/ChLayout.h"
#include "controls/meters/MeterHub.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

ChTransferCurve::ChTransferCurve(MixerModel& model, const Strip& strip, bool gate, QWidget* parent, MeterHub* hub,
                                 const Clock* clock)
    : QWidget(parent)
    , model_(model)
    , strip_(strip)
    , gate_(gate)
    , tracker_(this, [this] { update(); })
{
    hub_ = hub ? hub : &MeterHub::shared();
    const Clock* time = clock ? clock : &hub_->clock();
    live_ = new LiveCanvasView(this, hub_, time);
    live_->setAttribute(Qt::WA_TransparentForMouseEvents);
    live_->setCanvas<double>(
        [strip, time](const Meters& m) { return level(m, strip, time->now()); }, 0,
        [this](LayerKit& kit, QSizeF size, const double& v) {
            const std::optional<QRectF> d = dot(shape_, v, size.width(), size.height());
            if (!d)
                return;
            // Inside the graph's rounded corners, like the curve below it.
            kit.clip(QRectF(QPointF(0, 0), size), 8, [&] { kit.fillRounded(*d, 4.5, Theme::text); });
        });
}

QColor ChTransferCurve::colour(bool gate)
{
    return gate ? Theme::band[2] : QColor::fromRgbF(1.0f, 0.6f, 0.2f);
}

// -80 dB is the left edge and 0 dB the right: in a width of 160, -20 dB lands at 120.
double ChTransferCurve::xOf(double db, double w)
{
    return w * (db + 80) / 80;
}

// y grows downwards, so quieter is lower: in a height of 160, -20 dB lands at 40, and outputs
// below -80 dB stay on the bottom edge.
double ChTransferCurve::yOf(double db, double h)
{
    const double y = std::min(db, 0.0);
    return y <= -80 ? h : h * (-y / 80);
}

QPainterPath ChTransferCurve::curve(const DynShape& shape, double w, double h)
{
    QPainterPath path;
    for (int k = 0; k <= 160; ++k) {
        // Worked out from k rather than summed, so the 161 points end on exactly 0 dB.
        const double x = -80 + 0.5 * k;
        const QPointF p(xOf(x, w), yOf(shape.out(x), h));
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    return path;
}

// `now` has to be on the same time base as meters.at, or the age test means nothing.
double ChTransferCurve::level(const Meters& meters, const Strip& strip, double now)
{
    // The level index comes from the meters' own profile: X32 matrices and
    // the mono bus have one there, though not in the X Air stream.
    if (now - meters.at >= Meters::staleAfter)
        return Meters::floor;
    const std::optional<int> index = meters.profile.meter(strip);
    if (!index || *index < 0 || size_t(*index) >= meters.db.size())
        return Meters::floor;
    const double db = meters.db[size_t(*index)];
    if (!std::isfinite(db))
        return Meters::floor;
    // -20.3 becomes -20.25, so changes within one quarter step give the same value.
    return std::round(db * 4) / 4;
}

std::optional<QRectF> ChTransferCurve::dot(const DynShape& shape, double level, double w, double h)
{
    // Written as a negated comparison so that NaN gives no dot either.
    if (!(level > -80))
        return std::nullopt;
    const double o = shape.out(level);
    return QRectF(xOf(level, w) - 4.5, yOf(o, h) - 4.5, 9, 9);
}

void ChTransferCurve::resizeEvent(QResizeEvent*)
{
    live_->setGeometry(rect());
}

void ChTransferCurve::paintEvent(QPaintEvent*)
{
    DynShape shape;
    {
        // The scope ends once the parameters are read, so it is these that call for the next
        // repaint.
        ObservationScope scope(tracker_);
        shape = DynShape(model_, strip_, gate_);
    }
    // Compared before shape_ is overwritten, since the dot is drawn from shape_.
    const bool moved = !(shape == shape_);
    shape_ = shape;

    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    // The cache is measured in device pixels, so a change of pixel ratio redraws it too: 200
    // points at ratio 2 need 400 pixels.
    if (cache_.size() != pixels || !cachedShape_ || !(*cachedShape_ == shape)) {
        cachedShape_ = shape;
        ++curveDraws_;
        cache_ = QPixmap(pixels);
        cache_.setDevicePixelRatio(dpr);
        cache_.fill(Qt::transparent);
        QPainter p(&cache_);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const double h = height();
        QPainterPath frame;
        frame.addRoundedRect(QRectF(0, 0, w, h), 8, 8);
        p.setClipPath(frame);
        p.fillRect(QRectF(0, 0, w, h), Theme::well);
        p.setPen(QPen(Theme::line, 1));
        for (int d = -80; d <= 0; d += 10) {
            p.drawLine(QPointF(xOf(d, w), 0), QPointF(xOf(d, w), h));
            p.drawLine(QPointF(0, yOf(d, h)), QPointF(w, yOf(d, h)));
        }
        QPen unity(Theme::faint, 1);
        unity.setMiterLimit(10);
        unity.setDashPattern({ 3, 3 });
        p.setPen(unity);
        p.drawLine(QPointF(0, h), QPointF(w, 0));
        const QColor colour = ChTransferCurve::colour(gate_);
        if (shape.on) {
            QColor faintLine = colour;
            faintLine.setAlphaF(0.35f);
            p.setPen(QPen(faintLine, 1));
            p.drawLine(QPointF(xOf(shape.thr, w), 0), QPointF(xOf(shape.thr, w), h));
        }
        p.setPen(shape.on ? QPen(colour, 2) : QPen(QColor::fromRgbF(0.7f, 0.7f, 0.7f), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve(shape, w, h));
        p.setClipping(false);
        QPainterPath edge;
        // Inset by half the pen's width, so the whole one-point outline lies inside the pixmap.
        edge.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 7.5, 7.5);
        p.setPen(QPen(chOffLine(), 1));
        p.drawPath(edge);
    }
    QPainter(this).drawPixmap(0, 0, cache_);
    if (moved) {
        // The dot sits on the curve: a new curve moves it.
        QMetaObject::invokeMethod(
            live_, [canvas = live_, hub = QPointer<MeterHub>(hub_)] {
                if (hub)
                    canvas->refresh(hub->meters(), true);
            }, Qt::QueuedConnection);
    }
}
