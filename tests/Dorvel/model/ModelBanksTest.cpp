/*
 * Covers the choice of strips on show: bank values, the scroll position of the row, user banks
 * kept in settings, and the model that ties them together. Setting a bank through the model sends
 * the row back to its start only when the bank really changes. User banks travel through the
 * settings as text codes, and connecting to a different console takes back choices that it cannot
 * show. The scroll object is shared, so the model tests note its revision first and compare
 * against that.
 */
#include "RecordingModel.h"

#include "model/BankScroll.h"
#include "model/UserBankStore.h"
#include "model/X32Bank.h"

#include <cmath>
#include <limits>

namespace {

using ModelBanksTest = RecordingModel;
using Banks = std::vector<std::vector<Strip>>;

// Each user bank has its own settings key, so one can be absent while the other is present.
const QString bank1 = QStringLiteral("x32UserBank1");
const QString bank2 = QStringLiteral("x32UserBank2");

// Kind and number both count: DCA 1 and user bank 1 share a number but are different banks.
TEST(X32BankTest, EqualByKindAndNumber)
{
    struct Case { X32Bank a; X32Bank b; bool equal; };
    const Case cases[] = {
        { X32Bank::dca(3), X32Bank::dca(3), true },
        { X32Bank::dca(3), X32Bank::dca(4), false },
        { X32Bank::user(1), X32Bank::user(2), false },
        { X32Bank::dca(1), X32Bank::user(1), false },
        { X32Bank::ch1_32(), X32Bank::ch1_32(), true },
        { X32Bank::ch1_32(), X32Bank::all(), false },
        { X32Bank::ch1_16dca(), X32Bank::ch17_32dca(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.a.kind) * 100 + int(c.a.number));
        EXPECT_EQ(c.a == c.b, c.equal);
        // Stricter than a hash has to be, since unequal values may share one. A new hash function
        // that collides for one of these pairs fails here.
        EXPECT_EQ(qHash(c.a) == qHash(c.b), c.equal);
    }
    ASSERT_EQ(X32Bank::fixed().size(), 6u);
    EXPECT_EQ(X32Bank::fixed().front(), X32Bank::ch1_32());
    EXPECT_EQ(X32Bank::fixed().back(), X32Bank::all());
}

// Non-finite positions are refused without a signal and the old one stays. Small moves are stored
// but not announced: 10 to 10.01 is silent, and the next step to 10.021 is signalled.
TEST(BankScrollTest, PositionRefusesNonFiniteAndAnnouncesOnlyRealMoves)
{
    BankScroll scroll;
    int moved = 0;
    QObject::connect(&scroll, &BankScroll::positionChanged, [&] { ++moved; });
    scroll.setX(10);
    EXPECT_EQ(moved, 1);
    for (double bad : { std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() }) {
        scroll.setX(bad);
        EXPECT_EQ(scroll.x(), 10);
    }
    EXPECT_EQ(moved, 1);
    scroll.setX(10.01); // stored silently
    EXPECT_DOUBLE_EQ(scroll.x(), 10.01);
    EXPECT_EQ(moved, 1);
    scroll.setX(10.021);
    EXPECT_EQ(moved, 2);
}

TEST(BankScrollTest, ResetRebuildsOnlyAScrolledRow)
{
    struct Case { double x; int64_t rebuilds; int moves; };
    const Case cases[] = { { 0, 0, 0 }, { 0.5, 0, 1 }, { 0.6, 1, 1 }, { -40, 1, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        BankScroll scroll;
        // Set before the signal is connected, so that only the move made by reset is counted.
        scroll.setX(c.x);
        int moved = 0;
        QObject::connect(&scroll, &BankScroll::positionChanged, [&] { ++moved; });
        scroll.reset();
        EXPECT_EQ(scroll.revision(), 1);
        EXPECT_EQ(scroll.rebuildRevision(), c.rebuilds);
        EXPECT_EQ(scroll.x(), 0);
        EXPECT_EQ(moved, c.moves);
    }
}

// A missing key gives the default bank, while a key holding an empty string gives an empty bank.
// In the fourth case only mtx:4 survives: " ch:2 " keeps its spaces and so is unknown, "ch:" has
// no number and "dca:x" has no valid one.
TEST_F(ModelBanksTest, UserBanksAreReadFromStripCodes)
{
    struct Case { QVariant first; QVariant second; Banks expected; };
    const Case cases[] = {
        { QVariant(), QVariant(), UserBankStore::defaults() },
        { QString(), QVariant(), { {}, UserBankStore::defaults()[1] } },
        { QStringLiteral("ch:1,bus:3,lr"), QStringLiteral("mono"),
          { { Strip::ch(1), Strip::bus(3), Strip::lr() }, { Strip::mono() } } },
        // Unknown codes and empty pieces are skipped; nothing is trimmed.
        { QStringLiteral(" ch:2 ,,bogus,ch:,mtx:4,dca:x"), QString(), { { Strip::mtx(4) }, {} } },
        { QStringList { QStringLiteral("fxrtn:1"), QStringLiteral("auxin:2") }, QStringLiteral("aux,fxsend:3"),
          { { Strip::fxrtn(1), Strip::auxin(2) }, { Strip::aux(), Strip::fxsend(3) } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toString().toStdString());
        settings->clear();
        // An invalid variant stands for a key that is not there, so nothing is written for it.
        if (c.first.isValid())
            settings->setValue(bank1, c.first);
        if (c.second.isValid())
            settings->setValue(bank2, c.second);
        // The values must reach the file before build opens it again, or the model could read the
        // state from before this case.
        settings->sync();
        EXPECT_EQ(UserBankStore::load(settings.get()), c.expected);
        build(QStringLiteral("X32"), false); // reopens the same defaults file
        EXPECT_EQ(m->userBanks(), c.expected);
    }
    EXPECT_EQ(UserBankStore::load(nullptr), UserBankStore::defaults());
}

TEST_F(ModelBanksTest, UserBanksAreSavedOnEveryWriteEvenInTestMode)
{
    int changed = 0;
    QObject::connect(m.get(), &MixerModel::userBanksChanged, [&] { ++changed; });
    const Banks banks { { Strip::ch(5), Strip::dca(2) }, { Strip::lr() } };
    m->setUserBanks(banks);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(settings->value(bank1).toString(), QStringLiteral("ch:5,dca:2"));
    EXPECT_EQ(settings->value(bank2).toString(), QStringLiteral("lr"));

    qputenv("DORVEL_TEST_MODE", "");
    // With the keys wiped, their return proves that the second call stored the banks although no
    // change was signalled.
    settings->clear();
    m->setUserBanks(banks); // unchanged: nobody is told, but the banks are stored
    // Removed at once, because an environment variable lasts for the whole process and would reach
    // later tests.
    qunsetenv("DORVEL_TEST_MODE");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(settings->value(bank1).toString(), QStringLiteral("ch:5,dca:2"));
    EXPECT_EQ(UserBankStore::load(settings.get()), banks);
}

TEST_F(ModelBanksTest, ChangingTheBankSendsTheRowToItsStart)
{
    BankScroll& scroll = BankScroll::shared();
    int changed = 0;
    QObject::connect(m.get(), &MixerModel::bankChanged, [&] { ++changed; });
    EXPECT_EQ(m->bank(), X32Bank::ch1_32());

    // The cases depend on their order, since each bank is compared with the one set before it. The
    // first equals the starting bank and so resets nothing.
    struct Case { X32Bank bank; bool resets; };
    const Case cases[] = {
        { X32Bank::ch1_32(), false },
        { X32Bank::dca(2), true },
        { X32Bank::dca(2), false },
        { X32Bank::dca(3), true },
        { X32Bank::user(1), true },
        { X32Bank::all(), true },
    };
    int resets = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bank.kind) * 100 + int(c.bank.number));
        // Moves the row away from its start each time, so that a reset shows as 0 and a skipped
        // one as 120.
        scroll.setX(120);
        const int64_t revision = scroll.revision();
        m->setBank(c.bank);
        EXPECT_EQ(m->bank(), c.bank);
        EXPECT_EQ(scroll.revision(), revision + (c.resets ? 1 : 0));
        EXPECT_EQ(scroll.x(), c.resets ? 0 : 120);
        resets += c.resets;
    }
    // The bank signal and the scroll reset go together: six writes give four of each.
    EXPECT_EQ(changed, resets);
}

