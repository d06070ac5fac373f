/*
 * Checks what a simulated console holds once it has started, with the demo content and with plain
 * seeds. Most tests start a server inside the test process and read its store directly, as a whole
 * copy from allValues() or one address at a time; one asks over a socket through FakeXAirClient
 * instead. Tables of expected values pin down the XR18 and X32 demo mixes, while loops over the
 * model profiles compare the store with the address lists the application reads. The store is
 * keyed by wire address, so an application address has to pass through wire() or appValue() before
 * it is looked up.
 */
#include "FakeXAirClient.h"

#include "console/MixerGrid.h"
#include "console/ToolAddresses.h"
#include "x32/X32Sync.h"
#include "xair/XR18Prefs.h"
#include "xair/XR18Sync.h"

#include <gtest/gtest.h>

namespace {

// These three wrappers fix the OSC type of a table entry: a switch that is off is written i(0), an
// int argument, and a closed fader f(0.0f), a float one.
OSC::Arg s(const char* t) { return OSC::Arg::s(QString::fromUtf8(t)); }
OSC::Arg i(int n) { return OSC::Arg::i(n); }
OSC::Arg f(float x) { return OSC::Arg::f(x); }

// Starts a console of the given model with the demo loaded and hands its ownership to the caller.
// The server pointer is moved out of the temporary result of create(), and the tests check it for
// null before they use it.
std::unique_ptr<FakeXAir> demoConsole(const QString& model)
{
    FakeXAir::Options o;
    o.model = model;
    o.demo = true;
    // The demo tests for the XR18 and the X32 expect this name back as the value of /-prefs/name,
    // so changing it here breaks both tables.
    o.name = QStringLiteral("DEMO");
    o.meters = false;
    return FakeXAir::create(o).server;
}

// One row of an expectation table. The address is looked up exactly as written, so it has to be in
// the wire form of the model under test.
struct Expect {
    const char* address;
    OSC::Arg value;
};

// Checks stored values; floats of X Air addresses with a grid are compared
// after the snapping every X Air console applies at start-up.
void expectValues(FakeXAir& fake, std::initializer_list<Expect> expected)
{
    // One copy of the store serves the whole table, so the rows are checked against the same
    // moment. The iterators below point into this copy, which therefore has to outlive the loop.
    const FakeXAir::Values all = fake.allValues();
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.address);
        const auto it = all.find(QString::fromUtf8(e.address));
        // A missing address must stop here, because the next line dereferences the iterator.
        // ASSERT leaves this helper but not the calling test: later rows go unchecked, while the
        // test carries on after the call.
        ASSERT_NE(it, all.end());
        // The expected value is snapped as well, so a table can hold a round number such as 0.72f
        // even where the grid's nearest step differs slightly from it.
        EXPECT_EQ(*it, MixerGrid::snap(e.value, QString::fromUtf8(e.address), fake.profile()));
    }
}

} // namespace

// ---- X Air demo ---------------------------------------------------------------

