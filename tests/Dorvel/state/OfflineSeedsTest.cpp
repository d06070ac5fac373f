// What offline sessions load into the simulator: the demo's automix seeds,
// a blank document's values, and what an opened file leaves unanswered.
#include "console/MixerProfile.h"
#include "fx/FXTable.h"
#include "state/OfflineSeeds.h"
#include "xair/XR18Choices.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using OfflineSeeds::Values;

// Checks the tables that OfflineSeeds derives from a mixer profile, with no simulator or model
// running. blank and demo give address-to-value maps, silent gives the set of addresses that stay
// unanswered, and screened turns a file's JSON records into a map, limited by the set that
// stateAddresses returns. Expected values are written with their OSC type as well as their number.
TEST(OfflineSeedsTest, ABlankXR18HasFadersDownNamesEmptyOwnInputsAndZeroGain)
{
    const MixerProfile& p = MixerProfile::xr18();
    const Values seeds = OfflineSeeds::blank(p);
    for (const Strip& strip : p.allStrips()) {
        EXPECT_EQ(seeds.value(strip.fader()), OSC::Arg::f(0.0f)) << strip.fader().toStdString();
        EXPECT_EQ(seeds.value(strip.name()), OSC::Arg::s(QString())) << strip.name().toStdString();
    }
    EXPECT_EQ(seeds.value(QStringLiteral("/dca/1/fader")), OSC::Arg::f(0.0f));
    EXPECT_EQ(seeds.value(QStringLiteral("/ch/01/config/insrc")), OSC::Arg::i(0));
    // Input sources count from zero on this profile, so channel 1 holds 0 and channel 16 holds 15.
    EXPECT_EQ(seeds.value(QStringLiteral("/ch/16/config/insrc")), OSC::Arg::i(15));
    for (int h = 1; h <= 16; ++h) {
        EXPECT_EQ(seeds.value(XR18::headampGain(h)), OSC::Arg::f(0.16666667f)) << h;
        EXPECT_EQ(seeds.value(XR18::phantom(h)), OSC::Arg::i(0)) << h;
    }
    for (int h : p.headamps()) {
        // Head amps 1 to 16 were checked above. The remaining ones get a different gain float and
        // have no phantom entry.
        if (h <= 16)
            continue;
        EXPECT_EQ(seeds.value(XR18::headampGain(h)), OSC::Arg::f(0.375f)) << h;
        // contains is asked here because value returns a default for a missing key and could not
        // show that the address is absent.
        EXPECT_FALSE(seeds.contains(XR18::phantom(h))) << h;
    }
}

TEST(OfflineSeedsTest, ABlankX32FeedsChannelOneFromInputOneAndSeedsAllHeadamps)
{
    const MixerProfile& p = MixerProfile::x32();
    const Values seeds = OfflineSeeds::blank(p);
    // Input sources count from one here, unlike on the XR18: channel 1 holds 1 and channel 32
    // holds 32.
    EXPECT_EQ(seeds.value(QStringLiteral("/ch/01/config/insrc")), OSC::Arg::i(1));
    EXPECT_EQ(seeds.value(QStringLiteral("/ch/32/config/insrc")), OSC::Arg::i(32));
    for (int h = 1; h <= 128; ++h) {
        EXPECT_EQ(seeds.value(XR18::headampGain(h)), OSC::Arg::f(0.16666667f)) << h;
        EXPECT_EQ(seeds.value(XR18::phantom(h)), OSC::Arg::i(0)) << h;
    }
    EXPECT_EQ(seeds.value(QStringLiteral("/main/m/mix/fader")), OSC::Arg::f(0.0f));
    EXPECT_EQ(seeds.value(QStringLiteral("/mtx/06/config/name")), OSC::Arg::s(QString()));
}

