/*
 * Sizes a card from its layout's height at a fixed width and tells the host when that height
 * changes.
 */
#include "start/FittedCard.h"

#include "controls/shared/FaceText.h"
#include "look/Theme.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

FittedCard::FittedCard(int width, qreal radius, QWidget* parent) : QWidget(parent), width_(width), radius_(radius) {}

QSize FittedCard::sizeHint() const
{
    return QSize(width_, layout() ? layout()->heightForWidth(width_) : 0);
}

bool FittedCard::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    // The comparison keeps a card that already fits, say 240 high and needing 240, from asking its
    // host for another layout.
    if (event->type() == QEvent::LayoutRequest && height() != sizeHint().height())
        updateGeometry();
    return done;
}

void FittedCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    FaceText::frame(p, QRectF(rect()), radius_, Theme::panel, Theme::edge);
}
