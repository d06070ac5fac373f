/*
 * Draws a strip's gate or compressor curve into a cached picture and lays a live gain reduction
 * bar over it. A change to an observed parameter marks the picture stale, and the next paint runs
 * drawCurve(), which reads the parameters again and updates on_. The canvas callback consults on_
 * before it asks the meters for a reduction, then live() rounds the value and grBar() shapes the
 * bar. The switch state the bar follows is therefore the one found by the last drawCurve().
 */
#include "pages/mixer/MiniDyn.h"

#include "controls/DynShape.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "pages/mixer/OverviewRows.h"
#include "runtime/Clock.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

MiniDyn::MiniDyn(MixerModel& model, const Strip& strip, bool gate, QWidget* parent, MeterHub* hub)
    : QWidget(parent)
    , model_(&model)
    , strip_(strip)
    , gate_(gate)
    , hub_(hub ? hub : &MeterHub::shared())
    , tracker_(this,
               [this] {
                   // Without this flag paintEvent() would show the old picture again, as its size
                   // has not changed.
                   stale_ = true;
                   update();
               })
{
    setToolTip(gate ? QStringLiteral("Gate") : QStringLiteral("Comp"));
    const Clock* clock = &hub_->clock();
    canvas_ = new LiveCanvasView(this, hub_, clock);
    canvas_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The pointer turns null with the widget, so a late callback counts as switched off instead of
    // reading a dead on_.
    QPointer<MiniDyn> self = this;
    canvas_->setCanvas<double>(
        [self, strip, gate, clock](const Meters& m) {
            const bool on = self && self->on_;
            return live(on, on ? m.reduction(strip, gate, clock->now()) : std::nullopt);
        },
        0,
        [gate](LayerKit& kit, QSizeF size, const double& v) {
            if (const std::optional<QRectF> r = grBar(v, size.width(), size.height()))
                kit.fillRounded(*r, 0, lineColour(gate));
        });
}

QColor MiniDyn::lineColour(bool gate)
{
    return gate ? Theme::band[2] : QColor::fromRgbF(1.0f, 0.6f, 0.2f);
}

// Uses the same scale as the curve's inputs, so the line stands at its own input level: -20 dB in
// a view 66 wide gives 48.
double MiniDyn::thresholdX(double thr, double w)
{
    return 3 + (w - 6) * (thr + 80) / 80;
}

// Positive readings become 0, and -3.1 becomes -3. A reading of -0.1 rounds to negative zero,
// which the last line turns into plain 0.
double MiniDyn::live(bool on, std::optional<float> reduction)
{
    if (!on || !reduction || !std::isfinite(*reduction))
        return 0;
    const double r = std::round(double(std::min(*reduction, 0.0f)) * 4) / 4;
    return r == 0 ? 0.0 : r;
}

std::optional<QRectF> MiniDyn::grBar(double v, double w, double h)
{
    // Written as a negated test so that NaN gives no bar either. In a view 54 high, -12 dB gives a
    // bar of 24, half the room.
    if (!(v < -0.1))
        return std::nullopt;
    return QRectF(w - 5, 3, 3, (h - 6) * std::min(v / -24, 1.0));
}

void MiniDyn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    canvas_->setGeometry(rect());
}

void MiniDyn::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    if (stale_ || picture_.size() != size() * dpr || picture_.devicePixelRatio() != dpr)
        drawCurve();
    QPainter(this).drawPixmap(0, 0, picture_);
}

void MiniDyn::drawCurve()
{
    // Cleared even when the model is gone; the picture then stays transparent.
    stale_ = false;
    const qreal dpr = devicePixelRatioF();
    picture_ = QPixmap(size() * dpr);
    picture_.setDevicePixelRatio(dpr);
    picture_.fill(Qt::transparent);
    if (!model_)
        return;
    DynShape shape;
    {
        // Building the shape inside the scope is what ties its parameters to the tracker, and so
        // to the next redraw.
        ObservationScope scope(tracker_);
        shape = DynShape(*model_, strip_, gate_);
    }
    if (shape.on != on_) {
        // Must be set before the refresh, since the canvas callback reads it.
        on_ = shape.on;
        // The bar follows the switch at once, not only at the next meter frame.
        canvas_->refresh(hub_->meters(), true);
    }
    const double W = width();
    const double H = height();
    const double w = W - 6;
    const double h = H - 6;
    const QColor line = lineColour(gate_);

    QPainter p(&picture_);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 3, 3);
    p.setClipPath(clip);
    p.fillRect(rect(), QColor::fromRgbF(0.03f, 0.03f, 0.03f));
    if (shape.on) {
        QColor faint = line;
        faint.setAlphaF(0.3f);
        const double x = thresholdX(shape.thr, W);
        p.setPen(QPen(faint, 1));
        p.drawLine(QPointF(x, 3), QPointF(x, 3 + h));
    }
    QPainterPath curve;
    for (int k = 0; k <= 80; ++k) {
        const double x = -80.0 + k;
        const double out = shape.out(x);
        // Height is measured from the top: an output of -20 dB gives 0.25, 0 dB or more gives 0.
        // Outputs at or below -80 dB, and NaN, sit on the bottom line.
        const double f = out > -80 ? 1 - (std::min(out, 0.0) + 80) / 80 : 1.0;
        const QPointF pt(3 + w * (x + 80) / 80, 3 + h * f);
        if (k == 0)
            curve.moveTo(pt);
        else
            curve.lineTo(pt);
    }
    p.setPen(QPen(shape.on ? line : QColor::fromRgbF(0.72f, 0.72f, 0.72f), shape.on ? 1.5 : 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    // The border is stroked without the clip, which would otherwise trim its rounded corners.
    p.setClipping(false);
    QPainterPath edge;
    edge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(QPen(OverviewColors::cellStroke, 1));
    p.drawPath(edge);
}
