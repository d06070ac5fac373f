// Writes the console has not confirmed: shown late within a second, kept
// through a lost link, offered after the re-read only where the console
// does not hold them, and written again only on the user's word.
#include "ModelFixture.h"

namespace {
const QString unsentFader = QStringLiteral("/ch/01/mix/unsentFader");
const QString unsentName = QStringLiteral("/ch/02/config/name");
OSC::Arg UF(float x) { return OSC::Arg::f(x); }
const MixerInfo unsentDesk { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"),
                       QStringLiteral("1.0") };
} // namespace

// Starts each test with a fader at 0.0 and a strip name "Kick" already heard from the console, so
// that writes to both are accepted and have an old value to be compared with.
class UnsentEditsTest : public ModelFixture {
protected:
    void SetUp() override
    {
        build();
        seed(unsentFader, UF(0.0f));
        seed(unsentName, OSC::Arg::s(QStringLiteral("Kick")));
        advance(1);
    }
    // Moves the test clock in quarter seconds and runs the two periodic jobs by hand after each
    // step, so four ticks make one second.
    void ticks(int n)
    {
        for (int k = 0; k < n; ++k) {
            advance(0.25);
            m->fireRequery();
            m->tickHousekeeping();
        }
    }
    // The link is lost and comes back; the re-read hears `heard`.
    void loseAndReread(const std::vector<std::pair<QString, OSC::Arg>>& heard)
    {
        m->handleStatus(MixerModel::Status::lost, unsentDesk);
        advance(10);
        m->handleStatus(MixerModel::Status::syncing, unsentDesk);
        // The values are applied while still syncing, because the change to connected is what
        // decides which edits are offered.
        m->apply(heard);
        advance(1);
        m->handleStatus(MixerModel::Status::connected, unsentDesk);
    }
};

TEST_F(UnsentEditsTest, AWriteUnconfirmedForASecondIsLateUntilTheConsoleAnswers)
{
    ASSERT_TRUE(m->put(unsentFader, UF(1.0f)));
    ticks(2); // 0.5 s
    EXPECT_FALSE(m->box(unsentFader).peekLate());
    EXPECT_EQ(m->unconfirmedCount(), 0);
    // Four ticks in all: the write counts as late once a full second has gone by, while at 0.5 s
    // it was still an ordinary pending write.
    ticks(2); // 1.0 s
    EXPECT_TRUE(m->box(unsentFader).peekLate());
    EXPECT_EQ(m->lateWrites(), QSet<QString> { unsentFader });
    EXPECT_EQ(m->unconfirmedCount(), 1);

    hear(unsentFader, UF(1.0f));
    EXPECT_FALSE(m->box(unsentFader).peekLate());
    EXPECT_TRUE(m->lateWrites().isEmpty());
    EXPECT_EQ(m->unconfirmedCount(), 0);
}

TEST_F(UnsentEditsTest, AWriteGivenUpCountsOnceAndLeavesTheLateSet)
{
    ASSERT_TRUE(m->put(unsentFader, UF(1.0f)));
    // 25 ticks are 6.25 s. The address then moves from the late set to the given-up ones, and the
    // count stays 1 because it is not in both.
    ticks(25); // past the 6 s give-up
    EXPECT_FALSE(m->box(unsentFader).peekLate());
    EXPECT_TRUE(m->unconfirmedAddresses().contains(unsentFader));
    EXPECT_EQ(m->unconfirmedCount(), 1);
}