TEST(OfflineSeedsTest, TheDemoSwitchesAutomixOffEverywhere)
{
    for (const MixerProfile& p : { MixerProfile::xr12(), MixerProfile::x32() }) {
        const Values seeds = OfflineSeeds::demo(p);
        // Two enable switches plus one group for each channel, so 32 channels would give 34
        // entries. The exact size also shows that the demo seeds nothing else.
        EXPECT_EQ(seeds.size(), 2 + p.channels) << p.model.toStdString();
        EXPECT_EQ(seeds.value(QStringLiteral("/config/amixenable/X")), OSC::Arg::i(0));
        EXPECT_EQ(seeds.value(QStringLiteral("/config/amixenable/Y")), OSC::Arg::i(0));
        EXPECT_EQ(seeds.value(Strip::ch(p.channels).base() + QStringLiteral("/automix/group")), OSC::Arg::i(0));
    }
}

TEST(OfflineSeedsTest, AnOpenedFileLeavesEverythingItLacksUnansweredButConsoleStatus)
{
    const MixerProfile& p = MixerProfile::xr18();
    // One extra address lies under "/-" and the other does not. Only the second may end up in the
    // silent set.
    const QStringList tools { QStringLiteral("/-stat/tape/state"), QStringLiteral("/routing/aux/01/src") };
    const Values held { { QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.5f) },
                        { FXTable::par(1, 3), OSC::Arg::f(0.2f) } };
    // held plays the part of the opened file's values: what it contains is answered, and a state
    // address it lacks goes silent.
    const QSet<QString> silent = OfflineSeeds::silent(p, tools, held);
    EXPECT_FALSE(silent.contains(QStringLiteral("/ch/01/mix/fader")));
    EXPECT_TRUE(silent.contains(QStringLiteral("/ch/02/mix/fader")));
    EXPECT_TRUE(silent.contains(QStringLiteral("/routing/aux/01/src")));
    EXPECT_FALSE(silent.contains(QStringLiteral("/-stat/tape/state")));
    EXPECT_FALSE(silent.contains(FXTable::par(1, 3)));
    // Slot 1 has one held parameter, yet its parameter 64 is still silent: holding part of a slot
    // does not answer for the rest.
    EXPECT_TRUE(silent.contains(FXTable::par(1, 64)));
    EXPECT_TRUE(silent.contains(FXTable::par(4, 1)));
    EXPECT_FALSE(silent.contains(FXTable::par(5, 1))) << "the XR18 has four FX slots";
    for (const QString& address : silent)
        EXPECT_FALSE(address.startsWith(QLatin1String("/-"))) << address.toStdString();
}

TEST(OfflineSeedsTest, AnOpenedFileIsScreenedLikeALoad)
{
    const MixerProfile& p = MixerProfile::xr18();
    const QSet<QString> allowed = OfflineSeeds::stateAddresses(p, {});
    // Builds a record as the state file stores it, with the type letter under "t" and the value
    // under "v".
    const auto rec = [](const char* t, const QJsonValue& v) {
        return QJsonObject { { QStringLiteral("t"), QString::fromUtf8(t) }, { QStringLiteral("v"), v } };
    };
    const QJsonObject file {
        { QStringLiteral("/ch/01/mix/fader"), rec("f", 0.5) },
        { QStringLiteral("/ch/02/config/insrc"), rec("i", 99) },    // no such input
        { QStringLiteral("/-stat/rta/source"), rec("i", 3) },      // console status
        { QStringLiteral("ch/01/mix/on"), rec("i", 0) },           // not an address
        { QStringLiteral("/ch/03/mix/fader"), rec("x", 1) },       // not a record
        { QStringLiteral("/fx/2/par/07"), rec("f", 0.25) },        // FX parameters always pass
    };
    const Values values = OfflineSeeds::screened(file, allowed, p);
    // Comparing the whole map proves that the other four records were dropped, not just that these
    // two came through.
    EXPECT_EQ(values, (Values { { QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.5f) },
                                { QStringLiteral("/fx/2/par/07"), OSC::Arg::f(0.25f) } }));
}

} // namespace
