#pragma once

#include "Patience.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop in short turns until `done` holds, at most until the
// test's time runs out (Patience.h); returns the moment it holds. For tests
// that talk to a simulator over loopback, where the answer comes from
// another socket, which on a busy machine may take long.
inline Waited waitFor(const std::function<bool()>& done)
{
    const patience::Deadline deadline;
    while (!done()) {
        if (deadline.over())
            return { false, deadline };
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return { true, deadline };
}

// Runs the event loop for a window of `milliseconds`, watching whether
// `seen` comes to hold: true the moment it does, false when the window
// passed without it. For a test that shows something does NOT happen (or
// collects what happens meanwhile): the window is the test's own choice and
// a false is the expected outcome, not a wait that gave up.
inline bool watchFor(int milliseconds, const std::function<bool()>& seen)
{
    QElapsedTimer clock;
    clock.start();
    while (!seen()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// A window of `milliseconds` in which the event loop runs, watching for
// nothing: whatever would happen (and should not) has had its chance.
inline void watchFor(int milliseconds)
{
    watchFor(milliseconds, [] { return false; });
}
