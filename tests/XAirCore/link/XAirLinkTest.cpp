#include "link/XAirLink.h"
#include "link/MixerDiscovery.h"
#include "sim/FakeXAir.h"
#include "x32/X32Address.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include "LinkFixture.h"
#include "ScriptedConsole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>


TEST_F(LinkTest, ConnectIdentifySyncAndReportInOrder)
{
    ScriptedConsole c("XR18", "Main Desk");
    connectAndSync(c);
    using S = XAirLink::Status;
    EXPECT_EQ(statuses, (std::vector<S>{ S::connecting, S::syncing, S::connected }));
    ASSERT_TRUE(infos.back());
    EXPECT_EQ(infos.back()->name, "Main Desk");
    EXPECT_EQ(infos.back()->model, "XR18");
    EXPECT_EQ(infos.back()->port, c.port());
    EXPECT_TRUE(missing.empty());
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(link->profile(), MixerProfile::xr18());
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().name, "Main Desk");
}

TEST_F(LinkTest, X32ConsoleIsReadInItsOwnDialect)
{
    // The console knows only wire addresses; the application sees its own.
    ScriptedConsole c("X32", "FOH");
    const QStringList list = X32::syncAddresses(MixerProfile::x32());
    QStringList wire;
    for (const QString& a : list)
        wire.push_back(X32::wire(a));
    c.setValues(wire, OSC::Arg::i(0));
    c.setValue(X32::wire("/lr/mix/fader"), OSC::Arg::f(0.75f));
    link->connect("127.0.0.1", c.port());
    ASSERT_TRUE(stepUntil([&] { return lastStatus() == XAirLink::Status::connected; }));
    EXPECT_EQ(link->profile(), MixerProfile::x32());
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(valueIn(batches, "/lr/mix/fader"), OSC::Arg::f(0.75f));
    EXPECT_EQ(c.count("/main/st/mix/fader", false), 1);
    EXPECT_EQ(c.count("/lr/mix/fader", false), 0);

    // Writes leave in the console's dialect too.
    c.clearHeard();
    link->set("/lr/mix/fader", OSC::Arg::f(0.5f));
    ASSERT_TRUE(spinUntil([&] { return !c.writes("/main/st/mix/fader").empty(); }));
    // X32 meter subscriptions use the X32 stream list.
    EXPECT_EQ(link->subscribedMeterStreams(), X32::meterStreams());
}

TEST_F(LinkTest, ValuesOfTheSyncArriveBeforeTheConnectedReport)
{
    ScriptedConsole c;
    const QStringList list = XR18::syncAddresses(MixerProfile::xr18());
    // Every address answers a value of its own kind.
    for (const QString& a : list)
        c.setValue(a, FakeXAir::defaultValue(a, MixerProfile::xr18()));
    c.setValue("/ch/01/config/name", OSC::Arg::s("Kick"));
    std::vector<int> order; // 1 = a value batch, 2 = connected
    link->onValues = [&](const XAirLink::Values& v) {
        order.push_back(1);
        batches.push_back(v);
    };
    link->onStatus = [&](XAirLink::Status s, const std::optional<MixerInfo>&) {
        statuses.push_back(s);
        if (s == XAirLink::Status::connected)
            order.push_back(2);
    };
    link->connect("127.0.0.1", c.port());
    ASSERT_TRUE(stepUntil([&] { return lastStatus() == XAirLink::Status::connected; }));
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), 2);
    EXPECT_EQ(valueIn(batches, "/ch/01/config/name"), OSC::Arg::s("Kick"));
    size_t distinct = 0;
    QSet<QString> seen;
    for (const auto& b : batches)
        for (const auto& [a, v] : b)
            if (!seen.contains(a)) {
                seen.insert(a);
                ++distinct;
            }
    EXPECT_EQ(distinct, size_t(list.size()));
}

TEST_F(LinkTest, AdoptsAProbePortAndIgnoresTheOldOne)
{
    ScriptedConsole c;
    c.setValues(XR18::syncAddresses(MixerProfile::xr18()), OSC::Arg::i(0));
    auto nobody = UDPSocket::create(0, true, "test.nobody", {});
    link->connect("127.0.0.1", nobody.socket->localPort(), { c.port(), nobody.socket->localPort() });
    ASSERT_TRUE(stepUntil([&] { return lastStatus() == XAirLink::Status::connected; }));
    EXPECT_EQ(link->info()->port, c.port());
}

TEST_F(LinkTest, IdentityMismatchMakesTheLinkLost)
{
    struct Case {
        const char* name;
        MixerInfo expected;
    };
    const Case cases[] = {
        { "same model, other name", MixerInfo{ "127.0.0.1", 0, "Other", "XR18", "1.0" } },
        { "other model", MixerInfo{ "127.0.0.1", 0, "Desk", "XR12", "1.0" } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        statuses.clear();
        ScriptedConsole c("XR18", "Desk");
        link->connect("127.0.0.1", c.port(), {}, k.expected);
        ASSERT_TRUE(stepUntil([&] { return lastStatus() == XAirLink::Status::lost; }, 200));
        EXPECT_EQ(link->status(), XAirLink::Status::lost);
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), XAirLink::Status::syncing), 0);
    }
}

