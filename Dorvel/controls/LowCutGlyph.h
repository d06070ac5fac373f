#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The little low-cut (high-pass) symbol: a slope rising over the first
// 40 % of its width, then flat.
namespace LowCutGlyph {

// The open outline for a rectangle.
QPainterPath path(const QRectF& rect);
// The glyph's box for a width: `width` × round(2 × width / 3).
QSizeF size(double width);
// Strokes the glyph (1.8 points, round caps) centred in `area`.
void draw(QPainter& painter, const QRectF& area, const QColor& colour, double width);

} // namespace LowCutGlyph