TEST(FakeXAirDemo, XAirMixOnTheXR18)
{
    auto fake = demoConsole("XR18");
    ASSERT_TRUE(fake);
    // The grp/mute numbers are bit masks: 1, 2, 4 and 8 stand for mute groups 1 to 4, so /rtn/3
    // with 8 belongs to the group that /config/mute/4 switches on. Channel 16 stands for an unused
    // strip, with no name, colour 0, fader down and EQ off, whereas channel 15 keeps its EQ on.
    expectValues(*fake, {
        { "/ch/01/config/name", s("MC 1") },     { "/ch/01/mix/fader", f(0.72f) },
        { "/ch/07/config/color", i(6) },         { "/ch/05/config/insrc", i(4) },
        { "/ch/16/config/name", s("") },         { "/ch/16/config/color", i(0) },
        { "/ch/16/mix/fader", f(0.0f) },         { "/ch/16/preamp/hpon", i(0) },
        { "/ch/16/eq/on", i(0) },                { "/ch/15/eq/on", i(1) },
        { "/ch/11/preamp/hpon", i(0) },          { "/ch/12/preamp/hpon", i(0) },
        { "/ch/14/preamp/hpon", i(0) },          { "/ch/09/preamp/hpon", i(1) },
        { "/ch/10/preamp/hpon", i(1) },          { "/ch/09/dyn/on", i(1) },
        { "/ch/10/dyn/on", i(0) },               { "/ch/02/mix/on", i(0) },
        { "/ch/06/grp/mute", i(1) },             { "/ch/13/grp/mute", i(2) },
        { "/ch/14/grp/mute", i(4) },             { "/rtn/aux/grp/mute", i(4) },
        { "/rtn/3/grp/mute", i(8) },             { "/-stat/solosw/01", i(1) },
        { "/config/mute/4", i(1) },              { "/ch/01/eq/3/f", f(0.73470664f) },
        { "/ch/01/dyn/ratio", i(6) },            { "/rtn/aux/config/name", s("BGM") },
        { "/fx/1/type", i(5) },                  { "/fx/2/type", i(0) },
        { "/fx/3/type", i(10) },                 { "/fx/4/type", i(13) },
        { "/fxsend/4/config/name", s("CHORUS") }, { "/bus/5/config/color", i(4) },
        { "/bus/6/config/name", s("REC") },      { "/lr/config/name", s("MAIN") },
        { "/dca/3/config/name", s("PLAYBACK") }, { "/headamp/09/phantom", i(0) },
        // Sends: FX 1 from channels 1-9, plus the extra effect sends of 9 and 10.
        { "/ch/09/mix/07/level", f(0.5f) },      { "/ch/09/mix/08/level", f(0.55f) },
        { "/ch/09/mix/09/level", f(0.5f) },      { "/ch/10/mix/07/level", f(0.0f) },
        { "/ch/10/mix/10/level", f(0.45f) },     { "/ch/09/mix/01/level", f(0.62f) },
        // Automix, USB, sub-group, routing.
        { "/ch/06/automix/group", i(1) },        { "/config/amixenable/X", i(1) },
        { "/-stat/usb/006/name", s("BGM_LOOP.wav") }, { "/-stat/usb/002/type", i(1) },
        { "/-stat/tape/etime", i(754) },         { "/ch/03/mix/06/tap", i(5) },
        { "/ch/02/mix/06/grpon", i(1) },         { "/ch/03/mix/06/grpon", i(0) },
        { "/routing/main/01/src", i(0) },        { "/routing/main/02/src", i(1) },
        // Setup pages.
        { "/-prefs/name", s("DEMO") },           { "/-prefs/ap/ssid", s("XR18-5E-91-3A") },
        { "/-prefs/midiconfig", i(9) },          { "/config/linkcfg/fdrmute", i(1) },
        { "/config/linkcfg/eq", i(0) },          { "/-prefs/is/addr/0", i(192) },
        { "/-prefs/lan/gateway/3", i(254) },     { "/-stat/networks/count", i(4) },
        { "/-stat/networks/01/ssid", s("HOME-5G") }, { "/-stat/networks/05/ssid", s("") },
        { "/-stat/networks/10/strength", i(0) }, { "/-stat/networks/10/flags", i(0) },
    });
    // Each of the 64 snapshot slots must hold the same scope string of 59 plus signs. The slot
    // number is padded to two digits, so slot 1 is read at /-snap/01/scope.
    const QString scope(59, QLatin1Char('+'));
    for (int n = 1; n <= 64; ++n)
        EXPECT_EQ(fake->value(QStringLiteral("/-snap/%1/scope").arg(n, 2, 10, QLatin1Char('0'))), OSC::Arg::s(scope));
}

