// The link's pacing rules against the scripted console on a driven clock: the
// write budget of a tick, keep-alives and subscription renewals, late
// re-reads, progress reports, meter subscriptions, and discovery batches.
#include "link/XAirLink.h"
#include "x32/X32Address.h"
#include "x32/X32Meters.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include "LinkFixture.h"
#include "ScriptedConsole.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>

namespace {

using Heard = ScriptedConsole::Heard;
using S = XAirLink::Status;

bool isChannelWrite(const Heard& h)
{
    return h.address.startsWith(QLatin1String("/ch/")) && !h.args.empty();
}

// Forty-four distinct channel addresses the link re-sends.
QStringList channelAddresses()
{
    QStringList out;
    for (int ch = 1; ch <= 16; ++ch)
        for (const char* leaf : { "/mix/fader", "/mix/pan", "/preamp/hpf" })
            out << QStringLiteral("/ch/%1%2").arg(ch, 2, 10, QLatin1Char('0')).arg(QLatin1String(leaf));
    return out.mid(0, 44);
}

// Gaps between consecutive ticks, in seconds of driven time.
std::vector<double> gapsOf(const std::vector<int>& ticks)
{
    std::vector<double> out;
    for (size_t k = 1; k < ticks.size(); ++k)
        out.push_back(0.01 * (ticks[k] - ticks[k - 1]));
    return out;
}

// Holds the link's queue until released, so blocks posted meanwhile run back
// to back and no timer of the queue fires between them.
class QueueHold {
public:
    explicit QueueHold(XAirLink& link)
    {
        std::shared_future<void> gate = release_.get_future().share();
        link.queue().async([gate] { gate.wait(); });
    }
    ~QueueHold() { release(); }
    void release()
    {
        if (!released_) {
            released_ = true;
            release_.set_value();
        }
    }

private:
    std::promise<void> release_;
    bool released_ = false;
};

// In a child process: sets the write budget variable, queues 44 writes in one
// interval and gives 0 when the console heard them in the expected numbers
// per tick (printed to stderr).
class LinkPacingTest : public LinkTest {
protected:
    int pacedWrites(const char* value, const std::vector<int>& expected)
    {
        if (value)
            qputenv("DORVEL_WRITES_PER_TICK", value);
        else
            qunsetenv("DORVEL_WRITES_PER_TICK");
        ScriptedConsole c;
        connectAndSync(c);
        c.setEcho(false);
        resetLog(c);
        for (const QString& a : channelAddresses())
            link->set(a, OSC::Arg::f(0.5f));
        const int ticks = int(expected.size()) - 1;
        runMarked(ticks, &c);
        const std::vector<int> counts = countsPerTick(c, ticks, isChannelWrite);
        for (int n : counts)
            std::fprintf(stderr, "%d ", n);
        std::fprintf(stderr, "\n");
        std::fflush(stderr);
        return counts == expected && link->isQueued(channelAddresses().back()) ? 0 : 1;
    }
};

} // namespace

// ---- the write budget ---------------------------------------------------------

// Four writes go out at once while nothing is queued; the next tick sends the
// write budget less those four, every later tick the whole budget (8 unless
// DORVEL_WRITES_PER_TICK says otherwise). The variable is read once per
// process, so each case runs in a child process of its own.
TEST_F(LinkPacingTest, TickSendsTheQueuedWriteBudgetLessTheImmediateSends)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* value; // none: the variable is unset
        std::vector<int> perTick; // immediate sends, then ticks 1, 2, ...
    } cases[] = {
        { nullptr, { 4, 4, 8, 8, 8 } },
        { "3", { 4, 0, 3, 3, 3 } },
        // Nothing queued leaves, and the immediate sends are not re-sent.
        { "0", { 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value ? k.value : "unset");
        EXPECT_EXIT(std::_Exit(pacedWrites(k.value, k.perTick)), ::testing::ExitedWithCode(0), "");
    }
}

// ---- keep-alive and subscriptions ---------------------------------------------

