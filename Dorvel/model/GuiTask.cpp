/*
 * Times pauses and resumes suspended coroutines. A pause shares one TaskResume state between its
 * timer wake and, weakly, the token; cancel schedules a second wake on that state, and whichever
 * fires first resumes the task.
 */
#include "model/GuiTask.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

class QtTaskTimer final : public TaskTimer {
public:
    void after(double seconds, std::function<void()> wake) override
    {
        // Rounds up so a pause is not cut short: 0.0121 s becomes 13 ms. The cap keeps the value
        // within int.
        const double ms = std::ceil(std::max(0.0, seconds) * 1000.0);
        QTimer::singleShot(int(std::min(ms, 2.0e9)), Qt::PreciseTimer, std::move(wake));
    }
};

} // namespace

TaskTimer& TaskTimer::qt()
{
    static QtTaskTimer timer;
    return timer;
}

void ManualTaskTimer::after(double seconds, std::function<void()> wake)
{
    waits_.push_back(Wait { clock_.now() + std::max(0.0, seconds), next_++, std::move(wake) });
}

void ManualTaskTimer::advance(double dt)
{
    const double target = clock_.now() + std::max(0.0, dt);
    for (;;) {
        auto earliest = waits_.end();
        for (auto it = waits_.begin(); it != waits_.end(); ++it) {
            if (it->due <= target
                && (earliest == waits_.end() || it->due < earliest->due
                    || (it->due == earliest->due && it->order < earliest->order)))
                earliest = it;
        }
        if (earliest == waits_.end())
            break;
        if (earliest->due > clock_.now())
            clock_.set(earliest->due);
        // Moved out and erased before the call, because the wake may add waits and invalidate the
        // iterator.
        std::function<void()> wake = std::move(earliest->wake);
        waits_.erase(earliest);
        wake();
    }
    if (target > clock_.now())
        clock_.set(target);
}

TaskToken::TaskToken() : TaskToken(TaskTimer::qt()) {}

TaskToken::TaskToken(TaskTimer& timer) : state_(std::make_shared<State>())
{
    state_->timer = &timer;
}

void TaskToken::cancel()
{
    if (state_->cancelled)
        return;
    state_->cancelled = true;
    // The paused task resumes from the event loop, not inside the caller.
    if (std::shared_ptr<TaskResume::State> wait = state_->wait.lock(); wait && !wait->used)
        state_->timer->after(0, [resume = TaskResume(wait)] { resume(); });
}

TaskResume::TaskResume(std::coroutine_handle<> waiting, std::coroutine_handle<> root)
    : state_(std::make_shared<State>())
{
    state_->waiting = waiting;
    state_->root = root;
}

void TaskResume::operator()() const
{
    if (state_->used)
        return;
    // Set before resuming, so a second wake does nothing and the destructor does not destroy a
    // frame that has moved on.
    state_->used = true;
    state_->waiting.resume();
}

TaskResume::State::~State()
{
    if (!used && root)
        root.destroy();
}

void PauseAwaiter::suspend(std::coroutine_handle<> handle, std::coroutine_handle<> root)
{
    TaskResume resume(handle, root);
    // Held weakly, so a token that lives on does not keep an abandoned pause's frames from being
    // freed.
    token_.state_->wait = resume.state_;
    token_.timer().after(seconds_, [resume] { resume(); });
}
