/*
 * Checks how an effect preset becomes console writes, and what the loaders return for sound,
 * broken and absent files. The helpers build a small effect catalogue and one delay preset, which
 * most of the resolve tests copy and change in a single respect so that a refusal has one cause.
 * Parameter values travel as positions from 0 to 1, or as list indexes, and parameters are
 * numbered from 1 in catalogue order. The last tests run on the bundled presets and the default
 * catalogue instead of these helpers.
 */
#include "TestPaths.h"
#include "presets/DorBuiltinPresets.h"
#include "presets/DorFXPreset.h"

#include "xair/XR18Choices.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <limits>

namespace {

// The two ends of the range are optional members, so a test can take one away again after building
// the parameter.
FXParam lin(const char* n, double lo, double hi, const char* u = "")
{
    FXParam p;
    p.n = QString::fromUtf8(n);
    p.k = QStringLiteral("lin");
    p.lo = lo;
    p.hi = hi;
    p.u = QString::fromUtf8(u);
    return p;
}

// Built on lin() and then switched to the logarithmic kind, so equal ratios cover equal distances:
// on 20…20000 each decade is a third of the way.
FXParam logp(const char* n, double lo, double hi)
{
    FXParam p = lin(n, lo, hi, "Hz");
    p.k = QStringLiteral("log");
    return p;
}

// A list parameter gets no range and no unit; a choice's position in items is what goes to the
// console, counted from 0.
FXParam list(const char* n, QStringList items)
{
    FXParam p;
    p.n = QString::fromUtf8(n);
    p.k = QStringLiteral("list");
    p.items = std::move(items);
    return p;
}

// A catalogue shaped like the real one: every X Air code at its position,
// with parameters only where the tests need them.
std::vector<FXType> catalogue()
{
    std::vector<FXType> all;
    // The position in this vector is the effect type number that resolve() reports, so the order
    // of the codes must be kept.
    for (const QString& code : XR18::fxTypes())
        all.push_back(FXType{code, code, {}});
    // The references into the vector are taken only after the loop, because a later push_back
    // could reallocate and leave them dangling.
    FXType& hall = all[0];
    // The position here is the parameter number: "level" comes second and is therefore parameter
    // 2, while the room below has its level at parameter 1. The level test relies on that
    // difference.
    hall.params = {lin("pre delay", 0, 200, "ms"), lin("level", -60, 0, "dB")};
    FXType& dly = all[10];
    dly.params = {lin("time", 1, 3000, "ms"), list("mode", {"ST", "X", "M"}), logp("lo cut", 20, 20000),
                  lin("Output Gain", -12, 12, "dB")};
    FXType& room = all[3];
    room.params = {lin("Level", -12, 12, "dB"), lin("size", 0, 100)};
    return all;
}

// The preset gives no value for "time"; that parameter comes from beats and the tempo passed to
// resolve(). Tests that must not depend on the tempo reset beats.
DorFXPreset delayPreset()
{
    DorFXPreset p;
    p.id = QStringLiteral("d");
    p.algorithm = QStringLiteral("DLY");
    // 632.456 is about the square root of 20 × 20000, the geometric middle of the "lo cut" range,
    // so its logarithmic position is 0.5.
    p.values = {{QStringLiteral("mode"), DorPresetValue::text(QStringLiteral("X"))},
                {QStringLiteral("lo cut"), DorPresetValue::number(632.456)}};
    p.beats = 0.75;
    return p;
}

// Changes nothing but the slot count, so a refusal can be put down to the missing slot.
MixerProfile withSlots(int n)
{
    MixerProfile p = MixerProfile::xr18();
    p.fxSlots = n;
    return p;
}

} // namespace