TEST_F(LinkTest, RenamedConsoleKeepsTheConnectionAndUpdatesItsName)
{
    ScriptedConsole c("XR18", "Desk");
    connectAndSync(c);
    statuses.clear();
    c.setName("Renamed");
    step(250); // past the next keep-alive
    EXPECT_EQ(link->info()->name, "Renamed");
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(link->status(), XAirLink::Status::connected);
}

TEST_F(LinkTest, SilenceMakesTheLinkLostAndAReplyStartsANewSync)
{
    ScriptedConsole c;
    connectAndSync(c);
    c.setMuted(true);
    // Idle ticks every 10 ms of driven time; lost comes just past 6 s.
    int ticks = 0;
    while (link->status() != XAirLink::Status::lost && ticks < 800) {
        step(1, 0);
        ++ticks;
    }
    spinFor(5);
    EXPECT_EQ(lastStatus(), XAirLink::Status::lost);
    EXPECT_GE(ticks, 590);
    EXPECT_LE(ticks, 615);
    c.setMuted(false);
    ASSERT_TRUE(stepUntil([&] { return lastStatus() == XAirLink::Status::connected; }));
    using S = XAirLink::Status;
    EXPECT_EQ(std::vector<S>(statuses.end() - 3, statuses.end()), (std::vector<S>{ S::lost, S::syncing, S::connected }));
}

TEST_F(LinkTest, FourImmediateWritesThenTheQueue)
{
    ScriptedConsole c;
    connectAndSync(c);
    c.setEcho(false);
    const auto fader = [](int k) { return QString("/ch/%1/mix/fader").arg(k, 2, 10, QChar('0')); };
    // Only the fader writes count: what the sync still had on its way (a
    // re-ask, a renewal) may arrive after the console's log was cleared.
    const auto faderWrites = [&] {
        size_t n = 0;
        for (int k = 1; k <= 5; ++k)
            n += c.writes(fader(k)).size();
        return n;
    };
    for (int k = 1; k <= 5; ++k)
        link->set(fader(k), OSC::Arg::f(0.5f));
    spinUntil([&] { return faderWrites() >= 4; });
    // The link's own thread has taken every write once a call through its
    // queue comes back: a loaded machine may hold that thread between the
    // fourth write and the fifth.
    link->status();
    spinFor(5);
    EXPECT_EQ(faderWrites(), 4u);
    EXPECT_TRUE(c.writes(fader(5)).empty());
    EXPECT_TRUE(link->isQueued(fader(5)));
    step();
    spinUntil([&] { return faderWrites() >= 5; });
    EXPECT_EQ(c.writes(fader(5)).size(), 1u);
    EXPECT_FALSE(link->isQueued(fader(5)));
}

TEST_F(LinkTest, QueuedWritesCoalesceAndAreResentOnce)
{
    ScriptedConsole c;
    connectAndSync(c);
    c.setEcho(false);
    for (int k = 1; k <= 4; ++k)
        link->set(QString("/bus/%1/mix/fader").arg(k), OSC::Arg::f(0.1f));
    for (int v = 0; v < 100; ++v)
        link->set("/ch/01/mix/fader", OSC::Arg::f(float(v) / 100.0f));
    spinFor(5);
    step();
    spinUntil([&] { return !c.writes("/ch/01/mix/fader").empty(); });
    auto w = c.writes("/ch/01/mix/fader");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].args.front(), OSC::Arg::f(0.99f));
    step(3); // 30 ms: not yet due
    spinFor(5);
    EXPECT_EQ(c.writes("/ch/01/mix/fader").size(), 1u);
    step(4); // 70 ms
    spinUntil([&] { return c.writes("/ch/01/mix/fader").size() >= 2; });
    step(10);
    spinFor(5);
    EXPECT_EQ(c.writes("/ch/01/mix/fader").size(), 2u);
}

TEST_F(LinkTest, ResendRulesFollowMuteReleasesAndAddressFamilies)
{
    struct Case {
        const char* address;
        OSC::Arg value;
        size_t sends;
    };
    const Case cases[] = {
        { "/ch/01/mix/on", OSC::Arg::i(0), 2 },   { "/ch/02/mix/on", OSC::Arg::i(1), 1 },
        { "/dca/1/on", OSC::Arg::f(1.0f), 1 },    { "/config/mute/2", OSC::Arg::i(0), 1 },
        { "/config/mute/3", OSC::Arg::i(1), 2 },  { "/-stat/solosw/01", OSC::Arg::i(1), 1 },
        { "/fx/1/type", OSC::Arg::i(3), 1 },      { "/lr/mix/fader", OSC::Arg::f(0.2f), 2 },
        { "/unknown/thing", OSC::Arg::i(1), 1 },
    };
    ScriptedConsole c;
    connectAndSync(c);
    c.setEcho(false);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.address);
        link->set(k.address, k.value);
        spinUntil([&] { return !c.writes(k.address).empty(); });
        step(12);
        spinFor(5);
        EXPECT_EQ(c.writes(k.address).size(), k.sends);
    }
}

TEST_F(LinkTest, EchoKeepsTheResendAndADifferingReportCancelsIt)
{
    ScriptedConsole c;
    connectAndSync(c);
    c.setEcho(true);
    link->set("/ch/03/mix/fader", OSC::Arg::f(0.3f));
    spinUntil([&] { return !c.writes("/ch/03/mix/fader").empty(); });
    spinFor(5);
    step(8);
    spinFor(5);
    EXPECT_EQ(c.writes("/ch/03/mix/fader").size(), 2u);

    c.setEcho(false);
    link->set("/ch/04/mix/fader", OSC::Arg::f(0.4f));
    spinUntil([&] { return !c.writes("/ch/04/mix/fader").empty(); });
    c.push("/ch/04/mix/fader", { OSC::Arg::f(0.9f) });
    spinFor(10);
    step(8);
    spinFor(5);
    EXPECT_EQ(c.writes("/ch/04/mix/fader").size(), 1u);
}

