/*
 * Fixes the literal addresses, labels and list positions used for the console's preferences,
 * network blocks, scan results and snapshot scopes. A Net value stands for one network block: the
 * first test checks the addresses it builds one at a time, and the second checks that its traits
 * agree with the full list from addresses(). The other tests pin lists by size and by chosen
 * positions, so an entry added or moved shows up as a shift. The tests share no state and may run
 * in any order.
 */
#include "xair/XR18Prefs.h"

#include <gtest/gtest.h>

#include <QSet>

using XR18Prefs::IPField;
using XR18Prefs::Net;

TEST(XR18Prefs, NetworkBlockAddresses)
{
    struct Case {
        QString got;
        const char* expected;
    };
    // The wlan block is spelt "is" inside addresses, unlike its raw name, while ap and lan use the
    // same word for both.
    const Case cases[] = {
        { Net::wlan.ssid(), "/-prefs/is/ssid" },
        { Net::lan.mode(), "/-prefs/lan/mode" },
        { Net::ap.channel(), "/-prefs/ap/channel" },
        { Net::ap.security(), "/-prefs/ap/security" },
        { Net::wlan.key(), "/-prefs/is/key" },
        { Net::lan.ip(IPField::gateway, 3), "/-prefs/lan/gateway/3" },
        { Net::wlan.ip(IPField::addr, 0), "/-prefs/is/addr/0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.got, QString::fromLatin1(c.expected));
    }
    // Without an index, ip() gives all four parts of the field in order from 0.
    EXPECT_EQ(Net::wlan.ip(IPField::mask),
              QStringList({ "/-prefs/is/mask/0", "/-prefs/is/mask/1", "/-prefs/is/mask/2",
                            "/-prefs/is/mask/3" }));
}

TEST(XR18Prefs, NetworkBlockTraits)
{
    struct Case {
        Net net;
        const char* raw;
        bool wireless;
        bool ip;
        int securities;
        int modes;
        int updnet;
        int addressCount;
    };
    // The counts follow from the two flags. lan has 13 addresses: its mode plus addr, mask and
    // gateway with four parts each. wlan has the same 13 plus ssid, security and key, which makes
    // 16.
    const Case cases[] = {
        { Net::ap, "ap", true, false, 4, 2, 3, 4 },
        { Net::wlan, "wlan", true, true, 5, 2, 2, 16 },
        { Net::lan, "lan", false, true, 5, 3, 1, 13 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(c.net.rawValue(), QString::fromLatin1(c.raw));
        // fromRaw gives an optional, and an empty one never equals a block, so this also fails if
        // the raw name is not recognised.
        EXPECT_EQ(Net::fromRaw(QString::fromLatin1(c.raw)), c.net);
        EXPECT_EQ(c.net.hasWireless(), c.wireless);
        EXPECT_EQ(c.net.hasIP(), c.ip);
        EXPECT_EQ(c.net.securityCount(), c.securities);
        EXPECT_EQ(c.net.modeCount(), c.modes);
        EXPECT_EQ(c.net.updnetValue(), c.updnet);

        const QStringList addrs = c.net.addresses();
        EXPECT_EQ(addrs.size(), c.addressCount);
        // The added slash makes the whole block name match; a longer name that merely begins with
        // it would not pass.
        for (const QString& a : addrs)
            EXPECT_TRUE(a.startsWith(c.net.node() + QLatin1Char('/'))) << a.toStdString();
        EXPECT_EQ(addrs.contains(c.net.ssid()), c.wireless);
        EXPECT_EQ(addrs.contains(c.net.security()), c.wireless);
        EXPECT_EQ(addrs.contains(c.net.key()), c.wireless);
        EXPECT_EQ(addrs.contains(c.net.ip(IPField::addr, 0)), c.ip);
        // The mode address goes with the IP settings, not with wireless: ap has two modes to
        // choose from and still does not list one.
        EXPECT_EQ(addrs.contains(c.net.mode()), c.ip);
    }
    EXPECT_EQ(Net::allCases()[0], Net::ap);
    EXPECT_EQ(Net::allCases()[2], Net::lan);
    // "is" belongs to the address and is no raw name, and the match is case-sensitive.
    EXPECT_EQ(Net::fromRaw(QStringLiteral("is")), std::nullopt);
    EXPECT_EQ(Net::fromRaw(QStringLiteral("LAN")), std::nullopt);
    EXPECT_EQ(XR18Prefs::ipFieldFromRaw(QStringLiteral("gateway")), IPField::gateway);
    EXPECT_EQ(XR18Prefs::ipFieldFromRaw(QStringLiteral("gw")), std::nullopt);
}

TEST(XR18Prefs, ScanResultsAndSnapshots)
{
    EXPECT_EQ(XR18Prefs::network(10, QStringLiteral("flags")), QStringLiteral("/-stat/networks/10/flags"));
    EXPECT_EQ(XR18Prefs::network(3, QStringLiteral("ssid")), QStringLiteral("/-stat/networks/03/ssid"));
    const QStringList nets = XR18Prefs::networkAddresses();
    // One count plus ssid, strength and flags for each of ten networks: 1 + 10 × 3 = 31.
    ASSERT_EQ(nets.size(), 31);
    EXPECT_EQ(nets.mid(0, 3), QStringList({ "/-stat/networks/count", "/-stat/networks/01/ssid",
                                            "/-stat/networks/01/strength" }));
    EXPECT_EQ(nets.last(), QStringLiteral("/-stat/networks/10/flags"));

    EXPECT_EQ(XR18Prefs::snapScope(7), QStringLiteral("/-snap/07/scope"));
    EXPECT_EQ(XR18Prefs::snapScope(64), QStringLiteral("/-snap/64/scope"));

    const QStringList& ch = XR18Prefs::scopeChannels();
    const QStringList& params = XR18Prefs::scopeParams();
    ASSERT_EQ(ch.size(), 40);
    ASSERT_EQ(params.size(), 19);
    EXPECT_EQ(ch.size() + params.size(), XR18Prefs::scopeLength);
    struct Case {
        const QStringList& list;
        int position;
        const char* label;
    };
    // The positions sit mostly where one group of labels gives way to the next. Bus 1 at 21 and
    // Bus 6 at 26, for example, leave 27 for the first FX send.
    const Case cases[] = {
        { ch, 0, "Ch 01" },       { ch, 15, "Ch 16" },       { ch, 16, "Aux" },
        { ch, 17, "FX 1 Rtn" },   { ch, 21, "Bus 1" },       { ch, 26, "Bus 6" },
        { ch, 27, "FX 1 Send" },  { ch, 31, "Main LR" },     { ch, 32, "DCA 1" },
        { ch, 36, "FX 1 Slot" },  { ch, 39, "FX 4 Slot" },   { params, 0, "Source" },
        { params, 4, "Dyn" },     { params, 5, "Bus 1 Send" }, { params, 11, "FX 1 Send" },
        { params, 15, "Fdr/Pan" }, { params, 18, "Console" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.list.at(c.position), QString::fromLatin1(c.label));
    }
}

TEST(XR18Prefs, ChoiceListsAndBits)
{
    EXPECT_EQ(XR18Prefs::clockRates(), QStringList({ "48 kHz", "44.1 kHz" }));
    EXPECT_EQ(XR18Prefs::usbModes(), QStringList({ "18/18 ch", "2/2 ch" }));
    EXPECT_EQ(XR18Prefs::securities().size(), 5);
    EXPECT_EQ(XR18Prefs::netModes().at(2), QStringLiteral("DHCP Server"));
    EXPECT_EQ(XR18Prefs::netModeNames(), QStringList({ "LAN", "WLAN", "AP" }));

    const QStringList& bits = XR18Prefs::midiBits();
    ASSERT_EQ(bits.size(), 7);
    QStringList set;
    for (int i = 0; i < bits.size(); ++i) {
        // The position in the list is the bit number: 5 is binary 101, which picks entries 0 and
        // 2.
        if (5 & (1 << i))
            set << bits.at(i);
    }
    EXPECT_EQ(set, QStringList({ "DIN Rx", "DIN X-OSC" }));
    EXPECT_EQ(bits.last(), QStringLiteral("USB-DIN Pass Thru"));
}

TEST(XR18Prefs, SetupAddressesInReadOrder)
{
    const QStringList& all = XR18Prefs::setupAddresses();
    // Twelve general addresses come first, then the blocks ap, wlan and lan with 4, 16 and 13: 12
    // + 33 = 45.
    ASSERT_EQ(all.size(), 45);
    EXPECT_EQ(all.first(), QStringLiteral("/-prefs/clockrate"));
    EXPECT_EQ(all.at(7), QStringLiteral("/-stat/netmode"));
    EXPECT_EQ(all.at(8), QStringLiteral("/config/linkcfg/preamp"));
    EXPECT_EQ(all.at(11), QStringLiteral("/config/linkcfg/fdrmute"));
    EXPECT_EQ(all.at(12), QStringLiteral("/-prefs/ap/security"));
    EXPECT_EQ(all.last(), QStringLiteral("/-prefs/lan/gateway/3"));
    // A set drops duplicates, so equal sizes mean that no address is read twice.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    EXPECT_EQ(XR18Prefs::linkCfg().at(3).label, QStringLiteral("Fader, Mute"));
}