// "/xinfo" every 2 s while syncing; while connected also whenever the
// console was quiet for a moment, so a silence is told from a quiet line.
// "/xremote" and every meter subscription renewed together every 3 s: two
// renewals in a row may go missing before the console's 10 s run out.
TEST_F(LinkPacingTest, KeepAliveAndSubscriptionRenewals)
{
    ScriptedConsole c; // answers no reads: the sync runs its three passes
    link->setLostAfter(1e6); // loss is not the point; a slow reply must not end the run
    link->connect("127.0.0.1", c.port());
    ASSERT_TRUE(spinUntil([&] { return link->status() == S::syncing; }));
    resetLog(c);
    std::vector<S> statusAt { S::syncing };
    for (int k = 0; k < 2000; ++k) {
        runMarked(1, &c);
        statusAt.push_back(link->status());
    }

    const std::vector<int> xinfo = segmentsOf(c, [](const Heard& h) { return h.address == "/xinfo"; });
    std::vector<int> whileSyncing;
    std::vector<int> whileConnected;
    for (int t : xinfo) {
        if (statusAt[size_t(t)] == S::syncing)
            whileSyncing.push_back(t);
        else if (statusAt[size_t(t)] == S::connected)
            whileConnected.push_back(t);
    }
    ASSERT_GE(whileSyncing.size(), 2u);
    for (double gap : gapsOf(whileSyncing))
        EXPECT_NEAR(gap, 2.0, 0.015);
    // This console answers nothing but "/xinfo": connected, the link asks it
    // every time the line was quiet for quietAfter, and never falls silent.
    ASSERT_GE(whileConnected.size(), 20u);
    for (double gap : gapsOf(whileConnected))
        EXPECT_LE(gap, XAirLink::quietAfter + 0.05); // the answer and the next tick come after it
    EXPECT_EQ(link->status(), S::connected);

    const std::vector<int> xremote = segmentsOf(c, [](const Heard& h) { return h.address == "/xremote"; });
    ASSERT_EQ(xremote.size(), 6u); // every 3 s after the subscription of the sync's start
    for (size_t k = 0; k < xremote.size(); ++k)
        EXPECT_NEAR(0.01 * xremote[k], 3.0 * double(k + 1), 0.015 * double(k + 1)) << "renewal " << k;
    for (const QString& stream : link->subscribedMeterStreams()) {
        SCOPED_TRACE(stream.toStdString());
        EXPECT_EQ(segmentsOf(c,
                             [&](const Heard& h) {
                                 return h.address == "/meters" && h.args == OSC::Args { OSC::Arg::s(stream) };
                             }),
                  xremote);
    }
}

// ---- reads ---------------------------------------------------------------------

// Addresses the sync never received are re-read 24 at a time, one window
// every 1.5 s, for 20 passes over the list; then never again.
TEST_F(LinkPacingTest, LateReReadsComeInWindowsAndStopAfterTwentyPasses)
{
    ScriptedConsole c;
    const QStringList list = XR18::syncAddresses(MixerProfile::xr18());
    QSet<QString> silent;
    for (qsizetype k = 0; k < list.size() && silent.size() < 30; k += 80)
        silent.insert(list[k]);
    ASSERT_EQ(silent.size(), 30);
    c.setValues(list, OSC::Arg::i(0));
    c.setSilent(silent);
    link->setLostAfter(1e6);
    link->setBackgroundPeriod(1e9); // the background cycle would read them too
    link->connect("127.0.0.1", c.port());
    ASSERT_TRUE(stepUntil([&] { return lastStatus() == S::connected; }));
    resetLog(c);
    runMarked(7000, &c); // 70 s

    const auto isLate = [&](const Heard& h) { return h.args.empty() && silent.contains(h.address); };
    const std::vector<int> perTick = countsPerTick(c, 7000, isLate);
    std::vector<int> windows;
    std::vector<int> sizes;
    for (size_t t = 0; t < perTick.size(); ++t) {
        if (perTick[t] > 0) {
            windows.push_back(int(t));
            sizes.push_back(perTick[t]);
        }
    }
    ASSERT_EQ(windows.size(), 40u); // 20 passes of 24 + 6, then nothing for 10 s
    for (size_t k = 0; k < sizes.size(); ++k)
        EXPECT_EQ(sizes[k], k % 2 == 0 ? 24 : 6) << "window " << k;
    for (double gap : gapsOf(windows))
        EXPECT_NEAR(gap, 1.5, 0.015);
    std::map<QString, int> perAddress;
    for (const Heard& h : c.heard())
        if (isLate(h))
            ++perAddress[h.address];
    for (const QString& a : silent)
        EXPECT_EQ(perAddress[a], 20) << a.toStdString();
}

