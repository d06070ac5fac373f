/*
 * Pins the addresses, labels, index numbers and feature flags that Strip and SendTarget produce
 * for each kind of strip. The address tests build tables of name, actual and expected value and
 * hand them to expectAddresses, where std::nullopt stands for a strip that has no such address.
 * Later tests check the index numbers at the int64_t limits, the labels with the meter index and
 * flags, and finally equality and hashing. The tests share no state, so each can run alone or in
 * any order.
 */
#include "console/Strip.h"

#include <gtest/gtest.h>

#include <QHash>

#include <limits>
#include <optional>
#include <unordered_set>

namespace {

using Opt = std::optional<QString>;

// The row holds a finished value, not a call: each `actual` is computed while the table is being
// built, before the first comparison runs.
struct AddressCase {
    const char* what;
    Opt actual;
    Opt expected;
};

void expectAddresses(std::initializer_list<AddressCase> cases)
{
    for (const auto& c : cases) {
        // Every row is compared on the same source line below, so without the trace a failure
        // would not say which row it came from.
        SCOPED_TRACE(c.what);
        // EXPECT lets the remaining rows run after a mismatch. Comparing optionals also keeps "no
        // address" apart from an empty string, since std::nullopt equals only an empty optional.
        EXPECT_EQ(c.actual, c.expected);
    }
}

// Returns the optional rather than a plain QString, so expected addresses and std::nullopt can
// stand in the same column.
Opt a(const char* text) { return QString::fromUtf8(text); }

} // namespace

TEST(Strip, BaseAddressesPadOnlyChannelAuxInputAndMatrixNumbers)
{
    // Two digits are a minimum width, not a fixed one: channel 7 becomes 07, 12 stays 12 and 100
    // keeps three digits. Bus, FX, and DCA numbers go in bare, as in /bus/5. The strips without a
    // number have fixed paths, and aux sits beside the FX returns under /rtn.
    expectAddresses({
        {"ch 7", Strip::ch(7).base(), a("/ch/07")},
        {"ch 12", Strip::ch(12).base(), a("/ch/12")},
        {"ch 100", Strip::ch(100).base(), a("/ch/100")},
        {"fxrtn 1", Strip::fxrtn(1).base(), a("/rtn/1")},
        {"bus 5", Strip::bus(5).base(), a("/bus/5")},
        {"bus 12", Strip::bus(12).base(), a("/bus/12")},
        {"fxsend 2", Strip::fxsend(2).base(), a("/fxsend/2")},
        {"dca 3", Strip::dca(3).base(), a("/dca/3")},
        {"mtx 3", Strip::mtx(3).base(), a("/mtx/03")},
        {"auxin 8", Strip::auxin(8).base(), a("/auxin/08")},
        {"aux", Strip::aux().base(), a("/rtn/aux")},
        {"lr", Strip::lr().base(), a("/lr")},
        {"mono", Strip::mono().base(), a("/main/m")},
    });
}

TEST(Strip, PerStripAddresses)
{
    // A DCA has its on and fader directly below the base (/dca/2/on), while the main strips go
    // through mix (/lr/mix/on). Pan is absent for mono, FX send, DCA and matrix, and the group
    // addresses are absent for LR, mono, matrix and DCA.
    expectAddresses({
        {"ch name", Strip::ch(1).name(), a("/ch/01/config/name")},
        {"bus color", Strip::bus(2).color(), a("/bus/2/config/color")},
        {"dca on", Strip::dca(2).on(), a("/dca/2/on")},
        {"dca fader", Strip::dca(2).fader(), a("/dca/2/fader")},
        {"lr on", Strip::lr().on(), a("/lr/mix/on")},
        {"mono fader", Strip::mono().fader(), a("/main/m/mix/fader")},
        {"lr pan", Strip::lr().pan(), a("/lr/mix/pan")},
        {"auxin pan", Strip::auxin(1).pan(), a("/auxin/01/mix/pan")},
        {"mono pan", Strip::mono().pan(), std::nullopt},
        {"fxsend pan", Strip::fxsend(1).pan(), std::nullopt},
        {"dca pan", Strip::dca(1).pan(), std::nullopt},
        {"mtx pan", Strip::mtx(1).pan(), std::nullopt},
        {"aux mute group", Strip::aux().muteGroup(), a("/rtn/aux/grp/mute")},
        {"fxsend dca group", Strip::fxsend(1).dcaGroup(), a("/fxsend/1/grp/dca")},
        {"lr mute group", Strip::lr().muteGroup(), std::nullopt},
        {"mono dca group", Strip::mono().dcaGroup(), std::nullopt},
        {"mtx mute group", Strip::mtx(2).muteGroup(), std::nullopt},
        {"dca mute group", Strip::dca(1).muteGroup(), std::nullopt},
    });
}

