/*
 * Checks how a preset, a map from key suffixes to human or normalised values, becomes a plan of
 * console writes for one channel strip. The small functions come first (section, order, level
 * rule, label, equality), then whole plans, then the way back from console values to preset
 * values. Most plan tests fill a Console with held values, build a preset with presetWith and run
 * both through planOn, which supplies simple conversions. The tests at the end leave the Units
 * argument out and so run with the planner's own conversions. A key that is not written ends up as
 * a skip with a reason, as a count of unchanged values, or, for unselected sections and withheld
 * 48 V, nowhere.
 */
#include "presets/DorPresetPlanner.h"

#include "console/MixerGrid.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace DorPresetPlanner;

namespace {

// Stand-in conversions: numbers are taken as normalised floats, truth values
// as switches, "-inf" as a closed fader; anything else is refused.
Units fakeUnits()
{
    Units u;
    // The result is a pair: the argument to send, or else a reason for refusing. The reason is
    // passed on as the text of the skip, and when both are empty the planner uses its own general
    // text.
    u.encode = [](const QString& address, const DorPresetValue& v, const MixerProfile&) -> Units::Encoded {
        // This test comes before the type tests, so even a plain number is refused here. It gives
        // a case where a value fails without any reason.
        if (address.endsWith(QLatin1String("/bad")))
            return {std::nullopt, std::nullopt};
        if (v.isBool())
            return {OSC::Arg::i(v.boolValue() ? 1 : 0), std::nullopt};
        if (v.isNumber())
            return {OSC::Arg::f(float(v.numberValue())), std::nullopt};
        if (v.textValue() == QLatin1String("-inf"))
            return {OSC::Arg::f(0.0f), std::nullopt};
        return {std::nullopt, QStringLiteral("목록 값 중 하나: A, B")};
    };
    // Floats and integers are printed without units, so a plan's old and new texts can be compared
    // with short strings such as "0" and "1".
    u.describe = [](const QString&, const std::optional<OSC::Arg>& a, const MixerProfile&) {
        if (!a)
            return QStringLiteral("?");
        return a->isFloat() ? QString::number(a->floatValue()) : QString::number(a->intValue());
    };
    return u;
}

// Holds what the mixer is known to have, by full address. An address that is not in the hash means
// the mixer has no such value or has not reported it yet.
struct Console {
    QHash<QString, OSC::Arg> values;
    ValueLookup lookup() const
    {
        // The returned function keeps a pointer to this Console, so it must not be called after
        // the Console is gone. A temporary Console passed to planOn is fine, because it lives
        // until the whole call expression has ended.
        return [this](const QString& a) -> std::optional<OSC::Arg> {
            const auto it = values.constFind(a);
            return it == values.constEnd() ? std::nullopt : std::optional(it.value());
        };
    }
};

// These are the names that section() returns. If one were left out, the keys of that section would
// drop out of a plan without leaving a skip, and tests that count skips would change.
QSet<QString> allSections()
{
    return {QStringLiteral("input"), QStringLiteral("gate"), QStringLiteral("eq"),    QStringLiteral("dyn"),
            QStringLiteral("insert"), QStringLiteral("main"), QStringLiteral("sends"), QStringLiteral("groups")};
}

DorPreset presetWith(std::initializer_list<std::pair<const char*, DorPresetValue>> values)
{
    DorPreset p;
    p.id = QStringLiteral("p");
    for (const auto& [k, v] : values)
        p.values.emplace(QString::fromUtf8(k), v);
    return p;
}

// Keeps the order of the plan, so comparing the result with a list checks the order of the writes
// as well as which keys were chosen.
QStringList suffixes(const Plan& plan)
{
    QStringList out;
    for (const Item& i : plan.items)
        out.append(i.suffix);
    return out;
}

// The defaults describe the common case: strip /ch/01 fed by headamp 1 on an XR18, all sections
// chosen and 48 V allowed. A test then names only what it varies. Passing std::nullopt as headamp
// means that the strip has no preamp of its own.
Plan planOn(const DorPreset& preset, const Console& c, std::optional<int64_t> headamp = 1,
            const MixerProfile& profile = MixerProfile::xr18(), bool includePhantom = true,
            const QSet<QString>& sections = allSections())
{
    return plan(preset, sections, QStringLiteral("/ch/01"), headamp, profile, includePhantom, c.lookup(), fakeUnits());
}

const DorPresetValue n(double x) { return DorPresetValue::number(x); }
const DorPresetValue on(bool b) { return DorPresetValue::boolean(b); }

} // namespace

