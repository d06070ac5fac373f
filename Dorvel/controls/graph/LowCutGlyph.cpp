/*
 * Strokes the low-cut symbol, either as a widget that ignores the mouse or through static painters
 * that other controls call from their own paint code; all of them take the outline from
 * LowCutShape::path.
 */
#include "controls/graph/LowCutGlyph.h"

#include <QPainter>

#include <cmath>

QPainterPath LowCutShape::path(const QRectF& rect)
{
    QPainterPath p;
    // The path stays open, so no line is stroked along the bottom. In an 18 × 12 box it runs
    // (0,12), (7.2,0), (18,0).
    p.moveTo(rect.left(), rect.bottom());
    p.lineTo(rect.left() + 0.4 * rect.width(), rect.top());
    p.lineTo(rect.right(), rect.top());
    return p;
}

LowCutGlyph::LowCutGlyph(const QColor& color, double width, QWidget* parent) : QWidget(parent), color_(color)
{
    const QSizeF size = frameSize(width);
    setFixedSize(int(std::ceil(size.width())), int(size.height()));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSizeF LowCutGlyph::frameSize(double width)
{
    // Rounding gives a whole height: width 18 gives 12, width 20 gives 13.
    return { width, std::round(2 * width / 3) };
}

void LowCutGlyph::paint(QPainter& p, const QRectF& rect, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(LowCutShape::path(rect));
    p.restore();
}

void LowCutGlyph::paintCentred(QPainter& p, const QRectF& area, const QColor& color, double width)
{
    const QSizeF box = frameSize(width);
    paint(p, QRectF(area.center().x() - box.width() / 2, area.center().y() - box.height() / 2, box.width(), box.height()),
          color);
}

void LowCutGlyph::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void LowCutGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), color_);
}
