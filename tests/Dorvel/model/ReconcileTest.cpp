#include "ModelFixture.h"

#include "x32/X32Sync.h"

namespace {
const QString fader = QStringLiteral("/ch/01/mix/fader");
const QString mute = QStringLiteral("/ch/01/mix/on");
OSC::Arg F(float x) { return OSC::Arg::f(x); }
} // namespace

// X32 profile: no value grid, so written values come back unchanged.
class Reconcile : public ModelFixture {
protected:
    void SetUp() override
    {
        build(QStringLiteral("X32"));
        seed(fader, F(0.2f));
        advance(1);
    }
};

TEST_F(Reconcile, EchoInsideTheHoldWindowIsHeldThenTheReaskConfirms)
{
    m->put(fader, F(0.5f));
    advance(0.1);
    hear(fader, F(0.5f));
    const ParamBox& c = *m->existingBox(fader);
    EXPECT_EQ(*c.held, F(0.5f));
    EXPECT_DOUBLE_EQ(c.heldAt, clock.now());
    EXPECT_TRUE(c.writing());
    EXPECT_EQ(*c.heard, F(0.2f));

    advance(0.16);
    m->fireRequery();
    ASSERT_EQ(log.asks.size(), 1u);
    EXPECT_EQ(log.asks[0], QStringList { fader });
    hear(fader, F(0.5f));
    EXPECT_FALSE(c.writing());
    EXPECT_FALSE(m->writing().contains(fader));
    EXPECT_EQ(*c.heard, F(0.5f));
}

TEST_F(Reconcile, OldValueEchoIsResentAtMostThreeTimes)
{
    m->put(fader, F(0.8f));
    const ParamBox& c = *m->existingBox(fader);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        advance(0.3);
        hear(fader, F(0.2f));
        EXPECT_EQ(c.resends, k);
        EXPECT_EQ(m->resentWrites(), k);
        EXPECT_EQ(m->resentLog().size(), k);
        EXPECT_EQ(log.sets.back().second, F(0.8f));
        EXPECT_EQ(*c.peek(), F(0.8f));
        EXPECT_TRUE(m->requery().contains(fader));
    }
    advance(0.3);
    hear(fader, F(0.2f));
    EXPECT_EQ(c.resends, 3);
    EXPECT_FALSE(c.writing());
    EXPECT_EQ(*c.peek(), F(0.2f));
    EXPECT_EQ(log.sets.size(), 4u); // the write and three resends
}

TEST_F(Reconcile, OwnEarlierValueOfTheRunIsResent)
{
    m->put(fader, F(0.6f));
    m->put(fader, F(0.7f));
    m->put(fader, F(0.8f));
    advance(0.3);
    hear(fader, F(0.7f));
    EXPECT_EQ(m->existingBox(fader)->resends, 1);
    EXPECT_EQ(log.sets.back().second, F(0.8f));
}

TEST_F(Reconcile, ValueNeverSentIsAccepted)
{
    m->put(fader, F(0.8f));
    advance(0.3);
    hear(fader, F(0.35f));
    const ParamBox& c = *m->existingBox(fader);
    EXPECT_FALSE(c.writing());
    EXPECT_EQ(c.resends, 0);
    EXPECT_EQ(*c.peek(), F(0.35f));
}

// A value held back while the control moves is another client's only when
// it is neither one we sent nor the old one: the old value answers a read
// asked before the write, or the write was lost, and is still ours to send
// again after the window; someone else's is never fought.
TEST_F(Reconcile, ValueHeldBackIsAnotherClientsOnlyWhenNeitherSentNorTheOldOne)
{
    struct Case {
        const char* what;
        float inWindow;
        bool foreign;
    };
    const Case cases[] = {
        { "a value never sent", 0.35f, true },
        { "the old value", 0.2f, false },
        { "an earlier value of this run", 0.6f, false },
    };
    int channel = 2;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QString address = QStringLiteral("/ch/%1/mix/fader").arg(channel++, 2, 10, QLatin1Char('0'));
        seed(address, F(0.2f));
        advance(1);
        m->put(address, F(0.6f));
        m->put(address, F(0.8f));
        advance(0.1);
        hear(address, F(k.inWindow));
        const ParamBox& c = *m->existingBox(address);
        EXPECT_EQ(c.foreign, k.foreign);
        advance(0.3);
        hear(address, F(0.2f));
        EXPECT_EQ(c.writing(), !k.foreign);
        EXPECT_EQ(c.resends, k.foreign ? 0 : 1);
        EXPECT_EQ(*c.peek(), F(k.foreign ? 0.2f : 0.8f));
        if (!k.foreign) {
            EXPECT_EQ(log.sets.back(), std::make_pair(address, F(0.8f)));
        }
    }
}

TEST_F(Reconcile, StaleEchoWhileTheWriteIsQueuedIsReasked)
{
    m->put(fader, F(0.8f));
    m->fireRequery(); // nothing due yet
    advance(0.3);
    link->queued.insert(fader);
    const double t = clock.now();
    hear(fader, F(0.2f));
    const ParamBox& c = *m->existingBox(fader);
    EXPECT_TRUE(c.writing());
    EXPECT_EQ(c.resends, 0);
    EXPECT_DOUBLE_EQ(m->requery().value(fader), t + 0.26);
}