// The delay has four parameters in the catalogue but only three are written: "Output Gain" has no
// value in the preset and is left alone. The result runs by parameter number, with the computed
// "time" first.
TEST(DorFXPreset, ResolveWritesTypeAndParametersInOrder)
{
    const auto r = delayPreset().resolve(MixerProfile::xr18(), 2, 120, catalogue());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->slot, 2);
    EXPECT_EQ(r->type, 10);
    EXPECT_EQ(r->algorithm, QStringLiteral("DLY"));
    ASSERT_EQ(r->parameters.size(), 3u);
    // time = 60000 / 120 × 0.75 = 375 ms on a 1…3000 ms range
    EXPECT_EQ(r->parameters[0].index, 1);
    EXPECT_EQ(r->parameters[0].name, QStringLiteral("time"));
    // The position on a linear range is (value - lo) / (hi - lo), here 374 / 2999, about 0.125.
    EXPECT_NEAR(r->parameters[0].value.floatValue(), (375.0 - 1) / 2999, 1e-6);
    EXPECT_EQ(r->parameters[0].addressSuffix(), QStringLiteral("/par/01"));
    // A list choice goes out as an integer: "X" is the second of ST, X, M, so its index is 1,
    // although the parameter's own number is 2.
    EXPECT_EQ(r->parameters[1].value, OSC::Arg::i(1));
    // log(632.456 / 20) / log(20000 / 20) is 1.5 decades out of 3, hence 0.5; the tolerance covers
    // the rounded input.
    EXPECT_NEAR(r->parameters[2].value.floatValue(), 0.5, 1e-5);
    EXPECT_EQ(r->parameters[2].index, 3);
}

// Each row changes one thing from a preset that resolves, and a refusal is all or nothing: one bad
// value yields no result at all, not a result without that value.
TEST(DorFXPreset, ResolveRefusals)
{
    const auto cat = catalogue();
    struct Case {
        const char* what;
        DorFXPreset preset;
        MixerProfile profile;
        int64_t slot;
        double bpm;
        bool resolves;
    };
    DorFXPreset noBeats = delayPreset();
    noBeats.beats.reset();
    DorFXPreset lower = delayPreset();
    // The algorithm code must match in case, unlike parameter names, where "TIME" finds "time" in
    // the next case.
    lower.algorithm = QStringLiteral("dly");
    DorFXPreset capitals = noBeats;
    // Replaces the whole value map, so "TIME" is the only parameter left and the result must hold
    // exactly one entry.
    capitals.values = {{QStringLiteral("TIME"), DorPresetValue::number(500)}};
    DorFXPreset setsLevel = noBeats;
    // 0 dB lies well inside -12…12, so this refusal comes from the parameter being a level and not
    // from its value.
    setsLevel.values[QStringLiteral("output gain")] = DorPresetValue::number(0);
    DorFXPreset unknown = noBeats;
    unknown.values[QStringLiteral("feedback")] = DorPresetValue::number(0);
    DorFXPreset outOfRange = noBeats;
    // Just past the upper end of 20000. The small tolerance of encode() does not stretch this far.
    outOfRange.values[QStringLiteral("lo cut")] = DorPresetValue::number(20001);
    DorFXPreset longDelay = delayPreset();
    longDelay.beats = 8; // 8 beats at 40 bpm: 12 s, beyond the delay's range
    DorFXPreset empty;
    empty.algorithm = QStringLiteral("HALL");

    // The tempo rows use noBeats because the limits of 40 and 240, both included, apply even when
    // no delay time is computed. NaN needs its own row, since each ordered comparison with it is
    // false and a test for "too low or too high" would miss it.
    const Case cases[] = {
        {"plain", delayPreset(), MixerProfile::xr18(), 1, 120, true},
        {"X32 slot 4", delayPreset(), MixerProfile::x32(), 4, 120, true},
        {"X32 slot 5 is insert-only", delayPreset(), MixerProfile::x32(), 5, 120, false},
        {"slot the console lacks", delayPreset(), withSlots(2), 3, 120, false},
        {"slot 0", delayPreset(), MixerProfile::xr18(), 0, 120, false},
        {"bpm 40", noBeats, MixerProfile::xr18(), 1, 40, true},
        {"bpm 240", noBeats, MixerProfile::xr18(), 1, 240, true},
        {"bpm 39.9 even without beats", noBeats, MixerProfile::xr18(), 1, 39.9, false},
        {"bpm 240.1", noBeats, MixerProfile::xr18(), 1, 240.1, false},
        {"bpm NaN", noBeats, MixerProfile::xr18(), 1, std::numeric_limits<double>::quiet_NaN(), false},
        {"algorithm in other case", lower, MixerProfile::xr18(), 1, 120, false},
        {"TIME matches time", capitals, MixerProfile::xr18(), 1, 120, true},
        {"sets a level", setsLevel, MixerProfile::xr18(), 1, 120, false},
        {"unknown parameter", unknown, MixerProfile::xr18(), 1, 120, false},
        {"value out of range", outOfRange, MixerProfile::xr18(), 1, 120, false},
        {"delay too long", longDelay, MixerProfile::xr18(), 1, 40, false},
        {"no values", empty, MixerProfile::xr18(), 1, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.preset.resolve(c.profile, c.slot, c.bpm, cat).has_value(), c.resolves);
    }
    // The result carries the catalogue's spelling of the name, not the capitals used by the
    // preset.
    const auto r = capitals.resolve(MixerProfile::xr18(), 1, 120, cat);
    ASSERT_TRUE(r && r->parameters.size() == 1);
    EXPECT_EQ(r->parameters[0].name, QStringLiteral("time"));
    // A preset without values is still worth writing: it selects the effect type and leaves the
    // parameters untouched.
    EXPECT_TRUE(empty.resolve(MixerProfile::xr18(), 1, 120, cat)->parameters.empty());
    // A catalogue without the type (or an empty one) resolves nothing.
    EXPECT_FALSE(delayPreset().resolve(MixerProfile::xr18(), 1, 120, {}).has_value());
}

