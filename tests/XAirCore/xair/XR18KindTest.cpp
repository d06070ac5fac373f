/*
 * Pins down which kind of value console addresses carry under the XR18 profile: text, switch,
 * fader, choice list, or a linear or logarithmic range. The first test runs a table of addresses
 * through MixerProfile::xr18().kind and compares the results with ParamKind values built by the
 * small helpers. Rows that expect an XR18 list take it from the same library, so the table proves
 * which list is chosen and not what it holds; the second test checks the contents of two of them.
 * The last test walks the addresses read at sync and asks XR18::ruleKind about them directly.
 */
#include "xair/XR18Kind.h"

#include "xair/XR18Choices.h"
#include "xair/XR18Sync.h"

#include "console/MixerProfile.h"

#include <gtest/gtest.h>

namespace {

// These helpers let the table rows use plain literals. A row that gives no unit expects a kind
// whose unit is empty.
ParamKind lin(double lo, double hi, const char* unit = "") { return ParamKind::lin(lo, hi, QString::fromUtf8(unit)); }
ParamKind log(double lo, double hi, const char* unit = "") { return ParamKind::log(lo, hi, QString::fromUtf8(unit)); }
ParamKind choice(const QStringList& items) { return ParamKind::choice(items); }

struct Row {
    const char* address;
    ParamKind kind;
};

} // namespace

// One row per rule family, plus the addresses where a neighbouring rule
// must win (or must not).
TEST(XR18Kind, AddressTable)
{
    const ParamKind toggle = ParamKind::toggle();
    const ParamKind text = ParamKind::text();
    const ParamKind fader = ParamKind::fader();
    // What kind() answers when no rule claims an address. A rule could give the same range, so
    // this result alone does not prove that no rule matched.
    const ParamKind plain = lin(0, 1);
    // Expected for a mode leaf outside gate and eq. /-prefs/is/mode and /-prefs/lan/mode land here
    // as well, so a change to that rule changes them too.
    const ParamKind compExp = choice({ "COMP", "EXP" });
    // Many rows pair an address that meets a rule with one that just misses it. /ch/01/mix/01/tap
    // gets the send taps, but /ch/01/tap has no mix and is plain. /foo/X is a switch by its leaf
    // alone, while Y needs amixenable or amixlock before it. Head amp 16 keeps the range up to 60
    // dB and 17 drops to 20 dB; xx has two characters but is no number and keeps 60 dB, and 001
    // fails on its length.
    const Row rows[] = {
        // empty addresses
        { "", text },
        { "/", text },
        { "///", text },
        { "name", text },
        // links, mute groups, solo
        { "/config/chlink/1-2", toggle },
        { "/config/buslink/3-4", toggle },
        { "/config/mute/2", toggle },
        { "/-stat/solosw/05", toggle },
        { "/ch/01/chlink/1-2", plain },   // not under "config"
        // network SSIDs
        { "/-stat/networks/03/ssid", text },
        { "/x/networks/03/ssid", text },
        { "/-stat/networks/003/ssid", plain },
        { "/-stat/networks/03/ssid/x", plain },
        { "/-prefs/is/ssid", plain },
        { "/-stat/networks/03/strength", plain },
        // graphic EQ wins over every leaf rule
        { "/lr/geq/1k", lin(-15, 15, "dB") },
        { "/bus/1/geq/name", lin(-15, 15, "dB") },
        // key sources and side-chain filters
        { "/ch/01/dyn/keysrc", choice(XR18::keySources()) },
        { "/ch/01/gate/keysrc", choice(XR18::keySources()) },
        { "/ch/01/gate/filter/type", choice(XR18::sideFilterTypes()) },
        { "/ch/01/dyn/filter/type", choice(XR18::sideFilterTypes()) },
        { "/ch/01/gate/filter/on", toggle },
        { "/ch/01/gate/filter/f", log(20, 20000, "Hz") },
        // names before faders
        { "/ch/01/config/name", text },
        { "/-snap/01/name", text },
        { "/-prefs/name", text },
        { "/fader/name", text },
        { "/name/fader", fader },
        // faders and send levels
        { "/ch/01/mix/fader", fader },
        { "/ch/01/mix/07/level", fader },
        { "/dca/3/fader", fader },
        { "/lr/mix/fader", fader },
        // pans
        { "/ch/01/mix/pan", lin(-100, 100) },
        { "/ch/01/mix/03/pan", lin(-100, 100) },
        // send taps and group switches need a "mix" component
        { "/ch/01/mix/01/tap", choice(XR18::sendTaps()) },
        { "/ch/01/tap", plain },
        { "/ch/01/mix/01/grpon", toggle },
        { "/ch/01/grpon", plain },
        // colours
        { "/ch/01/config/color", choice(XR18::colorChoices()) },
        // switches
        { "/ch/01/mix/on", toggle },
        { "/dca/2/on", toggle },
        { "/ch/01/mix/lr", toggle },
        { "/ch/01/eq/on", toggle },
        { "/bus/1/insert/on", toggle },
        { "/ch/01/preamp/hpon", toggle },
        { "/ch/01/preamp/invert", toggle },
        { "/headamp/01/phantom", toggle },
        { "/ch/01/dyn/auto", toggle },
        { "/ch/01/insert", toggle },
        // group masks
        { "/ch/01/grp/mute", lin(0, 15) },
        { "/bus/3/grp/dca", lin(0, 15) },
        { "/ch/01/x/mute", plain },
        { "/ch/01/x/dca", plain },
        // inserts and sources
        { "/ch/05/insert/sel", choice(XR18::insertChannel()) },
        { "/bus/5/insert/sel", choice(XR18::insertBus()) },
        { "/lr/insert/sel", choice(XR18::insertBus()) },
        { "/rtn/1/insert/sel", choice(XR18::insertBus()) },
        { "/ch/01/sel", plain },
        { "/ch/01/config/insrc", choice(XR18::insrcNames()) },
        { "/ch/01/config/rtnsrc", choice(XR18::rtnSources()) },
        // automix
        { "/ch/01/automix/group", choice({ "OFF", "X", "Y" }) },
        { "/ch/01/group", plain },
        { "/ch/01/automix/weight", lin(-12, 12, "dB") },
        { "/config/amixenable/X", toggle },
        { "/config/amixenable/Y", toggle },
        { "/config/amixlock/Y", toggle },
        { "/foo/X", toggle },
        { "/foo/Y", plain },
        { "/foo/x", plain },
        // USB return
        { "/ch/01/preamp/rtnsw", toggle },
        { "/ch/01/preamp/rtntrim", lin(-18, 18, "dB") },
        // status
        { "/-stat/tape/state", choice(XR18::tapeStates()) },
        { "/-stat/state", plain },
        { "/-stat/rta/source", choice(XR18::rtaSources()) },
        { "/-stat/rta/pos", choice({ "PRE", "POST" }) },
        { "/-stat/pos", plain },
        // headamps: two-character numbers only, 17 and up are line inputs
        { "/headamp/01/gain", lin(-12, 60, "dB") },
        { "/headamp/16/gain", lin(-12, 60, "dB") },
        { "/headamp/17/gain", lin(-12, 20, "dB") },
        { "/headamp/24/gain", lin(-12, 20, "dB") },
        { "/headamp/xx/gain", lin(-12, 60, "dB") },
        { "/headamp/001/gain", plain },
        { "/ch/01/gain", plain },
        // preamp and EQ
        { "/ch/01/preamp/hpf", log(20, 400, "Hz") },
        { "/ch/01/eq/2/type", choice(XR18::eqTypes()) },
        { "/fx/2/type", choice(XR18::fxTypes()) },
        { "/ch/01/eq/1/f", log(20, 20000, "Hz") },
        { "/ch/01/eq/1/g", lin(-15, 15, "dB") },
        { "/ch/01/eq/1/q", log(10, 0.3) },
        // dynamics
        { "/ch/01/gate/thr", lin(-80, 0, "dB") },
        { "/bus/1/dyn/thr", lin(-60, 0, "dB") },
        { "/ch/01/gate/range", lin(3, 60, "dB") },
        { "/ch/01/gate/attack", lin(0, 120, "ms") },
        { "/ch/01/dyn/hold", log(0.02, 2000, "ms") },
        { "/ch/01/gate/release", log(5, 4000, "ms") },
        { "/ch/01/dyn/ratio", choice(XR18::ratios()) },
        { "/ch/01/dyn/knee", lin(0, 5) },
        { "/ch/01/dyn/mgain", lin(0, 24, "dB") },
        { "/ch/01/dyn/mix", lin(0, 100, "%") },
        { "/ch/01/gate/mode", choice(XR18::gateModes()) },
        { "/bus/2/eq/mode", choice({ "PEQ", "GEQ", "TEQ" }) },
        { "/lr/eq/mode", choice({ "PEQ", "GEQ", "TEQ" }) },
        { "/ch/01/dyn/mode", compExp },
        { "/-prefs/is/mode", compExp },
        { "/-prefs/lan/mode", compExp },
        { "/ch/01/dyn/det", choice({ "PEAK", "RMS" }) },
        { "/ch/01/dyn/env", choice({ "LIN", "LOG" }) },
        // everything else
        { "/fx/1/par/01", plain },
        { "/-prefs/clockrate", plain },
        { "/-prefs/ap/ssid", plain },
        { "/-snap/01/scope", plain },
        { "/CH/01/MIX/FADER", plain }, // case-sensitive
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        // The lookup goes through the profile and not through ruleKind, so a row also covers the
        // fall-back to plain and the link between profile and rules.
        EXPECT_EQ(MixerProfile::xr18().kind(QString::fromUtf8(row.address)), row.kind);
    }
}

