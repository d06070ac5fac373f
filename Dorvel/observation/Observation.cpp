/*
 * Links observables and trackers in both directions: an observable lists the trackers that read
 * it, and a tracker lists the observables it read. A scope empties its tracker and makes it
 * current, reads inside it add links through track() and note(), and notify() walks those links to
 * queue each tracker's callback. Either side removes itself from the other when it is destroyed,
 * so no dangling pointer stays behind.
 */
#include "observation/Observation.h"

#include <QMetaObject>
#include <QWidget>

#include <algorithm>

namespace {
ObservationTracker* currentTracker = nullptr; // GUI thread only
}

Observable::~Observable()
{
    for (ObservationTracker* t : trackers_)
        t->forget(this);
}

void Observable::track() const
{
    if (currentTracker)
        currentTracker->note(this);
}

void Observable::notify()
{
    if (trackers_.empty())
        return;
    // A woken tracker keeps its subscriptions until its next refresh; copying
    // guards against a tracker being destroyed from inside changed().
    const auto trackers = trackers_;
    for (ObservationTracker* t : trackers)
        t->changed();
}

bool Observable::seen() const
{
    return std::any_of(trackers_.begin(), trackers_.end(), [](const ObservationTracker* t) { return t->onScreen(); });
}

bool ObservationTracker::onScreen() const
{
    if (!context_)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(context_.data());
    return !widget || widget->isVisible();
}

ObservationTracker::ObservationTracker(QObject* context, std::function<void()> onChange)
    : context_(context), onChange_(std::move(onChange))
{
}

ObservationTracker::~ObservationTracker()
{
    reset();
}

void ObservationTracker::reset()
{
    for (const Observable* o : watched_) {
        auto& list = o->trackers_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    watched_.clear();
}

void ObservationTracker::note(const Observable* o)
{
    // Reads of the same cell repeat often within one paint; the newest
    // entry is the likeliest duplicate.
    auto& list = o->trackers_;
    if (!list.empty() && list.back() == this)
        return;
    if (std::find(list.begin(), list.end(), this) != list.end())
        return;
    list.push_back(this);
    watched_.push_back(o);
}

void ObservationTracker::forget(const Observable* o)
{
    watched_.erase(std::remove(watched_.begin(), watched_.end(), o), watched_.end());
}

void ObservationTracker::changed()
{
    // While a call is queued, further changes are absorbed by it.
    if (pending_ || !context_)
        return;
    pending_ = true;
    // The context can outlive the tracker, so the queued call tests this token before it touches
    // any member.
    std::weak_ptr<char> alive = alive_;
    QMetaObject::invokeMethod(
        context_.data(),
        [this, alive] {
            if (alive.expired())
                return;
            // Cleared before the callback, so a change made inside onChange_ can queue another
            // call.
            pending_ = false;
            ++wakes_;
            if (onChange_)
                onChange_();
        },
        Qt::QueuedConnection);
}

ObservationScope::ObservationScope(ObservationTracker& tracker) : previous_(currentTracker)
{
    // Emptied before recording starts, so the tracker ends up with only the reads of this refresh.
    tracker.reset();
    currentTracker = &tracker;
}

ObservationScope::~ObservationScope()
{
    // Hands recording back to the enclosing scope, or to none if this was the outermost.
    currentTracker = previous_;
}

ObservationTracker* ObservationScope::current()
{
    return currentTracker;
}