TEST(Strip, SoloSwitchUsesXAirNumbering)
{
    // The solo switches form one list across the kinds. The pinned values fit a fixed offset per
    // kind: 17 + n for FX returns, 39 + n for buses (bus 6 is 45), 45 + n for FX sends (4 is 49)
    // and 50 + n for DCAs (4 is 54), with aux at 17 and LR at 50 in between.
    expectAddresses({
        {"aux", Strip::aux().solo(), a("/-stat/solosw/17")},
        {"lr", Strip::lr().solo(), a("/-stat/solosw/50")},
        {"dca 4", Strip::dca(4).solo(), a("/-stat/solosw/54")},
        {"ch 3", Strip::ch(3).solo(), a("/-stat/solosw/03")},
        {"fxrtn 1", Strip::fxrtn(1).solo(), a("/-stat/solosw/18")},
        {"bus 6", Strip::bus(6).solo(), a("/-stat/solosw/45")},
        {"fxsend 4", Strip::fxsend(4).solo(), a("/-stat/solosw/49")},
        {"mono", Strip::mono().solo(), std::nullopt},
        {"auxin", Strip::auxin(1).solo(), std::nullopt},
        {"mtx", Strip::mtx(1).solo(), std::nullopt},
    });
}

TEST(Strip, SendAddresses)
{
    using T = SendTarget;
    // Bus and FX sends share one run of two-digit slots: bus n uses slot n and FX n uses 6 + n, so
    // FX 1 is 07 and FX 4 is 10. Pan exists for odd buses such as 1 and 3 but not 4, and bus -1
    // shows that being odd is not enough, the number must also be in range. Main has no slot, and
    // returns and aux inputs reach buses but not FX.
    expectAddresses({
        {"ch 1 → fx 1", Strip::ch(1).send(T::fx(1)), a("/ch/01/mix/07/level")},
        {"ch 1 → fx 4", Strip::ch(1).send(T::fx(4)), a("/ch/01/mix/10/level")},
        {"ch 1 → bus 3", Strip::ch(1).send(T::bus(3)), a("/ch/01/mix/03/level")},
        {"fxrtn → fx", Strip::fxrtn(2).send(T::fx(1)), std::nullopt},
        {"fxrtn → bus", Strip::fxrtn(2).send(T::bus(1)), a("/rtn/2/mix/01/level")},
        {"auxin → bus", Strip::auxin(3).send(T::bus(12)), a("/auxin/03/mix/12/level")},
        {"auxin → fx", Strip::auxin(3).send(T::fx(1)), std::nullopt},
        {"aux → bus 6", Strip::aux().send(T::bus(6)), a("/rtn/aux/mix/06/level")},
        {"ch → main", Strip::ch(1).send(T::main()), std::nullopt},
        {"aux → main", Strip::aux().send(T::main()), std::nullopt},
        {"bus → bus", Strip::bus(1).send(T::bus(2)), std::nullopt},
        {"lr → bus", Strip::lr().send(T::bus(1)), std::nullopt},
        {"dca → fx", Strip::dca(1).send(T::fx(1)), std::nullopt},
        {"sendPan bus 3", Strip::ch(1).sendPan(T::bus(3)), a("/ch/01/mix/03/pan")},
        {"sendPan bus 1", Strip::ch(1).sendPan(T::bus(1)), a("/ch/01/mix/01/pan")},
        {"sendPan bus 4", Strip::ch(1).sendPan(T::bus(4)), std::nullopt},
        {"sendPan bus -1", Strip::ch(1).sendPan(T::bus(-1)), std::nullopt},
        {"sendPan fx", Strip::ch(1).sendPan(T::fx(1)), std::nullopt},
        {"sendPan from bus", Strip::bus(1).sendPan(T::bus(1)), std::nullopt},
        {"sendGrpOn fx", Strip::ch(1).sendGrpOn(T::fx(1)), std::nullopt},
        {"sendGrpOn aux", Strip::aux().sendGrpOn(T::bus(3)), a("/rtn/aux/mix/03/grpon")},
        {"sendTap fx 2", Strip::ch(1).sendTap(T::fx(2)), a("/ch/01/mix/08/tap")},
        {"sendTap main", Strip::ch(1).sendTap(T::main()), std::nullopt},
        {"sendTap fxrtn fx", Strip::fxrtn(1).sendTap(T::fx(1)), std::nullopt},
    });
}

