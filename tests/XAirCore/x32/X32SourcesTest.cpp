/*
 * Pins the X32 value lists by length and by entries at chosen positions, then checks that the
 * functions turning a strip into a number land on the matching name. Order matters as much as
 * content here, because a number from selectIndex or rtaSource is used directly as a position in
 * selNames or rtaNames. Some lists are also held against the XR18 ones, so a change to those
 * shared lists can make a test here fail.
 */
#include "x32/X32Sources.h"

#include "xair/XR18Choices.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

} // namespace

TEST(X32Sources, ListSizesAndLandmarks)
{
    struct Case {
        const char* what;
        const QStringList& list;
        qsizetype size;
        qsizetype at;
        const char* entry;
    };
    // The landmarks sit where one run of names meets the next, so an entry added or dropped inside
    // a run shows up as a shift. In sourceNames, OFF is 0, 32 inputs fill 1 to 32, six AUX 33 to
    // 38, two USB 39 and 40, eight FX 41 to 48 and 16 buses 49 to 64, giving 65. In rtaSources, 73
    // names come first, 25 fillers take 73 to 97, and the POST names run from 98 to 170, giving
    // 171.
    const Case cases[] = {
        {"sourceNames first", X32::sourceNames(), 65, 0, "OFF"},
        {"sourceNames IN 32", X32::sourceNames(), 65, 32, "IN 32"},
        {"sourceNames AUX 6", X32::sourceNames(), 65, 38, "AUX 6"},
        {"sourceNames USB L", X32::sourceNames(), 65, 39, "USB L"},
        {"sourceNames FX 1L", X32::sourceNames(), 65, 41, "FX 1L"},
        {"sourceNames FX 4R", X32::sourceNames(), 65, 48, "FX 4R"},
        {"sourceNames BUS 1", X32::sourceNames(), 65, 49, "BUS 1"},
        {"keySources SELF", X32::keySources(), 65, 0, "SELF"},
        {"keySources IN 1", X32::keySources(), 65, 1, "IN 1"},
        {"keySources BUS 16", X32::keySources(), 65, 64, "BUS 16"},
        {"insertSel FX1L", X32::insertSel(), 23, 1, "FX1L"},
        {"insertSel FX8R", X32::insertSel(), 23, 16, "FX8R"},
        {"insertSel AUX6", X32::insertSel(), 23, 22, "AUX6"},
        {"fxSources INS", X32::fxSources(), 18, 0, "INS"},
        {"fxSources MIX16", X32::fxSources(), 18, 16, "MIX16"},
        {"fxSources M/C", X32::fxSources(), 18, 17, "M/C"},
        {"sendTypes", X32::sendTypes(), 6, 1, "<-EQ"},
        {"eqTypesOut PEQ", X32::eqTypesOut(), 14, 2, "PEQ"},
        {"eqTypesOut BU6", X32::eqTypesOut(), 14, 6, "BU6"},
        {"eqTypesOut LR24", X32::eqTypesOut(), 14, 13, "LR24"},
        {"fxTypesA HALL", X32::fxTypesA(), 61, 0, "HALL"},
        {"fxTypesA PIT", X32::fxTypesA(), 61, 60, "PIT"},
        {"fxTypesB GEQ2", X32::fxTypesB(), 34, 0, "GEQ2"},
        {"fxTypesB SUB", X32::fxTypesB(), 34, 33, "SUB"},
        {"selNames Ch01", X32::selNames(), 72, 0, "Ch01"},
        {"selNames Aux1", X32::selNames(), 72, 32, "Aux1"},
        {"selNames Fx1L", X32::selNames(), 72, 40, "Fx1L"},
        {"selNames Bus01", X32::selNames(), 72, 48, "Bus01"},
        {"selNames Mtx1", X32::selNames(), 72, 64, "Mtx1"},
        {"selNames LR", X32::selNames(), 72, 70, "LR"},
        {"selNames M/C", X32::selNames(), 72, 71, "M/C"},
        {"rtaNames Chan 01", X32::rtaNames(), 73, 0, "Chan 01"},
        {"rtaNames FX 4R", X32::rtaNames(), 73, 47, "FX 4R"},
        {"rtaNames Bus 16", X32::rtaNames(), 73, 63, "Bus 16"},
        {"rtaNames Main LR", X32::rtaNames(), 73, 70, "Main LR"},
        {"rtaNames Monitor", X32::rtaNames(), 73, 72, "Monitor"},
        {"rtaSources filler 73", X32::rtaSources(), 171, 73, "\u2013"},
        {"rtaSources filler 97", X32::rtaSources(), 171, 97, "\u2013"},
        {"rtaSources Chan 01 POST", X32::rtaSources(), 171, 98, "Chan 01 POST"},
        {"rtaSources Monitor POST", X32::rtaSources(), 171, 170, "Monitor POST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A wrong length ends the test here, before at() could be asked for a position the list
        // does not have.
        ASSERT_EQ(c.list.size(), c.size);
        EXPECT_EQ(c.list.at(c.at), s(c.entry));
    }
}

TEST(X32Sources, KeySourcesShareSourcePositions)
{
    // Position 0 is left out because it differs by design: "OFF" in sourceNames, "SELF" in
    // keySources. From 1 on, a number means the same source in both lists.
    for (qsizetype i = 1; i < X32::sourceNames().size(); ++i)
        EXPECT_EQ(X32::keySources().at(i), X32::sourceNames().at(i)) << i;
    // The output EQ list extends the six XR18 types, so values 0 to 5 keep their meaning and the
    // extra types start at 6 with "BU6".
    EXPECT_EQ(X32::eqTypesOut().mid(0, 6), XR18::eqTypes());
    EXPECT_EQ(X32::fxTypesA(), XR18::fxTypes());
}

TEST(X32Sources, FxTypesBySlot)
{
    // Slots count from 1 and the list changes between 4 and 5, so both sides of that border are
    // checked.
    EXPECT_EQ(X32::fxTypes(4).size(), 61);
    EXPECT_EQ(X32::fxTypes(5).size(), 34);
    EXPECT_EQ(X32::fxTypes(1).at(0), s("HALL"));
    EXPECT_EQ(X32::fxTypes(5).at(0), s("GEQ2"));
    EXPECT_EQ(X32::fxTypes(8).size(), 34);
    // Every slot 5-8 algorithm is also a slot 1-4 algorithm.
    for (const QString& code : X32::fxTypesB())
        EXPECT_TRUE(X32::fxTypesA().contains(code)) << code.toStdString();
}

TEST(X32Sources, StripNumbering)
{
    struct Case {
        const char* what;
        Strip strip;
        // Counts from 0, as a position in selNames; DCAs, effect sends and the X Air aux strip
        // have none.
        std::optional<int64_t> select;
        // Counts from 1, and continues past the selectable strips to reach the DCAs at 73 to 80.
        std::optional<int64_t> solo;
    };
    // The first and last strip of a kind fix its offset: bus n selects 47 + n, so bus 16 gives 63
    // and solo 64. The "bus huge" row needs the range check to come before that addition, which
    // would otherwise overflow a signed 64-bit number.
    const Case cases[] = {
        {"ch 1", Strip::ch(1), 0, 1},
        {"ch 32", Strip::ch(32), 31, 32},
        {"auxin 1", Strip::auxin(1), 32, 33},
        {"auxin 8", Strip::auxin(8), 39, 40},
        {"fxrtn 1", Strip::fxrtn(1), 40, 41},
        {"fxrtn 8", Strip::fxrtn(8), 47, 48},
        {"bus 1", Strip::bus(1), 48, 49},
        {"bus 16", Strip::bus(16), 63, 64},
        {"mtx 6", Strip::mtx(6), 69, 70},
        {"lr", Strip::lr(), 70, 71},
        {"mono", Strip::mono(), 71, 72},
        {"dca 1", Strip::dca(1), std::nullopt, 73},
        {"dca 8", Strip::dca(8), std::nullopt, 80},
        {"fxsend 1", Strip::fxsend(1), std::nullopt, std::nullopt},
        {"aux", Strip::aux(), std::nullopt, std::nullopt},
        {"bus huge", Strip::bus(std::numeric_limits<int64_t>::max()), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(X32::selectIndex(c.strip), c.select);
        EXPECT_EQ(X32::rtaSource(c.strip), c.select);
        EXPECT_EQ(X32::soloNumber(c.strip), c.solo);
    }
    // The select number names the strip in both the select and the RTA lists.
    EXPECT_EQ(X32::selNames().at(*X32::selectIndex(Strip::fxrtn(3))), s("Fx2L"));
    // fxrtn(3) gives 40 + 3 - 1 = 42. Returns are left and right in turn, so 42 is the left side
    // of the second pair.
    EXPECT_EQ(X32::rtaNames().at(*X32::rtaSource(Strip::fxrtn(3))), s("FX 2L"));
    EXPECT_EQ(X32::rtaNames().at(*X32::rtaSource(Strip::mono())), s("M/C"));
}

TEST(X32Sources, RtaSourceUsable)
{
    struct Case {
        int64_t n;
        bool usable;
    };
    // Both edges of the two usable runs are tested, 0 to 72 and 98 to 170. The filler gap between
    // them must be refused, as must the int64 extremes.
    const Case cases[] = {{-1, false}, {0, true},    {72, true},  {73, false},
                          {97, false}, {98, true},   {170, true}, {171, false},
                          {std::numeric_limits<int64_t>::min(), false},
                          {std::numeric_limits<int64_t>::max(), false}};
    for (const auto& c : cases)
        EXPECT_EQ(X32::rtaSourceUsable(c.n), c.usable) << c.n;
    EXPECT_EQ(X32::rtaSourceAddress(), s("/-stat/rtasource"));
    EXPECT_EQ(X32::rtaPosAddress(), s("/-prefs/rta/pos"));
    // A POST entry lies 98 places after its plain one: Monitor is 72, and 72 + 98 = 170 is
    // "Monitor POST".
    EXPECT_EQ(X32::rtaPostOffset, 98);
}

TEST(X32Sources, SendsToMatrix)
{
    // Only buses and the two main strips feed a matrix among the kinds tested; a matrix does not
    // feed another.
    EXPECT_TRUE(X32::sendsToMatrix(Strip::bus(1)));
    EXPECT_TRUE(X32::sendsToMatrix(Strip::lr()));
    EXPECT_TRUE(X32::sendsToMatrix(Strip::mono()));
    EXPECT_FALSE(X32::sendsToMatrix(Strip::ch(1)));
    EXPECT_FALSE(X32::sendsToMatrix(Strip::mtx(1)));
    EXPECT_FALSE(X32::sendsToMatrix(Strip::dca(1)));
}
