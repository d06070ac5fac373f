/*
 * Checks which kind of value (toggle, fader, range, choice or text) belongs to a mixer address.
 * X32::kind is run over a long table in which an empty result means that the X32 lookup has no
 * answer of its own. The final test asks the same question through MixerProfile, which must still
 * return a kind for such addresses and must give different answers for different mixer models.
 * Small helpers build the expected kinds so that the rows stay readable.
 */
#include "x32/X32Kind.h"

#include "console/MixerProfile.h"
#include "x32/X32Routing.h"
#include "x32/X32Sources.h"
#include "x32/X32Tools.h"
#include "xair/XR18Choices.h"
#include "xair/XR18Kind.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Shortens the table rows. Without a unit the expected kind carries an empty string, so a row such
// as "/ch/01/grp/dca" also states that there is no unit.
ParamKind lin(double lo, double hi, const char* unit = "") { return ParamKind::lin(lo, hi, QString::fromUtf8(unit)); }
ParamKind choice(const QStringList& items) { return ParamKind::choice(items); }

// Counts from zero: numbers(8) is "0" to "7", and a count of 0 gives an empty list.
QStringList numbers(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(i);
    return out;
}

struct Row {
    const char* address;
    // Empty is an expected result in its own right: the lookup must decline the address, not
    // return some default kind.
    std::optional<ParamKind> kind;
};

} // namespace

