/*
 * Keeps a list of timed closures and, when there is a timer owner, aims one single-shot timer at
 * the earliest due time, runs whatever has come due and aims again.
 */
#include "assistant/AIFollowUps.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Work due within this margin counts as due (timer rounding).
constexpr double slack = 0.002;
} // namespace

AIFollowUps::AIFollowUps(const Clock& clock, QObject* timerOwner)
    : clock_(clock)
{
    if (timerOwner) {
        timer_ = new QTimer(timerOwner);
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { runDue(); });
    }
}

AIFollowUps::~AIFollowUps() = default;

void AIFollowUps::after(double seconds, std::function<void()> work)
{
    const double delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    items_.push_back(Item { clock_.now() + delay, posted_++, std::move(work) });
    arm();
}

void AIFollowUps::runDue()
{
    for (;;) {
        const double now = clock_.now() + slack;
        auto next = items_.end();
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (it->due <= now
                && (next == items_.end() || it->due < next->due || (it->due == next->due && it->order < next->order)))
                next = it;
        }
        if (next == items_.end())
            break;
        // The work is moved out and its item erased before the call, because the work may itself
        // call `after`, which can reallocate the vector and invalidate `next`.
        std::function<void()> work = std::move(next->work);
        items_.erase(next);
        work();
    }
    arm();
}

void AIFollowUps::arm()
{
    if (!timer_ || items_.empty())
        return;
    double earliest = items_.front().due;
    for (const Item& item : items_)
        earliest = std::min(earliest, item.due);
    const double wait = std::max(0.0, earliest - clock_.now());
    // Rounded up to whole milliseconds so the timer is not set shorter than the wait: 0.0123 s
    // gives 13 ms. Starting a running timer replaces its earlier deadline.
    timer_->start(int(std::ceil(wait * 1000)));
}
