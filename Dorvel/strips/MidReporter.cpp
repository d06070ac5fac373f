/*
 * Filters the events of a view and its ancestors up to the window, and recomputes the view's mid
 * position when one of them moves, resizes or is shown. reported() is emitted only when the result
 * differs from the last one.
 */
#include "strips/MidReporter.h"

#include "look/ReportMid.h"

#include <QEvent>

MidReporter::MidReporter(QWidget* view, bool active, std::optional<double> slot)
    : QObject(view), view_(view), active_(active), slot_(slot)
{
    watch();
    // Nobody can be connected to reported() yet, so a new owner takes the first position from
    // value().
    recompute();
}

void MidReporter::setActive(bool active)
{
    active_ = active;
    recompute();
}

void MidReporter::setSlot(std::optional<double> slot)
{
    slot_ = slot;
    recompute();
}

void MidReporter::watch()
{
    // Former ancestors must lose the filter, or their moves would still trigger recomputing; those
    // already destroyed read as null.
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

bool MidReporter::eventFilter(QObject*, QEvent* event)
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

void MidReporter::recompute()
{
    const std::optional<double> next = ReportMid::value(view_, active_, slot_);
    if (next == value_)
        return;
    value_ = next;
    emit reported(value_);
}