TEST(XR18Kind, BuiltLists)
{
    const QStringList& colors = XR18::colorChoices();
    // The size is asserted first because the fixed indexes below would run past the end of a
    // shorter list.
    ASSERT_EQ(colors.size(), 16);
    EXPECT_EQ(colors[0], QStringLiteral("OFF"));
    // The second half starts here: entry 8 is entry 0 with an i added.
    EXPECT_EQ(colors[8], QStringLiteral("OFFi"));
    EXPECT_EQ(colors[15], QStringLiteral("WHi"));

    const QStringList& rtn = XR18::rtnSources();
    // Numbers start at one and have two digits, so index 0 is U01 and index 17 is U18.
    ASSERT_EQ(rtn.size(), 18);
    EXPECT_EQ(rtn.first(), QStringLiteral("U01"));
    EXPECT_EQ(rtn.last(), QStringLiteral("U18"));
}

// Everything an X Air console is read for has a kind of its own; only FX
// parameters (whose laws come from the FX catalogue) take the plain 0…1.
TEST(XR18Kind, SyncListHasNoUnknownAddresses)
{
    const QStringList addresses = XR18::syncAddresses(MixerProfile::xr18());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(addresses.isEmpty());
    for (const QString& address : addresses) {
        // Both parts must match before an address is let off, so /fx/1/type still has to have a
        // rule.
        if (address.startsWith(QLatin1String("/fx/")) && address.contains(QLatin1String("/par/")))
            continue;
        SCOPED_TRACE(address.toStdString());
        // The result tests false when no rule applies; kind() would hide that behind the plain
        // range.
        EXPECT_TRUE(XR18::ruleKind(address)) << "no rule names it";
    }
}
