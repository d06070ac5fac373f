#pragma once

#include "model/GuiTask.h"

#include "presets/AccountPresetStore.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

// One account store request as a step of a GuiTask:
//
//     std::optional<AccountPresetStore::Failure> f =
//         co_await PresetStoreCall([&](auto done) { store.remove(id, done); });
//
// The request may answer at once (a refusal) or later; either way the task
// resumes with its outcome.
class PresetStoreCall {
public:
    using Failure = AccountPresetStore::Failure;
    using Start = std::function<void(AccountPresetStore::Done)>;

    explicit PresetStoreCall(Start start) : start_(std::move(start)) {}

    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> handle)
    {
        auto state = state_;
        const TaskResume resume(handle, handle.promise().root());
        state->inside = true;
        start_([state, resume](const std::optional<Failure>& failure) {
            if (state->done)
                return;
            state->done = true;
            state->result = failure;
            if (!state->inside)
                resume();
        });
        state->inside = false;
        if (state->done) {
            resume.forget();
            return false;
        }
        return true;
    }
    std::optional<Failure> await_resume() { return state_->result; }

private:
    struct State {
        bool inside = false;
        bool done = false;
        std::optional<Failure> result;
    };
    Start start_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
