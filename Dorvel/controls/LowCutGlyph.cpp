/*
 * Builds the glyph's outline and strokes it centred in an area, on a box two thirds as high as
 * wide.
 */
#include "controls/LowCutGlyph.h"

#include <QPainter>

#include <cmath>

QPainterPath LowCutGlyph::path(const QRectF& rect)
{
    QPainterPath p;
    // y grows downwards, so the slope starts at the bottom left. In a 12 × 8 box it reaches the
    // top at x = 4.8.
    p.moveTo(rect.left(), rect.bottom());
    p.lineTo(rect.left() + 0.4 * rect.width(), rect.top());
    p.lineTo(rect.right(), rect.top());
    return p;
}

QSizeF LowCutGlyph::size(double width)
{
    return QSizeF(width, std::round(2 * width / 3));
}

void LowCutGlyph::draw(QPainter& painter, const QRectF& area, const QColor& colour, double width)
{
    const QSizeF box = size(width);
    const QRectF rect(area.center().x() - box.width() / 2, area.center().y() - box.height() / 2, box.width(),
                      box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path(rect));
    painter.restore();
}
