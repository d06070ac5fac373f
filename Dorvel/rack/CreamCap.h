#pragma once

#include <QRectF>

class QPainter;

// The cream slider cap of the LCD faces: a pale rounded block with a
// darker inner line and a soft shadow below. Fills the frame it is given.
namespace CreamCap {

void paint(QPainter& p, const QRectF& frame);

} // namespace CreamCap
