/*
 * Draws a single line of text centred vertically on a point, measuring it first to turn the centre
 * or trailing anchor into a left edge.
 */
#include "pages/meter/MeterBridgeText.h"

#include "controls/ControlFonts.h"

#include <QFontMetricsF>
#include <QPainter>

namespace MeterBridgeText {

QFont font(double size, QFont::Weight weight)
{
    return ControlFonts::font(size, weight, true);
}

void draw(QPainter& painter, const QString& text, const QPointF& at, Anchor anchor, const QFont& font,
          const QColor& colour)
{
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double h = fm.height();
    const double left = anchor == Anchor::centre ? at.x() - w / 2 : at.x() - w;
    painter.setFont(font);
    painter.setPen(colour);
    // Left alignment keeps the extra point of width from shifting the text off its anchor.
    painter.drawText(QRectF(left, at.y() - h / 2, w + 1, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text);
}

} // namespace MeterBridgeText