// The match depends on the whole path and not only on its last part. "type" is a choice under
// "/bus/1/eq/1" but has no kind under "/ch/01/eq/1", and "/-stat/talk/A" is a toggle while
// "/-stat/talk/A/x" is nothing.
TEST(X32Kind, AddressTable)
{
    const ParamKind toggle = ParamKind::toggle();
    const ParamKind fader = ParamKind::fader();
    const ParamKind prePost = choice({ "PRE", "POST" });
    // Converts to an empty optional in each row that uses it.
    const std::nullopt_t none = std::nullopt;
    // Addresses are written in the app form, such as "/lr" and "/bus/1", not in the wire form.
    // Most choice lists come from the X32 functions themselves, so those rows check which list an
    // address gets, not what the list contains. The routing rows show why that matters: "OUT/5-8"
    // and "OUT/13-16" share one list, while "OUT/9-12" between them uses another.
    const Row rows[] = {
        { "", none },
        { "/", none },
        // links
        { "/config/chlink/1-2", toggle },
        { "/config/auxlink/1-2", toggle },
        { "/config/fxlink/1-2", toggle },
        { "/config/mtxlink/1-2", toggle },
        { "/ch/01/mtxlink/1-2", none },
        // strips
        { "/ch/01/config/icon", choice(numbers(75)) },
        { "/ch/01/icon", none },
        { "/ch/01/config/name", none },
        { "/ch/01/config/insrc", choice(X32::sourceNames()) },
        { "/ch/01/dyn/keysrc", choice(X32::keySources()) },
        { "/ch/01/insert/sel", choice(X32::insertSel()) },
        { "/ch/01/insert/pos", prePost },
        { "/ch/01/dyn/pos", prePost },
        { "/ch/01/preamp/trim", lin(-18, 18, "dB") },
        { "/ch/01/preamp/hpslope", choice({ "12", "18", "24" }) },
        { "/ch/01/mix/mono", toggle },
        { "/ch/01/mix/panFollow", toggle },
        { "/ch/01/mix/mlevel", fader },
        { "/ch/01/mix/01/tap", choice(X32::sendTypes()) },
        { "/ch/01/tap", none },
        { "/ch/01/grp/dca", lin(0, 255) },
        { "/ch/01/grp/mute", lin(0, 63) },
        { "/ch/01/mix/fader", none },
        { "/ch/01/mix/pan", none },
        { "/ch/01/eq/1/g", none },
        // headamps
        { "/headamp/01/gain", lin(-12, 60, "dB") },
        { "/headamp/100/gain", lin(-12, 60, "dB") },
        { "/headamp/01/phantom", none },
        { "/-ha/05/index", lin(-1, 127) },
        // FX types: slots 1-4 list A, 5-8 list B, a non-number counts as A
        { "/fx/1/type", choice(X32::fxTypesA()) },
        { "/fx/4/type", choice(X32::fxTypesA()) },
        { "/fx/5/type", choice(X32::fxTypesB()) },
        { "/fx/8/type", choice(X32::fxTypesB()) },
        { "/fx/x/type", choice(X32::fxTypesA()) },
        { "/fx/1/par/01", none },
        { "/fx/1/source/l", choice(X32::fxSources()) },
        { "/fx/1/source/r", choice(X32::fxSources()) },
        { "/fx/1/x/l", none },
        { "/bus/1/source/l", none },
        // EQ band types of buses, matrices, main LR and mono
        { "/bus/1/eq/1/type", choice(XR18::eqTypes()) },
        { "/mtx/01/eq/1/type", choice(X32::eqTypesOut()) },
        { "/main/m/eq/6/type", choice(X32::eqTypesOut()) },
        { "/lr/eq/1/type", choice(X32::eqTypesOut()) },
        { "/lr/eq/10/type", none },
        { "/ch/01/eq/1/type", none },
        // RTA, delays, scenes
        { "/-prefs/rtasource", choice(X32::rtaSources()) },
        { "/ch/01/delay/time", lin(0.3, 500, "ms") },
        { "/outputs/main/01/delay/time", lin(0.3, 500, "ms") },
        { "/outputs/main/01/delay/on", toggle },
        { "/ch/01/delay/on", none },
        { "/-show/prepos/current", lin(0, 99) },
        { "/-show/showfile/scene/001/safes", lin(0, 511) },
        { "/-libs/ch/001/hasdata", toggle },
        { "/-libs/ch/001/flags", lin(0, 65535) },
        { "/-libs/ch/001/name", ParamKind::text() },
        // mono bus
        { "/config/mono/mode", choice(X32::monoModes()) },
        { "/config/mono/link", toggle },
        // monitor and solo
        { "/config/solo/source", choice(X32::soloSources()) },
        { "/config/solo/level", fader },
        { "/config/solo/sourcetrim", lin(-18, 18, "dB") },
        { "/config/solo/dimatt", lin(-40, 0, "dB") },
        { "/config/solo/delaytime", lin(0.3, 500, "ms") },
        { "/config/solo/chmode", choice({ "PFL", "AFL" }) },
        { "/config/solo/dcamode", choice({ "PFL", "AFL" }) },
        { "/config/solo/exclusive", toggle },
        { "/config/solo/dim", toggle },
        { "/config/solo/delay", toggle },
        { "/config/solo/mono", toggle },
        // talkback
        { "/config/talk/source", choice(X32::talkSources()) },
        { "/config/talk/enable", toggle },
        { "/config/talk/A/latch", toggle },
        { "/config/talk/A/destmap", lin(0, 262143) },
        { "/-stat/talk/A", toggle },
        { "/-stat/talk/A/x", none },
        // outputs and iQ
        { "/outputs/main/01/src", choice(X32::outputSources()) },
        { "/outputs/aux/01/pos", choice(X32::outputPositions()) },
        { "/outputs/main/01/iQ/group", choice(X32::IQ::groups()) },
        { "/outputs/main/01/iQ/speaker", choice(X32::IQ::speakers()) },
        { "/outputs/main/01/iQ/eq", choice(X32::IQ::eqs()) },
        { "/outputs/main/01/iQ/model", choice(numbers(8)) },
        // routing
        { "/config/routing/routswitch", choice({ "REC", "PLAY" }) },
        { "/config/routing/IN/1-8", choice(X32::routingIn()) },
        { "/config/routing/PLAY/AUX", choice(X32::routingAux()) },
        { "/config/routing/IN/AUX", choice(X32::routingAux()) },
        { "/config/routing/OUT/5-8", choice(X32::routingXLR5()) },
        { "/config/routing/OUT/13-16", choice(X32::routingXLR5()) },
        { "/config/routing/OUT/9-12", choice(X32::routingXLR1()) },
        { "/config/routing/AES50B/41-48", choice(X32::routingOut()) },
        { "/config/routing/CARD/1-8", choice(X32::routingOut()) },
        { "/config/userrout/in/01", choice(X32::userInSources()) },
        { "/config/userrout/out/01", choice(X32::userOutSources()) },
        // oscillator
        { "/config/osc/level", fader },
        { "/config/osc/f1", ParamKind::log(20, 20000, QStringLiteral("Hz")) },
        { "/config/osc/f2", ParamKind::log(20, 20000, QStringLiteral("Hz")) },
        { "/config/osc/fsel", choice(X32::Osc::fsels()) },
        { "/config/osc/type", choice(X32::Osc::types()) },
        { "/config/osc/dest", choice(X32::Osc::dests()) },
        { "/-stat/osc/on", toggle },
        { "/config/osc/on", none },
        // preferences
        { "/-prefs/clockrate", choice(X32::Prefs::clockRates()) },
        { "/-prefs/clocksource", choice(X32::Prefs::clockSources()) },
        { "/-prefs/show_control", choice(X32::Prefs::showControls()) },
        { "/-prefs/rec_control", choice(X32::Prefs::recControls()) },
        { "/-prefs/invertmutes", choice(X32::Prefs::muteModes()) },
        { "/-prefs/hardmute", toggle },
        { "/-prefs/viewrtn", toggle },
        { "/config/linkcfg/hadly", toggle },
        // case-sensitive
        { "/ch/01/mix/PANFOLLOW", none },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        // Both sides are optionals, so a missing kind, an unwanted kind and a wrong kind all fail
        // in this one check.
        EXPECT_EQ(X32::kind(QString::fromUtf8(row.address)), row.kind);
    }
}