TEST_F(LinkTest, QueuedUnmuteIsWithdrawnWhenTheConsoleReportsMuted)
{
    ScriptedConsole c;
    connectAndSync(c);
    c.setEcho(false);
    for (int k = 1; k <= 4; ++k)
        link->set(QString("/bus/%1/mix/fader").arg(k), OSC::Arg::f(0.1f));
    link->set("/ch/01/mix/on", OSC::Arg::i(1));
    spinUntil([&] { return link->isQueued("/ch/01/mix/on"); });
    ASSERT_TRUE(link->isQueued("/ch/01/mix/on"));
    c.push("/ch/01/mix/on", { OSC::Arg::i(0) });
    spinUntil([&] { return !link->isQueued("/ch/01/mix/on"); });
    EXPECT_FALSE(link->isQueued("/ch/01/mix/on"));
    step(10);
    spinFor(5);
    EXPECT_TRUE(c.writes("/ch/01/mix/on").empty());
}

TEST_F(LinkTest, LosingTheConnectionDropsEveryQueuedWrite)
{
    ScriptedConsole c;
    connectAndSync(c);
    c.setMuted(true);
    for (int k = 0; k < 50; ++k)
        link->set(QString("/ch/%1/mix/pan").arg(k % 16 + 1, 2, 10, QChar('0')), OSC::Arg::f(float(k) / 50.0f));
    link->setLostAfter(0.05);
    ASSERT_TRUE(stepUntil([&] { return lastStatus() == XAirLink::Status::lost; }, 50));
    for (int k = 1; k <= 16; ++k)
        EXPECT_FALSE(link->isQueued(QString("/ch/%1/mix/pan").arg(k, 2, 10, QChar('0'))));
}

TEST_F(LinkTest, OnlyTheConnectedConsoleReachesTheInbox)
{
    ScriptedConsole c;
    connectAndSync(c);
    auto stranger = UDPSocket::create(0, true, "test.stranger", {});
    stranger.socket->send(OSC::encode("/ch/09/mix/fader", { OSC::Arg::f(0.9f) }), "127.0.0.1", link->localPort());
    c.push("/ch/10/mix/fader", { OSC::Arg::f(0.1f) });
    ASSERT_TRUE(deliverUntil([&] { return valueIn(batches, "/ch/10/mix/fader").has_value(); }));
    deliverFor(30);
    EXPECT_FALSE(valueIn(batches, "/ch/09/mix/fader"));
}