TEST(FakeXAirDemo, XAirChannelsPlayTheirOwnUSBTrack)
{
    // Three models run through the same rule, and the trace names the one that failed. The limits
    // come from the profile of the running console, so the loop holds no counts of its own.
    for (const char* model : { "XR18", "MR18", "X18" }) {
        SCOPED_TRACE(model);
        auto fake = demoConsole(model);
        ASSERT_TRUE(fake);
        const MixerProfile& profile = fake->profile();
        // With a count of zero the expectation below would turn into -1 for every channel, so the
        // test stops here instead.
        ASSERT_GE(profile.usbAudio, 1);
        // Sources count from 0 and stop at the last USB channel: channel 1 expects 0, and with a
        // usbAudio of 2, channel 2 and those above it would expect 1.
        for (int n = 1; n <= profile.channels; ++n) {
            EXPECT_EQ(fake->value(QStringLiteral("/ch/%1/config/rtnsrc").arg(n, 2, 10, QLatin1Char('0'))),
                      OSC::Arg::i(std::min(n, profile.usbAudio) - 1))
                << n;
        }
    }
}

TEST(FakeXAirDemo, XAirDemoFollowsTheModelsCounts)
{
    // The demo fills channels 13 and 14 on the XR18, but on this model those addresses must not
    // exist at all. A stray entry would show that the demo was loaded without regard to the
    // channel count.
    auto xr12 = demoConsole("XR12");
    ASSERT_TRUE(xr12);
    EXPECT_FALSE(xr12->value("/ch/13/config/name"));
    EXPECT_FALSE(xr12->value("/ch/13/grp/mute"));
    EXPECT_FALSE(xr12->value("/ch/14/grp/mute"));
    // Checked on both sides of the limit: preamp 4 exists with phantom power off, and preamp 5 has
    // no value. The XR16 below gets the same pair at 8 and 9.
    EXPECT_EQ(xr12->value("/headamp/04/phantom"), i(0));
    EXPECT_FALSE(xr12->value("/headamp/05/phantom"));
    EXPECT_EQ(xr12->value("/ch/12/config/name"), s("KEYS L"));
    EXPECT_EQ(xr12->value("/ch/02/mix/on"), i(0));
    // The network name starts with the model name, so it differs from the XR18's while the rest of
    // the string stays the same.
    EXPECT_EQ(xr12->value("/-prefs/ap/ssid"), s("XR12-5E-91-3A"));

    auto xr16 = demoConsole("XR16");
    ASSERT_TRUE(xr16);
    EXPECT_EQ(xr16->value("/headamp/08/phantom"), i(0));
    EXPECT_FALSE(xr16->value("/headamp/09/phantom"));
}

TEST(FakeXAirDemo, XAirFloatsSitOnTheirGrid)
{
    auto fake = demoConsole("XR18");
    const FakeXAir::Values all = fake->allValues();
    // Counts the floats that were really compared. Without the lower limit at the end, an empty
    // store or one without floats would pass.
    int checked = 0;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!it->isFloat())
            continue;
        SCOPED_TRACE(it.key().toStdString());
        // Snapping a value that already sits on a grid step must leave it as it is, so comparing a
        // stored value with its own snapped form finds any float that was stored unsnapped.
        EXPECT_EQ(*it, MixerGrid::snap(*it, it.key(), fake->profile()));
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

// ---- X32 demo -----------------------------------------------------------------