// encode() turns one preset value into one console argument, or into none when the kind of value
// does not suit the parameter or the number does not fit its range.
TEST(DorFXPreset, EncodeValues)
{
    const FXParam gain = lin("gain", -12, 12);
    const FXParam freq = logp("freq", 20, 20000);
    const FXParam mode = list("mode", {"ST", "X", "M"});
    FXParam noRange = lin("x", 0, 1);
    // Without an upper end a position cannot be computed, so even a plausible 0.5 is refused.
    noRange.hi.reset();
    FXParam inverted = lin("inv", 10, -10);

    // An overshoot as small as 0.00005 counts as rounding and lands exactly on the end of the
    // range, 1.0 here and 0.0 at the lower end. At 0.001 beyond the end the value is refused
    // instead of being clamped.
    EXPECT_EQ(DorFXPreset::encode(DorPresetValue::number(12.00005), gain), OSC::Arg::f(1.0f));
    EXPECT_FALSE(DorFXPreset::encode(DorPresetValue::number(12.001), gain));
    EXPECT_EQ(DorFXPreset::encode(DorPresetValue::number(-12.00005), gain), OSC::Arg::f(0.0f));
    EXPECT_EQ(DorFXPreset::encode(DorPresetValue::number(0), gain), OSC::Arg::f(0.5f));
    EXPECT_NEAR(DorFXPreset::encode(DorPresetValue::number(632.456), freq)->floatValue(), 0.5, 1e-5);
    // A range may run downwards: (5 - 10) / (-10 - 10) = 0.25.
    EXPECT_EQ(DorFXPreset::encode(DorPresetValue::number(5), inverted), OSC::Arg::f(0.25f));
    EXPECT_FALSE(DorFXPreset::encode(DorPresetValue::number(std::numeric_limits<double>::infinity()), gain));
    EXPECT_FALSE(DorFXPreset::encode(DorPresetValue::number(0.5), noRange));
    // Kinds are not converted: the text "1" is not read as a number and true does not become 1.
    EXPECT_FALSE(DorFXPreset::encode(DorPresetValue::text(QStringLiteral("1")), gain));
    EXPECT_FALSE(DorFXPreset::encode(DorPresetValue::boolean(true), gain));

    EXPECT_EQ(DorFXPreset::encode(DorPresetValue::text(QStringLiteral("ST")), mode), OSC::Arg::i(0));
    EXPECT_EQ(DorFXPreset::encode(DorPresetValue::text(QStringLiteral("M")), mode), OSC::Arg::i(2));
    // List choices are compared with their case, and the number 0 below is not accepted as an
    // index for "ST".
    EXPECT_FALSE(DorFXPreset::encode(DorPresetValue::text(QStringLiteral("st")), mode));
    EXPECT_FALSE(DorFXPreset::encode(DorPresetValue::number(0), mode));
    EXPECT_FALSE(DorFXPreset::encode(DorPresetValue::boolean(false), mode));
    EXPECT_FALSE(DorFXPreset::encode(DorPresetValue::text(QStringLiteral("ST")), list("empty", {})));

    // A degenerate range gives no value rather than a not-a-number argument.
    EXPECT_FALSE(DorFXPreset::encode(DorPresetValue::number(3), lin("flat", 3, 3)).has_value());
}