TEST_F(ModelBanksTest, WorkspaceSwitchResetsTheScrollOnlyWhenItChanges)
{
    BankScroll& scroll = BankScroll::shared();
    const int64_t revision = scroll.revision();
    // The workspace bank starts switched off, so writing false is no change and leaves the scroll
    // alone.
    m->setWorkspaceBank(false);
    EXPECT_EQ(scroll.revision(), revision);
    m->setWorkspaceBank(true);
    EXPECT_EQ(scroll.revision(), revision + 1);
    m->setWorkspaceBank(true);
    EXPECT_EQ(scroll.revision(), revision + 1);
}

TEST_F(ModelBanksTest, ASendTargetOtherThanMainTurnsMonoSendsOff)
{
    struct Case { SendTarget target; bool monoAfter; };
    const Case cases[] = {
        { SendTarget::bus(2), false },
        { SendTarget::main(), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monoAfter);
        // Starts from a different target, so that the write under test is a real change in both
        // cases.
        m->setTarget(c.target == SendTarget::main() ? SendTarget::bus(1) : SendTarget::main());
        // Must come after the first setTarget, because moving to a bus would switch mono sends off
        // again.
        m->setMonoSends(true);
        m->setTarget(c.target);
        EXPECT_EQ(m->monoSends(), c.monoAfter);
    }
    // Checked on every write, also one that keeps the same target.
    m->setTarget(SendTarget::bus(3));
    m->setMonoSends(true);
    m->setTarget(SendTarget::bus(3));
    EXPECT_FALSE(m->monoSends());
}

// Moves from an X32 to an XR18, which has four DCAs: the spill of DCA 7 falls back to the first
// channel bank, while DCA 4 and a user bank stay. The workspace bank and its channels are dropped
// in each case, whichever bank was chosen.
TEST_F(ModelBanksTest, AnotherConsoleDropsADcaSpillItLacks)
{
    struct Case { X32Bank bank; X32Bank after; };
    const Case cases[] = {
        { X32Bank::dca(7), X32Bank::ch1_32() },
        { X32Bank::dca(4), X32Bank::dca(4) },
        { X32Bank::user(2), X32Bank::user(2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bank.kind) * 100 + int(c.bank.number));
        // Builds a new model for each case, because the previous one has already taken on the XR18
        // profile.
        build(QStringLiteral("X32"));
        m->setWorkspaceChannels({ Strip::ch(3) });
        m->setWorkspaceBank(true);
        m->setBank(c.bank);
        MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"), QStringLiteral("1.0") };
        m->handleStatus(MixerModel::Status::connecting, std::nullopt);
        // The console's details arrive with this status, not with connecting, and the model takes
        // its new profile from them.
        m->handleStatus(MixerModel::Status::syncing, info);
        ASSERT_FALSE(m->profile().isX32());
        EXPECT_EQ(m->bank(), c.after);
        EXPECT_FALSE(m->workspaceBank());
        EXPECT_TRUE(m->workspaceChannels().empty());
    }
}

} // namespace
