/*
 * Shows a frequency spectrum in three stacked layers. The widget's own paintEvent() lays down the
 * grid, a live canvas child turns meter levels into the filled curve, and a Marks child on top
 * draws the peak bars, notch dots and frame outline. set() stores the new Value and repaints grid
 * and marks, while the canvas picks up the profile from the same v_ when it next draws. The static
 * functions take everything they need as arguments, so they can paint without a widget.
 */
#include "pages/feedback/RTAView.h"

#include "controls/ControlFonts.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/graph/GraphStyle.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double rtaViewRadius = 6;

} // namespace

// The mark layer: above the live spectrum, transparent to the pointer.
class RTAView::Marks : public QWidget {
public:
    explicit Marks(RTAView* owner) : QWidget(owner), owner_(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The marks are read from the owner at paint time, so there is no second copy to keep in
        // step with set().
        RTAView::paintMarks(p, owner_->v_, size());
        // The frame's outline lies over everything, drawn inside the edge.
        QPainterPath outline;
        // Half a unit of inset keeps the 1-wide pen inside the widget; the radius shrinks by the
        // same half so the curve stays concentric.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        outline.addRoundedRect(r, rtaViewRadius - 0.5, rtaViewRadius - 0.5);
        p.setPen(QPen(Theme::edge, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    }

private:
    RTAView* owner_;
};

QColor RTAView::fill()
{
    QColor c = Theme::accent;
    c.setAlphaF(0.35f);
    return c;
}

// live_ is created before marks_, which puts the marks above the spectrum. The canvas callbacks
// hold raw pointers to the model and to this view, so the model has to outlive the canvas.
RTAView::RTAView(MixerModel& model, QWidget* parent, MeterHub* hub)
    : QWidget(parent), live_(new LiveCanvasView(this, hub)), marks_(new Marks(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    MixerModel* m = &model;
    RTAView* self = this;
    live_->setCanvas<std::vector<float>>(
        [m](const Meters& meters) { return GraphStyle::rtaRead(meters, m->now()); }, 0,
        [self](LayerKit& kit, QSizeF size, const std::vector<float>& levels) {
            const QPainterPath path = spectrum(levels, self->v_.profile, size);
            if (path.isEmpty())
                return;
            // Cut to the frame's rounded corners by the kit: a masked live
            // canvas repaints through its outline and costs far more.
            const QColor c = fill();
            kit.clip(QRectF(QPointF(0, 0), size), rtaViewRadius, [&] {
                kit.fillGradient(path, LiveGradient { { c, 0.0 }, { c, 1.0 } }, 0, size.height());
            });
        });
}

void RTAView::set(const Value& value)
{
    if (value == v_)
        return;
    v_ = value;
    update();
    marks_->update();
}

double RTAView::x(double hz, double w)
{
    // Logarithmic from 20 Hz at 0 to 20 kHz at w, since 20000 / 20 = 1000. With w = 352, 1 kHz
    // lands at about 199. The frequency must be above zero, and one outside the range falls
    // outside the width.
    return w * std::log(hz / 20) / std::log(1000.0);
}

QPainterPath RTAView::spectrum(const std::vector<float>& levels, const MixerProfile& profile, const QSizeF& size)
{
    QPainterPath path;
    if (levels.size() < 100)
        return path;
    const double w = size.width(), h = size.height();
    path.moveTo(w * profile.rtaPlotPosition(0), h);
    for (int k = 0; k < 100; ++k) {
        // -45 dB gives (−45 + 90) / 90 = 0.5, half the height. Infinities are clamped to 0 or 1,
        // but NaN passes through clamp, so the finite test below puts it on the bottom edge.
        const double level = std::clamp((double(levels[size_t(k)]) + 90) / 90, 0.0, 1.0);
        path.lineTo(w * profile.rtaPlotPosition(k), h * (1 - (std::isfinite(level) ? level : 0.0)));
    }
    path.lineTo(w * profile.rtaPlotPosition(99), h);
    path.closeSubpath();
    return path;
}

void RTAView::paintBackground(QPainter& p, const QSizeF& size)
{
    const double w = size.width(), h = size.height();
    p.fillRect(QRectF(QPointF(0, 0), size), Theme::well);
    const QFont font = ControlFonts::font(10, QFont::DemiBold, false);
    const QFontMetricsF fm(font);
    p.setFont(font);
    for (double f : { 100.0, 1000.0, 10000.0 }) {
        const double fx = x(f, w);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 1));
        p.drawLine(QPointF(fx, 0), QPointF(fx, h));
        p.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
        const QString label = f >= 1000 ? QString::number(qint64(f / 1000)) + QLatin1Char('k') : QString::number(qint64(f));
        p.drawText(QPointF(fx + 3, h - 3 - fm.descent()), label);
    }
}

void RTAView::paintMarks(QPainter& p, const Value& value, const QSizeF& size)
{
    const double w = size.width(), h = size.height();
    QColor bar = Theme::solo;
    bar.setAlphaF(0.9f);
    for (double peak : value.peaks)
        p.fillRect(QRectF(x(peak, w) - 1, 0, 2, h), bar);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::mute);
    // Each dot is 8 across, centred on its frequency and 4 below the top edge.
    for (double n : value.notches)
        p.drawEllipse(QRectF(x(n, w) - 4, 4, 8, 8));
}

void RTAView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), rtaViewRadius, rtaViewRadius);
    p.setClipPath(clip);
    paintBackground(p, size());
}

void RTAView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    live_->setGeometry(rect());
    marks_->setGeometry(rect());
    // Raising the marks again keeps the outline and bars above the live canvas.
    marks_->raise();
}