TEST_F(UnsentEditsTest, TheLostLinkKeepsTheEditsMarkedAndTheReReadDecidesWhatIsOffered)
{
    // What the re-read hears, and the edits that must be offered after it. An expected edit lists
    // the address, the value the user wrote and the console's old value.
    struct Case {
        const char* what;
        std::vector<std::pair<QString, OSC::Arg>> heard;
        std::vector<UnsentEdits::Edit> offered;
    };
    // Korean text and an emoji must come through the lost link and the offer unchanged.
    const OSC::Arg vox = OSC::Arg::s(QStringLiteral("보컬 🎤"));
    // An edit is offered only if the re-read heard its address with a value other than the one
    // written. With the fader heard at 1.0 the write did land and only the name is left; with the
    // name not heard at all only the fader is.
    const std::vector<Case> cases {
        { "the console kept its old values",
          { { unsentFader, UF(0.0f) }, { unsentName, OSC::Arg::s(QStringLiteral("Kick")) } },
          { { unsentFader, UF(1.0f), UF(0.0f) }, { unsentName, vox, OSC::Arg::s(QStringLiteral("Kick")) } } },
        { "the fader did land", { { unsentFader, UF(1.0f) }, { unsentName, OSC::Arg::s(QStringLiteral("Kick")) } },
          { { unsentName, vox, OSC::Arg::s(QStringLiteral("Kick")) } } },
        { "the re-read missed the name", { { unsentFader, UF(0.0f) } }, { { unsentFader, UF(1.0f), UF(0.0f) } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        seed(unsentFader, UF(0.0f));
        seed(unsentName, OSC::Arg::s(QStringLiteral("Kick")));
        advance(1);
        ASSERT_TRUE(m->put(unsentFader, UF(1.0f)));
        ASSERT_TRUE(m->put(unsentName, vox));
        ticks(1);
        m->handleStatus(MixerModel::Status::lost, unsentDesk);
        // Lost at once, before a second passed: marked all the same.
        EXPECT_TRUE(m->box(unsentFader).peekLate());
        EXPECT_TRUE(m->box(unsentName).peekLate());
        // The box goes on showing the user's text while the link is down, though the console never
        // confirmed it.
        EXPECT_EQ(m->box(unsentName).peek(), vox);
        EXPECT_EQ(m->unsentEdits().waiting().size(), 2u);
        EXPECT_TRUE(m->editRefusal().has_value());
        advance(10);
        m->handleStatus(MixerModel::Status::syncing, unsentDesk);
        // Syncing takes the late marks away, but nothing is offered yet, since the console's
        // values have not been read.
        EXPECT_FALSE(m->box(unsentFader).peekLate());
        EXPECT_TRUE(m->unsentEdits().offered().empty());
        m->apply(c.heard);
        advance(1);
        m->handleStatus(MixerModel::Status::connected, unsentDesk);
        EXPECT_EQ(m->unsentEdits().offered(), c.offered);
        // The waiting list is emptied in every case, also for the name that the re-read missed.
        EXPECT_TRUE(m->unsentEdits().waiting().empty());
        EXPECT_FALSE(m->editRefusal().has_value());
    }
}

TEST_F(UnsentEditsTest, RewriteWritesWhatTheConsoleStillHoldsAsReadAndNothingElse)
{
    ASSERT_TRUE(m->put(unsentFader, UF(1.0f)));
    ASSERT_TRUE(m->put(unsentName, OSC::Arg::s(QStringLiteral("Vox"))));
    loseAndReread({ { unsentFader, UF(0.0f) }, { unsentName, OSC::Arg::s(QStringLiteral("Kick")) } });
    ASSERT_EQ(m->unsentEdits().offered().size(), 2u);
    // Someone renames the strip at the console before the user decides:
    // that newer unsentName is not overwritten.
    hear(unsentName, OSC::Arg::s(QStringLiteral("Snare")));
    // Clears the record of the first two writes, so that only what rewrite() sends is counted.
    log = FakeLinkPort::Log {};
    // The fader still holds the 0.0 that was read, so it is written again. The name went from
    // "Kick" to "Snare" in the meantime and is passed over, yet both leave the offered list.
    EXPECT_EQ(m->unsentEdits().rewrite(), 1);
    ASSERT_EQ(log.sets.size(), 1u);
    EXPECT_EQ(log.sets[0].first, unsentFader);
    EXPECT_EQ(log.sets[0].second, UF(1.0f));
    EXPECT_EQ(m->box(unsentName).peek(), OSC::Arg::s(QStringLiteral("Snare")));
    EXPECT_TRUE(m->unsentEdits().offered().empty());
}

TEST_F(UnsentEditsTest, KeepingTheConsolesValuesOrANewConnectionDropsTheEdits)
{
    ASSERT_TRUE(m->put(unsentFader, UF(1.0f)));
    loseAndReread({ { unsentFader, UF(0.0f) } });
    ASSERT_EQ(m->unsentEdits().offered().size(), 1u);
    log = FakeLinkPort::Log {};
    // Declining drops the offer without sending anything.
    m->unsentEdits().keepConsole();
    EXPECT_TRUE(m->unsentEdits().offered().empty());
    EXPECT_TRUE(log.sets.empty());

    // The re-read put the box back to 0.0, so 1.0 is a change again; put refuses a value equal to
    // the one held.
    ASSERT_TRUE(m->put(unsentFader, UF(1.0f)));
    m->handleStatus(MixerModel::Status::lost, unsentDesk);
    ASSERT_EQ(m->unsentEdits().waiting().size(), 1u);
    // Another console, or the same one connected anew: not offered.
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    EXPECT_TRUE(m->unsentEdits().waiting().empty());
    EXPECT_TRUE(m->lateWrites().isEmpty());
}

// The link counts as poor for either of two reasons, a verdict from the link itself or three
// resends within ten seconds. Both are tried here, one after the other.
TEST_F(UnsentEditsTest, APoorLinkFollowsTheLinksVerdictAndTheConsolesResends)
{
    EXPECT_FALSE(m->linkPoor());
    m->handleQuality(true);
    EXPECT_TRUE(m->linkPoor());
    m->handleQuality(false);
    EXPECT_FALSE(m->linkPoor());

    // Three writes answered with the old value (each sent again) within 10 s.
    const QString a[] = { QStringLiteral("/ch/03/mix/unsentFader"), QStringLiteral("/ch/04/mix/unsentFader"),
                          QStringLiteral("/ch/05/mix/unsentFader") };
    for (const QString& address : a)
        seed(address, UF(0.0f));
    advance(1);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(m->put(a[k], UF(1.0f)));
        advance(0.3);
        hear(a[k], UF(0.0f));
        // Two resends are not enough; the third one tips the verdict.
        EXPECT_EQ(m->linkPoor(), k == 2) << k;
    }
    EXPECT_EQ(m->resentWrites(), 3);
    // Counted from the start of the loop, the resends fall at 0.3, 0.6 and 0.9 s. It is now 9.9 s,
    // so the first is 9.6 s old and all three still count.
    ticks(36); // 9 s: the first resend is still inside the window
    EXPECT_TRUE(m->linkPoor());
    // At 10.9 s the first two are 10.6 and 10.3 s old and have left the window, so fewer than
    // three remain.
    ticks(4);
    EXPECT_FALSE(m->linkPoor());

    m->handleQuality(true);
    // Losing the link also clears a poor verdict that the link had given before.
    m->handleStatus(MixerModel::Status::lost, unsentDesk);
    EXPECT_FALSE(m->linkPoor());
}
