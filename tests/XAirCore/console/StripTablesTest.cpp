/*
 * Checks the tables that turn a strip into the numbers and addresses each mixer family uses:
 * meters, solo switches, analyser sources, headamps and effect types. The same strip usually has a
 * different index on X Air and on X32, so most cases hold one expectation for each family, and an
 * empty optional means the strip has no entry there. Cases sit at the first and last member of a
 * block where possible, because an offset error shows up there. The tests only read the shared
 * profiles.
 */
#include "console/MixerProfile.h"
#include "fx/FXTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Returns a reference to the shared profile instead of a copy, which is what allows the stream
// test to take its address.
const MixerProfile& xr18() { return MixerProfile::xr18(); }
const MixerProfile& x32() { return MixerProfile::x32(); }

} // namespace

TEST(StripTables, MeterIndices)
{
    struct Case {
        const char* what;
        Strip strip;
        std::optional<int> xair;
        std::optional<int> x32;
    };
    // X32 indices run without gaps by kind: channels 0 to 31, aux inputs to 39, FX returns to 47,
    // buses to 63, matrices to 69. LR at 70 takes two places, so mono is 72. On X Air the aux and
    // FX returns take two places each, so return n is at 16 + 2n: return 2 is 20 and return 4 is
    // 24. Buses follow from 26, FX sends end at 35, and LR is 36.
    const Case cases[] = {
        {"ch 1", Strip::ch(1), 0, 0},
        {"ch 16", Strip::ch(16), 15, 15},
        {"ch 17", Strip::ch(17), std::nullopt, 16},
        {"ch 32", Strip::ch(32), std::nullopt, 31},
        {"aux", Strip::aux(), 16, std::nullopt},
        {"auxin 1", Strip::auxin(1), std::nullopt, 32},
        {"auxin 8", Strip::auxin(8), std::nullopt, 39},
        {"fxrtn 2", Strip::fxrtn(2), 20, 41},
        {"fxrtn 4", Strip::fxrtn(4), 24, 43},
        {"fxrtn 8", Strip::fxrtn(8), std::nullopt, 47},
        {"bus 1", Strip::bus(1), 26, 48},
        {"bus 16", Strip::bus(16), std::nullopt, 63},
        {"fxsend 4", Strip::fxsend(4), 35, std::nullopt},
        {"mtx 6", Strip::mtx(6), std::nullopt, 69},
        {"lr", Strip::lr(), 36, 70},
        {"mono", Strip::mono(), std::nullopt, 72},
        {"dca 1", Strip::dca(1), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(xr18().meter(c.strip), c.xair);
        EXPECT_EQ(x32().meter(c.strip), c.x32);
    }
    // On X32 the count is one more than the mono index, 72. X Air reports 40 although the highest
    // strip start tested is LR at 36, so the count cannot be derived from the last strip.
    EXPECT_EQ(xr18().meterCount(), 40);
    EXPECT_EQ(x32().meterCount(), 73);
}

TEST(StripTables, DynamicsMeterIndices)
{
    struct Case {
        const char* what;
        Strip strip;
        bool gate;
        std::optional<int> xair;
        std::optional<int> x32;
    };
    // Gates come first and only channels have them; the compressors follow in one run. On X Air
    // channel compressors start at 16, bus n is at 31 + n and LR is 38. On X32 they start at 32,
    // bus n is at 63 + n, matrices start at 80, and LR and mono are 86 and 87. Bus 3 is therefore
    // 34 on one family and 66 on the other.
    const Case cases[] = {
        {"ch 1 gate", Strip::ch(1), true, 0, 0},
        {"ch 32 gate", Strip::ch(32), true, std::nullopt, 31},
        {"ch 1 comp", Strip::ch(1), false, 16, 32},
        {"ch 16 comp", Strip::ch(16), false, 31, 47},
        {"bus 3 gate", Strip::bus(3), true, std::nullopt, std::nullopt},
        {"bus 3 comp", Strip::bus(3), false, 34, 66},
        {"bus 16 comp", Strip::bus(16), false, std::nullopt, 79},
        {"mtx 1 comp", Strip::mtx(1), false, std::nullopt, 80},
        {"lr comp", Strip::lr(), false, 38, 86},
        {"lr gate", Strip::lr(), true, std::nullopt, std::nullopt},
        {"mono comp", Strip::mono(), false, std::nullopt, 87},
        {"fxrtn comp", Strip::fxrtn(1), false, std::nullopt, std::nullopt},
        {"aux comp", Strip::aux(), false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(xr18().dynMeter(c.strip, c.gate), c.xair);
        EXPECT_EQ(x32().dynMeter(c.strip, c.gate), c.x32);
    }
}

TEST(StripTables, MeterStreams)
{
    // The list comparison covers order too, so rearranging the streams fails even when the same
    // ones are present.
    EXPECT_EQ(xr18().meterStreams(),
              (QStringList{"/meters/1", "/meters/4", "/meters/6", "/meters/2", "/meters/5", "/meters/3",
                           "/meters/7"}));
    EXPECT_EQ(x32().meterStreams(),
              (QStringList{"/meters/0", "/meters/1", "/meters/2", "/meters/9", "/meters/15", "/meters/16"}));
    // The channel stream is kept apart from the general list and does not appear in it on either
    // family.
    EXPECT_EQ(xr18().channelMeterStream(), QStringLiteral("/meters/0"));
    EXPECT_EQ(x32().channelMeterStream(), QStringLiteral("/meters/6"));
    // The 8 entries are the 7 general streams plus the channel stream /meters/0. A lookup of a
    // missing key yields 0, so the exact counts checked below also prove that the keys exist.
    const auto xairCounts = xr18().meterCounts();
    EXPECT_EQ(xairCounts.size(), 8);
    EXPECT_EQ(xairCounts.value(QStringLiteral("/meters/4")), 100);
    EXPECT_EQ(xairCounts.value(QStringLiteral("/meters/0")), 8);
    EXPECT_EQ(x32().meterCounts().value(QStringLiteral("/meters/0")), 70);
    // Every stream the link subscribes to has a count on both families.
    for (const auto* p : {&xr18(), &x32()}) {
        for (const QString& stream : p->meterStreams())
            EXPECT_TRUE(p->meterCounts().contains(stream)) << stream.toStdString();
    }
}

TEST(StripTables, SoloAddresses)
{
    struct Case {
        const char* what;
        Strip strip;
        const char* xair;
        const char* x32;
    };
    // Numbers are 1-based and padded to two digits, so channel 5 ends in 05. On X Air the aux is
    // 17, return n is 17 + n, bus n is 39 + n, and LR at 50 is followed by the DCAs. On X32 return
    // n is 40 + n, bus n is 48 + n, and DCA n is 72 + n, which ends at 80. A null pointer marks a
    // strip without a solo address.
    const Case cases[] = {
        {"ch 5", Strip::ch(5), "/-stat/solosw/05", "/-stat/solosw/05"},
        {"ch 32", Strip::ch(32), nullptr, "/-stat/solosw/32"},
        {"aux", Strip::aux(), "/-stat/solosw/17", nullptr},
        {"auxin 1", Strip::auxin(1), nullptr, "/-stat/solosw/33"},
        {"fxrtn 4", Strip::fxrtn(4), "/-stat/solosw/21", "/-stat/solosw/44"},
        {"bus 6", Strip::bus(6), "/-stat/solosw/45", "/-stat/solosw/54"},
        {"fxsend 1", Strip::fxsend(1), "/-stat/solosw/46", nullptr},
        {"mtx 6", Strip::mtx(6), nullptr, "/-stat/solosw/70"},
        {"lr", Strip::lr(), "/-stat/solosw/50", "/-stat/solosw/71"},
        {"mono", Strip::mono(), nullptr, "/-stat/solosw/72"},
        {"dca 1", Strip::dca(1), "/-stat/solosw/51", "/-stat/solosw/73"},
        {"dca 8", Strip::dca(8), nullptr, "/-stat/solosw/80"},
    };
    // Turns a null pointer into an absent value; converting it straight to a string would give an
    // empty string, which is not the same result. The return type is spelled out because the two
    // return statements have different types.
    const auto opt = [](const char* s) -> std::optional<QString> {
        if (!s)
            return std::nullopt;
        return QString::fromLatin1(s);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(xr18().solo(c.strip), opt(c.xair));
        EXPECT_EQ(x32().solo(c.strip), opt(c.x32));
    }
}

TEST(StripTables, RtaSources)
{
    struct Case {
        const char* what;
        Strip strip;
        std::optional<int> xair;
        std::optional<int> x32;
        std::optional<int> x32Post;
    };
    // X Air sources start at 1 for channel 1, while X32 starts at 0. The X32 post variant is
    // always the pre index plus 98 in these cases: channel 16 goes from 15 to 113 and LR from 70
    // to 168. A strip with no pre source has no post source either.
    const Case cases[] = {
        {"ch 1", Strip::ch(1), 1, 0, 98},
        {"ch 16", Strip::ch(16), 16, 15, 113},
        {"aux", Strip::aux(), 17, std::nullopt, std::nullopt},
        {"auxin 8", Strip::auxin(8), std::nullopt, 39, 137},
        {"fxrtn 1", Strip::fxrtn(1), 18, 40, 138},
        {"bus 6", Strip::bus(6), 27, 53, 151},
        {"fxsend 4", Strip::fxsend(4), 31, std::nullopt, std::nullopt},
        {"mtx 1", Strip::mtx(1), std::nullopt, 64, 162},
        {"lr", Strip::lr(), 32, 70, 168},
        {"mono", Strip::mono(), std::nullopt, 71, 169},
        {"dca 1", Strip::dca(1), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(xr18().rtaSource(c.strip), c.xair);
        EXPECT_EQ(xr18().rtaSource(c.strip, true), c.xair); // post changes nothing on X Air
        EXPECT_EQ(x32().rtaSource(c.strip), c.x32);
        EXPECT_EQ(x32().rtaSource(c.strip, false), c.x32);
        EXPECT_EQ(x32().rtaSource(c.strip, true), c.x32Post);
    }
    // A strip's source index names the strip in its family's list.
    EXPECT_EQ(xr18().rtaSources().at(*xr18().rtaSource(Strip::lr())), QStringLiteral("Main LR"));
    // Uses the index returned for a strip to look up its name, which ties the two tables together.
    // LR with post set is 168, so that position in the X32 list has to carry the POST name.
    EXPECT_EQ(x32().rtaSources().at(*x32().rtaSource(Strip::lr(), true)), QStringLiteral("Main LR POST"));
    // The families differ in more than spelling: the X32 position lives under /-prefs, while its
    // source and both X Air addresses are under /-stat.
    EXPECT_EQ(xr18().rtaSourceAddress(), QStringLiteral("/-stat/rta/source"));
    EXPECT_EQ(x32().rtaSourceAddress(), QStringLiteral("/-stat/rtasource"));
    EXPECT_EQ(xr18().rtaPosAddress(), QStringLiteral("/-stat/rta/pos"));
    EXPECT_EQ(x32().rtaPosAddress(), QStringLiteral("/-prefs/rta/pos"));
}

// The source list is shared by a family, so a smaller model has holes in it. XR12 accepts 0 to 12,
// refuses 13 and 16, for channels it lacks, and accepts 17 to 32 again. X32 has two blocks of 73
// entries, 0 to 72 and 98 to 170, with the indices between them refused.
TEST(StripTables, RtaSourceUsable)
{
    const auto& xr12 = MixerProfile::xr12();
    EXPECT_TRUE(xr12.rtaSourceUsable(0));
    EXPECT_TRUE(xr12.rtaSourceUsable(12));
    EXPECT_FALSE(xr12.rtaSourceUsable(13));
    EXPECT_FALSE(xr12.rtaSourceUsable(16));
    EXPECT_TRUE(xr12.rtaSourceUsable(17));
    EXPECT_TRUE(xr12.rtaSourceUsable(32));
    EXPECT_FALSE(xr12.rtaSourceUsable(33));
    EXPECT_FALSE(xr12.rtaSourceUsable(-1));
    EXPECT_TRUE(x32().rtaSourceUsable(72));
    EXPECT_FALSE(x32().rtaSourceUsable(73));
    EXPECT_FALSE(x32().rtaSourceUsable(97));
    EXPECT_TRUE(x32().rtaSourceUsable(98));
    EXPECT_TRUE(x32().rtaSourceUsable(170));
    EXPECT_FALSE(x32().rtaSourceUsable(171));
    EXPECT_FALSE(x32().rtaSourceUsable(std::numeric_limits<int64_t>::min()));
}

// Both laws are logarithmic but on different scales. X Air spreads 20 Hz to 20 kHz over bins 0 to
// 99, so 1000 Hz is at 99 * log10(50) / 3, about 56.07. X32 fits 10 bins to an octave with bin 50
// at 625 Hz: bin 0 is 625 / 32, about 19.53 Hz, and 1000 Hz is at about 56.78.
TEST(StripTables, RtaBinLaw)
{
    EXPECT_NEAR(xr18().rtaHz(0), 20.0, 1e-9);
    EXPECT_NEAR(x32().rtaHz(0), 19.53, 0.005);
    EXPECT_NEAR(xr18().rtaHz(99), 20000.0, 1e-6);
    EXPECT_NEAR(x32().rtaHz(99), 18661, 0.5);
    EXPECT_NEAR(x32().rtaHz(50), 625.0, 1e-9);
    EXPECT_NEAR(xr18().rtaBin(1000), 56.07, 0.005);
    EXPECT_NEAR(x32().rtaBin(1000), 56.78, 0.005);
    // The plot runs from 0 at 20 Hz to 1 at 20 kHz. X32 bin 0 lies just under 20 Hz, so its
    // position is slightly negative and must not be clamped to 0.
    EXPECT_NEAR(x32().rtaPlotPosition(0), -0.0034, 0.00005);
    EXPECT_NEAR(xr18().rtaPlotPosition(0), 0.0, 1e-12);
    EXPECT_NEAR(xr18().rtaPlotPosition(99), 1.0, 1e-12);
    // Converting a bin to a frequency and back must return the same bin. The value 12.5 shows that
    // fractional bins are kept and not rounded.
    for (double bin : {0.0, 12.5, 50.0, 99.0}) {
        EXPECT_NEAR(xr18().rtaBin(xr18().rtaHz(bin)), bin, 1e-9);
        EXPECT_NEAR(x32().rtaBin(x32().rtaHz(bin)), bin, 1e-9);
    }
}

TEST(StripTables, InsertSourceAndKeyLists)
{
    EXPECT_EQ(xr18().insertNames(Strip::ch(1)).size(), 9);
    EXPECT_EQ(xr18().insertNames(Strip::bus(1)).size(), 5);
    EXPECT_EQ(xr18().insertNames(Strip::lr()).first(), QStringLiteral("OFF"));
    EXPECT_EQ(x32().insertNames(Strip::ch(1)).size(), 23);
    EXPECT_EQ(x32().insertNames(Strip::bus(1)).size(), 23);
    EXPECT_EQ(xr18().insrcNames().size(), 19);
    EXPECT_EQ(x32().insrcNames().size(), 65);
    EXPECT_EQ(xr18().keySources().size(), 23);
    EXPECT_EQ(x32().keySources().size(), 65);

    const auto& xr12 = MixerProfile::xr12();
    const auto& xr16 = MixerProfile::xr16();
    struct Case {
        const MixerProfile& p;
        int64_t index;
        bool insrc;
        bool key;
    };
    // The name lists belong to the family, but which entries can be used depends on the model.
    // Input sources are 0-based, so the 12 inputs of XR12 end at index 11, while its key sources
    // reach 12 and stop before 13. XR18 can use every entry of its lists: 19 input sources, 0 to
    // 18, and 23 key sources, 0 to 22. On X32 both lists end at 64.
    const Case cases[] = {
        {xr12, 11, true, true},  {xr12, 12, false, true}, {xr12, 13, false, false},
        {xr16, 16, false, true}, {xr18(), 16, true, true}, {xr18(), 17, true, true},
        {xr18(), 18, true, true}, {xr18(), 19, false, true}, {xr18(), 22, false, true},
        {xr18(), 23, false, false}, {xr18(), -1, false, false}, {xr18(), 0, true, true},
        {x32(), 64, true, true}, {x32(), 65, false, false}, {x32(), -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p.model.toStdString() + " " + std::to_string(c.index));
        EXPECT_EQ(c.p.insrcUsable(c.index), c.insrc);
        EXPECT_EQ(c.p.keySourceUsable(c.index), c.key);
    }
    for (const auto& p : MixerProfile::xairModels())
        EXPECT_TRUE(p.keySourceUsable(0)) << p.model.toStdString();
}

TEST(StripTables, Headamps)
{
    const auto range = [](int from, int to) {
        std::vector<int> out;
        for (int n = from; n <= to; ++n)
            out.push_back(n);
        return out;
    };
    // The first list is taken by value, so it can be extended and returned without changing the
    // caller's list.
    const auto concat = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // X Air models with fewer preamps have a gap in their headamp numbers: XR16 has 1 to 8 and
    // then 17 to 24, the second run being its 8 line inputs. X32CORE has no local preamps in its
    // profile but still lists all 128.
    EXPECT_EQ(xr18().headamps(), range(1, 18));
    EXPECT_EQ(MixerProfile::xr16().headamps(), concat(range(1, 8), range(17, 24)));
    EXPECT_EQ(MixerProfile::xr12().headamps(), concat(range(1, 4), range(17, 24)));
    EXPECT_EQ(MixerProfile::x32core().headamps(), range(1, 128));
    EXPECT_TRUE(MixerProfile::x32core().hasPhantom(1));
    EXPECT_TRUE(x32().hasPhantom(128));
    EXPECT_FALSE(x32().hasPhantom(129));
    // On X Air phantom power ends with the mic preamps, so XR18 refuses 17 even though that
    // headamp exists. X32 accepts all 128.
    EXPECT_TRUE(xr18().hasPhantom(16));
    EXPECT_FALSE(xr18().hasPhantom(17));
    EXPECT_FALSE(MixerProfile::xr12().hasPhantom(5));

    const auto& xr16 = MixerProfile::xr16();
    // The source index is 0-based and jumps over the gap on XR16: 7 gives headamp 8, 8 gives 17
    // and 9 gives 18. XR18 stops after 16 headamps here, although its list has 18. An absent index
    // passes through as absent, and X32 gives nothing because it uses the lookup checked further
    // down.
    EXPECT_EQ(xr16.headampForInsrc(9), 18);
    EXPECT_EQ(xr16.headampForInsrc(7), 8);
    EXPECT_EQ(xr16.headampForInsrc(8), 17);
    EXPECT_EQ(xr16.headampForInsrc(16), std::nullopt);
    EXPECT_EQ(xr18().headampForInsrc(0), 1);
    EXPECT_EQ(xr18().headampForInsrc(15), 16);
    EXPECT_EQ(xr18().headampForInsrc(16), std::nullopt);
    EXPECT_EQ(xr18().headampForInsrc(-1), std::nullopt);
    EXPECT_EQ(xr18().headampForInsrc(std::nullopt), std::nullopt);
    EXPECT_EQ(MixerProfile::xr12().headampForInsrc(12), std::nullopt);
    EXPECT_EQ(x32().headampForInsrc(0), std::nullopt);

    // This lookup is the X32 counterpart: index 0 to 127 gives headamp 1 to 128, anything outside
    // that gives nothing, and X Air gives nothing even for 0.
    EXPECT_EQ(x32().headampForHaIndex(0), 1);
    EXPECT_EQ(x32().headampForHaIndex(127), 128);
    EXPECT_EQ(x32().headampForHaIndex(128), std::nullopt);
    EXPECT_EQ(x32().headampForHaIndex(-1), std::nullopt);
    EXPECT_EQ(x32().headampForHaIndex(std::nullopt), std::nullopt);
    EXPECT_EQ(xr18().headampForHaIndex(0), std::nullopt);

    // Closes the numbering gap so users see consecutive inputs. Headamp 17 on XR16 becomes 17 - 16
    // + 8 = 9, and the XR12 label case turns 20 into 20 - 16 + 4 = 8. X32 numbers stay as they
    // are.
    EXPECT_EQ(xr16.inputNumber(17), 9);
    EXPECT_EQ(xr16.inputNumber(8), 8);
    EXPECT_EQ(x32().inputNumber(40), 40);

    struct Label {
        const MixerProfile& p;
        int64_t h;
        const char* text;
    };
    // X32 numbers split at 32 and 80: headamp 40 is 40 - 32 = 8 on AES50 A, and 81 is 81 - 80 = 1
    // on AES50 B. Numbers outside 1 to 128 get a placeholder label.
    const Label labels[] = {
        {x32(), 1, "Local 1"},     {x32(), 32, "Local 32"},    {x32(), 40, "AES50 A 8"},
        {x32(), 80, "AES50 A 48"}, {x32(), 81, "AES50 B 1"},   {x32(), 128, "AES50 B 48"},
        {x32(), 0, "HA ?"},        {x32(), 129, "HA ?"},       {MixerProfile::xr12(), 20, "IN 8"},
        {xr18(), 3, "IN 3"},       {xr18(), 17, "IN 17"},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.text);
        EXPECT_EQ(l.p.headampLabel(l.h), QString::fromLatin1(l.text));
    }
    // A hostile headamp number must not overflow the input numbering.
    EXPECT_EQ(MixerProfile::x32core().inputNumber(std::numeric_limits<int64_t>::max()),
              std::numeric_limits<int64_t>::max());

    // On XR18 headamp 17 tops out at 20, while 16 reaches 60. The limit belongs to the family as
    // well as the number, since 17 on X32 still reaches 60.
    EXPECT_EQ(xr18().headampRange(17), std::make_pair(-12.0, 20.0));
    EXPECT_EQ(xr18().headampRange(16), std::make_pair(-12.0, 60.0));
    EXPECT_EQ(x32().headampRange(17), std::make_pair(-12.0, 60.0));
}

// Output GEQs exist only on X Air, for LR and buses the model really has, so bus 7 is refused. The
// feedback targets are ordered: mains, then buses, then matrices on X32, 2 + 16 + 6 = 24. X Air
// lists LR and its 6 buses and leaves out the FX sends.
TEST(StripTables, OutputGEQAndFeedbackTargets)
{
    EXPECT_TRUE(xr18().hasOutputGEQ(Strip::bus(6)));
    EXPECT_TRUE(xr18().hasOutputGEQ(Strip::lr()));
    EXPECT_FALSE(xr18().hasOutputGEQ(Strip::bus(7)));
    EXPECT_FALSE(xr18().hasOutputGEQ(Strip::fxsend(1)));
    EXPECT_FALSE(x32().hasOutputGEQ(Strip::bus(1)));
    EXPECT_FALSE(x32().hasOutputGEQ(Strip::lr()));

    std::vector<Strip> x32Targets{Strip::lr(), Strip::mono()};
    for (int n = 1; n <= 16; ++n)
        x32Targets.push_back(Strip::bus(n));
    for (int n = 1; n <= 6; ++n)
        x32Targets.push_back(Strip::mtx(n));
    EXPECT_EQ(x32().feedbackTargets(), x32Targets);
    EXPECT_EQ(x32().feedbackTargets().size(), 24u);
    EXPECT_EQ(xr18().feedbackTargets(), (std::vector<Strip>{Strip::lr(), Strip::bus(1), Strip::bus(2), Strip::bus(3),
                                                            Strip::bus(4), Strip::bus(5), Strip::bus(6)}));
}

TEST(StripTables, FxTypeListsAndCatalogueIndex)
{
    EXPECT_EQ(xr18().fxTypeNames(5).size(), 61);
    EXPECT_EQ(x32().fxTypeNames(4).size(), 61);
    EXPECT_EQ(x32().fxTypeNames(5).size(), 34);

    struct Case {
        const MixerProfile& p;
        int64_t slot;
        int64_t value;
        std::optional<int> index;
    };
    // X32 slots 5 to 8 store a position in the shorter list of 34 types, which has to be
    // translated to the index in the full list of 61. Slots 1 to 4 and all X Air slots use the
    // full list directly, so value and index are equal there. The first value past the list, such
    // as 34 in slot 5 or 61 in slot 4, gives nothing.
    const Case cases[] = {
        {x32(), 5, 30, 15},          // PHAS
        {x32(), 5, 0, 27},           // GEQ2
        {x32(), 5, 12, 41},          // FAC
        {x32(), 8, 33, 20},          // SUB
        {x32(), 5, 34, std::nullopt},
        {x32(), 5, -1, std::nullopt},
        {x32(), 1, 60, 60},
        {x32(), 4, 61, std::nullopt},
        {xr18(), 5, 0, 0},           // HALL: X Air slots all use list A
        {xr18(), 1, 60, 60},
        {xr18(), 1, -1, std::nullopt},
        {xr18(), 1, std::numeric_limits<int64_t>::max(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p.model.toStdString() + " slot " + std::to_string(c.slot) + " value "
                     + std::to_string(c.value));
        EXPECT_EQ(c.p.fxTableIndex(c.slot, c.value), c.index);
    }
    // Every list B entry maps onto the same code in list A.
    const QStringList a = x32().fxTypeNames(1);
    const QStringList b = x32().fxTypeNames(5);
    // Holds one full-list index for each short-list entry, so the two must grow together. Entries
    // 0 to 11 are shifted by 27 and entries 12 to 29 by 29, which skips 39 and 40; the last four
    // are 15, 17, 19 and 20. No single offset could replace the table.
    const int expected[] = {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 41, 42, 43, 44, 45,
                            46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 15, 17, 19, 20};
    for (int v = 0; v < b.size(); ++v) {
        EXPECT_EQ(x32().fxTableIndex(5, v), expected[v]) << v;
        EXPECT_EQ(a.at(expected[v]), b.at(v));
    }
}

TEST(StripTables, FxTypeFollowsTheCatalogue)
{
    const auto& catalogue = FXTable::all();
    EXPECT_EQ(xr18().fxType(1, -1), std::nullopt);
    // Index 15 is the highest one used here, reached from slot 5 value 30, so the catalogue needs
    // at least 16 entries for the direct comparison. With a shorter catalogue the lookup must give
    // nothing instead of reading past its end.
    if (catalogue.size() > 15) {
        EXPECT_EQ(x32().fxType(5, 30), catalogue[15]);
        EXPECT_EQ(xr18().fxType(1, 0), catalogue[0]);
    } else {
        EXPECT_EQ(x32().fxType(5, 30), std::nullopt);
    }
}
