#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// Text placement of the meter bridge: a text anchored at its centre or with
// the middle of its right edge on a point.
namespace MeterBridgeText {
enum class Anchor { centre, trailing };
QFont font(double size, QFont::Weight weight);
void draw(QPainter& painter, const QString& text, const QPointF& at, Anchor anchor, const QFont& font,
          const QColor& colour);
} // namespace MeterBridgeText