TEST(Strip, HugeNumbersGiveNoIndexInsteadOfOverflowing)
{
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    // An FX slot is the number plus 6, which would pass the int64_t maximum here. Signed overflow
    // is undefined behaviour in C++, so the result has to be no address instead of a wrapped one.
    EXPECT_EQ(Strip::ch(1).send(SendTarget::fx(max)), std::nullopt);
    EXPECT_EQ(Strip::bus(max).meter(), std::nullopt);
    // The meter index of a return grows by two per number (FX 1 is 18, FX 4 is 24), so the
    // multiplication can overflow as well as the addition.
    EXPECT_EQ(Strip::fxrtn(max).meter(), std::nullopt);
    EXPECT_EQ(Strip::dca(max).solo(), std::nullopt);
    // A channel's meter index is one less than its number (channel 9 is 8), so the danger lies at
    // the minimum, where subtracting 1 would overflow.
    EXPECT_EQ(Strip::ch(min).meter(), std::nullopt);
    // base() just prints the number, so extreme and negative values still give text. -3 already
    // fills the two characters and gets no zero.
    EXPECT_EQ(Strip::ch(max).base(), QStringLiteral("/ch/9223372036854775807"));
    EXPECT_EQ(Strip::ch(-3).base(), QStringLiteral("/ch/-3"));
}

TEST(Strip, LabelsAndIndexTable)
{
    struct Case {
        Strip strip;
        const char* label;
        // Empty for the kinds that have no meter index here: DCA, aux input, matrix and mono.
        std::optional<int64_t> meter;
        int eqBands;
        bool stereo;
        bool dynamics;
        bool gate;
    };
    // Stereo sources take two meter places each: aux starts at 16, FX return 1 at 18 and return 4
    // at 24. Return 5 still yields 26, so meter() does not stop at four returns. Bus 6 is 31, the
    // FX sends follow from 32 to 35, and LR is 36.
    const Case cases[] = {
        {Strip::ch(9), "09", 8, 4, false, true, true},
        {Strip::fxrtn(1), "FX 1", 18, 4, true, false, false},
        {Strip::fxrtn(4), "FX 4", 24, 4, true, false, false},
        {Strip::fxrtn(5), "FX 5", 26, 4, true, false, false},
        {Strip::bus(6), "Bus 6", 31, 6, false, true, false},
        {Strip::fxsend(1), "FX 1", 32, 0, false, false, false},
        {Strip::fxsend(4), "FX 4", 35, 0, false, false, false},
        {Strip::dca(1), "DCA 1", std::nullopt, 0, false, false, false},
        {Strip::auxin(2), "Aux 2", std::nullopt, 4, false, false, false},
        {Strip::mtx(3), "Mtx 3", std::nullopt, 6, false, true, false},
        {Strip::aux(), "Aux", 16, 4, true, false, false},
        {Strip::lr(), "LR", 36, 6, true, true, false},
        {Strip::mono(), "M/C", std::nullopt, 6, false, true, false},
    };
    for (const auto& c : cases) {
        // The short label does not identify a strip: an FX return and an FX send with the same
        // number both read "FX 1". The meter and stereo values tell such rows apart.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.strip.label(), QString::fromUtf8(c.label));
        EXPECT_EQ(c.strip.meter(), c.meter);
        EXPECT_EQ(c.strip.eqBands(), c.eqBands);
        EXPECT_EQ(c.strip.stereo(), c.stereo);
        EXPECT_EQ(c.strip.hasDynamics(), c.dynamics);
        EXPECT_EQ(c.strip.hasGate(), c.gate);
    }
}

