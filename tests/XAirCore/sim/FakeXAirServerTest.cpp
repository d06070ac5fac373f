/*
 * Checks the simulated mixer's basic service over its network port: identification, queries,
 * stored writes and their echo to subscribers, and faults that can be switched on. Most tests use
 * a writer and one or more subscribed listeners, then compare what each client heard with the
 * server's store, write log and query counts. The logs and the store are separate, which lets the
 * fault tests show that a message arrived but had no effect. A barrier is itself an /xinfo round
 * trip, so it needs a console that answers and adds to that address's query count.
 */
#include "FakeXAirClient.h"

#include "console/MixerGrid.h"
#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace {

// An argument that is not text becomes a marker, so a wrong type shows up in the comparison
// instead of being skipped.
QStringList texts(const OSC::Message& m)
{
    QStringList out;
    for (const OSC::Arg& a : m.args)
        out << a.asString().value_or(QStringLiteral("<not text>"));
    return out;
}

} // namespace

TEST(FakeXAirServer, IdentifiesItselfForBothFamilies)
{
    struct Case {
        QString model;
        std::optional<QString> name;
        std::optional<QString> version;
        QStringList expected;
    };
    // An unset name becomes "FAKE-" plus the model in capitals, while the model itself is reported
    // as given. An unset version takes the family's default. An empty version counts as set and is
    // sent as an empty text, which is why the fields are optionals.
    const Case cases[] = {
        { "xr18", std::nullopt, std::nullopt, { "127.0.0.1", "FAKE-XR18", "xr18", "1.22" } },
        { "X32", std::nullopt, std::nullopt, { "127.0.0.1", "FAKE-X32", "X32", "4.06" } },
        { "XR12", QStringLiteral("DEMO"), QString(), { "127.0.0.1", "DEMO", "XR12", "" } },
        { "M32", QStringLiteral("STAGE"), QStringLiteral("4.10"), { "127.0.0.1", "STAGE", "M32", "4.10" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        FakeXAir::Options o;
        o.model = c.model;
        o.name = c.name;
        o.version = c.version;
        o.meters = false;
        auto made = FakeXAir::create(o);
        ASSERT_TRUE(made.server) << made.errorText.toStdString();
        // No port was requested, so the server must report the one it actually got.
        EXPECT_NE(made.server->port(), 0);
        FakeXAirClient client(made.server->port());
        const auto reply = client.ask("/xinfo");
        ASSERT_TRUE(reply);
        EXPECT_EQ(texts(*reply), c.expected);
    }
}

TEST(FakeXAirServer, X32AnswersStatusAndInfoButXAirTreatsThemAsQueries)
{
    auto x32 = makeFake("X32");
    FakeXAirClient a(x32->port());
    const auto status = a.ask("/status");
    ASSERT_TRUE(status);
    EXPECT_EQ(texts(*status), QStringList({ "active", "127.0.0.1", "FAKE-X32" }));
    const auto info = a.ask("/info");
    ASSERT_TRUE(info);
    EXPECT_EQ(texts(*info), QStringList({ "V2.07", "FAKE-X32", "X32", "4.06" }));

    auto xr = makeFake("XR18");
    FakeXAirClient b(xr->port());
    // Here both addresses are ordinary queries without a stored value: no answer, but they are
    // counted.
    b.send("/status");
    b.send("/info");
    ASSERT_TRUE(b.barrier());
    EXPECT_TRUE(b.all("/status").empty());
    EXPECT_TRUE(b.all("/info").empty());
    EXPECT_EQ(xr->queries("/status"), 1);
}

TEST(FakeXAirServer, CreationFailsCleanlyWhenThePortIsTaken)
{
    // A socket without address reuse holds the port exclusively.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    // The zeroed address leaves the port at 0, which lets the system pick a free one. getsockname
    // then reads back the chosen number.
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);

    FakeXAir::Options o;
    o.port = ntohs(addr.sin_port);
    o.meters = true;
    // The blocking socket must stay open until create has returned, otherwise the port would be
    // free again. Failure is reported through the result: no server, a nonzero error and a text.
    auto taken = FakeXAir::create(o);
    ::close(fd);
    EXPECT_FALSE(taken.server);
    EXPECT_NE(taken.error, 0);
    EXPECT_FALSE(taken.errorText.isEmpty());
}

TEST(FakeXAirServer, QueriesAreAnsweredFromTheStoreAndUnknownAddressesStaySilent)
{
    auto fake = makeFake("XR18");
    FakeXAirClient client(fake->port());
    const auto fader = client.ask("/ch/01/mix/fader");
    ASSERT_TRUE(fader);
    ASSERT_EQ(fader->args.size(), 1u);
    // The dereference relies on the answered query above, which showed that the address has a
    // value.
    EXPECT_EQ(fader->args[0], *fake->value("/ch/01/mix/fader"));

    client.send("/no/such/address");
    ASSERT_TRUE(client.barrier());
    EXPECT_TRUE(client.all("/no/such/address").empty());
    EXPECT_EQ(fake->queries("/no/such/address"), 1);
    EXPECT_EQ(fake->queries("/ch/01/mix/fader"), 1);
}

TEST(FakeXAirServer, MalformedDatagramsAreIgnoredAndNotCounted)
{
    auto fake = makeFake("XR18");
    FakeXAirClient client(fake->port());
    client.sendRaw(QByteArray("not osc at all"));
    // OSC pads its strings to a multiple of four bytes, so three bytes cannot form a message. The
    // explicit length keeps the zero byte in the datagram.
    client.sendRaw(QByteArray("/x\0", 3));
    client.sendRaw(QByteArray());
    ASSERT_TRUE(client.barrier());
    EXPECT_TRUE(fake->writes().isEmpty());
    // The single counted query is the barrier's own, so none of the bad datagrams was taken for
    // one.
    EXPECT_EQ(fake->queries("/xinfo"), 1);
}

TEST(FakeXAirServer, WritesAreStoredAndEchoedToOtherLiveSubscribers)
{
    // Subscriptions expire by this clock, so a slow test run cannot end them. It is declared
    // before the server and therefore outlives it.
    ManualClock clock;
    auto fake = makeFake("XR18", false, false, &clock);
    FakeXAirClient a(fake->port());
    FakeXAirClient b(fake->port());
    FakeXAirClient outsider(fake->port());
    a.send("/xremote");
    b.send("/xremote");
    ASSERT_TRUE(a.barrier());
    ASSERT_TRUE(b.barrier());

    // Only the first argument of a write is kept, so the extra 9 reaches neither the store nor the
    // echo.
    a.send("/ch/03/mix/fader", { OSC::Arg::f(0.5f), OSC::Arg::i(9) });
    const auto heard = b.waitFor("/ch/03/mix/fader");
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->args, OSC::Args({ OSC::Arg::f(0.5f) }));
    ASSERT_TRUE(a.barrier());
    EXPECT_TRUE(a.all("/ch/03/mix/fader").empty()) << "the writer does not hear its own write";
    EXPECT_EQ(fake->value("/ch/03/mix/fader"), OSC::Arg::f(0.5f));

    // A client that never subscribed still writes, and hears nothing back.
    outsider.send("/ch/04/config/name", { OSC::Arg::s("KICK") });
    ASSERT_TRUE(a.waitFor("/ch/04/config/name"));
    ASSERT_TRUE(b.waitFor("/ch/04/config/name"));
    ASSERT_TRUE(outsider.barrier());
    EXPECT_TRUE(outsider.all("/ch/04/config/name").empty());
    // The log keeps the order of arrival and includes writes from clients that never subscribed.
    EXPECT_EQ(fake->writes(), QStringList({ "/ch/03/mix/fader", "/ch/04/config/name" }));
}

