/*
 * Turns a left or right click outside one widget into a call of the stored action. The watched
 * widget's show and hide events switch an application-wide filter on and off, and that filter
 * records an outside press in `pending_`. The press itself, or the release after it, then queues
 * the action.
 */
#include "controls/ClickAwayWatcher.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

ClickAwayWatcher::ClickAwayWatcher(QWidget* watched, bool onMouseUp, std::function<void()> action)
    : QObject(watched), watched_(watched), onMouseUp_(onMouseUp), action_(std::move(action))
{
    if (watched) {
        watched->installEventFilter(this);
        // A widget already on screen sends no show event, so the watch starts here.
        if (watched->isVisible())
            start();
    }
}

ClickAwayWatcher::~ClickAwayWatcher()
{
    stop();
}

void ClickAwayWatcher::start()
{
    // Stopping first also forgets a press left over from before.
    stop();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        watching_ = true;
    }
}

void ClickAwayWatcher::stop()
{
    if (watching_) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }
    watching_ = false;
    // Hiding between press and release cancels the action; one already queued still runs.
    pending_ = false;
}

bool ClickAwayWatcher::eventFilter(QObject* object, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (object == watched_) {
        // Moving into or out of a window starts and stops the watch.
        if (type == QEvent::Show)
            start();
        else if (type == QEvent::Hide)
            stop();
        return false;
    }
    const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool up = type == QEvent::MouseButtonRelease;
    if ((!down && !up) || !object->isWindowType())
        return false;
    // A window receives each click once, before its widgets do.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
        return false;
    QWidget* watched = watched_.data();
    if (!watched || !watched->window() || watched->window()->windowHandle() != object)
        return false;
    if (down) {
        const QPointF local = watched->mapFromGlobal(mouse->globalPosition());
        // Each press decides afresh, so dragging from inside the widget to outside does not fire.
        pending_ = !QRectF(watched->rect()).contains(local);
        if (onMouseUp_)
            return false;
    } else if (!onMouseUp_) {
        return false;
    }
    if (pending_) {
        pending_ = false;
        // With `this` as context, the queued call is dropped if the watcher is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (action_)
                action_();
        });
    }
    return false;
}