TEST(Strip, LongLabelsAndKindKeys)
{
    struct Case {
        Strip strip;
        const char* longLabel;
        const char* kind;
    };
    // The long label adds the words that separate a return from a send, and pads channel numbers
    // to two digits as the address does. LR and mono have no longer form, so they read the same as
    // their short labels.
    const Case cases[] = {
        {Strip::ch(1), "CH 01", "ch"},
        {Strip::ch(7), "CH 07", "ch"},
        {Strip::ch(32), "CH 32", "ch"},
        {Strip::fxrtn(2), "FX 2 Return", "fxrtn"},
        {Strip::bus(12), "Bus 12", "bus"},
        {Strip::fxsend(1), "FX 1 Send", "fxsend"},
        {Strip::dca(8), "DCA 8", "dca"},
        {Strip::auxin(3), "Aux In 3", "auxin"},
        {Strip::mtx(6), "Mtx 6", "mtx"},
        {Strip::aux(), "Aux/USB", "aux"},
        {Strip::lr(), "LR", "lr"},
        {Strip::mono(), "M/C", "mono"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longLabel);
        EXPECT_EQ(c.strip.longLabel(), QString::fromUtf8(c.longLabel));
        EXPECT_EQ(c.strip.kindKey(), QString::fromUtf8(c.kind));
    }
    // Strips of one kind share the key whatever their number; an FX return
    // and an FX send never do.
    EXPECT_EQ(Strip::bus(1).kindKey(), Strip::bus(16).kindKey());
    EXPECT_NE(Strip::fxrtn(1).kindKey(), Strip::fxsend(1).kindKey());
}

TEST(Strip, EqualityAndHashingFollowCaseAndNumber)
{
    EXPECT_EQ(Strip::bus(3), Strip::bus(3));
    // The same number in two kinds must differ, while aux, LR and mono have no number to choose
    // and depend on the kind alone.
    EXPECT_NE(Strip::bus(3), Strip::fxsend(3));
    EXPECT_NE(Strip::aux(), Strip::lr());
    EXPECT_NE(Strip::lr(), Strip::mono());
    EXPECT_NE(Strip::aux(), Strip::mono());

    // Six entries with bus 3 given twice leave five. Equal strips must also hash equally, or the
    // duplicate could land in another bucket and be kept.
    std::unordered_set<Strip> set{Strip::bus(3), Strip::bus(3), Strip::fxsend(3), Strip::aux(),
                                  Strip::lr(), Strip::mono()};
    EXPECT_EQ(set.size(), 5u);
    QHash<Strip, int> hash;
    hash[Strip::ch(1)] = 1;
    // Writing to an equal key replaces the value, so channel 1 ends with 2 and the table holds two
    // entries, not three.
    hash[Strip::ch(1)] = 2;
    hash[Strip::auxin(1)] = 3;
    EXPECT_EQ(hash.size(), 2);
    EXPECT_EQ(hash.value(Strip::ch(1)), 2);
}

TEST(SendTarget, LabelsStripsAndEquality)
{
    EXPECT_EQ(SendTarget::bus(2).label(), QStringLiteral("Bus 2"));
    EXPECT_EQ(SendTarget::fx(3).label(), QStringLiteral("FX 3"));
    EXPECT_EQ(SendTarget::main().label(), QStringLiteral("Main LR"));
    // An FX target leads to the send strip, not the return, although both carry the label "FX 3".
    // Main leads to LR.
    EXPECT_EQ(SendTarget::fx(3).strip(), Strip::fxsend(3));
    EXPECT_EQ(SendTarget::bus(4).strip(), Strip::bus(4));
    EXPECT_EQ(SendTarget::main().strip(), Strip::lr());
    EXPECT_NE(SendTarget::bus(1), SendTarget::fx(1));
    // Bus 1 is given twice and FX 1 shares its number, so four entries leave three.
    std::unordered_set<SendTarget> set{SendTarget::bus(1), SendTarget::bus(1), SendTarget::fx(1),
                                       SendTarget::main()};
    EXPECT_EQ(set.size(), 3u);
}
