/*
 * Runs the wait for a sign-in as a chain of callbacks: a delay, a status read, then the next
 * delay, which is scheduled only once the read has called back.
 */
#include "assistant/engines/SignInPoll.h"

#include "assistant/AIFollowUps.h"

SignInPoll::SignInPoll(AIFollowUps& followUps, Steps steps, double interval, int limit)
    : followUps_(followUps), steps_(std::move(steps)), interval_(interval), limit_(limit)
{
}

void SignInPoll::start(const QString& path)
{
    poll_ = ++polls_;
    step(*poll_, path, 0);
}

void SignInPoll::step(int poll, const QString& path, int done)
{
    followUps_.after(interval_, [this, poll, path, done] {
        if (poll_ != poll)
            return;
        if (!steps_.signingIn()) {
            cancel();
            return;
        }
        steps_.read(path, [this, poll, path, done] {
            // A read that saw the sign-in, or a newer sign-in, ended this loop.
            if (poll_ != poll)
                return;
            // `done` starts at 0, so with a limit of 200 the read made at 199 is the last.
            if (done + 1 >= limit_)
                steps_.expire();
            else
                step(poll, path, done + 1);
        });
    });
}
