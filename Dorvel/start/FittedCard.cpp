#include "start/FittedCard.h"

#include <QEvent>
#include <QLayout>

FittedCard::FittedCard(int width, QWidget* parent) : QWidget(parent), width_(width) {}

QSize FittedCard::sizeHint() const
{
    return QSize(width_, layout() ? layout()->heightForWidth(width_) : 0);
}

bool FittedCard::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && height() != sizeHint().height())
        updateGeometry();
    return done;
}
