/*
 * Paints all the headings in one widget from a list of spans, with no label widget for each.
 */
#include "pages/dynamics/DynHeader.h"

#include "look/Theme.h"
#include "pages/dynamics/DynText.h"

#include <QPainter>

#include <cmath>

DynHeader::DynHeader(std::vector<Span> spans, double width, QWidget* parent) : QWidget(parent), spans_(std::move(spans))
{
    setFixedSize(int(std::ceil(width)), 18);
}

void DynHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (const Span& span : spans_) {
        p.setFont(span.title ? DynText::title() : DynText::label());
        p.setPen(span.title ? Theme::text : DynText::labelColor());
        // TextDontClip lets text wider than its span run past it: a caption to the right, a
        // centred title on both sides.
        p.drawText(QRectF(span.x, 0, span.width, height()),
                   (span.title ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   span.text);
    }
}