// The range is the same for each parameter here, so the name alone decides. Case is ignored, but
// the whole name counts: "gain" by itself and "levels" are not levels, while "gain base" is.
TEST(DorFXPreset, LevelNames)
{
    for (const char* n : {"level", "Input Gain", "output gain", "in gain", "OUT GAIN", "gain base"})
        EXPECT_TRUE(DorFXPreset::isLevel(lin(n, 0, 1))) << n;
    for (const char* n : {"gain", "levels", "mix"})
        EXPECT_FALSE(DorFXPreset::isLevel(lin(n, 0, 1))) << n;
}

TEST(DorFXPreset, PreservedLevelsCarryTheLoudness)
{
    // The references below point into this vector, so it has to stay alive for the whole test.
    const auto cat = catalogue();
    const FXType& hall = cat[0]; // "level" -60…0 dB at parameter 2
    const FXType& room = cat[3]; // "Level" -12…12 dB at parameter 1
    const FXType& dly = cat[10]; // no "level"

    // -6 dB on the hall (x = 0.9) becomes -6 dB on the room (x = 0.25).
    auto r = DorFXPreset::preservedLevels(hall, room, [](int64_t n) -> std::optional<OSC::Arg> {
        // The lookup receives the parameter number in the old type. It answers for 2 only, so the
        // call succeeds only if the hall's own "level" is asked for, not the room's parameter 1.
        return n == 2 ? std::optional(OSC::Arg::f(0.9f)) : std::nullopt;
    });
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0].index, 1);
    // "level" and "Level" match in spite of their case, and the entry takes the name and number of
    // the new type, where it will be written.
    EXPECT_EQ((*r)[0].name, QStringLiteral("Level"));
    EXPECT_NEAR((*r)[0].value.floatValue(), 0.25, 1e-5);

    // No matching parameter in the new type: an empty list, not none.
    r = DorFXPreset::preservedLevels(hall, dly, [](int64_t) { return std::optional(OSC::Arg::f(0.9f)); });
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->empty());
    // The old level unknown: none.
    EXPECT_FALSE(DorFXPreset::preservedLevels(hall, room, [](int64_t) { return std::optional<OSC::Arg>(); }));
    // An answer that is not a number, here a string argument, counts as an unknown level too.
    EXPECT_FALSE(DorFXPreset::preservedLevels(
        hall, room, [](int64_t) { return std::optional(OSC::Arg::s(QStringLiteral("x"))); }));
    // -40 dB does not fit the room's -12…12 range: none.
    EXPECT_FALSE(DorFXPreset::preservedLevels(hall, room, [](int64_t) { return std::optional(OSC::Arg::f(0.3f)); }));
    // An old type without level parameters carries nothing and asks nothing.
    r = DorFXPreset::preservedLevels(cat[1], room, [](int64_t) { return std::optional<OSC::Arg>(); });
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->empty());
}

// Equality after the round trip covers the beats and both kinds of value in the preset, a text and
// a number.
TEST(DorFXPreset, JsonRoundTrip)
{
    const DorFXPreset p = delayPreset();
    const auto back = DorFXPreset::fromJson(p.toJson());
    ASSERT_TRUE(back.hasValue()) << back.error().toStdString();
    EXPECT_EQ(back.value(), p);
    // The key is written even though delayPreset() never sets an English name, whereas beats
    // without a value leaves no key behind.
    EXPECT_TRUE(p.toJson().contains(QStringLiteral("englishName")));
    DorFXPreset noBeats = p;
    noBeats.beats.reset();
    EXPECT_FALSE(noBeats.toJson().contains(QStringLiteral("beats")));
}

