#include "controls/DrumIconShape.h"

QPainterPath DrumIconShape::path(const QRectF& rect)
{
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath path;
    // The head, then the shell open at the top, then three lugs.
    path.addEllipse(QRectF(0.1 * w, 0.12 * h, 0.8 * w, 0.28 * h));
    path.moveTo(0.1 * w, 0.26 * h);
    path.lineTo(0.1 * w, 0.72 * h);
    path.quadTo(0.5 * w, 1.02 * h, 0.9 * w, 0.72 * h);
    path.lineTo(0.9 * w, 0.26 * h);
    for (const double x : { 0.26, 0.5, 0.74 }) {
        path.moveTo(x * w, 0.43 * h);
        path.lineTo(x * w, 0.78 * h);
    }
    return path;
}
