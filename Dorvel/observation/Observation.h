#pragma once

#include <QObject>
#include <QPointer>

#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class ObservationTracker;

// Something a view can depend on: one parameter cell or one observed model
// property. It keeps the trackers that read it during their last refresh and
// wakes them when it really changes. A cell nobody watches has an empty list,
// so a change costs one size check.
class Observable {
public:
    Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    ~Observable();

    // Records a read by the tracker whose scope is open, if any.
    void track() const;
    // Wakes every tracker that read this since its last refresh.
    void notify();
    bool watched() const { return !trackers_.empty(); }
    // Watched by a view that is on screen now: a tracker whose context is a
    // widget shown (or anything but a widget, such as a tool's reader).
    // A page put aside keeps its last reads until it paints again, and is
    // not counted while hidden.
    bool seen() const;

private:
    friend class ObservationTracker;
    mutable std::vector<ObservationTracker*> trackers_;
};

// One view's record of what it read. Open a scope around a refresh or paint;
// every observable read inside it is remembered, everything remembered from
// the refresh before is forgotten. When any of them changes, the tracker
// schedules `onChange` once for the current event-loop turn, however many
// changes that turn brings. In a widget:
//
//     ObservationTracker tracker_ { this, [this] { update(); } };
//     void paintEvent(QPaintEvent*) override
//     {
//         ObservationScope scope(tracker_);
//         const double level = model_.f(address_); // now watched
//         ...
//     }
class ObservationTracker {
public:
    // `context` bounds the lifetime of the scheduled call (usually the view);
    // `onChange` is typically the view's update().
    explicit ObservationTracker(QObject* context, std::function<void()> onChange);
    ObservationTracker(const ObservationTracker&) = delete;
    ObservationTracker& operator=(const ObservationTracker&) = delete;
    ~ObservationTracker();

    // Forgets every recorded read.
    void reset();
    int watchedCount() const { return int(watched_.size()); }
    // Whether its context is on screen (see Observable::seen).
    bool onScreen() const;
    bool pending() const { return pending_; }
    // How many times onChange ran (diagnostics and tests).
    int wakeCount() const { return wakes_; }

private:
    friend class Observable;
    friend class ObservationScope;
    void note(const Observable* o);
    void changed();
    void forget(const Observable* o);

    QPointer<QObject> context_;
    std::function<void()> onChange_;
    std::vector<const Observable*> watched_;
    bool pending_ = false;
    int wakes_ = 0;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

// Opens the tracker's recording for the lifetime of the scope. Scopes nest
// (a child widget painting inside its parent's paint records for itself).
class ObservationScope {
public:
    explicit ObservationScope(ObservationTracker& tracker);
    ObservationScope(const ObservationScope&) = delete;
    ObservationScope& operator=(const ObservationScope&) = delete;
    ~ObservationScope();

    static ObservationTracker* current();

private:
    ObservationTracker* previous_;
};

namespace Observation {

// Equality used to decide whether an observed value changed. Floating-point
// values compare by bit pattern so that a NaN equals itself (and does not
// notify on every write); everything else by operator==.
template<class T>
bool same(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    } else {
        return a == b;
    }
}

} // namespace Observation

// An observed property: reads register the open scope's tracker; a write of
// an equal value is stored silently.
template<class T>
class Observed {
public:
    Observed() = default;
    explicit Observed(T value) : v_(std::move(value)) {}

    const T& get() const
    {
        o_.track();
        return v_;
    }
    // Reads without registering (the model's own bookkeeping).
    const T& peek() const { return v_; }
    // Stores the value; true (and observers woken) when it changed.
    bool set(T value)
    {
        const bool changed = !Observation::same(v_, value);
        v_ = std::move(value);
        if (changed)
            o_.notify();
        return changed;
    }
    // Changes the value in place and wakes the observers: for a large value
    // whose edit is known to change it (an item appended), where a copy and
    // a comparison would cost more than the edit.
    template<class F>
    void edit(F&& f)
    {
        f(v_);
        o_.notify();
    }
    Observable& observable() const { return o_; }

private:
    T v_ {};
    mutable Observable o_;
};
