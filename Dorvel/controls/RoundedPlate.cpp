/*
 * Fills the widget's whole area with an antialiased rounded rectangle, using the radius and colour
 * it was constructed with.
 */
#include "controls/RoundedPlate.h"

#include <QPainter>
#include <QPainterPath>

RoundedPlate::RoundedPlate(qreal radius, const QColor& colour, QWidget* parent)
    : QWidget(parent), radius_(radius), colour_(colour)
{
}

void RoundedPlate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.fillPath(path, colour_);
}
