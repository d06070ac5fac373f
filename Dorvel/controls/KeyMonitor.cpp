/*
 * Offers each key to `take` in the shortcut override pass, or at the press itself when no override
 * was taken.
 */
#include "controls/KeyMonitor.h"

#include <QKeyEvent>

bool KeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType() && !watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (take(*key)) {
            swallowPress_ = true;
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (swallowPress_ && ours(*key)) {
            swallowPress_ = false;
            return true;
        }
        // A press that isn't ours clears the flag, so it can't eat a later key.
        swallowPress_ = false;
        return take(*key);
    }
    default:
        break;
    }
    return false;
}