// What a broken or hostile console may send: a value of another kind than its
// address's never reaches the model, a text longer than the console keeps is
// cut to that length, a name shows in the order its letters were typed, and
// a datagram whose bytes do not add up is dropped whole. The link counts the
// values it dropped.
TEST_F(LinkTest, ValuesNotOfTheirAddressKindAreDroppedAndLongTextsCut)
{
    struct Case {
        const char* address;
        OSC::Arg sent;
        std::optional<OSC::Arg> stored;
        QByteArray datagram = {}; // sent instead of `sent` when not empty
    };
    const QString longName(41849, QLatin1Char('x'));
    const QString rlo(QChar(0x202E));
    const QByteArray brokenName = OSC::encode("/ch/07/config/name", { OSC::Arg::s("abcd(") })
                                      .replace("abcd", QByteArray("\xff\xfe\xfd\xfc", 4));
    const Case cases[] = {
        { "/ch/03/eq/1/g", OSC::Arg::s("NaN"), std::nullopt },
        { "/ch/03/mix/on", OSC::Arg::f(1e30f), std::nullopt },
        { "/ch/03/eq/1/type", OSC::Arg::f(-5.0f), std::nullopt },
        { "/ch/03/dyn/thr", OSC::Arg::s("loud"), std::nullopt },
        { "/ch/03/mix/fader", OSC::Arg::f(std::numeric_limits<float>::infinity()), std::nullopt },
        { "/ch/03/mix/fader", OSC::Arg::f(1.5f), std::nullopt },
        { "/ch/03/config/color", OSC::Arg::i(4000), std::nullopt },
        { "/ch/03/config/name", OSC::Arg::i(7), std::nullopt },
        { "/ch/03/mix/pan", OSC::Arg::b(QByteArray(16, 'x')), std::nullopt },
        { "/ch/04/mix/fader", OSC::Arg::f(0.5f), OSC::Arg::f(0.5f) },
        { "/ch/04/mix/on", OSC::Arg::i(1), OSC::Arg::i(1) },
        { "/ch/04/eq/1/type", OSC::Arg::i(2), OSC::Arg::i(2) },
        { "/ch/05/eq/2/type", OSC::Arg::i(9), std::nullopt }, // off the list of six
        { "/ch/09/config/name", OSC::Arg::s(longName), OSC::Arg::s(longName.left(12)) },
        { "/ch/10/config/name", OSC::Arg::s(QString(20, QChar(0xBCF4))), OSC::Arg::s(QString(12, QChar(0xBCF4))) },
        { "/-prefs/name", OSC::Arg::s(QString(300, QLatin1Char('n'))), OSC::Arg::s(QString(24, QLatin1Char('n'))) },
        // Effect parameters by the slot's type, here the stereo delay: a
        // continuous parameter is a float 0…1, a choice an index in its list.
        { "/fx/1/type", OSC::Arg::i(10), OSC::Arg::i(10) },
        { "/fx/1/par/01", OSC::Arg::i(2147483647), std::nullopt },
        { "/fx/1/par/02", OSC::Arg::i(-7), std::nullopt },
        { "/fx/1/par/06", OSC::Arg::f(0.25f), OSC::Arg::f(0.25f) },
        { "/fx/1/par/03", OSC::Arg::i(2), OSC::Arg::i(2) },
        { "/fx/1/par/04", OSC::Arg::i(9), std::nullopt },
        { "/fx/1/par/05", OSC::Arg::f(0.5f), std::nullopt },
        // Names that would lie on screen.
        { "/ch/05/config/name", OSC::Arg::s(rlo + "EVIL"), OSC::Arg::s("EVIL") },
        // A terminal's escape and bell in a name never reach a view, a file
        // or the AI: the name rule takes them out, as on every other road.
        { "/ch/06/config/name", OSC::Arg::s("\x1b]0;pwn\x07X"), OSC::Arg::s("]0;pwnX") },
        { "/ch/07/config/name", OSC::Arg::s(""), OSC::Arg::s(QString(QChar(0xFFFD)) + "("), brokenName },
        // A valid level followed by 13 bytes its tags do not account for.
        { "/ch/06/mix/fader", OSC::Arg::f(0.0f), std::nullopt,
          OSC::encode("/ch/06/mix/fader", { OSC::Arg::f(0.0f) }) + QByteArray(13, '\x41') },
    };
    ScriptedConsole c;
    connectAndSync(c);
    const int64_t droppedBefore = link->droppedValues();
    int dropped = 0;
    QSet<QString> stored;
    for (const Case& k : cases) {
        if (k.datagram.isEmpty())
            c.push(k.address, { k.sent });
        else
            c.pushRaw(k.datagram);
        dropped += k.stored || !k.datagram.isEmpty() ? 0 : 1;
        if (k.stored)
            stored.insert(k.address);
    }
    c.push("/ch/16/mix/fader", { OSC::Arg::f(0.125f) }); // the last one
    ASSERT_TRUE(deliverUntil([&] { return valueIn(batches, "/ch/16/mix/fader").has_value(); }));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.address);
        if (k.stored) {
            EXPECT_EQ(valueIn(batches, k.address), k.stored);
        } else if (!stored.contains(k.address)) {
            EXPECT_FALSE(valueIn(batches, k.address));
        }
    }
    EXPECT_EQ(link->droppedValues() - droppedBefore, dropped);

    // A choice held off its list is remembered for what it is, until a
    // value of the list comes; a float where a choice belongs is no choice.
    EXPECT_EQ(link->heldOffList(QStringLiteral("/ch/05/eq/2/type")), 9);
    EXPECT_FALSE(link->heldOffList(QStringLiteral("/ch/03/eq/1/type")));
    c.push("/ch/05/eq/2/type", { OSC::Arg::i(1) });
    ASSERT_TRUE(deliverUntil([&] { return valueIn(batches, "/ch/05/eq/2/type").has_value(); }));
    EXPECT_FALSE(link->heldOffList(QStringLiteral("/ch/05/eq/2/type")));

    // An answer the address cannot hold is told for what it is once it came
    // twice (one alone may be the late answer to an older read), and
    // forgotten when a value that fits comes.
    float marker = 0.2f;
    const auto pushAndWait = [&](const QString& address, const OSC::Arg& arg) {
        c.push(address, { arg });
        marker += 0.01f;
        c.push("/ch/16/mix/fader", { OSC::Arg::f(marker) });
        return deliverUntil([&] { return valueIn(batches, "/ch/16/mix/fader") == OSC::Arg::f(marker); });
    };
    const struct {
        const char* address;
        OSC::Arg answer;
        const char* told;
    } wrong[] = {
        { "/ch/07/mix/fader", OSC::Arg::s(QStringLiteral("loud\u202Eevil")), "text \"loud\uFFFDevil\"" },
        { "/ch/07/mix/on", OSC::Arg::f(0.5f), "float 0.5" },
        { "/ch/07/eq/1/type", OSC::Arg::i(42), "int 42" },
    };
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.address);
        const QString address = QString::fromLatin1(w.address);
        ASSERT_TRUE(pushAndWait(address, w.answer));
        EXPECT_FALSE(link->heldOtherKind(address));
        ASSERT_TRUE(pushAndWait(address, w.answer));
        EXPECT_EQ(link->heldOtherKind(address), QString::fromUtf8(w.told));
    }
    ASSERT_TRUE(pushAndWait(QStringLiteral("/ch/07/mix/fader"), OSC::Arg::f(0.5f)));
    EXPECT_FALSE(link->heldOtherKind(QStringLiteral("/ch/07/mix/fader")));
    EXPECT_TRUE(link->heldOtherKind(QStringLiteral("/ch/07/mix/on")));
}

