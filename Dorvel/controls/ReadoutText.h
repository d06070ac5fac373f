#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The text of a numeric readout, drawn so that the letters of minus
// infinity ("-oo") can never be read as the zeros of a level ("-00"): the
// letters o take the regular weight at a smaller size, standing clearly
// under the height of the bold digits around them, at every readout size.
namespace ReadoutText {

// The face of the letters o inside a readout set in `digits`.
QFont letterFont(const QFont& digits);
// The width the text takes.
qreal width(const QString& text, const QFont& digits);
// Draws `text` on one line in `box`, aligned horizontally by `alignment`
// and centred vertically, in the painter's pen.
void draw(QPainter& painter, const QRectF& box, const QString& text, const QFont& digits,
          Qt::Alignment alignment = Qt::AlignHCenter);

} // namespace ReadoutText
