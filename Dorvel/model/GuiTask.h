#pragma once

#include "runtime/Clock.h"

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Long runs of program writes (state loads, pastes, presets, FX starting
// points, channel display edits) and scripted tours "sleep between steps" on
// the GUI thread. They are written as C++20 coroutines of this one shape:
//
//     GuiTask<bool> writeAll(MixerModel& m, Items items, TaskToken token)
//     {
//         for (...) {
//             if (token.cancelled())
//                 co_return false;
//             ...;
//             co_await pause(token, 0.012);   // other GUI work runs meanwhile
//         }
//         co_return true;
//     }
//
//     TaskToken token;                       // one per task; copies share it
//     startTask(writeAll(m, items, token), [](bool ok) { ... });
//     ...
//     token.cancel();                        // e.g. the user started something else
//
// - `GuiTask<T>` is lazy: nothing runs until it is awaited by another
//   GuiTask (`T v = co_await child(...)`) or handed to `startTask`, which runs
//   it at once up to its first pause and calls `done` with its result when it
//   ends. Everything runs on the thread that started it (the GUI thread).
// - `pause(token, seconds)` is the only way to wait. It resumes after the given
//   time, or early (on the next event-loop turn) once the token is cancelled;
//   its result says whether it waited the whole time. A pause on a token that
//   is already cancelled does not wait at all.
// - `TaskToken` is the cancellation of one task and also chooses where its
//   pauses are timed: the Qt event loop by default, or a `ManualTaskTimer` in
//   tests, which fires pauses only when the test moves its ManualClock on, so
//   no test sleeps for real. Transfers carry their token inside their
//   `MixerModel::TransferContext`, whose acceptance test checks it.
// - A task must not outlive what it refers to unless it re-checks it after
//   every pause (hold a QPointer to QObjects). A pending pause keeps the
//   coroutine suspended. Once nothing can resume it any more (its timer went
//   away with the pause still pending, or a transport dropped its answer),
//   the task's frames are freed, from the one `startTask` began down to the
//   waiting one, and its `done` is never called.

// Where pauses are timed. Wakes run on the thread that scheduled them.
class TaskTimer {
public:
    virtual ~TaskTimer() = default;
    // Calls `wake` once, `seconds` from now (0: on the next turn).
    virtual void after(double seconds, std::function<void()> wake) = 0;
    // The event-loop timer (QTimer, precise) of the calling thread.
    static TaskTimer& qt();
};

// A timer for tests: wakes fire only when the test moves the clock with
// `advance` (in time order, the clock set to each wake's time as it fires)
// or calls `runDue`.
class ManualTaskTimer final : public TaskTimer {
public:
    explicit ManualTaskTimer(ManualClock& clock) : clock_(clock) {}
    void after(double seconds, std::function<void()> wake) override;
    // Fires every wake due within dt, including those scheduled while firing.
    void advance(double dt);
    // Fires the wakes due now (zero-delay wakes such as a cancellation's).
    void runDue() { advance(0); }
    size_t pending() const { return waits_.size(); }
    ManualClock& clock() const { return clock_; }

private:
    struct Wait {
        double due;
        uint64_t order;
        std::function<void()> wake;
    };
    ManualClock& clock_;
    std::vector<Wait> waits_;
    uint64_t next_ = 0;
};

// What resumes one suspended task (a pause's timer wake, an answer's
// callback); copies share it and resume the task once. When the last copy is
// gone and none has resumed it, nothing can: the task's whole chain of frames
// is freed from its root, the frame `startTask` began.
class TaskResume {
public:
    TaskResume(std::coroutine_handle<> waiting, std::coroutine_handle<> root);
    void operator()() const;
    // The task goes on without this one (it was answered before suspending).
    void forget() const { state_->used = true; }

private:
    friend class TaskToken;
    friend class PauseAwaiter;
    struct State {
        std::coroutine_handle<> waiting;
        std::coroutine_handle<> root;
        bool used = false;
        ~State();
    };
    explicit TaskResume(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// The cancellation state of one task; copies share it.
class TaskToken {
public:
    // A live, uncancelled token timed by the event loop.
    TaskToken();
    // A token whose pauses are timed by `timer` (which must outlive them).
    explicit TaskToken(TaskTimer& timer);

    // Cancels the task: every later check fails and a pause in progress ends
    // on the next turn. Cancelling twice does nothing more.
    void cancel();
    bool cancelled() const { return state_->cancelled; }
    TaskTimer& timer() const { return *state_->timer; }

private:
    friend class PauseAwaiter;
    struct State {
        TaskTimer* timer = nullptr;
        bool cancelled = false;
        // The pending pause's resume, shared with its timer wake.
        std::weak_ptr<TaskResume::State> wait;
    };
    std::shared_ptr<State> state_;
};

class PauseAwaiter {
public:
    PauseAwaiter(TaskToken token, double seconds) : token_(std::move(token)), seconds_(seconds) {}
    bool await_ready() const noexcept { return token_.cancelled(); }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        suspend(handle, handle.promise().root());
    }
    // True when the whole time passed, false when cancelled.
    bool await_resume() noexcept { return !token_.cancelled(); }

private:
    void suspend(std::coroutine_handle<> handle, std::coroutine_handle<> root);
    TaskToken token_;
    double seconds_;
};

// Suspends the calling GuiTask for `seconds` or until `token` is cancelled.
inline PauseAwaiter pause(const TaskToken& token, double seconds)
{
    return PauseAwaiter(token, seconds);
}

namespace gui_task_detail {

template<typename T>
struct Result {
    std::optional<T> value;
    void return_value(T v) { value = std::move(v); }
    T take() { return std::move(*value); }
};
template<>
struct Result<void> {
    void return_void() {}
    void take() {}
};

} // namespace gui_task_detail

template<typename T = void>
class [[nodiscard]] GuiTask {
public:
    struct promise_type : gui_task_detail::Result<T> {
        std::coroutine_handle<> continuation;
        // The frame `startTask` began, which owns this one through the tasks awaiting.
        std::coroutine_handle<> root_;
        std::coroutine_handle<> root() const { return root_; }

        GuiTask get_return_object() { return GuiTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept
        {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept
                {
                    const std::coroutine_handle<> next = h.promise().continuation;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final {};
        }
        // The program does not use exceptions; one escaping a task is a bug.
        void unhandled_exception() { std::terminate(); }
    };

    GuiTask(GuiTask&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    GuiTask& operator=(GuiTask&& other) noexcept
    {
        if (this != &other) {
            if (h_)
                h_.destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    GuiTask(const GuiTask&) = delete;
    GuiTask& operator=(const GuiTask&) = delete;
    ~GuiTask()
    {
        if (h_)
            h_.destroy();
    }

    // Awaiting runs the task and resumes the awaiting one when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template<typename Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> awaiting) noexcept
    {
        h_.promise().continuation = awaiting;
        h_.promise().root_ = awaiting.promise().root();
        return h_;
    }
    T await_resume() { return h_.promise().take(); }

private:
    explicit GuiTask(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> h_;
};

namespace gui_task_detail {

// A coroutine that starts at once and frees itself when it ends.
struct Detached {
    struct promise_type {
        std::coroutine_handle<> root() { return std::coroutine_handle<promise_type>::from_promise(*this); }
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

template<typename T>
Detached run(GuiTask<T> task, std::function<void(T)> done)
{
    T value = co_await std::move(task);
    if (done)
        done(std::move(value));
}

inline Detached run(GuiTask<void> task, std::function<void()> done)
{
    co_await std::move(task);
    if (done)
        done();
}

} // namespace gui_task_detail

// Runs a task now, up to its first pause, and calls `done` with its result
// when it has ended.
template<typename T>
void startTask(GuiTask<T> task, std::type_identity_t<std::function<void(T)>> done = {})
{
    gui_task_detail::run(std::move(task), std::move(done));
}

inline void startTask(GuiTask<void> task, std::function<void()> done = {})
{
    gui_task_detail::run(std::move(task), std::move(done));
}
