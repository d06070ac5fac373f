/*
 * Reports the horizontal middle of a widget, in window coordinates, to whoever listens. Event
 * filters on the widget and its ancestors lead to recompute(), which emits only when the value
 * differs from the last one.
 */
#include "strips/ReportMid.h"

#include <QEvent>

ReportMid::ReportMid(QWidget* view, bool active, std::optional<double> slot)
    : QObject(view), view_(view), active_(active), slot_(slot)
{
    watch();
    recompute();
}

void ReportMid::setActive(bool active)
{
    active_ = active;
    recompute();
}

void ReportMid::setSlot(std::optional<double> slot)
{
    slot_ = slot;
    recompute();
}

// An ancestor's move shifts the view within the window without sending the view a Move event, so
// the whole parent chain is filtered.
void ReportMid::watch()
{
    for (const QPointer<QWidget>& w : watched_) {
        if (w)
            w->removeEventFilter(this);
    }
    watched_.clear();
    for (QWidget* w = view_; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.emplace_back(w);
        if (w->isWindow())
            break;
    }
}

bool ReportMid::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watch();
        recompute();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        recompute();
        break;
    default:
        break;
    }
    return false;
}

void ReportMid::recompute()
{
    std::optional<double> next;
    if (active_ && view_) {
        // With left 100 and width 60 this gives 130; a slot of 80 gives 140.
        const double left = view_->mapTo(view_->window(), QPoint(0, 0)).x();
        next = slot_ ? left + *slot_ * 0.5 : left + view_->width() * 0.5;
    }
    if (next == value_)
        return;
    value_ = next;
    emit reported(value_);
}
