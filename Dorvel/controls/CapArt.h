#pragma once

#include "controls/CapStyle.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

// Drawing of the fader caps: the drawn xtouch cap and, until artwork
// exists, drawn pictures for the other looks. All shapes are in the cap's
// own frame, so a cap scales with the fader.
namespace CapArt {

// The outline of the drawn cap in `rect`: a waisted body whose outermost
// points lie half a point inside the rectangle.
QPainterPath xtouchShell(const QRectF& rect);

// Width of the drawn cap's lower lip for a cap `h` high.
double lipWidth(double h);

// The tint stripe over a picture cap's grip line, in a frame of w × h at
// the origin: 0.94 w wide, at least 2 high, covering lineTop…lineBottom.
QRectF gripStripe(const CapStyle::Meta& meta, double w, double h);

// The whole cap in `frame`, shadow included. `tint` colours the grip stripe
// of picture caps; the drawn cap ignores it.
void paint(QPainter& painter, const QRectF& frame, CapStyle style, const std::optional<QColor>& tint);

// The drawn cap alone (no shadow) in `frame`.
void paintXTouch(QPainter& painter, const QRectF& frame);

// The drawn stand-in picture of a look other than xtouch, `size` pixels.
QImage drawnPicture(CapStyle style, QSize size);

} // namespace CapArt