TEST(FakeXAirServer, SubscriptionsLapseAfterTenSeconds)
{
    ManualClock clock;
    auto fake = makeFake("XR18", false, false, &clock);
    FakeXAirClient a(fake->port());
    FakeXAirClient b(fake->port());
    b.send("/xremote");
    ASSERT_TRUE(b.barrier());

    clock.advance(9.9);
    a.send("/ch/01/mix/on", { OSC::Arg::i(0) });
    // Waiting for the echo here makes sure the write was handled at 9.9 seconds, before the clock
    // moves on to 10.1.
    ASSERT_TRUE(b.waitFor("/ch/01/mix/on"));

    clock.advance(0.2);
    b.clear();
    a.send("/ch/02/mix/on", { OSC::Arg::i(0) });
    // The writer's barrier shows that the write was handled. The listener's barrier then shows
    // that no echo was on its way.
    ASSERT_TRUE(a.barrier());
    ASSERT_TRUE(b.barrier());
    EXPECT_TRUE(b.all("/ch/02/mix/on").empty());
    EXPECT_EQ(fake->value("/ch/02/mix/on"), OSC::Arg::i(0));

    // Renewing brings it back.
    b.send("/xremote");
    ASSERT_TRUE(b.barrier());
    a.send("/ch/03/mix/on", { OSC::Arg::i(0) });
    EXPECT_TRUE(b.waitFor("/ch/03/mix/on"));
}

