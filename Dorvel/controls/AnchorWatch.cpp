#include "controls/AnchorWatch.h"

#include <QEvent>
#include <QTimer>

AnchorWatch::AnchorWatch(QWidget* popup, QWidget* anchor) : QObject(popup), popup_(popup)
{
    if (!anchor) {
        gone();
        return;
    }
    // The anchor and every view above it in its window: hiding any of them
    // takes the anchor off screen.
    for (QWidget* w = anchor; w; w = w->parentWidget()) {
        chain_.append(w);
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this] { gone(); });
        if (w->isWindow())
            break;
    }
}

bool AnchorWatch::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::Hide || event->type() == QEvent::ParentChange)
        gone();
    return QObject::eventFilter(object, event);
}

void AnchorWatch::gone()
{
    // Closed on the next turn: the view going away may be in the middle of
    // its own teardown.
    if (popup_) {
        QTimer::singleShot(0, popup_, [popup = popup_] {
            if (popup && popup->isVisible())
                popup->close();
        });
    }
    for (const QPointer<QWidget>& w : chain_) {
        if (w)
            w->removeEventFilter(this);
    }
    chain_.clear();
}
