/*
 * Checks how the model follows up its own writes, on a clock that moves only when a test advances
 * it. A write arms a short re-ask, sent by fireRequery; tickHousekeeping later asks again for
 * writes still unanswered, gives them up, and from then on asks for the given-up addresses in
 * windows. Both must be called by hand after each advance, and what they send is read from
 * log.asks. Times are therefore exact only to the step a test advances by.
 */
#include "ModelFixture.h"

#include <algorithm>

namespace {
const QString fader = QStringLiteral("/ch/01/mix/fader");
OSC::Arg F(float x) { return OSC::Arg::f(x); }
// Three padded digits make text order equal number order: addr(2) is /p/002 and sorts before
// /p/010. The batch and window checks depend on this.
QString addr(int n) { return QStringLiteral("/p/%1").arg(n, 3, 10, QLatin1Char('0')); }
} // namespace

class Housekeeping : public ModelFixture {
protected:
    void SetUp() override
    {
        build(QStringLiteral("X32"));
        seed(fader, F(0.2f));
        advance(1);
    }
    // Runs the timer ticks (and due re-ask firings) from now to `until`.
    void runUntil(double until)
    {
        while (clock.now() + 0.25 <= until + 1e-9) {
            advance(0.25);
            m->fireRequery();
            m->tickHousekeeping();
        }
    }
};

TEST_F(Housekeeping, ReaskFiresOnceAfterTheWrite)
{
    const double t = clock.now();
    m->put(fader, F(0.5f));
    EXPECT_DOUBLE_EQ(m->requeryArmed(), t + 0.26);
    advance(0.2);
    m->fireRequery();
    EXPECT_TRUE(log.asks.empty());
    advance(0.06);
    m->fireRequery();
    ASSERT_EQ(log.asks.size(), 1u);
    EXPECT_EQ(log.asks[0], QStringList { fader });
    // Asking takes the address off the re-ask map, so the second firing below has nothing to send.
    EXPECT_TRUE(m->requery().isEmpty());
    m->fireRequery();
    EXPECT_EQ(log.asks.size(), 1u);
}

TEST_F(Housekeeping, FiftyWritesAreAskedFortyThenTen)
{
    // Seeded from 49 down to 0, so the ascending batches expected below cannot come from the order
    // of seeding.
    for (int n = 49; n >= 0; --n)
        seed(addr(n), F(0.1f));
    advance(1);
    for (int n = 0; n < 50; ++n)
        m->put(addr(n), F(0.9f));
    advance(0.26);
    m->fireRequery();
    ASSERT_EQ(log.asks.size(), 1u);
    ASSERT_EQ(log.asks[0].size(), 40);
    EXPECT_EQ(log.asks[0].front(), addr(0));
    EXPECT_EQ(log.asks[0].back(), addr(39));
    // The ten left over stay armed for 0.05 s later instead of joining the first batch.
    EXPECT_DOUBLE_EQ(m->requeryArmed(), clock.now() + 0.05);
    advance(0.05);
    m->fireRequery();
    ASSERT_EQ(log.asks.size(), 2u);
    EXPECT_EQ(log.asks[1].size(), 10);
    EXPECT_EQ(log.asks[1].front(), addr(40));
}

TEST_F(Housekeeping, QueuedWriteIsNotOvertakenByItsReask)
{
    m->put(fader, F(0.5f));
    // With the write still queued, an answer could carry the value from before it, so the re-ask
    // is put off by 0.1 s.
    link->queued.insert(fader);
    advance(0.26);
    const double t = clock.now();
    m->fireRequery();
    EXPECT_TRUE(log.asks.empty());
    EXPECT_DOUBLE_EQ(m->requery().value(fader), t + 0.1);
    link->queued.clear();
    advance(0.1);
    m->fireRequery();
    EXPECT_EQ(log.asks.size(), 1u);
}

TEST_F(Housekeeping, ReaskWhileSyncingRetriesLater)
{
    m->put(fader, F(0.5f));
    advance(0.26);
    m->beginBulkLoad(QStringLiteral("씬 불러오기"));
    const double t = clock.now();
    m->fireRequery();
    EXPECT_TRUE(log.asks.empty());
    EXPECT_DOUBLE_EQ(m->requeryArmed(), t + 0.25);
}

