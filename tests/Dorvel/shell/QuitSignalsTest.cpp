#include "shell/QuitSignals.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using Handler = void (*)(int);

Handler handlerOf(int signal)
{
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

constexpr int allThree[] = { SIGINT, SIGTERM, SIGHUP };

// Whether all three signals are handled by `handler` now.
::testing::AssertionResult allHandledBy(Handler handler)
{
    for (const int s : allThree) {
        if (handlerOf(s) != handler)
            return ::testing::AssertionFailure() << "signal " << s << " has another handler";
    }
    return ::testing::AssertionSuccess();
}

// A signal as a case: listed and printed by its name.
struct Signal {
    int number;
    friend void PrintTo(const Signal& s, std::ostream* os) { *os << "SIG" << sigabbrev_np(s.number); }
};

class QuitSignalsTest : public ::testing::TestWithParam<Signal> {
protected:
    void SetUp() override
    {
        for (const int s : allThree)
            std::signal(s, SIG_IGN);
    }
    void TearDown() override
    {
        for (const int s : allThree) {
            EXPECT_EQ(handlerOf(s), SIG_IGN) << "signal " << s << " not given back";
            std::signal(s, SIG_DFL);
        }
    }
};

// Each of the three signals reaches the quit once, on the event loop; the
// handler has by then handed all three back to the system, so that a second
// signal while the quit runs ends the process at once. A quit under way
// leaves them there; the object gives back what was there before.
TEST_P(QuitSignalsTest, TheFirstSignalQuitsOnceAndTheNextIsTheSystems)
{
    const int sent = GetParam().number;
    std::vector<int> quits;
    bool systemsWhileQuitting = false;
    {
        QuitSignals signalsQuit([&](int signal) {
            quits.push_back(signal);
            systemsWhileQuitting = allHandledBy(SIG_DFL);
            return true;
        });
        ASSERT_TRUE(signalsQuit.installed());
        ASSERT_EQ(std::raise(sent), 0);
        EXPECT_TRUE(waitFor([&] { return !quits.empty(); }));
        EXPECT_EQ(quits, std::vector<int> { sent });
        EXPECT_TRUE(systemsWhileQuitting);
        EXPECT_TRUE(allHandledBy(SIG_DFL));
    }
}

// A quit the user refuses (unsaved changes kept) leaves the program as it
// was: the signals are taken again, and the next one, of any of the three,
// reaches the quit again rather than ending the process.
TEST_P(QuitSignalsTest, AfterARefusedQuitTheNextSignalQuitsAgain)
{
    const int first = GetParam().number;
    const int second = first == SIGTERM ? SIGINT : SIGTERM;
    std::vector<int> quits;
    std::vector<bool> systemsWhileQuitting;
    {
        QuitSignals signalsQuit([&](int signal) {
            quits.push_back(signal);
            systemsWhileQuitting.push_back(allHandledBy(SIG_DFL));
            return quits.size() > 1;
        });
        ASSERT_TRUE(signalsQuit.installed());
        const Handler own = handlerOf(first);
        ASSERT_TRUE(allHandledBy(own));

        ASSERT_EQ(std::raise(first), 0);
        ASSERT_TRUE(waitFor([&] { return quits.size() == 1; }));
        // Refused: taken again. Were they not, the next signal would end this test.
        ASSERT_TRUE(allHandledBy(own));

        ASSERT_EQ(std::raise(second), 0);
        ASSERT_TRUE(waitFor([&] { return quits.size() == 2; }));
        EXPECT_EQ(quits, (std::vector<int> { first, second }));
        EXPECT_EQ(systemsWhileQuitting, (std::vector<bool> { true, true }));
        // On its way out: the system's, for good.
        EXPECT_TRUE(allHandledBy(SIG_DFL));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalsTest, ::testing::Values(Signal { SIGINT }, Signal { SIGTERM }, Signal { SIGHUP }),
                         [](const ::testing::TestParamInfo<Signal>& info) {
                             return std::string(sigabbrev_np(info.param.number));
                         });

// A second signal ends the process at once, by that signal, whether the
// window thread never came back to its event loop to take the first (a
// paste laid out for minutes, say) or is running the quit the first began
// (its question open).
TEST(QuitSignalsBusy, ASecondSignalEndsTheProcessByThatSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int sent : allThree) {
        SCOPED_TRACE(sigabbrev_np(sent));
        EXPECT_EXIT(
            {
                QuitSignals signalsQuit([](int) { return true; });
                std::raise(sent);
                std::raise(sent);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(sent), "")
            << "the window thread busy";
        EXPECT_EXIT(
            {
                QuitSignals signalsQuit([sent](int) {
                    std::raise(sent);
                    std::_Exit(0);
                    return true;
                });
                std::raise(sent);
                waitFor([] { return false; });
                std::_Exit(1);
            },
            ::testing::KilledBySignal(sent), "")
            << "the quit running";
    }
}

} // namespace