TEST(FakeXAirServer, RealisticModeSnapsToTheGridAndEchoesToTheWriter)
{
    auto fake = makeFake("XR18");
    FakeXAirClient a(fake->port());
    a.send("/xremote");
    ASSERT_TRUE(a.barrier());
    // In this mode the writer gets its own value back, as the only subscriber here, because the
    // console may have changed it.
    fake->setRealistic(true);

    a.send("/ch/01/mix/fader", { OSC::Arg::f(0.5004f) });
    const auto echo = a.waitFor("/ch/01/mix/fader");
    ASSERT_TRUE(echo);
    const auto stored = fake->value("/ch/01/mix/fader");
    ASSERT_TRUE(stored && stored->isFloat());
    EXPECT_EQ(echo->args[0], *stored);
    const auto steps = MixerGrid::steps("/ch/01/mix/fader", fake->profile());
    ASSERT_TRUE(steps);
    // The expected value comes from the same step table the profile gives for this address, so the
    // test does not fix a rounded number of its own.
    EXPECT_FLOAT_EQ(stored->floatValue(), float(MixerGrid::stored(0.5004, *steps)));

    // Texts pass unchanged.
    a.send("/ch/01/config/name", { OSC::Arg::s("VOX") });
    const auto name = a.waitFor("/ch/01/config/name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->args[0], OSC::Arg::s("VOX"));
}

TEST(FakeXAirServer, LoadStoresUnderWireAddressesWithoutEcho)
{
    auto fake = makeFake("X32");
    FakeXAirClient a(fake->port());
    a.send("/xremote");
    ASSERT_TRUE(a.barrier());
    // load takes application addresses and stores them in wire form: "/lr" becomes "/main/st" and
    // "/rtn/1" becomes "/fxrtn/01".
    fake->load({ { "/lr/mix/fader", OSC::Arg::f(0.25f) }, { "/rtn/1/config/name", OSC::Arg::s("PLATE") } });
    EXPECT_EQ(fake->value("/main/st/mix/fader"), OSC::Arg::f(0.25f));
    EXPECT_EQ(fake->appValue("/lr/mix/fader"), OSC::Arg::f(0.25f));
    EXPECT_EQ(fake->value("/fxrtn/01/config/name"), OSC::Arg::s("PLATE"));
    // value looks up wire addresses only, so the application form finds nothing here. appValue is
    // the lookup that translates.
    EXPECT_FALSE(fake->value("/lr/mix/fader"));
    EXPECT_TRUE(fake->allValues().contains("/main/st/mix/fader"));
    ASSERT_TRUE(a.barrier());
    EXPECT_TRUE(a.all("/main/st/mix/fader").empty());

    // A wire query reads what was loaded.
    const auto reply = a.ask("/main/st/mix/fader");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->args[0], OSC::Arg::f(0.25f));
}

TEST(FakeXAirServer, WritingAnFXTypeForgetsOnlyThatSlotsParameters)
{
    auto fake = makeFake("XR18");
    // Slot 2 holds a float and an integer parameter, and both must go. Slot 1 holds the same kind
    // of value and must survive.
    fake->load({ { "/fx/1/par/01", OSC::Arg::f(0.9f) }, { "/fx/2/par/01", OSC::Arg::f(0.9f) },
                 { "/fx/2/par/12", OSC::Arg::i(3) } });
    FakeXAirClient a(fake->port());
    a.send("/fx/2/type", { OSC::Arg::i(10) });
    ASSERT_TRUE(a.barrier());
    EXPECT_EQ(fake->value("/fx/1/par/01"), OSC::Arg::f(0.9f));
    EXPECT_FALSE(fake->value("/fx/2/par/01"));
    EXPECT_FALSE(fake->value("/fx/2/par/12"));
    EXPECT_EQ(fake->value("/fx/2/type"), OSC::Arg::i(10));
}