// Failure has two shapes: loadEffects() gives an empty list and loadChannels() gives no pack.
// Neither reports a reason, so a caller can't tell a missing file from a damaged one.
TEST(DorBuiltinPresets, LoadersOnFixtures)
{
    const QString dir = DORVEL_TEST_DATA + QStringLiteral("/presets/");
    const auto effects = DorBuiltinPresets::loadEffects(dir + QStringLiteral("fx-valid.json"));
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].beats, 0.75);
    EXPECT_EQ(effects[0].values.at(QStringLiteral("mode")), DorPresetValue::text(QStringLiteral("ST")));
    EXPECT_FALSE(effects[1].beats.has_value());
    EXPECT_TRUE(DorBuiltinPresets::loadEffects(dir + QStringLiteral("fx-broken.json")).empty());
    EXPECT_TRUE(DorBuiltinPresets::loadEffects(dir + QStringLiteral("missing.json")).empty());
    EXPECT_TRUE(DorBuiltinPresets::loadEffects(dir + QStringLiteral("not-json.dorvelpreset")).empty());

    const auto pack = DorBuiltinPresets::loadChannels(dir + QStringLiteral("valid.dorvelpreset"));
    ASSERT_TRUE(pack.has_value());
    EXPECT_EQ(pack->id, QStringLiteral("test.valid"));
    // Channel packs without presets are refused here, the same as a missing file or one in a newer
    // format.
    EXPECT_FALSE(DorBuiltinPresets::loadChannels(dir + QStringLiteral("empty.dorvelpreset")).has_value());
    EXPECT_FALSE(DorBuiltinPresets::loadChannels(dir + QStringLiteral("missing.dorvelpreset")).has_value());
    EXPECT_FALSE(DorBuiltinPresets::loadChannels(dir + QStringLiteral("newer.dorvelpreset")).has_value());
}

TEST(DorBuiltinPresets, BundledResourcesLoadOrAreAbsent)
{
    // Whatever the bundle holds, the built-in lists agree with their loaders.
    EXPECT_EQ(DorBuiltinPresets::effects(), DorBuiltinPresets::loadEffects(DorBuiltinPresets::effectsResource));
    EXPECT_EQ(DorBuiltinPresets::channels(), DorBuiltinPresets::loadChannels(DorBuiltinPresets::channelsResource));
}

// Resolves each bundled effect for both console families with the default catalogue, so a renamed
// parameter, a value out of range or a level among the values makes this test fail.
TEST(DorBuiltinPresets, ShippedStartingPointsFitSendSlotsOfBothFamilies)
{
    const std::vector<DorFXPreset>& shipped = DorBuiltinPresets::effects();
    ASSERT_EQ(shipped.size(), 12u) << "the picker speaks of twelve starting points";
    QSet<QString> ids;
    for (const DorFXPreset& p : shipped) {
        EXPECT_FALSE(ids.contains(p.id)) << "duplicate id " << p.id.toStdString();
        ids.insert(p.id);
        for (const QString& model : { QStringLiteral("XR18"), QStringLiteral("X32") }) {
            const MixerProfile profile = MixerProfile::detect(model);
            // The ends of the accepted tempo range give the longest and shortest delays: one beat
            // is 1500 ms at 40 bpm and 250 ms at 240 bpm. A preset that fits both ends fits the
            // tempos between them.
            for (double bpm : { 40.0, 120.0, 240.0 }) {
                const auto resolved = p.resolve(profile, 1, bpm);
                ASSERT_TRUE(resolved) << p.id.toStdString() << " on " << model.toStdString() << " at " << bpm;
                // One parameter per value, plus one for the delay time when beats is set, shows
                // that nothing was dropped on the way.
                EXPECT_EQ(resolved->parameters.size(), p.values.size() + (p.beats ? 1 : 0)) << p.id.toStdString();
            }
        }
    }
}