TEST(FakeXAirDemo, X32MixIsStoredInWireForm)
{
    auto fake = demoConsole("X32");
    ASSERT_TRUE(fake);
    // The keys are X32 wire addresses, which differ from the X Air ones in more than padding:
    // channel 5 has its input in config/source as 5, where the XR18 table has config/insrc as 4,
    // and preamps count from /headamp/000.
    expectValues(*fake, {
        { "/ch/05/config/source", i(5) },         { "/fxrtn/02/mix/pan", f(1.0f) },
        { "/fxrtn/01/config/name", s("PLATE L") }, { "/main/st/mix/fader", f(0.75f) },
        { "/main/st/config/name", s("MAIN") },    { "/main/m/config/name", s("SUB") },
        { "/headamp/000/phantom", i(1) },         { "/headamp/016/phantom", i(0) },
        { "/ch/12/config/name", s("VOCAL") },     { "/ch/12/mix/fader", f(0.66f) },
        { "/ch/12/gate/on", i(0) },               { "/ch/12/dyn/on", i(1) },
        { "/ch/21/config/name", s("") },          { "/ch/21/config/color", i(7) },
        { "/ch/21/mix/fader", f(0.0f) },          { "/ch/21/preamp/hpon", i(0) },
        { "/ch/21/eq/on", i(1) },                 { "/ch/10/config/color", i(1) },
        { "/ch/21/mix/13/level", f(0.0f) },       { "/ch/22/mix/14/level", f(0.75f) },
        { "/ch/08/mix/01/level", f(0.62f) },      { "/ch/09/mix/01/level", f(0.0f) },
        { "/ch/28/grp/dca", i(2) },               { "/ch/09/grp/mute", i(0) },
        { "/mtx/01/config/name", s("LOBBY 1") },  { "/mtx/03/config/name", s("") },
        { "/mtx/06/config/name", s("") },         { "/fx/1/type", i(5) },
        { "/fx/5/type", i(16) },                  { "/fx/6/type", i(16) },
        { "/fx/7/type", i(1) },                   { "/fx/8/type", i(0) },
        { "/fx/4/source/r", i(16) },              { "/bus/07/mix/01/level", f(0.75f) },
        { "/bus/08/mix/01/on", i(1) },            { "/main/st/mix/01/level", f(0.7f) },
        { "/auxin/02/mix/pan", f(1.0f) },         { "/auxin/07/config/source", i(39) },
        { "/dca/2/config/name", s("BAND") },      { "/-stat/solosw/01", i(1) },
        { "/ch/01/insert/sel", i(9) },            { "/ch/01/delay/time", f(0.02441465f) },
        { "/-prefs/name", s("DEMO") },            { "/outputs/main/03/src", i(4) },
        { "/outputs/aux/01/src", i(5) },          { "/outputs/p16/16/src", i(42) },
        { "/outputs/main/04/delay/time", f(float(0.03642185311186712)) },
        { "/outputs/p16/01/iQ/speaker", i(3) },   { "/config/userrout/out/16", i(184) },
        { "/config/userrout/out/17", i(0) },      { "/config/linkcfg/fdrmute", i(1) },
        { "/config/linkcfg/hadly", i(0) },        { "/-show/prepos/current", i(1) },
        { "/-show/showfile/scene/001/safes", i(262) }, { "/config/talk/A/destmap", i(3) },
        { "/-libs/ch/005/flags", i(14109) },      { "/-libs/ch/002/flags", i(16157) },
        { "/-libs/ch/006/flags", i(0) },          { "/-libs/ch/001/name", s("Vocal Female") },
        { "/-libs/mon/002/hasdata", i(0) },       { "/-libs/r/002/name", s("Card Rec") },
    });
    // An address this family does not have must give no value rather than a default. The same goes
    // for a field that one library lacks: the /-libs/ch entries have flags, the /-libs/fx entries
    // do not.
    EXPECT_FALSE(fake->value("/ch/05/config/insrc"));
    EXPECT_FALSE(fake->value("/-libs/fx/001/flags"));
    EXPECT_NE(fake->value("/fx/5/source/l"), i(17));
    const FakeXAir::Values all = fake->allValues();
    // The tap position is checked by pattern rather than by table, so it covers the outputs of
    // every kind that have a pos field.
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.key().startsWith("/outputs/") && it.key().endsWith("/pos")) {
            EXPECT_EQ(*it, i(8)) << it.key().toStdString();
        }
    }
    EXPECT_EQ(fake->sceneName(1), QStringLiteral("WELCOME"));
}

// ---- seeding ------------------------------------------------------------------