// A mute's release answered muted is cancelled, never fought; but while
// the write still waits in the link, the muted answer is the console's
// state before it (a read asked earlier) and the release goes on.
TEST_F(Reconcile, MuteReleaseAnsweredMutedIsCancelledUnlessItWaitsInTheLink)
{
    for (const bool queued : { false, true }) {
        SCOPED_TRACE(queued ? "queued" : "sent");
        const QString address = queued ? QStringLiteral("/ch/02/mix/on") : mute;
        seed(address, OSC::Arg::i(0));
        advance(1);
        log.cancels.clear();
        m->put(address, OSC::Arg::i(1));
        if (queued)
            link->queued.insert(address);
        advance(0.05); // even inside the hold window
        hear(address, OSC::Arg::i(0));
        const ParamBox& c = *m->existingBox(address);
        EXPECT_EQ(c.writing(), queued);
        EXPECT_EQ(log.cancels.size(), queued ? 0u : 1u);
        if (!queued) {
            ASSERT_EQ(log.cancels.size(), 1u);
            EXPECT_TRUE(log.cancels[0].contains(address));
            EXPECT_FALSE(m->requery().contains(address));
            EXPECT_EQ(*c.peek(), OSC::Arg::i(0));
        } else {
            EXPECT_EQ(*c.peek(), OSC::Arg::i(1));
            // Past the hold window the stale answer is asked again.
            advance(0.3);
            hear(address, OSC::Arg::i(0));
            EXPECT_TRUE(c.writing());
            EXPECT_TRUE(log.cancels.empty());
            EXPECT_TRUE(m->requery().contains(address));
            link->queued.remove(address);
        }
    }
}

TEST_F(Reconcile, ResendLogStopsAtItsCap)
{
    // Fill the log through many separate runs on many levels.
    QStringList levels;
    for (const QString& a : X32::syncAddresses(m->profile())) {
        if (m->profile().kind(a).isFader())
            levels << a;
    }
    ASSERT_GT(levels.size(), MixerModel::resendLogCap / 3 + 1);
    int made = 0;
    for (int k = 0; made < MixerModel::resendLogCap + 3; ++k) {
        const QString a = levels.at(k);
        seed(a, F(0.1f));
        advance(0.3);
        m->put(a, F(0.9f));
        for (int r = 0; r < 3 && made < MixerModel::resendLogCap + 3; ++r, ++made) {
            advance(0.3);
            hear(a, F(0.1f));
        }
    }
    EXPECT_EQ(m->resentLog().size(), MixerModel::resendLogCap);
    EXPECT_EQ(m->resentWrites(), MixerModel::resendLogCap + 3);
}

// A password the console answers differently is resent like any value, but
// the resend log never holds it: neither the answer nor what was sent.
TEST_F(Reconcile, ResendLogHidesNetworkPasswords)
{
    struct Case {
        QString address;
        bool hidden;
    };
    const Case cases[] = {
        { QStringLiteral("/-prefs/is/key"), true },
        { QStringLiteral("/-prefs/ap/key"), true },
        { QStringLiteral("/-prefs/is/ssid"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const QString before = QStringLiteral("oldpass-") + c.address;
        const QString wrote = QStringLiteral("newpass-") + c.address;
        seed(c.address, OSC::Arg::s(before));
        advance(1);
        const qsizetype logged = m->resentLog().size();
        m->put(c.address, OSC::Arg::s(wrote));
        advance(0.3);
        hear(c.address, OSC::Arg::s(before));
        EXPECT_EQ(log.sets.back().second, OSC::Arg::s(wrote)); // resent
        ASSERT_EQ(m->resentLog().size(), logged + 1);
        const QString line = m->resentLog().back();
        EXPECT_TRUE(line.startsWith(c.address)) << line.toStdString();
        EXPECT_EQ(line.contains(QStringLiteral("pass")), !c.hidden) << line.toStdString();
        // The console takes it at last; the run ends.
        hear(c.address, OSC::Arg::s(wrote));
    }
}

// Values of addresses outside the console's tables are kept only for a few
// short addresses, unless the program reads that address or asked for it;
// the console's setup and tool addresses are kept like any other.
TEST_F(Reconcile, AddressesOutsideTheConsolesTablesAreKeptOnlyWhenTheProgramUsesThem)
{
    const QString tooLong = QStringLiteral("/") + QString(MixerModel::strangerAddressLength, QLatin1Char('q'));
    MixerModel::Values strangers { { tooLong, F(0.5f) } };
    for (int k = 0; k < MixerModel::strangerCellCap + 100; ++k)
        strangers.emplace_back(QStringLiteral("/zz/%1").arg(k), F(0.5f));
    m->apply(strangers);
    int kept = 0;
    for (const auto& [address, value] : strangers)
        kept += m->existingBox(address) ? 1 : 0;
    EXPECT_EQ(kept, MixerModel::strangerCellCap);
    EXPECT_EQ(m->existingBox(tooLong), nullptr);

    const QString asked = QStringLiteral("/zz/asked");
    const QString read = QStringLiteral("/zz/read");
    m->link()->ask({ asked });
    m->box(read);
    m->apply({ { QStringLiteral("/zz/late"), F(0.5f) },
               { asked, F(0.5f) },
               { read, F(0.5f) },
               { QStringLiteral("/-prefs/name"), OSC::Arg::s(QStringLiteral("Desk")) },
               { QStringLiteral("/fx/8/par/64"), F(0.5f) } });
    EXPECT_EQ(m->existingBox(QStringLiteral("/zz/late")), nullptr);
    for (const char* address : { "/zz/asked", "/zz/read", "/-prefs/name", "/fx/8/par/64" }) {
        const ParamBox* cell = m->existingBox(QString::fromLatin1(address));
        ASSERT_TRUE(cell) << address;
        EXPECT_TRUE(cell->peek().has_value()) << address;
    }
}
