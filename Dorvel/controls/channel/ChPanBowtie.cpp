/*
 * Draws a left-right position as a bowtie with a handle and leaves the dragging to ValueDrag,
 * which gets the address and the travel from this class. The static helpers hold the geometry, and
 * paintEvent() layers it: well, bowtie, fill, centre line, handle, edge.
 */
#include "controls/channel/ChPanBowtie.h"

#include "controls/channel/ChLayout.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ChPanBowtie::ChPanBowtie(MixerModel& model, QString address, QWidget* parent)
    : ValueDrag(model, Feel { .axis = Qt::Horizontal, .reanchor = false }, parent), address_(std::move(address))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QPainterPath ChPanBowtie::bowtie(double w, double h)
{
    const double cx = w / 2;
    const double cy = h / 2;
    QPainterPath path;
    path.moveTo(3, 3);
    // Both halves end in the same 2-point edge at cx, so the shape keeps a thin waist there.
    path.lineTo(cx, cy - 1);
    path.lineTo(cx, cy + 1);
    path.lineTo(3, h - 3);
    path.closeSubpath();
    path.moveTo(w - 3, 3);
    path.lineTo(cx, cy - 1);
    path.lineTo(cx, cy + 1);
    path.lineTo(w - 3, h - 3);
    path.closeSubpath();
    return path;
}

double ChPanBowtie::handleX(double value, double w)
{
    // Non-finite values become 0, because clamp would let NaN through. At width 170 the handle
    // centre runs from 3 through 85 to 167, which keeps the 3-point handle inside.
    const double v = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    return (w - 6) * v + 3;
}

std::optional<QRectF> ChPanBowtie::fill(double value, double w, double h)
{
    const double x = handleX(value, w);
    const double cx = w / 2;
    // At width 170 a value of 0.25 puts x at 44, so the fill starts there and is 41 wide.
    if (std::abs(x - cx) <= 1)
        return std::nullopt;
    return QRectF(std::min(cx, x), 0, std::abs(x - cx), h);
}

void ChPanBowtie::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    const bool isKnown = known(address_);
    const double v = valueOf(address_);
    const double w = width();
    const double h = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isKnown ? 1.0 : 0.45);

    QPainterPath back;
    back.addRoundedRect(QRectF(0, 0, w, h), 5, 5);
    p.fillPath(back, Theme::well);
    const QPainterPath tie = bowtie(w, h);
    p.fillPath(tie, Theme::raised);
    if (const std::optional<QRectF> f = fill(v, w, h)) {
        // The clip cuts the plain rectangle to the bowtie; restore() lifts it before the centre
        // line and handle are drawn.
        p.save();
        p.setClipPath(tie);
        QColor accent = Theme::accent;
        accent.setAlphaF(0.45f);
        p.fillRect(*f, accent);
        p.restore();
    }
    QColor centre = Qt::white;
    centre.setAlphaF(0.45f);
    p.setPen(QPen(centre, 1));
    p.drawLine(QPointF(w / 2, 4), QPointF(w / 2, h - 4));
    QPainterPath handle;
    const double x = handleX(v, w);
    handle.addRoundedRect(QRectF(x - 1.5, 3, 3, h - 6), 1.5, 1.5);
    p.fillPath(handle, Theme::text);
    QPainterPath edge;
    edge.addRoundedRect(QRectF(0, 0, w, h).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.setPen(QPen(chOffLine(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
}
