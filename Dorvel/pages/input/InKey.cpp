/*
 * Keeps a lamp stretched over a button and runs the subclass's refresh() under observation, on a
 * change and when shown.
 */
#include "pages/input/InKey.h"

#include "pages/input/InLamp.h"

#include <QResizeEvent>

// refresh() is still pure virtual here, so subclasses call refreshNow() once their own members are
// set.
InKey::InKey(const QColor& color, QSize hint, QWidget* parent)
    : QAbstractButton(parent)
    , lamp_(new InLamp(false, color, 6, this))
    , hint_(hint)
    , tracker_(this, [this] { refreshNow(); })
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(hint);
    lamp_->resize(hint);
}

void InKey::refreshNow()
{
    ObservationScope scope(tracker_);
    refresh();
}

void InKey::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    lamp_->setGeometry(rect());
}

void InKey::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    refreshNow();
}