// A console's "/xinfo" name of any length is cut to what a state file keeps
// about a console, and a direction control in it made visible.
TEST_F(LinkTest, AConsolesOwnNameIsCutAndShownAsTyped)
{
    ScriptedConsole c("XR18", QString(QChar(0x202E)) + QString(40000, QLatin1Char('x')));
    connectAndSync(c);
    ASSERT_TRUE(infos.back());
    const QString name = infos.back()->name;
    EXPECT_EQ(name.size(), MixerInfo::maximumTextChars);
    EXPECT_EQ(name.front(), QChar(0xFFFD));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back().name, name);
}

TEST_F(LinkTest, ReportsOfOneAddressCoalesceInTheInbox)
{
    ScriptedConsole c;
    connectAndSync(c);
    // Right after a batch, reports within 16 ms of the link's clock join
    // one batch.
    c.push("/ch/01/mix/fader", { OSC::Arg::f(0.1f) });
    ASSERT_TRUE(deliverUntil([&] { return !batches.empty(); }));
    batches.clear();
    c.push("/ch/02/mix/fader", { OSC::Arg::f(0.1f) });
    c.push("/ch/03/mix/fader", { OSC::Arg::f(0.2f) });
    c.push("/ch/02/mix/fader", { OSC::Arg::f(0.3f) });
    ASSERT_TRUE(deliverUntil([&] { return valueIn(batches, "/ch/03/mix/fader").has_value(); }));
    deliverFor(40);
    QStringList order;
    for (const auto& b : batches)
        for (const auto& [a, v] : b)
            order.push_back(a);
    // Each address once per batch, the last value, at the first position.
    if (batches.size() == 1) {
        EXPECT_EQ(order, (QStringList{ "/ch/02/mix/fader", "/ch/03/mix/fader" }));
    }
    EXPECT_EQ(valueIn(batches, "/ch/02/mix/fader"), OSC::Arg::f(0.3f));
}

