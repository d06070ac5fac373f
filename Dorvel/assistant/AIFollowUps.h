#pragma once

#include "runtime/Clock.h"

#include <functional>
#include <vector>

class QObject;
class QTimer;

// Work the assistant runs later on the GUI thread, timed on its clock: the
// queue check that follows a turn, and the delayed passes of apply,
// verification and undo. With a timer owner a single-shot Qt timer runs the
// due work; without one the test drives it by moving its clock and calling
// runDue(). Work belongs to its owner and dies with it.
class AIFollowUps {
public:
    AIFollowUps(const Clock& clock, QObject* timerOwner);
    ~AIFollowUps();
    AIFollowUps(const AIFollowUps&) = delete;
    AIFollowUps& operator=(const AIFollowUps&) = delete;

    void after(double seconds, std::function<void()> work);
    // Runs the work that is due, in order of due time (then of posting),
    // including work that running it schedules for now.
    void runDue();
    int pending() const { return int(items_.size()); }

private:
    struct Item {
        double due;
        long long order;
        std::function<void()> work;
    };
    void arm();

    const Clock& clock_;
    QTimer* timer_ = nullptr;
    std::vector<Item> items_;
    long long posted_ = 0;
};
