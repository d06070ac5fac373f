#pragma once

// How long a test waits for something to happen: until shortly before ctest
// would end the test. A busy machine may slow a test down manyfold, and a
// wait that gives up sooner than ctest turns a slow run into a failed one.
//
// ctest tells each test its limit in DORVEL_TEST_LIMIT (seconds) and counts
// it from the start of the test program; the last tenth of it (20 s at the
// least) is left for the failure to be printed and the test torn down. Run
// by hand (or from a benchmark) without it, nothing outside counts, and each
// wait may last the ordinary limit less that margin from its own start.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <string>

namespace patience {

// A time as a failure line prints it: seconds to a tenth ("1.0"), not the
// seventeen digits gtest gives a double.
inline std::string secondsText(double seconds)
{
    return QString::number(seconds, 'f', 1).toStdString();
}

// ctest's limit of an ordinary test (tests/CMakeLists.txt).
constexpr int byHandSeconds = 240;

inline int limitSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("DORVEL_TEST_LIMIT", &ok);
    return ok && seconds > 0 ? seconds : byHandSeconds;
}

// The limit less the margin, in milliseconds.
inline qint64 spanMs()
{
    const qint64 limit = qint64(limitSeconds()) * 1000;
    return limit - std::max<qint64>(20000, limit / 10);
}

// The test program's clock, started before main.
inline const QElapsedTimer sinceStart = [] {
    QElapsedTimer t;
    t.start();
    return t;
}();

// When one wait gives up: fixed for the whole program under ctest, from the
// wait's own start otherwise.
class Deadline {
public:
    Deadline()
        : ms_(spanMs())
    {
        if (qEnvironmentVariableIsSet("DORVEL_TEST_LIMIT"))
            ms_ -= sinceStart.elapsed();
        waited_.start();
    }

    qint64 remaining() const { return std::max<qint64>(0, ms_ - waited_.elapsed()); }
    bool over() const { return remaining() == 0; }
    // How long this wait has lasted, in seconds.
    double waited() const { return double(waited_.elapsed()) / 1000.0; }

private:
    qint64 ms_;
    QElapsedTimer waited_;
};

} // namespace patience

// What is left of the test's time, for Qt's own waits
// (`QSignalSpy::wait`, `QProcess::waitForFinished`, ...).
inline int remainingMs()
{
    return int(std::min<qint64>(patience::Deadline().remaining(), INT_MAX));
}

// The outcome of a wait for something to happen. Tested as a bool; in an
// EXPECT_TRUE / ASSERT_TRUE a wait that gave up says how long it waited
// (the expression gtest prints says what for).
class Waited {
public:
    Waited(bool held, const patience::Deadline& deadline)
        : held_(held)
        , seconds_(deadline.waited())
    {
    }

    operator bool() const { return held_; }

    operator ::testing::AssertionResult() const
    {
        if (held_)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "gave up after " << patience::secondsText(seconds_)
                                             << " s, near the test's limit of " << patience::limitSeconds() << " s";
    }

private:
    bool held_;
    double seconds_;
};
