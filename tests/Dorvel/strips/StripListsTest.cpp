// Which strips the console view shows: the X32 banks with their titles,
// the DCA spill and the user banks, the X Air rows, and the colour of a
// sends-on-fader target.
#include "Dorvel/model/RecordingModel.h"

#include "l10n/L10n.h"
#include "model/ViewChoices.h"
#include "look/Theme.h"
#include "strips/StripLists.h"
#include "model/X32Bank.h"

#include <gtest/gtest.h>

namespace {

using StripListsTest = RecordingModel;
using Strips = std::vector<Strip>;

// Both ends are included, so channels(9, 16) gives eight strips. The expected lists are built from
// these runs, and the comparisons check order as well as content.
Strips channels(int from, int to)
{
    Strips out;
    for (int n = from; n <= to; ++n)
        out.push_back(Strip::ch(n));
    return out;
}

// The left list is taken by value, so the copy is extended and the caller's list stays as it was.
Strips operator+(Strips a, const Strips& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(StripListsTest, BankTitlesHelpAndFileNames)
{
    // The title may hold a line break for the key face. The file name has neither break nor space:
    // "1-16\nDCA" becomes "1-16DCA" and "User 2" becomes "User2".
    const struct {
        X32Bank bank;
        const char* title;
        const char* file;
        const char* english;
    } cases[] = {
        { X32Bank::ch1_32(), "1-32", "1-32", "Channels 1–32" },
        { X32Bank::ch1_16dca(), "1-16\nDCA", "1-16DCA", "Channels 1–16 + DCA 1–8" },
        { X32Bank::ch17_32dca(), "17-32\nDCA", "17-32DCA", "Channels 17–32 + DCA 1–8" },
        { X32Bank::auxFX(), "Aux\nFX", "AuxFX", "Aux In 1–8 + FX returns 1L–4R" },
        { X32Bank::busMtx(), "Bus\nMtx", "BusMtx", "Buses 1–16 + matrices 1–6" },
        { X32Bank::all(), "All", "All", "All inputs, buses, matrices and DCAs" },
        { X32Bank::user(2), "User 2", "User2",
          "User bank 2: only the strips you picked (pick them with Edit below; saved on this computer only)" },
        { X32Bank::dca(3), "3", "DCA3", "Only the strips in DCA 3 (spill)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.bank.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(c.bank.file(), QString::fromUtf8(c.file));
        L10n::setLanguage(AppLanguage::english);
        EXPECT_EQ(c.bank.help(), QString::fromUtf8(c.english));
        // Back to Korean for the next round and for the Korean help texts checked after the loop.
        L10n::setLanguage(AppLanguage::korean);
    }
    EXPECT_EQ(X32Bank::dca(3).help(), QStringLiteral("DCA 3 에 든 스트립만 (스필)"));
    EXPECT_EQ(X32Bank::ch1_32().help(), QStringLiteral("채널 1~32"));
}

TEST_F(StripListsTest, FixedBanksFollowTheProfile)
{
    build(QStringLiteral("X32"));
    const MixerProfile& p = m->profile();
    EXPECT_EQ(X32Bank::ch1_32().strips(*m), channels(1, 32));
    EXPECT_EQ(X32Bank::ch1_16dca().strips(*m), channels(1, 16) + p.dcaStrips());
    EXPECT_EQ(X32Bank::ch17_32dca().strips(*m), channels(17, 32) + p.dcaStrips());
    const Strips auxFX = X32Bank::auxFX().strips(*m);
    // Stops on a wrong size, since front() and back() are undefined on an empty list.
    ASSERT_EQ(auxFX.size(), size_t(p.auxInputs + p.fxReturns));
    EXPECT_EQ(auxFX.front(), Strip::auxin(1));
    EXPECT_EQ(auxFX.back(), Strip::fxrtn(p.fxReturns));
    EXPECT_EQ(X32Bank::busMtx().strips(*m), p.busStrips());
    EXPECT_EQ(X32Bank::all().strips(*m), p.inputs() + p.busStrips() + p.dcaStrips());

    // Sixteen channels split in halves of eight (the rule is the same on
    // any profile).
    build(QStringLiteral("XR18"));
    // The profile is fetched again from m, because p was taken before this second build().
    ASSERT_EQ(m->profile().channels, 16);
    EXPECT_EQ(X32Bank::ch1_16dca().strips(*m), channels(1, 8) + m->profile().dcaStrips());
    EXPECT_EQ(X32Bank::ch17_32dca().strips(*m), channels(9, 16) + m->profile().dcaStrips());
}

TEST_F(StripListsTest, UserBanksKeepOnlyStripsTheConsoleShows)
{
    build(QStringLiteral("X32"));
    // The main LR, the mono strip and channel 99 are to be dropped, while the rest keep the order
    // they were picked in. The second bank is there but empty.
    m->setUserBanks({ { Strip::ch(3), Strip::lr(), Strip::ch(99), Strip::mono(), Strip::bus(2) }, {} });
    EXPECT_EQ(X32Bank::user(1).strips(*m), (Strips { Strip::ch(3), Strip::bus(2) }));
    EXPECT_TRUE(X32Bank::user(2).strips(*m).empty());
    // Banks count from 1, so with two banks set both 3 and 0 are outside the list and give no
    // strips.
    EXPECT_TRUE(X32Bank::user(3).strips(*m).empty());
    EXPECT_TRUE(X32Bank::user(0).strips(*m).empty());
}

TEST_F(StripListsTest, DcaSpillListsTheMembersThenTheDca)
{
    build(QStringLiteral("X32"));
    const int before = m->cellCount();
    // DCA n is bit n - 1: 0b100 is DCA 3 alone, 0b110 is DCAs 2 and 3, and 0b010 is DCA 2 alone.
    hear(QStringLiteral("/ch/02/grp/dca"), OSC::Arg::i(0b100));
    hear(QStringLiteral("/ch/05/grp/dca"), OSC::Arg::i(0b110));
    hear(QStringLiteral("/ch/06/grp/dca"), OSC::Arg::i(0b010));
    // Read as a number, this text would be 0b100 and put channel 7 in DCA 3. The lists below leave
    // it out, so only an integer counts as a mask.
    hear(QStringLiteral("/ch/07/grp/dca"), OSC::Arg::s(QStringLiteral("4")));
    hear(Strip::bus(3).base() + QStringLiteral("/grp/dca"), OSC::Arg::i(0b100));
    hear(Strip::mtx(1).base() + QStringLiteral("/grp/dca"), OSC::Arg::i(0b100)); // matrices never spill
    hear(Strip::dca(1).base() + QStringLiteral("/grp/dca"), OSC::Arg::i(0b100));
    EXPECT_EQ(X32Bank::dca(3).strips(*m), (Strips { Strip::ch(2), Strip::ch(5), Strip::bus(3), Strip::dca(3) }));
    EXPECT_EQ(X32Bank::dca(2).strips(*m), (Strips { Strip::ch(5), Strip::ch(6), Strip::dca(2) }));
    // Numbers without a bit in the mask list just the DCA strip itself. For 0 and 65 the shift by
    // n - 1 would be -1 and 64, which C++ leaves undefined even for a 64-bit value.
    EXPECT_EQ(X32Bank::dca(0).strips(*m), (Strips { Strip::dca(0) }));
    EXPECT_EQ(X32Bank::dca(65).strips(*m), (Strips { Strip::dca(65) }));
    // Reading made at most one cell per input and bus.
    const MixerProfile& p = m->profile();
    // The count was taken before the hear() calls, so their cells are included. Several spills
    // were read, and a second cell for each strip would break the bound.
    EXPECT_LE(m->cellCount() - before, int(p.inputs().size() + p.busStrips().size()) + 2);
}

TEST_F(StripListsTest, XAirRowsAndTheWorkspaceBank)
{
    EXPECT_EQ(StripLists::xairFront(*m), channels(1, 16) + Strips { Strip::aux() });
    EXPECT_EQ(StripLists::xairLayer(*m), (Strips { Strip::fxrtn(1), Strip::fxrtn(2), Strip::fxrtn(3), Strip::fxrtn(4) }));
    // The layer follows this choice: the FX returns before it, the DCAs after it.
    m->viewChoices().setFaderLayer(FaderLayer::dca);
    EXPECT_EQ(StripLists::xairLayer(*m), m->profile().dcaStrips());

    build(QStringLiteral("X32"));
    m->setBank(X32Bank::busMtx());
    EXPECT_EQ(StripLists::visibleX32(*m), m->profile().busStrips());
    // The LR strip and channel 40 do not exist as X32 strips to show here, so only bus 1 and
    // channel 2 remain, in the order given.
    m->setWorkspaceChannels({ Strip::bus(1), Strip::lr(), Strip::ch(40), Strip::ch(2) });
    // Once on, the workspace bank takes the place of the bus and matrix bank chosen above.
    m->setWorkspaceBank(true);
    EXPECT_EQ(StripLists::visibleX32(*m), (Strips { Strip::bus(1), Strip::ch(2) }));
}

TEST_F(StripListsTest, SendTargetTint)
{
    const QColor blue = QColor::fromRgbF(0.36f, 0.55f, 0.98f);
    // An empty colour means the console never reported one. Colours repeat after 8: 11 gives the
    // same tint as 3, and 8 falls back like 0. The main target keeps the accent even with a colour
    // set.
    const struct {
        const char* model;
        SendTarget target;
        std::optional<int> colour;
        QColor expected;
    } cases[] = {
        { "XR18", SendTarget::main(), 3, Theme::accent },
        { "XR18", SendTarget::bus(2), std::nullopt, Theme::solo },
        { "XR18", SendTarget::bus(2), 0, Theme::solo },
        { "XR18", SendTarget::bus(2), 8, Theme::solo },
        { "XR18", SendTarget::bus(2), 3, Theme::strip(3) },
        { "XR18", SendTarget::bus(2), 11, Theme::strip(3) },
        { "XR18", SendTarget::fx(1), std::nullopt, blue },
        { "XR18", SendTarget::fx(1), 1, Theme::strip(1) },
        { "X32", SendTarget::bus(13), std::nullopt, blue },
        { "X32", SendTarget::bus(12), std::nullopt, Theme::solo },
        { "X32", SendTarget::bus(16), 2, Theme::strip(2) },
    };
    for (const auto& c : cases) {
        // A new model for each case, so a colour heard in one cannot reach the next.
        build(QString::fromLatin1(c.model));
        const QString address = c.target.strip().base() + QStringLiteral("/config/color");
        if (c.colour)
            hear(address, OSC::Arg::i(*c.colour));
        EXPECT_EQ(StripLists::tint(*m, c.target), c.expected) << c.model << " " << c.target.label().toStdString();
        // Asking for the tint must leave a cell for the colour address even when nothing was
        // heard. The main target is left out, as its tint does not depend on a colour.
        if (c.target.kind() != SendTarget::Kind::main) {
            EXPECT_NE(m->existingBox(address), nullptr);
        }
    }
}

} // namespace
