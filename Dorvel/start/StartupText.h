#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QLabel;
class QPainter;
class QWidget;

// Type helpers shared by the start screen's views. Sizes are given in
// pixels of a 96-dpi screen, as in the top bar.
namespace StartupText {

// `base` at `pixels` in `weight`.
QFont sized(const QFont& base, double pixels, QFont::Weight weight = QFont::Normal);

// A plain-text label (console names and addresses are never rich text) in
// that font and colour.
QLabel* label(QWidget* parent, double pixels, QFont::Weight weight, const QColor& colour);

// Wrapped text: the height it takes at `width`, with `gap` extra pixels
// between lines, and the drawing of it from the top left of `rect`. Breaks
// at spaces where it can, else anywhere; never clipped vertically.
double wrappedHeight(const QString& text, const QFont& font, double width, double gap = 0);
double drawWrapped(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                   const QColor& colour, double gap = 0);

// The text cut with an ellipsis so that it wraps onto at most `lines`
// lines at `width`; the text itself when it fits.
QString elideLines(const QString& text, const QFont& font, double width, int lines);

} // namespace StartupText