TEST(FakeXAirDemo, EverySyncAddressHasAValueOnEveryModel)
{
    // Each model is started twice, with and without the demo, because the demo must not remove an
    // address that the plain seeds provide.
    for (const MixerProfile& profile : MixerProfile::all()) {
        for (const bool demo : { false, true }) {
            SCOPED_TRACE((profile.model + (demo ? " demo" : "")).toStdString());
            FakeXAir::Options o;
            o.model = profile.model;
            o.demo = demo;
            o.meters = false;
            auto fake = FakeXAir::create(o).server;
            ASSERT_TRUE(fake);
            // Makes sure create() resolved the model name to this very profile; otherwise the
            // address list below would belong to another console.
            ASSERT_EQ(fake->profile(), profile);
            const QStringList sync = profile.isX32() ? X32::syncAddresses(profile) : XR18::syncAddresses(profile);
            // An empty list would let the loop below pass without checking anything.
            ASSERT_FALSE(sync.isEmpty());
            const FakeXAir::Values all = fake->allValues();
            int missing = 0;
            for (const QString& a : sync) {
                // The order of the two conditions matters: missing goes up for every absent
                // address, but only the first five are printed. With 8 absent, five addresses are
                // reported and the final check shows 8.
                if (!all.contains(profile.wire(a)) && ++missing <= 5)
                    ADD_FAILURE() << a.toStdString();
            }
            EXPECT_EQ(missing, 0);
        }
    }
}

// Every address a page or sheet of the program reads of the demo: the full
// sync, the tool addresses outside it and, on an X Air, the setup sheet's
// preferences, network blocks and Wi-Fi scan results.
QStringList demoReadList(const MixerProfile& profile)
{
    // The lists are simply joined, so an address may occur twice. That does no harm to a lookup,
    // and the socket test removes duplicates from its own lists.
    QStringList all = profile.isX32() ? X32::syncAddresses(profile) : XR18::syncAddresses(profile);
    all += ToolAddresses::unsynced(profile);
    if (!profile.isX32()) {
        all += XR18Prefs::setupAddresses();
        all += XR18Prefs::networkAddresses();
    }
    return all;
}

TEST(FakeXAirDemo, EveryReadAddressHasAValueOnEveryDemo)
{
    for (const MixerProfile& profile : MixerProfile::all()) {
        SCOPED_TRACE(profile.model.toStdString());
        auto fake = demoConsole(profile.model);
        ASSERT_TRUE(fake);
        QStringList missing;
        for (const QString& a : demoReadList(profile)) {
            // appValue() takes the application's address, so no wire() call is needed here, unlike
            // the search in allValues() above.
            if (!fake->appValue(a))
                missing << a;
        }
        // Reports one failure per model, with the total and at most the first eight addresses,
        // since mid() stops at the end of a shorter list.
        EXPECT_TRUE(missing.isEmpty()) << missing.size() << " without a value, first "
                                       << missing.mid(0, 8).join(QLatin1Char(' ')).toStdString();
    }
}