TEST_F(LinkTest, UnansweredSyncAddressesArePassedOverThenReportedAndReReadLate)
{
    ScriptedConsole c;
    const QStringList list = XR18::syncAddresses(MixerProfile::xr18());
    ASSERT_GE(list.size(), 3);
    const QSet<QString> silent{ list[list.size() - 1], list[list.size() / 2], list[5] };
    c.setValues(list, OSC::Arg::i(0));
    c.setSilent(silent);
    link->connect("127.0.0.1", c.port());
    ASSERT_TRUE(stepUntil([&] { return lastStatus() == XAirLink::Status::connected; }));
    ASSERT_EQ(missing.size(), 1u);
    QStringList expected(silent.begin(), silent.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(missing.front(), expected);
    for (const QString& a : silent)
        EXPECT_EQ(c.count(a, false), 3) << a.toStdString(); // three passes

    // Late re-reads; once one answers, a shorter list is reported.
    c.setSilent({ expected[0], expected[1] });
    ASSERT_TRUE(stepUntil([&] { return missing.size() >= 2; }, 400));
    EXPECT_EQ(missing.back(), (QStringList{ expected[0], expected[1] }));
}

TEST_F(LinkTest, AskRetriesUntilAnsweredOrTenSends)
{
    ScriptedConsole c;
    link->setBackgroundPeriod(1e9); // the background cycle would read them too
    connectAndSync(c);
    c.setSilent({ "/ch/01/mix/fader" });
    link->ask({ "/ch/01/mix/fader", "/ch/02/mix/fader" });
    step();
    ASSERT_TRUE(deliverUntil([&] { return valueIn(batches, "/ch/02/mix/fader").has_value(); }));
    // The console answers the link's keep-alive and probes between the
    // driven ticks, as it would in real time: answers held back past the
    // gap bound would make a gap, and the whole read after it would ask
    // both addresses once more.
    step(500, 1);
    // The sends all went out during the driven ticks; a busy machine may
    // take a while to deliver them, and a few more moments would show an
    // eleventh.
    EXPECT_TRUE(spinUntil([&] { return c.count("/ch/01/mix/fader", false) >= 10; }));
    spinFor(20);
    EXPECT_EQ(c.count("/ch/01/mix/fader", false), 10);
    EXPECT_EQ(c.count("/ch/02/mix/fader", false), 1);
}

// An answer that left the console before the link's write reached it holds
// the value from before the write, whichever road read it (the program's
// ask here, the re-read cycle, the full read): it never shows over the
// write. A change of another client after the answer's time is shown.
TEST_F(LinkTest, AReadsAnswerFromBeforeAWriteIsNotShownOverIt)
{
    ScriptedConsole c;
    link->setBackgroundPeriod(1e9);
    connectAndSync(c);
    const QString address = QStringLiteral("/ch/05/mix/fader");
    c.setSilent({ address }); // its answer is sent by hand, late
    // The write's own echo would come after the answer: what follows an
    // answered write is newer than it.
    c.setEcho(false);
    link->ask({ address });
    step();
    ASSERT_TRUE(spinUntil([&] { return c.count(address, false) >= 1; }));
    link->set(address, OSC::Arg::f(0.8f));
    step();
    ASSERT_TRUE(spinUntil([&] { return c.count(address, true) >= 1; }));
    c.push(address, { OSC::Arg::f(0.2f) });
    deliverFor(20);
    EXPECT_NE(valueIn(batches, address), std::optional<OSC::Arg>(OSC::Arg::f(0.2f)));

    step(120);
    c.push(address, { OSC::Arg::f(0.3f) });
    EXPECT_TRUE(deliverUntil([&] { return valueIn(batches, address) == OSC::Arg::f(0.3f); }));

    // Once the console answered with the write, a change right after it
    // (from its own surface, say) is shown.
    link->ask({ address });
    step();
    ASSERT_TRUE(spinUntil([&] { return c.count(address, false) >= 2; }));
    link->set(address, OSC::Arg::f(0.6f));
    step();
    ASSERT_TRUE(spinUntil([&] { return c.count(address, true) >= 2; }));
    c.push(address, { OSC::Arg::f(0.6f) });
    c.push(address, { OSC::Arg::f(0.1f) });
    EXPECT_TRUE(deliverUntil([&] { return valueIn(batches, address) == OSC::Arg::f(0.1f); }));
}

TEST_F(LinkTest, XAirMeterBlobsMustCarryTheirCounts)
{
    ScriptedConsole c;
    connectAndSync(c);
    std::vector<float> short99(99, -20.0f), full(100, -20.0f);
    c.push("/meters/4", { OSC::Arg::b(OSC::meterBlob(short99)) });
    deliverFor(80);
    EXPECT_TRUE(meterBatches.empty());
    c.push("/meters/4", { OSC::Arg::b(OSC::meterBlob(full)) });
    c.push("/meters/1", { OSC::Arg::i(3) }); // not a blob: dropped
    ASSERT_TRUE(deliverUntil([&] { return !meterBatches.empty(); }));
    EXPECT_EQ(meterBatches.front().value("/meters/4").size(), 100u);
    EXPECT_FALSE(meterBatches.front().contains("/meters/1"));
}

TEST_F(LinkTest, MeterIntervalHasAFloor)
{
    link->setMeterInterval(0.001);
    EXPECT_DOUBLE_EQ(link->meterInterval(), 0.005);
    link->setMeterInterval(0.1);
    EXPECT_DOUBLE_EQ(link->meterInterval(), 0.1);
}

TEST_F(LinkTest, IdleLinkSlowsItsTimerAndWorkWakesIt)
{
    EXPECT_TRUE(link->fastTimer());
    link->tick();
    EXPECT_FALSE(link->fastTimer());
    ScriptedConsole c;
    link->connect("127.0.0.1", c.port());
    spinFor(2);
    EXPECT_TRUE(link->fastTimer());
}

TEST_F(LinkTest, DisconnectWhileSyncingStopsEverything)
{
    ScriptedConsole c;
    c.setValues(XR18::syncAddresses(MixerProfile::xr18()), OSC::Arg::i(0));
    link->connect("127.0.0.1", c.port());
    ASSERT_TRUE(stepUntil([&] { return lastStatus() == XAirLink::Status::syncing; }, 200));
    link->disconnect();
    spinFor(30);
    const size_t batchesAfter = batches.size();
    step(50);
    spinFor(30);
    EXPECT_EQ(lastStatus(), XAirLink::Status::off);
    EXPECT_EQ(batches.size(), batchesAfter);
}

TEST(LinkStatics, WritesPerTickParsing)
{
    struct Case {
        QByteArray text;
        std::optional<int> value;
    };
    const Case cases[] = { { "3", 3 },          { "+5", 5 },           { "-2", -2 },
                           { "0", 0 },          { "", std::nullopt },  { "x8", std::nullopt },
                           { " 8", std::nullopt }, { "8 ", std::nullopt }, { "+", std::nullopt },
                           { "99999999999", std::nullopt } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(XAirLink::parseWritesPerTick(c.text), c.value);
    }
}

TEST(LinkStatics, WireMeterStreamsByFamilyAndWish)
{
    EXPECT_EQ(XAirLink::wireMeterStreams(MixerProfile::xr18(), std::nullopt), XAirLink::meterStreams());
    EXPECT_EQ(XAirLink::wireMeterStreams(MixerProfile::xr18(), QSet<QString>{ "/meters/3", "/meters/1" }),
              (QStringList{ "/meters/1", "/meters/3" }));
    EXPECT_EQ(XAirLink::wireMeterStreams(MixerProfile::x32(), QSet<QString>{ "/meters/4" }),
              (QStringList{ "/meters/15" }));
    EXPECT_TRUE(XAirLink::wireMeterStreams(MixerProfile::x32(), QSet<QString>{}).isEmpty());
}

TEST(LinkStatics, FifoCompactsItsConsumedFront)
{
    Fifo<int> q;
    for (int k = 0; k < 1000; ++k)
        q.push(k);
    for (int k = 0; k < 511; ++k)
        EXPECT_EQ(q.pop(), k);
    EXPECT_EQ(q.head, 511);
    EXPECT_EQ(q.pop(), 511); // 512 consumed of 1000: the front is dropped
    EXPECT_EQ(q.head, 0);
    EXPECT_EQ(q.items.size(), 488u);
    EXPECT_EQ(q.pop(), 512);
    while (q.pop()) {
    }
    EXPECT_TRUE(q.exhausted());
    EXPECT_TRUE(q.items.empty());
    EXPECT_FALSE(q.pop());
}

TEST(LinkStatics, SyncReadOrderPutsFacesAndFocusFirst)
{
    const MixerProfile& p = MixerProfile::xr18();
    EXPECT_TRUE(SyncReadOrder::addresses({}, p, Strip::ch(1)).isEmpty());
    EXPECT_EQ(SyncReadOrder::addresses({ "/x", "/a" }, p, Strip::ch(1)), (QStringList{ "/x", "/a" }));
    const QStringList list{ "/ch/03/eq/1/f", "/ch/02/mix/fader", "/lr/mix/fader", "/ch/03/config/name",
                            "/bus/1/config/name", "/ch/01/eq/1/f", "/ch/01/config/name" };
    EXPECT_EQ(SyncReadOrder::addresses(list, p, Strip::ch(3)),
              (QStringList{ "/ch/03/config/name", "/lr/mix/fader", "/ch/01/config/name", "/ch/02/mix/fader",
                            "/bus/1/config/name", "/ch/03/eq/1/f", "/ch/01/eq/1/f" }));
    // A focus the model lacks falls back to channel 1.
    EXPECT_EQ(SyncReadOrder::addresses(list, p, Strip::bus(10)).front(), "/ch/01/config/name");
}

TEST(LinkStatics, DiscoveryTargets)
{
    const std::vector<uint16_t> ports{ 10024, 10023 };
    auto t = MixerDiscovery::targets({ { "192.168.1.20", "255.255.255.0" } }, ports);
    ASSERT_EQ(t.size(), 510u);
    EXPECT_EQ(t[0], (MixerDiscoveryTarget{ "255.255.255.255", 10024 }));
    EXPECT_EQ(t[1], (MixerDiscoveryTarget{ "192.168.1.255", 10024 }));
    EXPECT_EQ(t[2], (MixerDiscoveryTarget{ "192.168.1.1", 10024 }));
    EXPECT_EQ(t[255], (MixerDiscoveryTarget{ "255.255.255.255", 10023 }));
    EXPECT_EQ(std::count(t.begin(), t.end(), MixerDiscoveryTarget{ "192.168.1.20", 10024 }), 0);

    struct Case {
        const char* ip;
        const char* mask;
        QStringList hosts;
    };
    const Case cases[] = {
        { "192.168.7.1", "255.255.255.252", { "255.255.255.255", "192.168.7.3", "192.168.7.2" } },
        { "10.1.2.3", "255.0.0.0", { "255.255.255.255", "10.255.255.255" } },
        { "bad", "255.255.255.0", { "255.255.255.255" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        QStringList hosts;
        for (const auto& x : MixerDiscovery::targets({ { c.ip, c.mask } }, { 10024 }))
            hosts.push_back(x.host);
        EXPECT_EQ(hosts, c.hosts);
    }
    auto wide = MixerDiscovery::targets({ { "10.0.5.7", "255.255.0.0" } }, { 10024 });
    ASSERT_EQ(wide.size(), 2u + 255u);
    EXPECT_EQ(wide[1].host, "10.0.255.255");
    EXPECT_EQ(wide[2].host, "10.0.5.0");
    EXPECT_EQ(wide.back().host, "10.0.5.255");
}

TEST_F(LinkTest, DiscoveryProbesGivenTargetsAndReportsReplies)
{
    ScriptedConsole c("XR12", "Found Me");
    std::vector<MixerDiscoveryTarget> targets;
    for (int k = 0; k < 20; ++k)
        targets.push_back({ "127.0.0.1", c.port() });
    link->discover(targets);
    ASSERT_TRUE(spinUntil([&] { return !found.empty(); }));
    EXPECT_EQ(found.front().model, "XR12");
    ASSERT_TRUE(spinUntil([&] { return c.count("/xinfo", false) == 20; }));
    spinFor(120);
    // Twenty answers of one console within a few batches of probes come as
    // a few reports, never one each.
    EXPECT_LT(found.size(), 20u);
    for (const MixerInfo& info : found)
        EXPECT_EQ(info.endpoint(), QStringLiteral("127.0.0.1:") + QString::number(c.port()));
}

// A connect asks for the console's identity at once: here the link's clock
// never moves and no tick runs, so the "/xinfo" the console hears is the
// connect's own, not the re-ask a second later. Discovery probes leave from
// a socket of their own: probes waiting for hosts of the local network that
// never answer fill their socket's send buffer, and that must never refuse
// what goes to the console.
TEST_F(LinkTest, AConnectAsksAtOnceAndProbesLeaveFromTheirOwnSocket)
{
    ScriptedConsole c("XR12", "Found Me");
    link->discover(std::vector<MixerDiscoveryTarget> { { "127.0.0.1", c.port() } });
    ASSERT_TRUE(spinUntil([&] { return !found.empty(); }));
    EXPECT_NE(c.peerPort(), link->localPort());
    c.clearHeard();
    link->connect("127.0.0.1", c.port());
    ASSERT_TRUE(spinUntil([&] { return c.count("/xinfo", false) == 1; }));
    EXPECT_EQ(c.peerPort(), link->localPort());
    EXPECT_TRUE(stepUntil([&] { return lastStatus() == XAirLink::Status::syncing; }, 5));
}

// A sweep of the local network sends hundreds of probes to hosts that do
// not exist; the system holds each until its address fails to resolve, and
// the probe socket's send buffer fills long before the sweep ends. Probes
// refused for room go again once there is room, so a console probed last
// (here the one on loopback, after the whole sweep on both ports) is still
// asked and found. Where the local network resolves every address at once,
// nothing is refused and the console is found all the same.
TEST_F(LinkTest, ProbesRefusedForRoomGoAgainLater)
{
    const auto nets = UDPSocket::localIPv4();
    if (nets.empty())
        GTEST_SKIP() << "no local network to sweep";
    ScriptedConsole c("XR12", "Found Me");
    std::vector<MixerDiscoveryTarget> targets = MixerDiscovery::targets({ nets.front() }, XAirLink::discoverPorts());
    targets.push_back({ "127.0.0.1", c.port() });
    link->discover(targets);
    ASSERT_TRUE(spinUntil([&] { return !found.empty(); }));
    EXPECT_EQ(found.front().name, "Found Me");
    EXPECT_EQ(c.count("/xinfo", false), 1);
}

// Only a console the link asked, or the one it connects to, is reported:
// anyone else answering "/xinfo" reaches nobody, however often it answers.
TEST_F(LinkTest, XinfoAnswersFromStrangersAreNotReported)
{
    ScriptedConsole c("XR12", "Found Me");
    auto stranger = UDPSocket::create(0, true, "test.stranger", {});
    ASSERT_TRUE(stranger.socket);
    const QByteArray answer = OSC::encode(
        "/xinfo", { OSC::Arg::s("127.0.0.1"), OSC::Arg::s("Stranger"), OSC::Arg::s("XR18"), OSC::Arg::s("1.0") });
    const auto flood = [&](int n) {
        for (int k = 0; k < n; ++k)
            stranger.socket->send(answer, "127.0.0.1", link->localPort());
    };
    const auto strangerReported = [&] {
        return std::any_of(found.begin(), found.end(), [](const MixerInfo& i) { return i.name == "Stranger"; });
    };

    // On the start screen: before any discovery, and during one that asked
    // another console.
    flood(200);
    spinFor(50);
    link->discover(std::vector<MixerDiscoveryTarget> { { "127.0.0.1", c.port() } });
    flood(200);
    ASSERT_TRUE(spinUntil([&] { return !found.empty(); }));
    spinFor(100);
    EXPECT_FALSE(strangerReported());
    EXPECT_EQ(found.back().name, "Found Me");

    // Connected: the console's own keep-alive answers are reported, the
    // stranger's are not.
    found.clear();
    connectAndSync(c);
    flood(200);
    clock.advance(2.1);
    ASSERT_TRUE(stepUntil([&] { return !found.empty(); }, 300));
    spinFor(100);
    EXPECT_FALSE(strangerReported());
    EXPECT_EQ(found.back().name, "Found Me");
}

TEST(LinkDelivery, BatchesKeepTheirMinimumSpacingOnTheLinksClock)
{
    // A console that floods values and meters: the GUI thread sees at most
    // one value batch per 16 ms and one meter batch per 45 ms of the link's
    // clock, however fast the datagrams come, and the last batch holds the
    // console's latest value. The clock is driven, so the bounds are the
    // same on a busy machine.
    ManualClock clock;
    auto link = XAirLink::create(nullptr, XAirLink::Options { &clock, true });
    ASSERT_TRUE(link);
    ScriptedConsole c;
    c.setValues(XR18::syncAddresses(MixerProfile::xr18()), OSC::Arg::i(0));
    bool connected = false;
    int valueBatches = 0, meterBatches = 0;
    std::optional<OSC::Arg> lastFader;
    int lostTimes = 0;
    link->onStatus = [&](XAirLink::Status s, const std::optional<MixerInfo>&) {
        connected = s == XAirLink::Status::connected;
        lostTimes += s == XAirLink::Status::lost;
    };
    link->onValues = [&](const XAirLink::Values& values) {
        ++valueBatches;
        for (const auto& [address, value] : values)
            if (address == QLatin1String("/ch/01/mix/fader"))
                lastFader = value;
    };
    link->onMeterBatch = [&](const XAirLink::MeterBatch&) { ++meterBatches; };
    link->connect("127.0.0.1", c.port());
    // The clock moves no faster than real time while the console answers: a
    // loop that moved it on every look would run the sync's timeouts out
    // before a console starved by a busy machine could answer, again and
    // again.
    ASSERT_TRUE(spinUntil([&] {
        spinFor(2);
        clock.advance(0.002);
        return connected;
    })) << "the link was lost " << lostTimes << " times on the way";
    clock.advance(1);
    spinFor(100);
    valueBatches = meterBatches = 0;

    // 1,200 values and as many meter blobs over 0.3 s of the link's clock.
    const std::vector<float> levels(100, -30.0f);
    int k = 0;
    double span = 0;
    for (int round = 0; round < 150; ++round) {
        for (int burst = 0; burst < 8; ++burst, ++k) {
            c.push("/ch/01/mix/fader", { OSC::Arg::f(float(k % 100) / 100.0f) });
            c.push("/meters/4", { OSC::Arg::b(OSC::meterBlob(levels)) });
        }
        spinFor(2);
        clock.advance(0.002);
        span += 0.002;
    }
    // Then the clock goes on in the same steps until the last value is in.
    const OSC::Arg latest = OSC::Arg::f(float((k - 1) % 100) / 100.0f);
    for (int more = 0; more < 5000 && lastFader != latest; ++more) {
        spinFor(2);
        clock.advance(0.002);
        span += 0.002;
    }
    EXPECT_EQ(lastFader, latest) << "the console's last value never arrived";
    EXPECT_GT(valueBatches, 0);
    EXPECT_GT(meterBatches, 0);
    EXPECT_LE(valueBatches, int(span / 0.016) + 1) << "over " << span << " s of the link's clock";
    EXPECT_LE(meterBatches, int(span / 0.045) + 1) << "over " << span << " s of the link's clock";
}