TEST(FakeXAirServer, WriteLogKeepsTheLatestEntries)
{
    auto fake = makeFake("XR18");
    FakeXAirClient a(fake->port());
    // Sent in bursts with a barrier between them so the socket buffer never overflows.
    int sent = 0;
    // The inner loop repeats the limit, so after 200 bursts of 100 the last burst sends a single
    // message, number 20000.
    while (sent < 20001) {
        for (int k = 0; k < 100 && sent < 20001; ++k, ++sent)
            a.send(QStringLiteral("/w/%1").arg(sent), { OSC::Arg::i(sent) });
        ASSERT_TRUE(a.barrier());
    }
    const QStringList log = fake->writes();
    // Of the 20001 writes numbered from 0, the oldest 10000 are gone. That leaves 10000 to 20000,
    // which is 10001 entries, still in order.
    ASSERT_EQ(log.size(), 10001);
    EXPECT_EQ(log.front(), "/w/10000");
    EXPECT_EQ(log.back(), "/w/20000");
}

// ---- fault injection ----------------------------------------------------------

TEST(FakeXAirFaults, DropFirstSwallowsQueriesInEitherForm)
{
    auto fake = makeFake("X32");
    FakeXAirClient a(fake->port());
    fake->setDropFirst("/xinfo", 2);
    a.send("/xinfo");
    a.send("/xinfo");
    a.send("/xinfo");
    const auto reply = a.waitFor("/xinfo");
    ASSERT_TRUE(reply);
    // Swallowed queries are counted as well: two lost and one answered. The count is read before
    // the barrier, which would add a fourth.
    EXPECT_EQ(fake->queries("/xinfo"), 3);
    ASSERT_TRUE(a.barrier());
    EXPECT_EQ(a.all("/xinfo").size(), 2u) << "one answer to the third query, one to the barrier";

    // The application form of a wire address counts too.
    fake->setDropFirst("/lr/mix/fader", 1);
    a.send("/main/st/mix/fader");
    ASSERT_TRUE(a.barrier());
    EXPECT_TRUE(a.all("/main/st/mix/fader").empty());
    // The drop count of one is used up, so the same query is answered now.
    EXPECT_TRUE(a.ask("/main/st/mix/fader"));
}

TEST(FakeXAirFaults, SilentHidesOnlyGenericQueries)
{
    auto fake = makeFake("X32");
    FakeXAirClient a(fake->port());
    // The list mixes both address forms: "/lr/mix/on" also hides the wire address
    // "/main/st/mix/on". Naming /xinfo has no effect, which keeps the barrier usable.
    fake->setSilent({ "/ch/01/mix/fader", "/lr/mix/on", "/xinfo", "/-snap/01/name" });
    a.send("/ch/01/mix/fader");
    a.send("/main/st/mix/on");
    a.send("/-snap/01/name");
    ASSERT_TRUE(a.barrier()) << "identification is not silenced";
    EXPECT_TRUE(a.all("/ch/01/mix/fader").empty());
    EXPECT_TRUE(a.all("/main/st/mix/on").empty());
    EXPECT_EQ(a.all("/-snap/01/name").size(), 1u) << "snapshot names are not generic queries";
    EXPECT_EQ(fake->queries("/ch/01/mix/fader"), 1);
    EXPECT_TRUE(a.ask("/ch/02/mix/fader"));
}

TEST(FakeXAirFaults, MutedConsoleLogsButNeitherStoresNorAnswers)
{
    auto fake = makeFake("XR18");
    FakeXAirClient a(fake->port());
    FakeXAirClient b(fake->port());
    b.send("/xremote");
    ASSERT_TRUE(b.barrier());
    // The value is saved first because the test must show that the muted write did not change it.
    const auto before = fake->value("/ch/05/mix/fader");
    fake->setMuted(true);
    a.send("/ch/05/mix/fader", { OSC::Arg::f(0.1f) });
    a.send("/ch/05/mix/fader");
    // Wait until both datagrams have been handled.
    a.waitUntil([&] { return !fake->writes().isEmpty() && fake->queries("/ch/05/mix/fader") > 0; });
    EXPECT_EQ(fake->writes(), QStringList({ "/ch/05/mix/fader" }));
    EXPECT_EQ(fake->value("/ch/05/mix/fader"), before);

    // Only after unmuting can barriers work again. They also show that nothing held back while
    // muted is delivered later.
    fake->setMuted(false);
    ASSERT_TRUE(a.barrier());
    ASSERT_TRUE(b.barrier());
    EXPECT_TRUE(a.all("/ch/05/mix/fader").empty());
    EXPECT_TRUE(b.all("/ch/05/mix/fader").empty());
}