// The same over the wire, one console of each family: every tool and setup
// address is answered.
TEST(FakeXAirDemo, EachFamilysDemoAnswersItsToolAddresses)
{
    struct Case {
        const char* model;
        QStringList addresses;
    };
    const Case cases[] = {
        { "XR18", ToolAddresses::unsynced(MixerProfile::xr18()) + XR18Prefs::setupAddresses() },
        { "XR12", ToolAddresses::unsynced(MixerProfile::xr12()) + XR18Prefs::setupAddresses() },
        { "X32", ToolAddresses::unsynced(MixerProfile::x32()) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto fake = demoConsole(QString::fromLatin1(c.model));
        ASSERT_TRUE(fake);
        FakeXAirClient client(fake->port());
        ASSERT_TRUE(client.ok());
        // A repeated address would only be asked for a second time, so each one is kept once
        // before the list is cut into batches.
        QStringList unique = c.addresses;
        unique.removeDuplicates();
        // A few at a time, so no answer waits behind a full socket buffer.
        for (qsizetype from = 0; from < unique.size(); from += 16) {
            // mid() shortens the last batch by itself: 40 addresses go out as 16, 16 and 8.
            const QStringList batch = unique.mid(from, 16);
            // Drops the answers to the previous batch, so that what is matched below arrived after
            // this point.
            client.clear();
            for (const QString& a : batch)
                client.send(fake->profile().wire(a));
            // Waiting starts only when the whole batch has been sent. The answer carries the wire
            // address, so the application address is converted again for the comparison.
            for (const QString& a : batch) {
                const QString wire = fake->profile().wire(a);
                // A message that has the right address but no arguments does not count as an
                // answer, because it carries no value.
                EXPECT_TRUE(client.waitFor([&](const OSC::Message& m) { return m.address == wire && !m.args.empty(); }))
                    << a.toStdString();
            }
        }
    }
}

TEST(FakeXAirDemo, SeedDefaultsFollowTheValueKind)
{
    const MixerProfile& xr = MixerProfile::xr18();
    const MixerProfile& x32 = MixerProfile::x32();
    // A row names its profile because the default depends on the model as well as on the address.
    // The pointers refer to the profiles bound to the two references above.
    struct Case {
        const MixerProfile* profile;
        const char* address;
        OSC::Arg value;
    };
    // Equal endings can have different defaults: mix/on and dca/2/on start at 1 but gate/on at 0,
    // and faders start at 0.75 but send levels at 0. The EQ frequencies are positions on a
    // logarithmic scale from 20 Hz over a factor of 1000: log(6)/log(1000) is about 0.259 and
    // means 120 Hz, log(100)/log(1000) means 2 kHz.
    const Case cases[] = {
        { &xr, "/ch/01/mix/on", i(1) },
        { &xr, "/ch/01/gate/on", i(0) },
        { &xr, "/dca/2/on", i(1) },
        { &xr, "/ch/01/mix/lr", i(1) },
        { &xr, "/ch/01/mix/01/level", f(0.0f) },
        { &xr, "/ch/01/mix/fader", f(0.75f) },
        { &xr, "/dca/1/fader", f(0.75f) },
        { &xr, "/ch/01/config/name", s("") },
        { &xr, "/ch/01/mix/pan", f(0.5f) },
        { &xr, "/ch/01/eq/2/g", f(0.5f) },
        { &xr, "/bus/1/geq/1k", f(0.5f) },
        { &xr, "/ch/01/automix/weight", f(0.5f) },
        { &xr, "/ch/01/grp/mute", i(0) },
        { &xr, "/ch/01/grp/dca", i(0) },
        { &xr, "/headamp/01/gain", f(float(32.0 / 72.0)) },
        { &xr, "/headamp/17/gain", f(1.0f) },
        { &xr, "/ch/01/eq/1/f", f(float(std::log(6.0) / std::log(1000.0))) },
        { &xr, "/ch/01/eq/3/f", f(float(std::log(100.0) / std::log(1000.0))) },
        { &xr, "/ch/01/eq/1/q", f(float(std::log(0.2) / std::log(0.03))) },
        { &xr, "/ch/01/preamp/hpf", f(float(std::log(4.0) / std::log(20.0))) },
        { &xr, "/ch/01/dyn/release", f(0.3f) },
        { &xr, "/ch/01/eq/1/type", i(2) },
        { &xr, "/ch/01/mix/01/tap", i(2) },
        { &xr, "/ch/01/mix/07/tap", i(4) },
        { &xr, "/fx/1/type", i(0) },
        { &xr, "/ch/01/dyn/thr", f(0.0f) },
        { &x32, "/ch/01/preamp/trim", f(0.5f) },
        { &x32, "/ch/01/config/icon", i(1) },
        { &x32, "/ch/01/mix/on", i(1) },
        { &x32, "/-show/showfile/scene/002/safes", i(0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // defaultValue() is static and works from the address and profile alone, so this test
        // starts no console.
        EXPECT_EQ(FakeXAir::defaultValue(QString::fromUtf8(c.address), *c.profile), c.value);
    }
}