// Sync progress is reported at most once per 50 ms of the sync.
TEST_F(LinkPacingTest, SyncProgressIsReportedEveryFiftyMilliseconds)
{
    ScriptedConsole c;
    c.setValues(XR18::syncAddresses(MixerProfile::xr18()), OSC::Arg::i(0));
    std::vector<double> at;
    link->onSyncProgress = [&](double p) {
        at.push_back(clock.now());
        progress.push_back(p);
    };
    link->connect("127.0.0.1", c.port());
    ASSERT_TRUE(spinUntil([&] { return link->status() == S::syncing; }));
    const double start = clock.now();
    int ticks = 0;
    while (link->status() == S::syncing && ticks < 3000) {
        clock.advance(0.01);
        link->tick();
        QCoreApplication::processEvents(); // the report of this tick, already posted
        ++ticks;
    }
    const double syncing = clock.now() - start;
    ASSERT_GE(syncing, 0.5);
    ASSERT_GE(at.size(), size_t(syncing / 0.06));
    for (size_t k = 1; k < at.size(); ++k) {
        EXPECT_GE(at[k] - at[k - 1], 0.05 - 1e-9);
        EXPECT_LE(at[k] - at[k - 1], 0.06 + 1e-9);
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// ---- meter subscriptions -------------------------------------------------------

// A stream that becomes wanted is subscribed at once, in the console's own
// stream names; the per-channel stream is requested with the channel index;
// the renewal then carries exactly the wanted streams and the channel.
TEST_F(LinkPacingTest, MeterSubscriptionsFollowTheWantedStreams)
{
    const struct {
        const char* model;
        QSet<QString> first;
        QSet<QString> second;
        QStringList addedOnWire;
        QStringList renewedOnWire;
        QString channelStream;
    } cases[] = {
        { "XR18", { "/meters/1" }, { "/meters/1", "/meters/3" }, { "/meters/3" }, { "/meters/1", "/meters/3" },
          "/meters/0" },
        { "X32", { "/meters/4" }, { "/meters/4", "/meters/1" }, { "/meters/0", "/meters/2" },
          { "/meters/0", "/meters/2", "/meters/15" }, "/meters/6" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.model);
        link->setMeterStreams(std::nullopt);
        link->setChannelMeter(std::nullopt);
        link->setLostAfter(1e6);
        ScriptedConsole c(k.model, "Desk");
        marks = 0; // a new console has heard no marker
        const MixerProfile profile = MixerProfile::detect(k.model);
        QStringList wire;
        for (const QString& a : profile.isX32() ? X32::syncAddresses(profile) : XR18::syncAddresses(profile))
            wire << (profile.isX32() ? X32::wire(a) : a);
        c.setValues(wire, OSC::Arg::i(0));
        statuses.clear();
        link->connect("127.0.0.1", c.port());
        ASSERT_TRUE(stepUntil([&] { return lastStatus() == S::connected; }));
        const auto meterRequests = [&] {
            QList<OSC::Args> out;
            for (const Heard& h : c.heard())
                if (h.address == "/meters")
                    out << h.args;
            return out;
        };
        const auto streams = [](const QStringList& names) {
            QList<OSC::Args> out;
            for (const QString& n : names)
                out << OSC::Args { OSC::Arg::s(n) };
            return out;
        };

        resetLog(c);
        link->setMeterStreams(k.first); // all were subscribed: nothing new
        mark();
        ASSERT_TRUE(marksArrived(c));
        EXPECT_TRUE(meterRequests().isEmpty());
        resetLog(c);
        link->setMeterStreams(k.second); // subscribed before any tick
        mark();
        ASSERT_TRUE(marksArrived(c));
        EXPECT_EQ(meterRequests(), streams(k.addedOnWire));

        resetLog(c);
        link->setChannelMeter(4);
        link->setChannelMeter(std::nullopt);
        link->setChannelMeter(int64_t(1) << 40); // no 32-bit index: nothing
        link->setChannelMeter(4);
        mark();
        ASSERT_TRUE(marksArrived(c));
        const OSC::Args channel { OSC::Arg::s(k.channelStream), OSC::Arg::i(4) };
        EXPECT_EQ(meterRequests(), (QList<OSC::Args> { channel, channel }));

        resetLog(c);
        runMarked(int(XAirLink::subscribeEvery * 100) + 20, &c); // past the next renewal
        const int renewals = c.count("/xremote", false);
        EXPECT_GE(renewals, 1);
        QList<OSC::Args> renewal;
        for (int r = 0; r < renewals; ++r)
            renewal << streams(k.renewedOnWire) << channel;
        EXPECT_EQ(meterRequests(), renewal);
    }
}

// ---- discovery -------------------------------------------------------------------

// Probes leave 8 at a time with 40 ms between batches.
TEST_F(LinkPacingTest, DiscoverySendsEightProbesPerBatch)
{
    ScriptedConsole c("XR12", "Found Me");
    std::vector<MixerDiscoveryTarget> targets(40, MixerDiscoveryTarget { "127.0.0.1", c.port() });
    QElapsedTimer elapsed;
    elapsed.start();
    link->discover(targets);
    int firstBatch = 0;
    // While this block holds the link's queue no later batch can leave, so
    // whatever arrives was sent by the first one: its eight, then a window
    // in which a ninth would show.
    link->queue().sync([&] {
        const patience::Deadline deadline;
        while (c.count("/xinfo", false) < 8 && !deadline.over())
            QThread::yieldCurrentThread();
        QElapsedTimer window;
        window.start();
        while (c.count("/xinfo", false) < 9 && window.elapsed() < 50)
            QThread::yieldCurrentThread();
        firstBatch = c.count("/xinfo", false);
    });
    EXPECT_EQ(firstBatch, 8);
    ASSERT_TRUE(spinUntil([&] { return c.count("/xinfo", false) == 40; }));
    EXPECT_GE(elapsed.elapsed(), 4 * 40); // five batches, four pauses
}

// A second run is ignored while one is active, and connecting ends a run.
TEST_F(LinkPacingTest, DiscoveryRunsOneAtATimeAndConnectEndsIt)
{
    ScriptedConsole a;
    ScriptedConsole b;
    const std::vector<MixerDiscoveryTarget> toA(40, MixerDiscoveryTarget { "127.0.0.1", a.port() });
    const std::vector<MixerDiscoveryTarget> toB(40, MixerDiscoveryTarget { "127.0.0.1", b.port() });
    {
        QueueHold hold(*link);
        link->discover(toA);
        link->discover(toB);
    }
    ASSERT_TRUE(spinUntil([&] { return a.count("/xinfo", false) == 40; }));
    EXPECT_EQ(b.count("/xinfo", false), 0);

    ScriptedConsole console;
    console.setMuted(true); // never answers: no sync begins, only the connect can end the run
    a.clearHeard();
    {
        QueueHold hold(*link);
        link->discover(toA);
        link->connect("127.0.0.1", console.port());
    }
    ASSERT_TRUE(spinUntil([&] { return a.count("/xinfo", false) >= 8; }));
    spinFor(200); // five batch pauses: a run that went on would show here
    EXPECT_EQ(a.count("/xinfo", false), 8);
}
