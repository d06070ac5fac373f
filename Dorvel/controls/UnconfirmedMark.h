#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// The mark of a control whose value the console has not confirmed: the
// write is late, or it was in flight when the link was lost. A small orange
// dot in the control's top-right corner, ringed so it reads on any face.
namespace UnconfirmedMark {

void paint(QPainter& p, const QRectF& bounds);
// The tooltip line that explains the mark, translated.
QString tip();

} // namespace UnconfirmedMark
