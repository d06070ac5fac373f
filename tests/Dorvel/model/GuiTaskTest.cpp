// The shared GUI-thread task: lazy coroutines, pauses on a driven timer,
// cancellation that ends a pause on the next turn, and the real event loop.
#include "WaitFor.h"

#include "model/GuiTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

class GuiTaskTest : public ::testing::Test {
protected:
    ManualClock clock { 50.0 };
    ManualTaskTimer timer { clock };
    std::vector<QString> trail;
};

GuiTask<int> steps(TaskToken token, std::vector<QString>& trail, int count)
{
    int done = 0;
    for (int k = 0; k < count; ++k) {
        trail.push_back(QStringLiteral("step ") + QString::number(k));
        if (!co_await pause(token, 0.125))
            co_return -done;
        ++done;
    }
    co_return done;
}

GuiTask<int> outer(TaskToken token, std::vector<QString>& trail)
{
    const int a = co_await steps(token, trail, 2);
    const int b = co_await steps(token, trail, 1);
    co_return a * 10 + b;
}

TEST_F(GuiTaskTest, RunsAtOnceToTheFirstPauseAndResumesOnlyWhenTimeHasPassed)
{
    TaskToken token(timer);
    std::optional<int> result;
    startTask(outer(token, trail), [&](int v) { result = v; });
    EXPECT_EQ(trail, std::vector<QString> { QStringLiteral("step 0") });
    EXPECT_EQ(timer.pending(), 1u);

    timer.advance(0.0625);
    EXPECT_EQ(trail.size(), 1u);
    timer.advance(0.0625);
    EXPECT_EQ(trail.size(), 2u);
    EXPECT_EQ(clock.now(), 50.125);

    timer.advance(1.0); // the rest falls due in order, each at its own time
    EXPECT_EQ(trail, (std::vector<QString> { QStringLiteral("step 0"), QStringLiteral("step 1"),
                                              QStringLiteral("step 0") }));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 21);
    EXPECT_EQ(timer.pending(), 0u);
}

TEST_F(GuiTaskTest, CancelEndsThePauseOnTheNextTurnNotInsideTheCaller)
{
    TaskToken token(timer);
    std::optional<int> result;
    startTask(steps(token, trail, 5), [&](int v) { result = v; });
    timer.advance(0.125);
    ASSERT_EQ(trail.size(), 2u);

    token.cancel();
    token.cancel();
    EXPECT_TRUE(token.cancelled());
    EXPECT_FALSE(result) << "the task must not run inside cancel()";
    timer.runDue();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, -1); // one pause completed, the second cut short
    EXPECT_EQ(trail.size(), 2u);
    // The original wake of the cut-short pause does nothing when it comes.
    timer.advance(1.0);
    EXPECT_EQ(trail.size(), 2u);
}

TEST_F(GuiTaskTest, APauseOnACancelledTokenDoesNotWait)
{
    TaskToken token(timer);
    token.cancel();
    std::optional<int> result;
    startTask(steps(token, trail, 3), [&](int v) { result = v; });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(timer.pending(), 0u);
}

TEST_F(GuiTaskTest, CopiesOfATokenShareItsCancellation)
{
    TaskToken token(timer);
    const TaskToken copy = token;
    TaskToken(copy).cancel();
    EXPECT_TRUE(token.cancelled());
    EXPECT_FALSE(TaskToken(timer).cancelled());
}

GuiTask<int> holding(TaskToken token, std::shared_ptr<int> held, std::vector<QString>& trail)
{
    const int done = co_await steps(token, trail, 3);
    co_return done + *held;
}

// A task whose timer goes away in the middle of a pause (its view closed, the
// program quit) can never go on: its frames, the nested ones too, are freed
// with what they hold, and its end is never reported.
TEST(GuiTaskTimerGone, APausedTaskIsFreedWithItsTimer)
{
    for (const bool cancelled : { false, true }) {
        ManualClock clock { 0.0 };
        auto timer = std::make_unique<ManualTaskTimer>(clock);
        TaskToken token(*timer);
        std::vector<QString> trail;
        const auto held = std::make_shared<int>(7);
        bool ended = false;
        startTask(holding(token, held, trail), [&](int) { ended = true; });
        timer->advance(0.125);
        if (cancelled)
            token.cancel(); // a second wake of the same pause waits too
        EXPECT_EQ(held.use_count(), 2) << cancelled;
        timer.reset();
        EXPECT_EQ(held.use_count(), 1) << cancelled;
        EXPECT_FALSE(ended) << cancelled;
        EXPECT_EQ(trail.size(), 2u) << cancelled;
    }
}

GuiTask<void> mark(TaskToken token, bool& reached)
{
    co_await pause(token, 0.005);
    reached = true;
}

TEST(GuiTaskEventLoop, PausesRunOnTheEventLoopByDefault)
{
    TaskToken token;
    bool reached = false;
    bool finished = false;
    startTask(mark(token, reached), [&] { finished = true; });
    EXPECT_FALSE(reached);
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_TRUE(reached);
}

TEST(GuiTaskEventLoop, CancellingEndsALongPauseEarly)
{
    TaskToken token;
    std::vector<QString> trail;
    std::optional<int> result;
    startTask(steps(token, trail, 1000), [&](int v) { result = v; }); // minutes if left alone
    token.cancel();
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 0);
}

} // namespace