// Looks inside the icon choice, because the table only compares kinds as a whole.
TEST(X32Kind, IconListReadsAsNumbers)
{
    const auto k = X32::kind(QStringLiteral("/ch/01/config/icon"));
    // Tests k before calling through it, and stops the test when either step is empty, since the
    // lines below use both without asking again.
    ASSERT_TRUE(k && k->asChoice());
    // The size must be settled before item 74 is read, as an index past the end of the list is not
    // allowed.
    ASSERT_EQ(k->asChoice()->items.size(), 75);
    // With 75 entries counted from zero, the last position and its text are both 74.
    EXPECT_EQ(k->asChoice()->items[74], QStringLiteral("74"));
}

// The profile asks the X32 table first and shares the X Air kinds for the rest.
TEST(MixerProfileKind, FamilyOrder)
{
    struct Case {
        const MixerProfile& profile;
        const char* address;
        // Not an optional, unlike in the table above: the profile answers every row here. The
        // empty address shows the difference, since X32::kind gives nothing for it and the x32
        // profile gives text.
        ParamKind kind;
    };
    // The first two rows have no kind in the X32 table, so their answers must come from the shared
    // fallback. The icon, headamp and "grp/dca" addresses appear under both x32 and xr18 with
    // different expectations: the headamp gain ends at 60 dB on one and at 20 dB on the other. If
    // the fallback were asked first, the x32 rows would receive the smaller ranges. The m32c row
    // expects the X32 list for effect slot 6.
    const Case cases[] = {
        { MixerProfile::x32(), "/ch/01/mix/fader", ParamKind::fader() },
        { MixerProfile::x32(), "/ch/01/config/name", ParamKind::text() },
        { MixerProfile::x32(), "/ch/01/config/icon", choice(numbers(75)) },
        { MixerProfile::x32(), "/headamp/20/gain", lin(-12, 60, "dB") },
        { MixerProfile::x32(), "/ch/01/grp/dca", lin(0, 255) },
        { MixerProfile::x32(), "", ParamKind::text() },
        { MixerProfile::m32c(), "/fx/6/type", choice(X32::fxTypesB()) },
        { MixerProfile::xr18(), "/ch/01/config/icon", lin(0, 1) },
        { MixerProfile::xr18(), "/headamp/20/gain", lin(-12, 20, "dB") },
        { MixerProfile::xr18(), "/ch/01/grp/dca", lin(0, 15) },
        { MixerProfile::xr12(), "/fx/6/type", choice(XR18::fxTypes()) },
    };
    for (const Case& c : cases) {
        // The same address occurs under several profiles, so the model name is needed to identify
        // a failing row.
        SCOPED_TRACE(c.profile.model.toStdString() + " " + c.address);
        EXPECT_EQ(c.profile.kind(QString::fromUtf8(c.address)), c.kind);
    }
}
