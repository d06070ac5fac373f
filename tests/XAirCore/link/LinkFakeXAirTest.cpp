// The link against the simulated console, end to end on loopback, for both
// console families.
#include "link/XAirLink.h"
#include "sim/FakeXAir.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include "ScriptedConsole.h"
#include "SimWriteAudit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

QStringList syncList(const MixerProfile& p)
{
    return p.isX32() ? X32::syncAddresses(p) : XR18::syncAddresses(p);
}

class LinkFakeXAirTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startConsole(false));
        link = XAirLink::create(nullptr, XAirLink::Options{ &clock, false });
        ASSERT_TRUE(link);
        link->onStatus = [this](XAirLink::Status s, const std::optional<MixerInfo>&) { statuses.push_back(s); };
        link->onValues = [this](const XAirLink::Values& v) {
            for (const auto& [a, x] : v)
                seen.insert(a, x);
        };
        link->onMeterBatch = [this](const XAirLink::MeterBatch& b) {
            for (auto it = b.begin(); it != b.end(); ++it)
                meters.insert(it.key(), it.value());
        };
        link->onSyncMissing = [this](const QStringList& m) { missing.push_back(m); };
        link->onSyncProgress = [this](double p) { progress.push_back(p); };
    }

    void TearDown() override
    {
        if (audit) {
            EXPECT_TRUE(audit->strays().isEmpty()) << audit->strays().join(QLatin1Char('\n')).toStdString();
        }
        audit.reset();
        link.reset();
        fake.reset();
    }

    // A fresh simulated console whose incoming writes are audited.
    bool startConsole(bool withMeters)
    {
        audit.reset();
        fake.reset();
        FakeXAir::Options o;
        o.model = GetParam();
        o.meters = withMeters;
        // The console's subscriptions lapse by the link's clock: by real
        // time, a sync slowed by a busy machine outlived them and the
        // console stopped reporting others' changes.
        o.clock = &clock;
        auto made = FakeXAir::create(o);
        if (!made.server)
            return false;
        fake = std::move(made.server);
        audit = std::make_unique<SimWriteAudit>(*fake);
        return true;
    }

    void step(int n = 1, int realMs = 1)
    {
        for (int k = 0; k < n; ++k) {
            clock.advance(0.01);
            link->tick();
            spinFor(realMs);
        }
    }

    bool stepUntil(const std::function<bool()>& done, int maxSteps = 4000)
    {
        for (int k = 0; k < maxSteps && !done(); ++k)
            step();
        spinFor(2);
        return done();
    }

    XAirLink::Status last() const { return statuses.empty() ? XAirLink::Status::off : statuses.back(); }

    void connect()
    {
        link->connect("127.0.0.1", fake->port());
        ASSERT_TRUE(stepUntil([&] { return last() == XAirLink::Status::connected; }));
    }

    ManualClock clock;
    std::unique_ptr<FakeXAir> fake;
    std::unique_ptr<SimWriteAudit> audit;
    std::unique_ptr<XAirLink> link;
    std::vector<XAirLink::Status> statuses;
    QHash<QString, OSC::Arg> seen;
    QHash<QString, std::vector<float>> meters;
    std::vector<QStringList> missing;
    std::vector<double> progress;
};

} // namespace

TEST_P(LinkFakeXAirTest, FullSyncReadsEveryAddressOfTheFamily)
{
    connect();
    const QStringList list = syncList(fake->profile());
    EXPECT_EQ(link->profile(), fake->profile());
    EXPECT_TRUE(missing.empty());
    // Progress climbs; the model shows 1 once the link reports connected.
    // How far the last report got depends on when the answers came: on a
    // busy machine they can all arrive between two reports.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0.0);
    EXPECT_LE(progress.back(), 1.0);
    int absent = 0;
    for (const QString& a : list)
        if (!seen.contains(a) && ++absent <= 5)
            ADD_FAILURE() << "not read: " << a.toStdString();
    EXPECT_EQ(absent, 0);
    // What arrived is what the console holds.
    for (const QString& a : { list.front(), list[list.size() / 2], list.back() })
        EXPECT_EQ(seen.value(a), fake->appValue(a)) << a.toStdString();
}

TEST_P(LinkFakeXAirTest, WritesReachTheConsoleAndEchoBack)
{
    connect();
    seen.clear();
    const QStringList faders{ "/ch/01/mix/fader", "/ch/02/mix/fader", "/lr/mix/fader", "/bus/1/mix/fader",
                              "/ch/03/mix/pan", "/dca/1/fader" };
    for (int k = 0; k < faders.size(); ++k)
        link->set(faders[k], OSC::Arg::f(0.1f * float(k + 1)));
    ASSERT_TRUE(stepUntil([&] {
        for (int k = 0; k < faders.size(); ++k)
            if (fake->appValue(faders[k]) != OSC::Arg::f(0.1f * float(k + 1)))
                return false;
        return true;
    }, 200));
    step(20);
    for (const QString& a : faders)
        EXPECT_FALSE(link->isQueued(a));
}