// After /mix/ the next segment decides: 01, 12 and 7 are sends, and so is an empty segment, while
// 1x, fader and on belong to main. A key that matches no known prefix falls back to input, as
// /mixer and "anything" show, so the section alone does not tell whether a key is known.
TEST(DorPresetPlanner, SectionsOfKeys)
{
    struct Case {
        const char* key;
        const char* section;
    };
    const Case cases[] = {
        {"#headamp/gain", "input"}, {"#headamp/phantom", "input"}, {"/preamp/hpf", "input"},
        {"/delay/on", "input"},     {"/config/name", "input"},     {"/gate/thr", "gate"},
        {"/eq/1/f", "eq"},          {"/eq/on", "eq"},              {"/dyn/ratio", "dyn"},
        {"/insert/sel", "insert"},  {"/grp/dca", "groups"},        {"/automix/group", "groups"},
        {"/mix/01/level", "sends"}, {"/mix/12/on", "sends"},       {"/mix/1x", "main"},
        {"/mix/fader", "main"},     {"/mix/on", "main"},           {"/mix/", "sends"},
        {"/mix/7", "sends"},        {"/mixer", "input"},           {"anything", "input"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(section(QString::fromUtf8(c.key)), QString::fromUtf8(c.section)) << c.key;
}

// The section is compared first, so /gate/on still comes before /eq/1/f. Within a section the
// switch goes after the values it governs: /gate/thr precedes /gate/on although the alphabet says
// otherwise. Equal keys give false, which a sort needs from its comparison. The pairs asked in
// both directions guard against a comparison that says true both ways.
TEST(DorPresetPlanner, OrderOfKeys)
{
    struct Case {
        const char* a;
        const char* b;
        bool aFirst;
    };
    const Case cases[] = {
        {"/preamp/hpf", "/preamp/hpon", true}, {"/preamp/hpon", "/preamp/hpf", false},
        {"/mix/fader", "/mix/on", true},       {"/gate/thr", "/gate/on", true},
        {"#headamp/gain", "/preamp/hpf", true}, {"/gate/on", "/eq/1/f", true},
        {"/mix/01/level", "/mix/fader", false}, {"/grp/dca", "/mix/01/on", false},
        {"/gate/attack", "/gate/thr", true},   {"/gate/thr", "/gate/thr", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(order(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.aFirst);
    }
}

// A key is level safe when a preset that keeps levels may still write it. For the equaliser the
// band is read as a number from 1 to 4, so /eq/01/f passes while bands 0 and 5 fail, and the
// parameter must be a known one, so /eq/2/x fails. Empty segments are ignored, which lets
// /gate//thr pass. Gain, trim, faders, sends and insert switches stay out.
TEST(DorPresetPlanner, LevelSafety)
{
    struct Case {
        const char* key;
        bool safe;
    };
    const Case cases[] = {
        {"#headamp/phantom", true}, {"#headamp/gain", false}, {"/preamp/hpon", true}, {"/preamp/hpf", true},
        {"/preamp/trim", false},    {"/eq/on", true},         {"/eq/1/g", true},      {"/eq/4/q", true},
        {"/eq/01/f", true},         {"/eq/5/g", false},       {"/eq/0/g", false},     {"/eq/2/x", false},
        {"/gate/thr", true},        {"/dyn/mgain", true},     {"/dyn/keysrc", false}, {"/gate/filter/f", true},
        {"/dyn/filter/type", true}, {"/dyn/filter/q", false}, {"/mix/fader", false},  {"/mix/01/level", false},
        {"/insert/on", false},      {"/gate//thr", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelSafe(QString::fromUtf8(c.key)), c.safe) << c.key;
}

// A label is built from parts: /eq/02/f loses its leading zero and becomes "EQ 2 Freq". Where only
// the prefix is known the rest is kept, so /dyn/foo gives "Comp foo". A key with no label at all,
// such as /mix/fader, comes back as it is, so the result is never blank for these keys.
TEST(DorPresetPlanner, Labels)
{
    struct Case {
        const char* key;
        const char* label;
    };
    const Case cases[] = {
        {"#headamp/gain", "Gain"},    {"#headamp/phantom", "48V"},   {"/gate/filter/f", "Gate Key Freq"},
        {"/dyn/filter/on", "Comp Key Filter"}, {"/dyn/auto", "Comp Auto Time"}, {"/gate/on", "Gate"},
        {"/dyn/foo", "Comp foo"},     {"/eq/2/g", "EQ 2 Gain"},      {"/eq/02/f", "EQ 2 Freq"},
        {"/eq/on", "EQ"},             {"/eq/mode", "EQ mode"},       {"/preamp/gain", "Input gain"},
        {"/preamp/invert", "Ø"},      {"/preamp/hpon", "Low Cut"},   {"/delay/on", "Delay"},
        {"/delay/time", "Delay Time"}, {"/mix/fader", "/mix/fader"}, {"///", "///"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(label(QString::fromUtf8(c.key)), QString::fromUtf8(c.label)) << c.key;
}

// The float pairs fix the tolerance from both sides: a gap of 0.0029 still counts as the same and
// a gap of 0.004 does not. Types have to match as well, so integer 1 differs from float 1.0. Two
// missing values are equal, but a missing one never equals integer 1.
TEST(DorPresetPlanner, SameIsTolerantForFloatsOnly)
{
    EXPECT_TRUE(same(std::nullopt, std::nullopt));
    EXPECT_FALSE(same(OSC::Arg::i(1), std::nullopt));
    EXPECT_TRUE(same(OSC::Arg::f(0.5005f), OSC::Arg::f(0.5003f)));
    EXPECT_TRUE(same(OSC::Arg::f(0.5f), OSC::Arg::f(0.5029f)));
    EXPECT_FALSE(same(OSC::Arg::f(0.5f), OSC::Arg::f(0.504f)));
    EXPECT_FALSE(same(OSC::Arg::i(1), OSC::Arg::f(1.0f)));
    EXPECT_TRUE(same(OSC::Arg::s(QStringLiteral("a")), OSC::Arg::s(QStringLiteral("a"))));
}

TEST(DorPresetPlanner, EmptySectionsGiveAnEmptyPlan)
{
    Console c;
    c.values[QStringLiteral("/ch/01/gate/thr")] = OSC::Arg::f(0.1f);
    // The key "foo" has no valid address and would be skipped as unknown if input were chosen.
    // With no section chosen not even that appears, which shows that the section filter runs
    // before keys are checked.
    const Plan p = planOn(presetWith({{"/gate/thr", n(0.5)}, {"foo", n(1)}}), c, 1, MixerProfile::xr18(), true, {});
    EXPECT_EQ(p, Plan{});
    EXPECT_TRUE(p.warnings().isEmpty());
}

TEST(DorPresetPlanner, PlansInApplicationOrder)
{
    Console c;
    for (const char* a : {"/headamp/01/gain", "/ch/01/gate/thr", "/ch/01/eq/1/f", "/ch/01/mix/fader",
                          "/ch/01/mix/01/level"})
        c.values[QString::fromUtf8(a)] = OSC::Arg::f(0.1f);
    c.values[QStringLiteral("/ch/01/gate/on")] = OSC::Arg::i(0);
    // The entries are deliberately out of order, with the gate switch ahead of its threshold and
    // the headamp gain in the middle, so the expected sequence can only come from the planner's
    // own sorting.
    const DorPreset preset = presetWith({{"/gate/on", on(true)},
                                         {"/gate/thr", n(0.4)},
                                         {"#headamp/gain", n(0.5)},
                                         {"/eq/1/f", n(0.6)},
                                         {"/mix/fader", n(0.25)},
                                         {"/mix/01/level", n(0.7)}});
    const Plan p = planOn(preset, c);
    EXPECT_EQ(suffixes(p), (QStringList{QStringLiteral("#headamp/gain"), QStringLiteral("/gate/thr"),
                                        QStringLiteral("/gate/on"), QStringLiteral("/eq/1/f"),
                                        QStringLiteral("/mix/fader"), QStringLiteral("/mix/01/level")}));
    // The later checks index into the items, so a wrong count must end the test here instead of
    // reading past the end.
    ASSERT_EQ(p.items.size(), 6u);
    // Index 2 is the gate switch, after the headamp gain and the gate threshold. Its address is
    // the strip base plus the suffix, whereas a #headamp key is turned into an address under
    // /headamp with the number in two digits.
    const Item& gate = p.items[2];
    EXPECT_EQ(gate.address, QStringLiteral("/ch/01/gate/on"));
    EXPECT_EQ(gate.section, QStringLiteral("gate"));
    EXPECT_EQ(gate.value, OSC::Arg::i(1));
    EXPECT_EQ(gate.old, OSC::Arg::i(0));
    EXPECT_EQ(gate.newText, QStringLiteral("1"));
    EXPECT_EQ(gate.oldText, QStringLiteral("0"));
    EXPECT_EQ(p.items[0].address, QStringLiteral("/headamp/01/gain"));

    // Only the chosen sections are planned; the rest leaves no trace.
    const Plan eqOnly = planOn(preset, c, 1, MixerProfile::xr18(), true, {QStringLiteral("eq")});
    EXPECT_EQ(suffixes(eqOnly), QStringList{QStringLiteral("/eq/1/f")});
    EXPECT_TRUE(eqOnly.skipped.empty());
}

TEST(DorPresetPlanner, LevelKeepingPresets)
{
    Console c;
    // The console holds a value for /eq/5/g too. Without it the key would be skipped as missing,
    // and the test would not show that the level rule is what stops it.
    for (const char* a : {"/headamp/01/gain", "/ch/01/mix/fader", "/ch/01/gate/thr", "/ch/01/eq/5/g"})
        c.values[QString::fromUtf8(a)] = OSC::Arg::f(0.1f);
    c.values[QStringLiteral("/headamp/01/phantom")] = OSC::Arg::i(0);
    DorPreset preset = presetWith({{"#headamp/gain", n(0.5)},
                                   {"/mix/fader", n(0.5)},
                                   {"/gate/thr", n(0.5)},
                                   {"/eq/5/g", n(0.5)},
                                   {"#headamp/phantom", on(true)}});
    preset.preserveLevels = true;
    // This text tells the user that the basic preset leaves input gain, faders and patching alone.
    // The same reason is used for every key the level rule holds back.
    const QString why = QStringLiteral("기본 프리셋: 입력 게인 · 페이더 · 패칭 유지");

    // With includePhantom false the 48 V key is neither planned nor listed among the skips, and
    // phantomOn stays false. The skips follow the same order as the items: input, equaliser, main.
    Plan p = planOn(preset, c, 1, MixerProfile::xr18(), false);
    EXPECT_EQ(suffixes(p), QStringList{QStringLiteral("/gate/thr")});
    const std::vector<Skip> skipped{{QStringLiteral("#headamp/gain"), why},
                                    {QStringLiteral("/eq/5/g"), why},
                                    {QStringLiteral("/mix/fader"), why}};
    EXPECT_EQ(p.skipped, skipped);
    EXPECT_FALSE(p.phantomOn);

    // Only the phantom flag differs from the call before. The key is level safe, so it is now
    // planned, ahead of the gate because input is the first section.
    p = planOn(preset, c, 1, MixerProfile::xr18(), true);
    EXPECT_EQ(suffixes(p), (QStringList{QStringLiteral("#headamp/phantom"), QStringLiteral("/gate/thr")}));
    EXPECT_TRUE(p.phantomOn);

    // Without level keeping, 48 V is planned whatever includePhantom says.
    preset.preserveLevels.reset();
    p = planOn(preset, c, 1, MixerProfile::xr18(), false);
    EXPECT_TRUE(p.phantomOn);
    EXPECT_EQ(p.items.size(), 5u);
}

// The headamp number is padded to at least two digits: 5 gives 05, 100 stays 100 and 0 gives 00.
// Gain is planned for every number here, but 48 V only inside the profile's range. On the XR18, 5
// is inside and 17 is not; on the X32, 100 is inside while 129 and 0 fall outside. The skip text
// says that a line input has no 48 V.
TEST(DorPresetPlanner, HeadampAddressesAndPhantomRange)
{
    struct Case {
        const char* what;
        const MixerProfile& profile;
        std::optional<int64_t> headamp;
        const char* gainAddress;  // nullptr: skipped
        const char* phantomSkip;  // nullptr: planned
    };
    const Case cases[] = {
        {"XR18 headamp 5", MixerProfile::xr18(), 5, "/headamp/05/gain", nullptr},
        {"XR18 line input 17", MixerProfile::xr18(), 17, "/headamp/17/gain", "라인 입력 — 48V 없음"},
        {"X32 headamp 100", MixerProfile::x32(), 100, "/headamp/100/gain", nullptr},
        {"X32 headamp 129", MixerProfile::x32(), 129, "/headamp/129/gain", "라인 입력 — 48V 없음"},
        {"X32 headamp 0", MixerProfile::x32(), 0, "/headamp/00/gain", "라인 입력 — 48V 없음"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Console console;
        console.values[QString::fromUtf8(c.gainAddress)] = OSC::Arg::f(0.1f);
        const QString phantom = QString::fromUtf8(c.gainAddress).replace(QLatin1String("gain"), QLatin1String("phantom"));
        // The console has 48 V on and the preset wants it off, so there is a real change to plan.
        // If both were off, the key would count as unchanged and phantomOff could not be checked.
        console.values[phantom] = OSC::Arg::i(1);
        const Plan p = planOn(presetWith({{"#headamp/gain", n(0.2)}, {"#headamp/phantom", on(false)}}), console,
                              c.headamp, c.profile);
        ASSERT_FALSE(p.items.empty());
        EXPECT_EQ(p.items[0].address, QString::fromUtf8(c.gainAddress));
        if (c.phantomSkip) {
            ASSERT_EQ(p.skipped.size(), 1u);
            EXPECT_EQ(p.skipped[0].why, QString::fromUtf8(c.phantomSkip));
            // A skipped 48 V key must not set the flag, or the user would be warned about a change
            // that is not going to be written.
            EXPECT_FALSE(p.phantomOff);
        } else {
            EXPECT_EQ(p.items.size(), 2u);
            EXPECT_EQ(p.items[1].address, phantom);
            EXPECT_TRUE(p.phantomOff);
            EXPECT_FALSE(p.phantomOn);
        }
    }
    // A strip without a headamp skips both keys.
    const Plan none = planOn(presetWith({{"#headamp/gain", n(0.2)}, {"#headamp/phantom", on(true)}}), Console{},
                             std::nullopt);
    ASSERT_EQ(none.skipped.size(), 2u);
    // The console is empty here, yet the reason given is that the strip is not an analogue input,
    // not that the value is missing. The headamp check therefore comes before the lookup.
    EXPECT_EQ(none.skipped[0].why, QStringLiteral("아날로그 입력(HA)이 아님"));
    EXPECT_EQ(none.skipped[1].why, QStringLiteral("아날로그 입력(HA)이 아님"));
}

TEST(DorPresetPlanner, GainRiseAndWarnings)
{
    struct Case {
        const char* what;
        int64_t headamp;
        float from;
        float to;
        double rise;
        bool warned;
    };
    const Case cases[] = {
        {"line input, 32 dB range", 17, 0.5f, 0.75f, 8.0, true},
        {"mic preamp, 72 dB range", 3, 0.5f, 0.75f, 18.0, true},
        {"exactly 6 dB", 17, 0.5f, 0.6875f, 6.0, false},
        {"a fall", 3, 0.75f, 0.5f, -18.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Console console;
        // Builds the two-digit form that the planner looks up, so 3 becomes 03. With a different
        // form the value would not be found and no rise could be worked out.
        const QString a = QStringLiteral("/headamp/%1/gain").arg(c.headamp, 2, 10, QLatin1Char('0'));
        console.values[a] = OSC::Arg::f(c.from);
        const Plan p = planOn(presetWith({{"#headamp/gain", n(c.to)}}), console, c.headamp);
        ASSERT_TRUE(p.gainRise.has_value());
        // The positions are exact binary fractions, so no rounding enters the product and the
        // tolerance can be this small.
        EXPECT_NEAR(*p.gainRise, c.rise, 1e-9);
        EXPECT_EQ(p.warnings().size(), c.warned ? 1 : 0);
    }
    Console console;
    console.values[QStringLiteral("/headamp/03/gain")] = OSC::Arg::f(0.5f);
    console.values[QStringLiteral("/headamp/03/phantom")] = OSC::Arg::i(1);
    const Plan p = planOn(presetWith({{"#headamp/gain", n(0.75)}, {"#headamp/phantom", on(false)}}), console, 3);
    // With both changes in one plan, the 48 V warning comes before the gain warning. The gain text
    // always carries a sign and one decimal, as in +18.0.
    EXPECT_EQ(p.warnings(), (QStringList{QStringLiteral("48V(팬텀) 끔 — 콘덴서 마이크 · 액티브 DI 면 소리가 끊깁니다"),
                                         QStringLiteral("게인 +18.0 dB 오름 — 하울링 · 찢어짐 주의")}));
    // No planning is needed here, because warnings() works from the fields of the Plan alone.
    Plan onPlan;
    onPlan.phantomOn = true;
    EXPECT_EQ(onPlan.warnings(), QStringList{QStringLiteral("48V(팬텀) 켬 — 무선 수신기 · 라인 · 노트북 입력이면 빼세요")});
}

TEST(DorPresetPlanner, UnchangedSnappedAndSkipped)
{
    Console c;
    // Differs from the preset's 0.5005 by only 0.0002, which is within the tolerance, so this key
    // raises the unchanged count and produces no item.
    c.values[QStringLiteral("/ch/01/gate/thr")] = OSC::Arg::f(0.5003f);
    c.values[QStringLiteral("/ch/01/gate/on")] = OSC::Arg::f(1.0f); // a float where an integer comes
    c.values[QStringLiteral("/ch/01/mix/fader")] = OSC::Arg::f(0.1f);
    c.values[QStringLiteral("/ch/01/eq/1/type")] = OSC::Arg::i(2);
    c.values[QStringLiteral("/ch/01/eq/1/bad")] = OSC::Arg::i(2);
    const DorPreset preset = presetWith({{"/gate/thr", n(0.5005)},
                                         {"/gate/on", on(true)},
                                         {"/mix/fader", n(0.3)},
                                         {"/eq/1/type", DorPresetValue::text(QStringLiteral("Z"))},
                                         {"/eq/1/bad", n(1)},
                                         {"/eq/2/g", n(0.5)},
                                         {"custom", n(1)}});
    const Plan p = planOn(preset, c);
    EXPECT_EQ(p.unchanged, 1);
    EXPECT_EQ(suffixes(p), (QStringList{QStringLiteral("/gate/on"), QStringLiteral("/mix/fader")}));
    // The X Air fader keeps 1023 steps: 0.3 goes to the nearest one.
    EXPECT_EQ(p.items[1].value, OSC::Arg::f(307.0f / 1023.0f));
    // There is one entry for each way to fail, in order: an address without a leading slash that
    // nobody knows, a refusal without a reason, a refusal with its own reason, and a value the
    // console does not hold. The unknown key comes first because its section falls back to input.
    const std::vector<Skip> skipped{
        {QStringLiteral("custom"), QStringLiteral("모르는 주소")},
        {QStringLiteral("/eq/1/bad"), QStringLiteral("값을 못 읽음")},
        {QStringLiteral("/eq/1/type"), QStringLiteral("목록 값 중 하나: A, B")},
        {QStringLiteral("/eq/2/g"), QStringLiteral("이 믹서에 없거나 아직 못 받은 값")},
    };
    EXPECT_EQ(p.skipped, skipped);
}

// Values are cut to five significant digits, so 1234.5678 becomes 1234.6 and the leading zeros of
// 0.000123456 do not count. Digits before the point are never dropped: 123456.7 becomes 123457,
// not 123460. Zero and infinity come back unchanged.
TEST(DorPresetPlanner, SignificantDigits)
{
    EXPECT_EQ(significant(0), 0);
    EXPECT_EQ(significant(1234.5678), 1234.6);
    EXPECT_EQ(significant(0.000123456), 0.00012346);
    EXPECT_EQ(significant(123456.7), 123457);
    EXPECT_EQ(significant(-89.44272), -89.443);
    EXPECT_TRUE(std::isinf(significant(std::numeric_limits<double>::infinity())));
}

TEST(DorPresetPlanner, HumanValuesByLaw)
{
    Units u = fakeUnits();
    // Gives each made-up address one law, so that every branch of human() can be reached without
    // real mixer addresses. Anything not named, including /lin and /mask, gets the linear law from
    // -15 to 15 dB.
    u.kind = [](const QString& a, const MixerProfile&) {
        if (a == QLatin1String("/fader"))
            return ParamKind::fader();
        if (a == QLatin1String("/toggle"))
            return ParamKind::toggle();
        if (a == QLatin1String("/choice"))
            return ParamKind::choice({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        if (a == QLatin1String("/log"))
            return ParamKind::log(20, 20000, QStringLiteral("Hz"));
        if (a == QLatin1String("/text"))
            return ParamKind::text();
        return ParamKind::lin(-15, 15, QStringLiteral("dB"));
    };
    // /mask also has the linear law, yet 5 is expected back as 5, so the bit mask question has to
    // be asked before the law is applied.
    u.isBitMask = [](const QString& a, const MixerProfile&) { return a == QLatin1String("/mask"); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* address;
        OSC::Arg arg;
        std::optional<DorPresetValue> expected;
    };
    // Linear 0.3 gives -15 + 0.3 × 30 = -6, and 2.0 is first limited to 1, giving 15. Logarithmic
    // 0.5 gives 20 × √1000, which rounds to 632.46. An integer under the linear law is kept as it
    // is, but under the logarithmic law 1 means the top end. Choice 1.5 rounds up to index 2, and
    // an index outside the list comes back as a number. NaN counts as the lowest position, except
    // for a choice, where it gives no value.
    const Case cases[] = {
        {"/fader", OSC::Arg::f(0), DorPresetValue::text(QStringLiteral("-inf"))},
        {"/fader", OSC::Arg::f(0.75f), DorPresetValue::number(0)},
        {"/fader", OSC::Arg::f(1), DorPresetValue::number(10)},
        {"/fader", OSC::Arg::f(nan), DorPresetValue::text(QStringLiteral("-inf"))},
        {"/toggle", OSC::Arg::f(1.0f), DorPresetValue::boolean(true)},
        {"/toggle", OSC::Arg::i(0), DorPresetValue::boolean(false)},
        {"/toggle", OSC::Arg::s(QStringLiteral("1")), DorPresetValue::boolean(false)},
        {"/choice", OSC::Arg::i(1), DorPresetValue::text(QStringLiteral("B"))},
        {"/choice", OSC::Arg::f(1.5f), DorPresetValue::text(QStringLiteral("C"))},
        {"/choice", OSC::Arg::i(99), DorPresetValue::number(99)},
        {"/choice", OSC::Arg::i(-1), DorPresetValue::number(-1)},
        {"/choice", OSC::Arg::f(nan), std::nullopt},
        {"/choice", OSC::Arg::s(QStringLiteral("B")), std::nullopt},
        {"/lin", OSC::Arg::f(0.5f), DorPresetValue::number(0)},
        {"/lin", OSC::Arg::f(0.3f), DorPresetValue::number(-6)},
        {"/lin", OSC::Arg::f(2.0f), DorPresetValue::number(15)},
        {"/lin", OSC::Arg::f(nan), DorPresetValue::number(-15)},
        {"/lin", OSC::Arg::i(3), DorPresetValue::number(3)},
        {"/lin", OSC::Arg::s(QStringLiteral("x")), DorPresetValue::number(-15)},
        {"/mask", OSC::Arg::i(5), DorPresetValue::number(5)},
        {"/mask", OSC::Arg::f(6.0f), DorPresetValue::number(6)},
        {"/mask", OSC::Arg::s(QStringLiteral("5")), std::nullopt},
        {"/log", OSC::Arg::f(0.5f), DorPresetValue::number(632.46)},
        {"/log", OSC::Arg::i(1), DorPresetValue::number(20000)},
        {"/log", OSC::Arg::f(-1), DorPresetValue::number(20)},
        {"/text", OSC::Arg::s(QStringLiteral("Kick")), DorPresetValue::text(QStringLiteral("Kick"))},
        {"/text", OSC::Arg::i(1), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(human(QString::fromUtf8(c.address), c.arg, MixerProfile::xr18(), u), c.expected);
    }
}

// Runs the same conversion with the built-in laws and real addresses. Index 2 of the equaliser
// type has a name, while 99 lies outside the list and stays a number, so an unexpected index is
// still kept in a saved preset.
TEST(DorPresetPlannerHuman, ConsoleValuesToPresetValues)
{
    const MixerProfile& p = MixerProfile::xr18();
    EXPECT_EQ(human(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0), p), DorPresetValue::text(QStringLiteral("-inf")));
    EXPECT_EQ(human(QStringLiteral("/ch/01/mix/on"), OSC::Arg::f(1.0f), p), DorPresetValue::boolean(true));
    EXPECT_EQ(human(QStringLiteral("/ch/01/eq/1/type"), OSC::Arg::i(99), p), DorPresetValue::number(99));
    EXPECT_EQ(human(QStringLiteral("/ch/01/eq/1/type"), OSC::Arg::i(2), p), DorPresetValue::text(QStringLiteral("PEQ")));
    EXPECT_EQ(human(QStringLiteral("/ch/01/config/name"), OSC::Arg::s(QStringLiteral("Kick")), p),
              DorPresetValue::text(QStringLiteral("Kick")));
}

TEST(DorPresetPlannerHuman, ASavedChannelPlansBackUnchanged)
{
    // Save a channel as a preset (human units), then plan it onto the same
    // channel: every value converts back to what the console holds.
    for (const MixerProfile* profile : {&MixerProfile::xr18(), &MixerProfile::x32()}) {
        SCOPED_TRACE(profile->model.toStdString());
        Console c;
        const QString base = QStringLiteral("/ch/01");
        const std::pair<const char*, OSC::Arg> state[] = {
            {"/mix/fader", OSC::Arg::f(0.6f)},     {"/mix/on", OSC::Arg::i(1)},
            {"/gate/thr", OSC::Arg::f(0.25f)},     {"/gate/on", OSC::Arg::i(0)},
            {"/eq/2/f", OSC::Arg::f(0.4f)},        {"/eq/2/g", OSC::Arg::f(0.6f)},
            {"/eq/2/q", OSC::Arg::f(0.3f)},        {"/eq/2/type", OSC::Arg::i(2)},
            {"/dyn/ratio", OSC::Arg::i(4)},        {"/preamp/hpf", OSC::Arg::f(0.2f)},
            {"/mix/01/level", OSC::Arg::f(0.5f)},
        };
        DorPreset preset;
        for (const auto& [suffix, arg] : state) {
            const QString address = base + QString::fromUtf8(suffix);
            // The planner snaps what it is going to send to the steps of the mixer. The held value
            // is therefore snapped too, or the two sides could differ before any conversion took
            // place.
            const OSC::Arg held = MixerGrid::snap(arg, address, *profile);
            c.values[address] = held;
            // The preset value is rounded for reading, so converting it back need not hit the held
            // float exactly. The tolerance of same() has to absorb that difference.
            const std::optional<DorPresetValue> v = human(address, held, *profile);
            ASSERT_TRUE(v.has_value()) << suffix;
            preset.values.emplace(QString::fromUtf8(suffix), *v);
        }
        const Plan p = plan(preset, allSections(), base, 1, *profile, true, c.lookup());
        // These loops expect to find nothing. If they do, each failure names the key and both
        // texts, which says more than a wrong count would.
        for (const Item& i : p.items)
            ADD_FAILURE() << "changed: " << i.suffix.toStdString() << " " << i.oldText.toStdString() << " → "
                          << i.newText.toStdString();
        for (const Skip& s : p.skipped)
            ADD_FAILURE() << "skipped: " << s.suffix.toStdString() << " " << s.why.toStdString();
        // Empty items and skips alone would also fit a key that was dropped silently. Requiring
        // all 11 entries to be counted as unchanged rules that out.
        EXPECT_EQ(p.unchanged, int(std::size(state)));
    }
}

TEST(DorPresetPlannerHuman, ConverterRefusalsBecomeSkips)
{
    Console c;
    c.values[QStringLiteral("/ch/01/eq/1/type")] = OSC::Arg::i(2);
    c.values[QStringLiteral("/ch/01/mix/fader")] = OSC::Arg::f(0.5f);
    const Plan real = plan(presetWith({{"/eq/1/type", DorPresetValue::text(QStringLiteral("Bell"))},
                                       {"/mix/fader", DorPresetValue::text(QStringLiteral("-inf"))}}),
                           allSections(), QStringLiteral("/ch/01"), 1, MixerProfile::xr18(), true, c.lookup());
    ASSERT_EQ(real.skipped.size(), 1u);
    EXPECT_EQ(real.skipped[0].suffix, QStringLiteral("/eq/1/type"));
    // Only the start is compared, because the names that follow come from the real list for this
    // address.
    EXPECT_TRUE(real.skipped[0].why.startsWith(QStringLiteral("목록 값 중 하나: "))) << real.skipped[0].why.toStdString();
    ASSERT_EQ(real.items.size(), 1u);
    // The text "-inf" is turned into position 0, the closed fader, and the plan describes that
    // position as -∞ dB instead of printing the number.
    EXPECT_EQ(real.items[0].value, OSC::Arg::f(0.0f));
    EXPECT_EQ(real.items[0].newText, QStringLiteral("-∞ dB"));
}
