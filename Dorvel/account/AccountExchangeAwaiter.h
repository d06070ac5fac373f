#pragma once

#include "model/GuiTask.h"
#include "presets/AccountTransport.h"

#include <coroutine>
#include <memory>
#include <optional>

// Lets a GuiTask wait for one HTTP exchange: `AccountExchange x = co_await
// awaitExchange(transport, request);`. The task resumes on the thread the
// transport answers on (the GUI thread). A transport destroyed before it
// answers drops the callback, and the task's frames are then freed (see
// TaskResume); callers hold what they need weakly and re-check it after
// every wait.
class AccountExchangeAwaiter {
public:
    AccountExchangeAwaiter(std::shared_ptr<AccountTransport> transport, AccountRequest request)
        : transport_(std::move(transport)), request_(std::move(request)), state_(std::make_shared<State>())
    {
    }

    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> handle)
    {
        std::shared_ptr<State> state = state_;
        const TaskResume resume(handle, handle.promise().root());
        transport_->send(request_, [state, resume](AccountExchange outcome) {
            state->outcome = std::move(outcome);
            if (state->suspended)
                resume();
        });
        if (state->outcome) { // answered at once: do not suspend
            resume.forget();
            return false;
        }
        state->suspended = true;
        return true;
    }
    AccountExchange await_resume() { return std::move(*state_->outcome); }

private:
    struct State {
        std::optional<AccountExchange> outcome;
        bool suspended = false;
    };
    std::shared_ptr<AccountTransport> transport_;
    AccountRequest request_;
    std::shared_ptr<State> state_;
};

inline AccountExchangeAwaiter awaitExchange(std::shared_ptr<AccountTransport> transport, AccountRequest request)
{
    return AccountExchangeAwaiter(std::move(transport), std::move(request));
}