TEST(FakeXAirFaults, DropWritesAndDropWhereLoseWritesButLogThem)
{
    auto fake = makeFake("XR18");
    FakeXAirClient a(fake->port());
    FakeXAirClient b(fake->port());
    b.send("/xremote");
    ASSERT_TRUE(b.barrier());

    // The count applies to one address and runs out, so the first write is lost and an identical
    // second one gets through.
    fake->setDropWrites("/ch/01/mix/on", 1);
    a.send("/ch/01/mix/on", { OSC::Arg::i(0) });
    ASSERT_TRUE(a.barrier());
    EXPECT_EQ(fake->value("/ch/01/mix/on"), OSC::Arg::i(1));
    a.send("/ch/01/mix/on", { OSC::Arg::i(0) });
    const auto second = b.waitFor("/ch/01/mix/on");
    ASSERT_TRUE(second);
    // One echo for two writes: a lost write is not announced to subscribers either.
    EXPECT_EQ(b.all("/ch/01/mix/on").size(), 1u);
    EXPECT_EQ(fake->value("/ch/01/mix/on"), OSC::Arg::i(0));

    // The predicate sees both the address and the value, so it can lose one name and let another
    // through. Returning true drops the write.
    fake->setDropWhere([](const QString& address, const OSC::Arg& v) {
        return address.endsWith("/config/name") && v.asString() == QStringLiteral("LOST");
    });
    a.send("/ch/02/config/name", { OSC::Arg::s("LOST") });
    a.send("/ch/03/config/name", { OSC::Arg::s("KEPT") });
    ASSERT_TRUE(b.waitFor("/ch/03/config/name"));
    EXPECT_TRUE(b.all("/ch/02/config/name").empty());
    EXPECT_EQ(fake->value("/ch/02/config/name"), OSC::Arg::s(""));
    EXPECT_EQ(fake->value("/ch/03/config/name"), OSC::Arg::s("KEPT"));
    // Two switch writes and two names were sent, and the log holds all four, including the two
    // that were lost.
    EXPECT_EQ(fake->writes().size(), 4);

    // Subscriptions and special commands are not writes that can be lost.
    fake->setDropWhere([](const QString&, const OSC::Arg&) { return true; });
    a.send("/-snap/save", { OSC::Arg::i(2) });
    ASSERT_TRUE(a.barrier());
    EXPECT_EQ(fake->sceneName(2), QStringLiteral("SNAP 2"));
    fake->setDropWhere({});
}

TEST(FakeXAirFaults, TenPercentDropPredicateLosesAboutOneWriteInTen)
{
    auto fake = makeFake("XR18");
    FakeXAirClient a(fake->port());
    // Deterministic: every tenth write is lost.
    auto counter = std::make_shared<std::atomic<int>>(0);
    // The counter is raised before the test, so writes 10, 20 and so on up to 100 are dropped.
    fake->setDropWhere([counter](const QString&, const OSC::Arg&) { return ++*counter % 10 == 0; });
    for (int k = 1; k <= 100; ++k)
        a.send(QStringLiteral("/ch/01/mix/%1/level").arg(k, 2, 10, QLatin1Char('0')), { OSC::Arg::f(0.3f) });
    ASSERT_TRUE(a.barrier());
    int stored = 0;
    const auto values = fake->allValues();
    for (int k = 1; k <= 100; ++k) {
        const auto it = values.find(QStringLiteral("/ch/01/mix/%1/level").arg(k, 2, 10, QLatin1Char('0')));
        // Comparing the value matters as well as finding the address, because a lost write may
        // leave an initial value in place. With 10 of 100 dropped, 90 match.
        if (it != values.end() && *it == OSC::Arg::f(0.3f))
            ++stored;
    }
    EXPECT_EQ(stored, 90);
    EXPECT_EQ(fake->writes().size(), 100);
}