TEST_P(LinkFakeXAirTest, QueuedUnmuteIsWithdrawnByADifferingReport)
{
    connect();
    // Fill the immediate budget so the unmute waits in the queue.
    for (int k = 1; k <= 4; ++k)
        link->set(QString("/ch/%1/mix/fader").arg(k + 4, 2, 10, QChar('0')), OSC::Arg::f(0.2f));
    link->set("/ch/01/mix/on", OSC::Arg::i(1));
    ASSERT_TRUE(spinUntil([&] { return link->isQueued("/ch/01/mix/on"); }));
    // Someone else mutes channel 1 at the console: the console reports it.
    ScriptedConsole other; // a second client, only to send from
    other.socket().send(OSC::encode(fake->profile().wire("/ch/01/mix/on"), { OSC::Arg::i(0) }), "127.0.0.1",
                        fake->port());
    ASSERT_TRUE(spinUntil([&] { return !link->isQueued("/ch/01/mix/on"); }));
    step(20);
    EXPECT_EQ(fake->appValue("/ch/01/mix/on"), OSC::Arg::i(0));
}

TEST_P(LinkFakeXAirTest, LostReadsAndWritesAreRecovered)
{
    const QStringList list = syncList(fake->profile());
    // Every tenth read of the sync is swallowed once.
    for (qsizetype k = 0; k < list.size(); k += 10)
        fake->setDropFirst(fake->profile().wire(list[k]), 1);
    connect();
    EXPECT_TRUE(missing.empty());
    int absent = 0;
    for (const QString& a : list)
        absent += seen.contains(a) ? 0 : 1;
    EXPECT_EQ(absent, 0);

    // Every tenth write is lost; the automatic re-send carries each one,
    // unless its re-send happens to be lost as well (then it is counted).
    std::mutex m;
    QHash<QString, int> dropped;
    std::atomic<int> count{ 0 };
    audit->setLoss([&](const QString& address, const OSC::Arg&) {
        if (++count % 10 != 0)
            return false;
        std::lock_guard l(m);
        ++dropped[address];
        return true;
    });
    QStringList written;
    for (int ch = 1; ch <= 16; ++ch)
        for (const char* leaf : { "/mix/fader", "/mix/pan", "/preamp/hpf" }) {
            const QString a = QString("/ch/%1%2").arg(ch, 2, 10, QChar('0')).arg(leaf);
            written.push_back(a);
            link->set(a, OSC::Arg::f(0.25f + 0.01f * float(ch)));
        }
    step(60);
    audit->setLoss({});
    int recovered = 0;
    for (int k = 0; k < written.size(); ++k) {
        const QString& a = written[k];
        const bool held = fake->appValue(a) == OSC::Arg::f(0.25f + 0.01f * float(k / 3 + 1));
        std::lock_guard l(m);
        const QString wire = fake->profile().wire(a);
        const int drops = dropped.value(wire) + (wire == a ? 0 : dropped.value(a));
        if (!held) {
            EXPECT_GE(drops, 2) << a.toStdString(); // only a write lost twice may be missing
        } else if (drops == 1) {
            ++recovered;
        }
    }
    EXPECT_GT(recovered, 0); // the re-send carried at least one lost write
    EXPECT_GE(count.load(), written.size());
}

TEST_P(LinkFakeXAirTest, MetersFlowAndSilenceMeansLoss)
{
    ASSERT_TRUE(startConsole(true));
    connect();
    // Both families arrive in the application's stream layout.
    const QString second = fake->profile().isX32() ? "/meters/4" : "/meters/2";
    ASSERT_TRUE(spinUntil([&] { return meters.contains("/meters/1") && meters.contains(second); }));
    EXPECT_GE(int64_t(meters.value("/meters/1").size()), int64_t(fake->profile().meterCount()));

    fake->setMuted(true);
    statuses.clear();
    int ticks = 0;
    while (link->status() != XAirLink::Status::lost && ticks < 800) {
        step(1, 0);
        ++ticks;
    }
    EXPECT_EQ(link->status(), XAirLink::Status::lost);
    EXPECT_GE(ticks, 595); // just past 6 s of silence
    EXPECT_LE(ticks, 615);
    fake->setMuted(false);
    ASSERT_TRUE(stepUntil([&] { return last() == XAirLink::Status::connected; }));
}

INSTANTIATE_TEST_SUITE_P(Families, LinkFakeXAirTest, ::testing::Values("XR18", "X32"),
                         [](const auto& info) { return std::string(info.param); });
