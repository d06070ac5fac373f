#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

// Text and outline helpers shared by the painted faces (drop-down, segments,
// toggle, styled button, lit key). Sizes are in device-independent pixels,
// the unit every control measures in.
namespace FaceText {

// The application font at `size` pixels (fractions kept) and `weight`.
QFont font(qreal size, QFont::Weight weight = QFont::Normal);
// Advance width of one line.
qreal width(const QFont& font, const QString& text);
qreal height(const QFont& font);

// One line in `area`, vertically centred: when it is too wide it first
// shrinks, down to `minScale` of its size, and is then cut at the tail.
void drawFitted(QPainter& painter, const QRectF& area, const QString& text, const QFont& font, const QColor& colour,
                Qt::Alignment horizontal = Qt::AlignLeft, qreal minScale = 0.8);

// Lines split at "\n" (at most `maxLines`; the rest is dropped), each
// centred horizontally, the block centred vertically in `area`: when the
// block is too wide or too tall it shrinks, down to `minScale`, and lines
// still too wide are cut at the tail. A `pitch` above 0 sets the distance
// between baselines (each line's capitals centred in its slot) instead of
// the font's own line height, which a tall script's font makes roomy for
// lines of Latin letters and digits.
void drawFittedLines(QPainter& painter, const QRectF& area, const QString& text, const QFont& font,
                     const QColor& colour, qreal minScale, int maxLines = 2, qreal pitch = 0);

// The framed controls' shape: a rounded rectangle (corners shrink to fit).
QPainterPath rounded(const QRectF& rect, qreal radius);
// Fills the shape and strokes a 1-pixel border on its inside.
void frame(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border);
// The keyboard focus ring, drawn just inside a framed control's edge; on a
// face filled with the accent colour (a lit switch) in the text colour.
void focusRing(QPainter& painter, const QRectF& rect, qreal radius, bool onAccent = false);

} // namespace FaceText
