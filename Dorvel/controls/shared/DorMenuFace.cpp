/*
 * Measures and paints a framed label with a triangle at its right end; both share font, margins
 * and spacing, so a face of its own measured width holds its text.
 */
#include "controls/shared/DorMenuFace.h"

#include "controls/shared/FaceText.h"
#include "look/Icons.h"
#include "look/Theme.h"

#include <QPainter>

#include <cmath>

qreal DorMenuFace::faceWidth() const
{
    if (width)
        return *width;
    const qreal content = FaceText::width(FaceText::font(fontSize, QFont::Medium), text);
    // Reached only without a fixed width, so the wide margins apply: text of 50.3 gives 20 + 50.3
    // + 8 + 7 = 85.3, rounded up to 86.
    return std::ceil(margin() * 2 + content + spacing() + triangle);
}

void DorMenuFace::paint(QPainter& painter, const QRectF& rect) const
{
    FaceText::frame(painter, rect, radius, hovered ? Theme::raised : Theme::panel, Theme::edge);
    const QRectF inner = rect.adjusted(margin(), 0, -margin(), 0);
    // Stops the label short of the triangle, whatever its length.
    const QRectF textArea = inner.adjusted(0, 0, -(spacing() + triangle), 0);
    FaceText::drawFitted(painter, textArea, text, FaceText::font(fontSize, QFont::Medium), Theme::text);

    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap mark = Icons::pixmap(QStringLiteral("arrowtriangle.down.fill"), int(triangle), Theme::dim, ratio);
    const QRectF at(inner.right() - triangle, rect.center().y() - triangle / 2, triangle, triangle);
    painter.drawPixmap(at, mark, QRectF(mark.rect()));
}
