#include "shell/QuitSignals.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

void (*handlerOf(int signal))(int)
{
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// Each of the three signals reaches the quit once, on the event loop; the
// handler has then handed all three back to the system, so that a second
// signal ends the process at once; the object gives back what was there.
class QuitSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignalsTest, TheFirstSignalQuitsOnceAndTheNextIsTheSystems)
{
    const int sent = GetParam();
    for (const int s : { SIGINT, SIGTERM, SIGHUP })
        std::signal(s, SIG_IGN);
    {
        std::vector<int> quits;
        QuitSignals signalsQuit([&](int signal) { quits.push_back(signal); });
        ASSERT_TRUE(signalsQuit.installed());
        ASSERT_EQ(std::raise(sent), 0);
        EXPECT_TRUE(waitFor([&] { return !quits.empty(); }, 5000));
        EXPECT_EQ(quits, std::vector<int> { sent });
        for (const int s : { SIGINT, SIGTERM, SIGHUP })
            EXPECT_EQ(handlerOf(s), SIG_DFL) << "signal " << s;
    }
    for (const int s : { SIGINT, SIGTERM, SIGHUP }) {
        EXPECT_EQ(handlerOf(s), SIG_IGN) << "signal " << s;
        std::signal(s, SIG_DFL);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalsTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

} // namespace