TEST_F(Housekeeping, UnansweredWriteIsReaskedThenGivenUp)
{
    const double t0 = clock.now();
    m->put(fader, F(0.5f));
    // Timeline of confirm asks: first tick past t0+2, then about once a second.
    std::vector<double> confirmAt;
    while (clock.now() < t0 + 7) {
        const size_t before = log.asks.size();
        advance(0.25);
        m->fireRequery();
        m->tickHousekeeping();
        for (size_t k = before; k < log.asks.size(); ++k) {
            if (log.asks[k].contains(fader))
                confirmAt.push_back(clock.now() - t0);
        }
        if (m->unconfirmedAddresses().contains(fader))
            break;
    }
    // The 0.26 s re-ask, then confirm asks from 2.25 s spaced by more than 1 s.
    ASSERT_GE(confirmAt.size(), 4u);
    EXPECT_NEAR(confirmAt[0], 0.5, 1e-9); // the first firing at or after 0.26
    EXPECT_NEAR(confirmAt[1], 2.25, 1e-9);
    // A gap that must exceed 1 s takes five ticks of 0.25 s, since the fourth lands on exactly 1
    // s: 2.25, 3.5, 4.75.
    EXPECT_NEAR(confirmAt[2], 3.5, 1e-9);
    EXPECT_NEAR(confirmAt[3], 4.75, 1e-9);
    EXPECT_NEAR(clock.now() - t0, 6.25, 1e-9);
    const ParamBox& c = *m->existingBox(fader);
    // Giving up drops the shown value as well as the pending write, and cancels what the link may
    // still hold for the address.
    EXPECT_FALSE(c.peek().has_value());
    EXPECT_FALSE(c.writing());
    EXPECT_EQ(m->unconfirmedWrites(), 1);
    EXPECT_FALSE(m->writing().contains(fader));
    ASSERT_FALSE(log.cancels.empty());
    EXPECT_TRUE(log.cancels.back().contains(fader));

    // The console answers at last: the address leaves the unconfirmed set.
    hear(fader, F(0.5f));
    EXPECT_TRUE(m->unconfirmedAddresses().isEmpty());
}

TEST_F(Housekeeping, ControlStillMovingIsNotConfirmed)
{
    const double t0 = clock.now();
    // Dragged for 5 s: a write every 0.1 s.
    for (int k = 0; k < 50; ++k) {
        // Alternating 0.30 and 0.31 makes each put differ from the value before it. The 0.1 s
        // steps stay below the 0.26 s re-ask delay.
        m->put(fader, F(0.3f + 0.01f * float(k % 2)));
        advance(0.1);
        m->fireRequery();
        m->tickHousekeeping();
    }
    // Each write moves its re-ask on, and the run is never 2 s old: nothing is asked while the drag lasts.
    EXPECT_TRUE(log.asks.empty());
    EXPECT_LT(clock.now() - t0, 6.0);
    EXPECT_EQ(m->unconfirmedWrites(), 0);
}

TEST_F(Housekeeping, GivenUpAddressesAreAskedInRotatingWindows)
{
    struct Case {
        int count;
        std::vector<std::pair<int, int>> windows; // (first index, size) in text order
    };
    // A window holds at most 40 addresses and the next starts where it ended, wrapping round. With
    // 90, the third covers 80 to 89 and then 0 to 29, so the fourth starts at 30. Seven fit in one
    // window, which repeats.
    const Case cases[] = {
        { 7, { { 0, 7 }, { 0, 7 }, { 0, 7 } } },
        { 90, { { 0, 40 }, { 40, 40 }, { 80, 40 }, { 30, 40 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        build(QStringLiteral("X32"));
        for (int n = 0; n < c.count; ++n)
            seed(addr(n), F(0.1f));
        advance(1);
        for (int n = 0; n < c.count; ++n)
            m->put(addr(n), F(0.9f));
        // Every write is given up in one tick, which also asks the first window.
        std::vector<QStringList> windows;
        double last = -1;
        for (int k = 0; k < 60 && windows.size() < c.windows.size(); ++k) {
            advance(0.25);
            m->fireRequery();
            // Counted after fireRequery, so only asks made by the tick itself can qualify as a
            // window.
            const size_t before = log.asks.size();
            m->tickHousekeeping();
            // Until all addresses are given up, a tick's asks are confirm asks for pending writes
            // and are skipped.
            if (m->unconfirmedAddresses().size() == c.count && log.asks.size() > before) {
                if (last >= 0) {
                    EXPECT_GT(clock.now() - last, 1.5);
                }
                last = clock.now();
                windows.push_back(log.asks.back());
            }
        }
        ASSERT_EQ(windows.size(), c.windows.size());
        for (size_t w = 0; w < windows.size(); ++w) {
            SCOPED_TRACE(w);
            ASSERT_EQ(windows[w].size(), c.windows[w].second);
            EXPECT_EQ(windows[w].front(), addr(c.windows[w].first));
            EXPECT_EQ(windows[w].back(), addr((c.windows[w].first + c.windows[w].second - 1) % c.count));
        }
    }
}
