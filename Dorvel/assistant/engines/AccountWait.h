#pragma once

#include "assistant/AIProvider.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class AIAssistant;

// A tool's sign-in files as the tool last left them: a sign-out (or a
// sign-in as someone else) made elsewhere, in a terminal or by another
// program, shows as a change of them. Noted at each account read and turn
// end; cheap enough to look at before every request and at every return of
// the window.
class SignInFiles {
public:
    explicit SignInFiles(std::function<QStringList()> paths) : paths_(std::move(paths)) {}

    void note();
    // Changed since they were noted; never before the first note.
    bool changed() const;

private:
    std::function<QStringList()> paths_;
    std::optional<QString> seen_;
};

// The check before a request of a tool run once a request (Claude Code,
// Gemini CLI): a request that finds the sign-in files changed waits for the
// account as it is now, and never goes out under one the user has left.
// It also keeps what the conversation tells of the sign-in: a turn that
// completed shows the tool signed in, whatever a status check that did not
// answer could not tell.
class AccountWait {
public:
    struct Steps {
        std::function<QStringList()> files; // the tool's sign-in files
        std::function<AIAccount()> account; // the account as last read
        std::function<void(AIAccount)> setAccount;
        std::function<bool()> started;      // a turn's child runs
    };
    explicit AccountWait(Steps steps);

    SignInFiles& files() { return files_; }
    const SignInFiles& files() const { return files_; }

    // Starts the request through `start` at once when the sign-in files are
    // as noted. Otherwise the request waits (the assistant running, nothing
    // sent) while `read` reads the account again: signed in, it starts; else
    // it fails with `refused(account)` and stays to be sent again.
    using Read = std::function<void(std::function<void()> then)>;
    void request(AIAssistant* ai, const Read& read, std::function<void()> start,
                 std::function<QString(const AIAccount&)> refused);
    // A request waits for the account.
    bool waiting() const { return waiting_; }
    // Stopped or shut down: the read's answer is left unused. True when a
    // request was waiting (its running is over).
    bool cancel();

    // A status check begins: the turns completed from here on answer for it.
    int checkBegins() const { return turnsDone_; }
    // A status check begun at `begun` did not answer within `limit`: the
    // row says the check failed (a request may still be sent), unless a
    // turn completed meanwhile, which shows the tool signed in.
    void checkFailed(int begun, std::chrono::milliseconds limit);
    // A turn completed: the tool is signed in, also where a status check
    // could not tell.
    void turnWorked();

private:
    Steps steps_;
    SignInFiles files_;
    int wait_ = 0;
    bool waiting_ = false;
    int turnsDone_ = 0;
};
