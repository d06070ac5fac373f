/*
 * Pins down the built-in mixer profiles by comparing literal expectations with what each profile
 * reports. A profile is a set of counts and flags for one model, and its strip lists, link pairs
 * and membership checks follow from those values. The tests start from the shared built-in
 * profiles and copy one before changing a field, so no test depends on another having run. XR12,
 * XR18 and X32 recur because they differ in channel count, FX returns, sends and mains. Extreme
 * 64-bit numbers check that arithmetic on strip numbers and counts stays bounded.
 */
#include "console/MixerProfile.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

namespace {

// Both ends are inclusive, so from 1 to 16 gives 16 strips, and a range with from above to gives
// an empty list. The factory is passed as a plain function pointer, which lets one helper build
// runs of any numbered strip kind.
std::vector<Strip> numbered(Strip (*make)(int64_t), int from, int to)
{
    std::vector<Strip> out;
    for (int n = from; n <= to; ++n)
        out.push_back(make(n));
    return out;
}

// Keeps the parts in argument order. The vector comparisons that use it therefore check the order
// of a strip list as well as its contents.
std::vector<Strip> join(std::initializer_list<std::vector<Strip>> parts)
{
    std::vector<Strip> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

// Parsing accepts only the exact spelling: no case folding, no trimming, and a null string gives
// no family. This is stricter than model detection, which ignores case and surrounding spaces.
TEST(MixerFamily, RawValuesAreExactAndCaseSensitive)
{
    EXPECT_EQ(mixerFamilyRawValue(MixerFamily::xair), QStringLiteral("xair"));
    EXPECT_EQ(mixerFamilyRawValue(MixerFamily::x32), QStringLiteral("x32"));
    EXPECT_EQ(mixerFamilyFromRaw(QStringLiteral("xair")), MixerFamily::xair);
    EXPECT_EQ(mixerFamilyFromRaw(QStringLiteral("x32")), MixerFamily::x32);
    EXPECT_EQ(mixerFamilyFromRaw(QStringLiteral("X32")), std::nullopt);
    EXPECT_EQ(mixerFamilyFromRaw(QStringLiteral(" xair")), std::nullopt);
    EXPECT_EQ(mixerFamilyFromRaw(QString()), std::nullopt);
}

TEST(MixerProfile, BuiltInTable)
{
    // Rows are filled by position, so the member order here must match the column order below.
    // Neighbouring ints convert to each other silently, and a swapped pair would show up only as a
    // failed comparison.
    struct Row {
        const MixerProfile& p;
        MixerFamily family;
        const char* model;
        uint16_t port;
        int ch, mic, line;
        bool auxIn;
        int fxRtn, buses, fxSends, dcas, mute, fxSlots, auxOuts, usb;
        bool ultranet;
        int auxInputs, matrices;
        bool mono;
    };
    const auto X = MixerFamily::xair;
    const auto T = MixerFamily::x32;
    // The row order is itself an expectation: it must match the order of the full profile list,
    // with the X Air models first and the X32 family after them. A new model needs its row at the
    // same position as in that list.
    const Row rows[] = {
        {MixerProfile::xr18(), X, "XR18", 10024, 16, 16, 0, true, 4, 6, 4, 4, 4, 4, 6, 18, true, 0, 0, false},
        {MixerProfile::mr18(), X, "MR18", 10024, 16, 16, 0, true, 4, 6, 4, 4, 4, 4, 6, 18, true, 0, 0, false},
        {MixerProfile::x18(), X, "X18", 10024, 16, 16, 0, true, 4, 6, 4, 4, 4, 4, 6, 18, true, 0, 0, false},
        {MixerProfile::xr16(), X, "XR16", 10024, 16, 8, 8, false, 4, 6, 4, 4, 4, 4, 4, 0, false, 0, 0, false},
        {MixerProfile::xr12(), X, "XR12", 10024, 12, 4, 8, false, 4, 6, 4, 4, 4, 4, 2, 0, false, 0, 0, false},
        {MixerProfile::mr12(), X, "MR12", 10024, 12, 4, 8, false, 4, 6, 4, 4, 4, 4, 2, 0, false, 0, 0, false},
        {MixerProfile::x32(), T, "X32", 10023, 32, 32, 0, true, 8, 16, 0, 8, 6, 8, 6, 0, true, 8, 6, true},
        {MixerProfile::x32c(), T, "X32C", 10023, 32, 16, 0, true, 8, 16, 0, 8, 6, 8, 6, 0, true, 8, 6, true},
        {MixerProfile::x32p(), T, "X32P", 10023, 32, 16, 0, true, 8, 16, 0, 8, 6, 8, 6, 0, true, 8, 6, true},
        {MixerProfile::x32rack(), T, "X32RACK", 10023, 32, 16, 0, true, 8, 16, 0, 8, 6, 8, 6, 0, true, 8, 6, true},
        {MixerProfile::x32core(), T, "X32CORE", 10023, 32, 0, 0, true, 8, 16, 0, 8, 6, 8, 6, 0, true, 8, 6, true},
        {MixerProfile::m32(), T, "M32", 10023, 32, 32, 0, true, 8, 16, 0, 8, 6, 8, 6, 0, true, 8, 6, true},
        {MixerProfile::m32r(), T, "M32R", 10023, 32, 16, 0, true, 8, 16, 0, 8, 6, 8, 6, 0, true, 8, 6, true},
        {MixerProfile::m32c(), T, "M32C", 10023, 32, 0, 0, true, 8, 16, 0, 8, 6, 8, 6, 0, true, 8, 6, true},
    };
    // This must stop the test on a mismatch, because the loop uses the row index on the profile
    // list as well.
    ASSERT_EQ(MixerProfile::all().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.model);
        // Goes through the full constructor, so argument order is tested along with the values. A
        // constructor that mixed up two counts would no longer equal the built-in profile.
        const MixerProfile expected(r.family, QString::fromLatin1(r.model), r.port, r.ch, r.mic, r.line,
                                    r.auxIn, r.fxRtn, r.buses, r.fxSends, r.dcas, r.mute, r.fxSlots,
                                    r.auxOuts, r.usb, r.ultranet, r.auxInputs, r.matrices, r.mono);
        EXPECT_EQ(r.p, expected);
        // Checks the position in the list, while the line before it checks the named accessor.
        EXPECT_EQ(MixerProfile::all()[i], expected);
        EXPECT_EQ(r.p.description(), QString::fromLatin1(r.model));
    }
    EXPECT_EQ(MixerProfile::xairModels().size(), 6u);
    EXPECT_EQ(MixerProfile::x32Models().size(), 8u);
    // A default-constructed profile equals XR18, which is also what detection returns when no
    // prefix matches.
    EXPECT_EQ(MixerProfile(), MixerProfile::xr18());
}

TEST(MixerProfile, EqualityAndHashCoverEveryField)
{
    EXPECT_NE(MixerProfile::x32(), MixerProfile::x32c()); // only micPreamps differ
    // Works on a copy, so the shared XR18 profile stays unchanged for the other tests.
    MixerProfile p = MixerProfile::xr18();
    p.hasMono = true;
    EXPECT_NE(p, MixerProfile::xr18());
    // The set starts with the 14 distinct profiles. Inserting XR18 again must be rejected as a
    // duplicate, which needs equal profiles to have equal hashes, so the size stays at 14.
    std::unordered_set<MixerProfile> set(MixerProfile::all().begin(), MixerProfile::all().end());
    set.insert(MixerProfile::xr18());
    EXPECT_EQ(set.size(), 14u);
}

// Detection trims spaces and tabs, ignores case and compares prefixes, so a longer name has to be
// tried before a shorter one that it starts with. X32CORE must match before X32C, and X32C before
// X32. X32 COMPACT gives plain X32, because a space follows the 2 and neither X32C nor X32CORE
// matches. XM32 contains M32 but does not start with it, so it falls back to XR18.
TEST(MixerProfile, DetectTakesTheFirstMatchingPrefix)
{
    struct Case {
        const char* text;
        const MixerProfile& expected;
    };
    const Case cases[] = {
        {"  xr18 ", MixerProfile::xr18()},
        {"\txr18\t", MixerProfile::xr18()},
        {"\u00A0XR18\u3000", MixerProfile::xr18()}, // Unicode space separators
        {"XR18-FW1.2", MixerProfile::xr18()},
        {"MR18", MixerProfile::mr18()},
        {"x18", MixerProfile::x18()},
        {"XR16", MixerProfile::xr16()},
        {"XR12", MixerProfile::xr12()},
        {"mr12", MixerProfile::mr12()},
        {"X32 COMPACT", MixerProfile::x32()},
        {"X32CORE", MixerProfile::x32core()},
        {"X32RACK", MixerProfile::x32rack()},
        {"X32C", MixerProfile::x32c()},
        {"X32P", MixerProfile::x32p()},
        {"X32", MixerProfile::x32()},
        {"m32r", MixerProfile::m32r()},
        {"M32C", MixerProfile::m32c()},
        {"M32", MixerProfile::m32()},
        {"XM32", MixerProfile::xr18()},
        {"", MixerProfile::xr18()},
        {"\nX32", MixerProfile::xr18()}, // line breaks are not trimmed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is decoded as UTF-8 because one case holds non-ASCII space characters, which a
        // Latin-1 decode would split into several wrong characters.
        EXPECT_EQ(MixerProfile::detect(QString::fromUtf8(c.text)), c.expected);
    }
}

// Strip numbers start at 1 and end at the model's own count, so on XR12 channel 12 exists while 0
// and 13 do not. Kinds that a model lacks are refused even for number 1.
TEST(MixerProfile, HasStrip)
{
    const auto& xr12 = MixerProfile::xr12();
    const auto& x32 = MixerProfile::x32();
    EXPECT_TRUE(xr12.has(Strip::ch(12)));
    EXPECT_FALSE(xr12.has(Strip::ch(13)));
    EXPECT_FALSE(xr12.has(Strip::ch(0)));
    EXPECT_FALSE(xr12.has(Strip::mono()));
    EXPECT_TRUE(xr12.has(Strip::aux()));
    EXPECT_TRUE(xr12.has(Strip::lr()));
    EXPECT_FALSE(xr12.has(Strip::auxin(1)));
    // The aux strip does not follow the auxIn column of the built-in table: X32 has that flag set
    // and no aux strip, while XR12 has it cleared and does have the strip.
    EXPECT_FALSE(x32.has(Strip::aux()));
    EXPECT_FALSE(x32.has(Strip::fxsend(1)));
    EXPECT_TRUE(x32.has(Strip::mono()));
    EXPECT_TRUE(x32.has(Strip::mtx(6)));
    EXPECT_FALSE(x32.has(Strip::mtx(7)));
    EXPECT_TRUE(x32.has(Strip::auxin(8)));
    EXPECT_FALSE(x32.has(Strip::dca(-1)));
    EXPECT_TRUE(x32.has(SendTarget::main()));
    EXPECT_TRUE(x32.has(SendTarget::bus(16)));
    EXPECT_FALSE(x32.has(SendTarget::fx(1)));
    EXPECT_TRUE(xr12.has(SendTarget::fx(4)));
    EXPECT_FALSE(xr12.has(SendTarget::bus(7)));
}

TEST(MixerProfile, StripLists)
{
    const auto& xr18 = MixerProfile::xr18();
    const auto& x32 = MixerProfile::x32();
    // XR18 gives 16 channels, 1 aux and 4 FX returns, 21 in all. X32 has no aux strip and puts its
    // 8 aux inputs between channels and returns: 32 + 8 + 8 = 48.
    EXPECT_EQ(xr18.inputs(), join({numbered(&Strip::ch, 1, 16), {Strip::aux()}, numbered(&Strip::fxrtn, 1, 4)}));
    EXPECT_EQ(xr18.inputs().size(), 21u);
    EXPECT_EQ(x32.inputs(), join({numbered(&Strip::ch, 1, 32), numbered(&Strip::auxin, 1, 8),
                                  numbered(&Strip::fxrtn, 1, 8)}));
    EXPECT_EQ(x32.inputs().size(), 48u);
    // Both families list buses first. X Air then adds its FX sends and X32 its matrices, giving 6
    // + 4 = 10 and 16 + 6 = 22 strips.
    EXPECT_EQ(xr18.busStrips(), join({numbered(&Strip::bus, 1, 6), numbered(&Strip::fxsend, 1, 4)}));
    EXPECT_EQ(x32.busStrips(), join({numbered(&Strip::bus, 1, 16), numbered(&Strip::mtx, 1, 6)}));

    // Held in a local so that both iterators for the tail come from the same vector. The last 10
    // entries are LR, mono and 8 DCAs, which follow the 48 inputs and 22 bus strips.
    const auto x32All = x32.allStrips();
    const std::vector<Strip> x32Tail(x32All.end() - 10, x32All.end());
    EXPECT_EQ(x32Tail, join({{Strip::lr(), Strip::mono()}, numbered(&Strip::dca, 1, 8)}));
    EXPECT_EQ(x32All.size(), 48u + 22u + 2u + 8u);
    const auto xrAll = xr18.allStrips();
    const std::vector<Strip> xrTail(xrAll.end() - 5, xrAll.end());
    EXPECT_EQ(xrTail, join({{Strip::lr()}, numbered(&Strip::dca, 1, 4)}));

    // Buses come before FX sends, and the main target is not part of the list. X32 has no FX
    // sends, so its 16 targets equal its bus count.
    const std::vector<SendTarget> xrSends{SendTarget::bus(1), SendTarget::bus(2), SendTarget::bus(3),
                                          SendTarget::bus(4), SendTarget::bus(5), SendTarget::bus(6),
                                          SendTarget::fx(1),  SendTarget::fx(2),  SendTarget::fx(3),
                                          SendTarget::fx(4)};
    EXPECT_EQ(xr18.sendTargets(), xrSends);
    EXPECT_EQ(x32.sendTargets().size(), 16u);
    EXPECT_EQ(x32.fxSlotNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(x32.muteGroupNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(xr18.dcaNumbers(), (std::vector<int>{1, 2, 3, 4}));
}

// The lists are worked out from the current field values, so editing a copy is enough to change
// them. A negative count behaves like zero. A single channel has no partner and gives no pair, and
// with 3 buses only 1-2 is formed and bus 3 stays unpaired.
TEST(MixerProfile, EmptyCountsGiveEmptyLists)
{
    MixerProfile p = MixerProfile::xr18();
    p.channels = 1;
    p.fxSlots = 0;
    p.dcas = -2;
    p.buses = 3;
    EXPECT_TRUE(p.chLinkPairs().isEmpty());
    EXPECT_TRUE(p.fxSlotNumbers().empty());
    EXPECT_TRUE(p.dcaStrips().empty());
    EXPECT_EQ(p.busLinkPairs(), QStringList{QStringLiteral("1-2")});
}

// Numbers run from 1 to the count, and zero or a negative count gives an empty list. The smallest
// 64-bit value is included because cutting it down to 32 bits would turn it into 0 and negating it
// would overflow.
TEST(MixerProfile, Nums)
{
    EXPECT_EQ(MixerProfile::nums(3), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(MixerProfile::nums(0).empty());
    EXPECT_TRUE(MixerProfile::nums(-5).empty());
    EXPECT_TRUE(MixerProfile::nums(std::numeric_limits<int64_t>::min()).empty());
    // A hostile count yields a bounded list instead of exhausting memory.
    EXPECT_LE(MixerProfile::nums(std::numeric_limits<int64_t>::max()).size(), 65536u);
}

TEST(MixerProfile, LinkPairs)
{
    const QStringList xr12 = MixerProfile::xr12().chLinkPairs();
    // Stops here on a wrong size, since reading the first or last entry of an empty list is not
    // allowed. Twelve channels form 6 pairs, each an odd number with the next even one.
    ASSERT_EQ(xr12.size(), 6);
    EXPECT_EQ(xr12.first(), QStringLiteral("1-2"));
    EXPECT_EQ(xr12.last(), QStringLiteral("11-12"));
    EXPECT_EQ(MixerProfile::xr18().chLinkPairs().size(), 8);
    EXPECT_EQ(MixerProfile::x32().busLinkPairs().size(), 8);
    EXPECT_EQ(MixerProfile::x32().busLinkPairs().last(), QStringLiteral("15-16"));
}

TEST(MixerProfile, LabelsAndStereo)
{
    const auto& x32 = MixerProfile::x32();
    const auto& xr18 = MixerProfile::xr18();
    // On X32 two consecutive returns are the left and right side of one effect. Return 3 is FX 2L
    // and return 8 is FX 4R, so the effect number is half the return number rounded up, and odd
    // numbers are left. X Air has one return for each effect, so return 3 there is simply FX 3.
    const char* const x32Returns[] = {"FX 1L", "FX 1R", "FX 2L", "FX 2R", "FX 3L", "FX 3R", "FX 4L", "FX 4R"};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(x32.label(Strip::fxrtn(n)), QString::fromLatin1(x32Returns[n - 1])) << n;
    EXPECT_EQ(xr18.label(Strip::fxrtn(3)), QStringLiteral("FX 3"));
    EXPECT_EQ(MixerProfile::xr16().label(Strip::aux()), QStringLiteral("USB"));
    EXPECT_EQ(xr18.label(Strip::aux()), QStringLiteral("Aux"));
    EXPECT_EQ(x32.label(Strip::bus(1)), QStringLiteral("Bus 1"));
    EXPECT_EQ(x32.label(Strip::ch(1)), QStringLiteral("01"));
    // The largest 64-bit number is odd, so it is a left side. Rounding up by adding 1 first would
    // overflow, so the half has to be taken before the 1 is added: 4611686018427387903 + 1.
    EXPECT_EQ(x32.label(Strip::fxrtn(std::numeric_limits<int64_t>::max())),
              QStringLiteral("FX 4611686018427387904L"));

    // FX returns are stereo on X Air but single sides on X32, in line with their L and R labels.
    // LR is stereo while mono and buses are not.
    EXPECT_TRUE(x32.isStereo(Strip::lr()));
    EXPECT_FALSE(x32.isStereo(Strip::fxrtn(1)));
    EXPECT_FALSE(x32.isStereo(Strip::mono()));
    EXPECT_TRUE(xr18.isStereo(Strip::fxrtn(1)));
    EXPECT_TRUE(xr18.isStereo(Strip::aux()));
    EXPECT_FALSE(xr18.isStereo(Strip::bus(1)));
}

// X32 limits automix to its first 8 channels, whereas XR12 offers it on all 12. Strips other than
// channels never have it in these cases. The scene count differs too, 100 on X32 against 64 on
// XR12.
TEST(MixerProfile, AutomixAndFamilyNumbers)
{
    const auto& x32 = MixerProfile::x32();
    const auto& xr12 = MixerProfile::xr12();
    EXPECT_EQ(x32.automixChannels(), 8);
    EXPECT_EQ(xr12.automixChannels(), 12);
    EXPECT_TRUE(x32.hasAutomix(Strip::ch(8)));
    EXPECT_FALSE(x32.hasAutomix(Strip::ch(9)));
    EXPECT_FALSE(x32.hasAutomix(Strip::bus(1)));
    EXPECT_TRUE(xr12.hasAutomix(Strip::ch(12)));
    EXPECT_EQ(x32.sceneCount(), 100);
    EXPECT_EQ(xr12.sceneCount(), 64);
    EXPECT_TRUE(MixerProfile::xr18().hasUSBReturn());
    EXPECT_FALSE(xr12.hasUSBReturn());

    struct Case {
        const char* address;
        bool x32;
        bool xr12;
    };
    // Only addresses with automix right after the channel number are restricted, so an EQ address
    // or /ch/01/mix/automix passes on both models. The channel is read as a signed decimal: +3
    // counts as 3, while -3, a lone plus sign and a number too big for 64 bits are refused.
    // Doubled slashes are ignored, but an extra piece after group is refused.
    const Case cases[] = {
        {"/ch/08/automix/group", true, true},
        {"/ch/09/automix/group", false, true},
        {"/ch/13/automix/group", false, false},
        {"/ch/00/automix/group", false, false},
        {"/ch/+3/automix/weight", true, true},
        {"/ch/-3/automix/weight", false, false},
        {"/ch/x/automix/weight", false, false},
        {"/ch/+/automix/weight", false, false},
        {"/ch/99999999999999999999/automix/weight", false, false},
        {"/ch/01/automix/group/x", false, false},
        {"/bus/01/automix/group", false, false},
        {"/ch/01/mix/automix", true, true},
        {"//ch//01/automix/group", true, true},
        {"/ch/05/eq/1/f", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(x32.supportsAutomixAddress(QString::fromLatin1(c.address)), c.x32);
        EXPECT_EQ(xr12.supportsAutomixAddress(QString::fromLatin1(c.address)), c.xr12);
    }
}

// Translation to the wire form and back must return the starting address on both families. On X
// Air each direction leaves this address unchanged, while X32 changes it on the way out and
// restores it on the way in.
TEST(MixerProfile, AddressDialectIsIdentityOnXAir)
{
    const QString address = QStringLiteral("/rtn/1/mix/fader");
    EXPECT_EQ(MixerProfile::xr18().wire(address), address);
    EXPECT_EQ(MixerProfile::xr18().app(address), address);
    // On X32 the address layer rewrites FX returns.
    EXPECT_NE(MixerProfile::x32().wire(address), address);
    EXPECT_EQ(MixerProfile::x32().app(MixerProfile::x32().wire(address)), address);
}
