/*
 * Gives work to a SerialQueue and checks from the test's own thread where it ran, in what order
 * and whether it ran at all. Blocks go to the queue's thread through async, sync and after, while
 * postToMain sends blocks back, which run when the test turns its event loop in spinUntil. The
 * clocks are checked apart from the queues.
 */
#include "Patience.h"

#include "runtime/Clock.h"
#include "runtime/SerialQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <vector>

namespace {
// Runs the GUI thread's event loop until `done` holds, at most until the
// test's time runs out (Patience.h).
template <class Pred>
Waited spinUntil(Pred done)
{
    const patience::Deadline deadline;
    while (!done() && !deadline.over())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The condition is asked once more, so one that came true in the last turn still counts.
    return { done(), deadline };
}
} // namespace

TEST(SerialQueue, RunsBlocksInOrderOnItsOwnThread)
{
    SerialQueue q("test.queue");
    std::vector<int> seen;
    std::atomic<bool> offMain{ true };
    QThread* const mainThread = QThread::currentThread();
    for (int i = 0; i < 100; ++i)
        q.async([&, i] {
            if (QThread::currentThread() == mainThread)
                offMain = false;
            seen.push_back(i);
        });
    // This empty block waits behind the 100 others, so once it returns they are done and `seen`
    // needs no lock.
    q.sync([] {});
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[size_t(i)], i);
    EXPECT_TRUE(offMain);
    EXPECT_EQ(q.thread()->objectName(), "test.queue");
}

TEST(SerialQueue, SyncReturnsValuesAndRunsInlineFromItsOwnThread)
{
    SerialQueue q("test.sync");
    EXPECT_EQ(q.sync([] { return 41 + 1; }), 42);
    // A nested sync from the queue's own thread must not deadlock.
    const int nested = q.sync([&] { return q.sync([&] { return q.isCurrent() ? 7 : -1; }); });
    EXPECT_EQ(nested, 7);
    EXPECT_FALSE(q.isCurrent());
}

TEST(SerialQueue, DelayedBlocksRunOnTheQueueAfterTheirDelay)
{
    SerialQueue q("test.after");
    std::atomic<int> order{ 0 };
    std::atomic<int> first{ 0 }, second{ 0 };
    // Posted in the reverse of the expected order, so 1 and 2 can come from the delays but not
    // from the posting.
    q.after(0.03, [&] { second = ++order; });
    q.after(0.0, [&] { first = ++order; });
    EXPECT_TRUE(spinUntil([&] { return second.load() != 0; }));
    EXPECT_EQ(first.load(), 1);
    EXPECT_EQ(second.load(), 2);
}

TEST(SerialQueue, StopDropsLaterWorkAndIsIdempotent)
{
    auto q = std::make_unique<SerialQueue>("test.stop");
    std::atomic<int> ran{ 0 };
    // Ten seconds keep this block pending when stop() comes.
    q->after(10.0, [&] { ++ran; });
    q->stop();
    q->async([&] { ++ran; });
    q->stop();
    q.reset();
    EXPECT_EQ(ran.load(), 0);
}

TEST(PostToMain, DeliversInPostingOrderAndSkipsGoneReceivers)
{
    SerialQueue q("test.post");
    std::vector<int> seen;
    auto receiver = std::make_unique<QObject>();
    QObject* gone = new QObject;
    q.sync([&] {
        for (int i = 0; i < 50; ++i)
            postToMain(receiver.get(), [&seen, i] { seen.push_back(i); });
        postToMain(gone, [&seen] { seen.push_back(-1); });
    });
    // The test has not turned its event loop since the posting, so the block for `gone` is still
    // waiting when its receiver goes.
    delete gone;
    EXPECT_TRUE(spinUntil([&] { return seen.size() >= 50; }));
    // One more turn gives a wrongly kept -1 the chance to arrive; it would make 51 entries.
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[size_t(i)], i);
}

TEST(Clock, ManualClockIsDrivenAndSystemClockIsMonotonic)
{
    ManualClock c(5.0);
    EXPECT_EQ(c.now(), 5.0);
    c.advance(0.06);
    EXPECT_DOUBLE_EQ(c.now(), 5.06);
    c.set(100.0);
    EXPECT_EQ(c.now(), 100.0);

    const double a = SystemClock::shared().now();
    const double b = SystemClock::shared().now();
    // Two readings may be equal, so the clock is asked not to go back rather than to advance.
    EXPECT_LE(a, b);
}
