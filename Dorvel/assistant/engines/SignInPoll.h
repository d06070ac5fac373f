#pragma once

#include <QString>

#include <functional>
#include <optional>

class AIFollowUps;

// While the user signs in in a terminal window, the engine re-reads its
// sign-in status every `interval` seconds, up to `limit` reads (about ten
// minutes at 3 s and 200), then gives up. A newer loop or `cancel` ends a
// running one, including a read already under way.
class SignInPoll {
public:
    struct Steps {
        // Still waiting for the sign-in; when not, the loop ends quietly.
        std::function<bool()> signingIn;
        // Reads the status of the tool at `path`, then calls `then`.
        std::function<void(const QString& path, std::function<void()> then)> read;
        // The limit was reached without a sign-in.
        std::function<void()> expire;
    };

    SignInPoll(AIFollowUps& followUps, Steps steps, double interval = 3.0, int limit = 200);

    void start(const QString& path);
    void cancel() { poll_.reset(); }
    bool active() const { return poll_.has_value(); }

private:
    void step(int poll, const QString& path, int done);

    AIFollowUps& followUps_;
    Steps steps_;
    double interval_;
    int limit_;
    std::optional<int> poll_; // the running loop's number
    int polls_ = 0;           // loops started
};
