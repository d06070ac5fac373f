// The X Air output routing addresses and the tool list outside the sync.
#include "console/MixerProfile.h"
#include "console/ToolAddresses.h"
#include "x32/X32Tools.h"
#include "xair/IORouting.h"
#include "xair/SoloConfig.h"

#include <gtest/gtest.h>

namespace {

TEST(IORouting, GroupsAndAddressesPerModel)
{
    struct Case {
        const MixerProfile* profile;
        QStringList ids;
        int routing;  // routing addresses before the return sources
        int returns;  // "/ch/NN/config/rtnsrc" addresses
    };
    // An output gives a src and a pos address, except in the main group, which has src only. For
    // the XR18 that is 18 * 2 + 16 * 2 + 6 * 2 + 2 = 82, for the XR16 4 * 2 + 2 = 10, and for the
    // XR12 2 * 2 + 2 = 6. Only the XR18 adds a return source for each of its 16 channels.
    const Case cases[] = {
        { &MixerProfile::xr18(), { "usb", "p16", "aux", "main" }, 82, 16 },
        { &MixerProfile::xr16(), { "aux", "main" }, 10, 0 },
        { &MixerProfile::xr12(), { "aux", "main" }, 6, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile->model.toStdString());
        QStringList ids;
        for (const IORouting::Group& g : IORouting::groups(*c.profile))
            ids << g.id;
        EXPECT_EQ(ids, c.ids);
        const QStringList all = IORouting::addresses(*c.profile);
        // The split tested below is only meaningful when the total is right, so a wrong total ends
        // the test.
        ASSERT_EQ(all.size(), c.routing + c.returns);
        for (qsizetype k = 0; k < all.size(); ++k) {
            // Routing addresses must all come before the channel return sources; the position
            // alone tells which prefix is expected.
            const bool routing = k < c.routing;
            EXPECT_EQ(all[k].startsWith(QLatin1String("/routing/")), routing) << all[k].toStdString();
        }
    }
    const QStringList xr18 = IORouting::addresses(MixerProfile::xr18());
    EXPECT_EQ(xr18.mid(0, 3), (QStringList { "/routing/usb/01/src", "/routing/usb/01/pos", "/routing/usb/02/src" }));
    EXPECT_TRUE(xr18.contains("/routing/aux/03/src"));
    // The last of the 82 routing addresses; the 16 return sources fill 82 to 97.
    EXPECT_EQ(xr18[81], QStringLiteral("/routing/main/02/src"));
    EXPECT_EQ(xr18.back(), QStringLiteral("/ch/16/config/rtnsrc"));
}

TEST(ToolAddresses, UnsyncedPerFamily)
{
    const QStringList xr18 = ToolAddresses::unsynced(MixerProfile::xr18());
    // 82 routing addresses, 16 return sources and 10 solo addresses make 108, which is why the
    // solo part is taken from 98 on.
    ASSERT_EQ(xr18.size(), 108);
    EXPECT_EQ(xr18.front(), QStringLiteral("/routing/usb/01/src"));
    EXPECT_EQ(xr18.back(), QStringLiteral("/config/solo/dim"));
    EXPECT_EQ(xr18.mid(98), SoloConfig::addresses());
    EXPECT_EQ(ToolAddresses::unsynced(MixerProfile::x32()), X32::toolAddresses());
    const QStringList x32 = ToolAddresses::unsynced(MixerProfile::x32());
    // IORouting has groups for the X32 profile as well, but their addresses are in the X Air form
    // and must not be asked of an X32.
    for (const QString& routing : IORouting::addresses(MixerProfile::x32()))
        EXPECT_FALSE(x32.contains(routing)) << routing.toStdString();
}

// Both ends are included, so span(0, 10) has 11 numbers; if from is greater than to the list is
// empty.
QList<int> span(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

TEST(IORouting, GroupCountsAndUsableSourcesPerModel)
{
    struct Case {
        const MixerProfile* profile;
        QList<int> counts;       // per group, in order
        QList<int> auxUsable;    // the aux group's usable sources
        QList<int> mainUsable;
    };
    // The aux list has 56 entries, and a smaller model leaves gaps instead of renumbering, since
    // the number is what the console stores. The XR12 has 12 channels, so 12 to 15 are missing
    // while 16 keeps its meaning.
    const QList<int> xr18Aux = span(0, 55);
    const QList<int> xr12Aux = span(0, 11) + span(16, 37);
    // The lists in the X32 row are placeholders: the loop moves on before comparing them, and only
    // that row's counts and its main group are checked.
    const Case cases[] = {
        { &MixerProfile::xr18(), { 18, 16, 6, 2 }, xr18Aux, span(0, 10) },
        { &MixerProfile::xr16(), { 4, 2 }, span(0, 15) + span(16, 37), { 0, 1 } },
        { &MixerProfile::xr12(), { 2, 2 }, xr12Aux, { 0, 1 } },
        { &MixerProfile::x32(), { 16, 6, 2 }, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile->model.toStdString());
        const std::vector<IORouting::Group> groups = IORouting::groups(*c.profile);
        QList<int> counts;
        for (const IORouting::Group& g : groups)
            counts << g.count;
        EXPECT_EQ(counts, c.counts);
        // The main group is last, whatever the number of groups. On the X Air models the aux group
        // is just before it, so both are found from the end. The reference is into groups and
        // stays valid as long as that vector does.
        const IORouting::Group& main = groups.back();
        EXPECT_EQ(main.id, QStringLiteral("main"));
        EXPECT_FALSE(main.hasPos);
        EXPECT_EQ(main.sources, IORouting::mainSources());
        if (c.profile->isX32())
            continue;
        EXPECT_EQ(main.usable, c.mainUsable);
        EXPECT_EQ(groups[groups.size() - 2].usable, c.auxUsable);
        EXPECT_EQ(IORouting::usableAuxSources(*c.profile, IORouting::auxSources()), c.auxUsable);
    }
    // The USB sends offer every source but the USB returns.
    const IORouting::Group usb = IORouting::groups(MixerProfile::xr18()).front();
    // The aux list holds 56 sources and its last 18 are the USB returns, so 38 remain and "R" at
    // 37 is the last.
    EXPECT_EQ(usb.sources.size(), 38);
    EXPECT_EQ(usb.sources.back(), QStringLiteral("R"));
    EXPECT_EQ(usb.usable, span(0, 37));
    EXPECT_EQ(IORouting::auxSources().size(), 56);
    EXPECT_EQ(IORouting::chReturnSources().front(), QStringLiteral("U01"));
    EXPECT_EQ(IORouting::chReturnSources().back(), QStringLiteral("U18"));
}

TEST(IORouting, UsableSourcesFollowEachResource)
{
    struct Case {
        const char* what;
        int channels, fxReturns, buses, fxSends, usb;
        QList<int> kept;  // indices of the aux layout that must be usable
        QList<int> gone;  // and those that must not
        QList<int> main;
    };
    // Aux positions: channels from 0, aux in 16 and 17, effect returns in pairs from 18, buses
    // from 26, effect sends from 32, main 36 and 37, USB channels from 38. One effect return thus
    // adds both 18 and 19, and 20 stays out. The main group lists USB as pairs from 2, so three
    // USB channels give only the pair at 2, while 18 give nine pairs, 2 to 10.
    const Case cases[] = {
        { "nothing but aux in and main", 0, 0, 0, 0, 0, { 16, 17, 36, 37 }, { 0, 18, 26, 32, 38 }, { 0, 1 } },
        { "one FX return pair", 1, 1, 1, 1, 1, { 0, 18, 19, 26, 32, 38 }, { 1, 20, 27, 33, 39 }, { 0, 1 } },
        { "USB pairs need both channels", 16, 4, 6, 4, 3, { 38, 39, 40 }, { 41 }, { 0, 1, 2 } },
        { "every USB pair", 16, 4, 6, 4, 18, { 55 }, {}, span(0, 10) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a copy, so changing the counts does not touch the shared XR18 profile that
        // other tests use.
        MixerProfile p = MixerProfile::xr18();
        p.channels = c.channels;
        p.fxReturns = c.fxReturns;
        p.buses = c.buses;
        p.fxSends = c.fxSends;
        p.usbAudio = c.usb;
        const QList<int> usable = IORouting::usableAuxSources(p, IORouting::auxSources());
        for (int i : c.kept)
            EXPECT_TRUE(usable.contains(i)) << i;
        for (int i : c.gone)
            EXPECT_FALSE(usable.contains(i)) << i;
        // The main sources depend on the USB count alone in these rows: 0 and 1 channels both
        // leave just the first two entries.
        EXPECT_EQ(IORouting::usableMainSources(p), c.main);
    }
}

TEST(IORouting, OutputLabels)
{
    struct Case {
        const char* id;
        int n;
        const char* label;
    };
    // Numbers are padded to two digits for the groups that go past nine outputs, "p16" and "usb",
    // but not for "aux". The two main outputs have names instead of numbers.
    const Case cases[] = {
        { "aux", 1, "Aux 1" },   { "aux", 6, "Aux 6" },      { "main", 1, "Main" },
        { "main", 2, "Phones" }, { "p16", 1, "P16 01" },     { "p16", 16, "P16 16" },
        { "usb", 1, "USB 01" },  { "usb", 18, "USB 18" },
    };
    for (const Case& c : cases) {
        // Only the id is set, so the label has to come from the id and the number, not from count
        // or the source lists.
        IORouting::Group g;
        g.id = QString::fromLatin1(c.id);
        EXPECT_EQ(g.label(c.n), QString::fromLatin1(c.label)) << c.id << " " << c.n;
    }
    const IORouting::Group aux = IORouting::groups(MixerProfile::xr12()).front();
    // The XR12 has only two aux outputs, yet output 3 still yields an address: src and pos do not
    // check the number against the group, so the caller has to.
    EXPECT_EQ(IORouting::src(aux, 3), QStringLiteral("/routing/aux/03/src"));
    EXPECT_EQ(IORouting::pos(aux, 3), QStringLiteral("/routing/aux/03/pos"));
}

TEST(IORouting, PrettyNames)
{
    // Names that do not fit a known pattern come back unchanged: "Ch1" lacks the second digit and
    // "Uab12" has letters where digits belong. Four digits after U are a pair and lose their
    // leading zeros, so "U0102" becomes "USB 1/2", while the single "U07" keeps its zero.
    const std::pair<const char*, const char*> cases[] = {
        { "U0102", "USB 1/2" }, { "U1718", "USB 17/18" }, { "Ch01", "Ch 01" },   { "Send3", "FX Send 3" },
        { "MON", "Monitor" },   { "POSTEQ+M", "POSTEQ+M" }, { "Ch1", "Ch1" },    { "U07", "USB 07" },
        { "Fx2R", "FX 2R" },    { "Bus4", "Bus 4" },       { "AuxL", "Aux L" },  { "AuxR", "Aux R" },
        { "L", "Main L" },      { "R", "Main R" },         { "LR", "Main LR" },  { "Uab12", "Uab12" },
        { "", "" },
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(IORouting::pretty(QString::fromUtf8(name)), QString::fromUtf8(shown)) << name;
    // Characters are counted as read: a combined letter is one.
    EXPECT_EQ(IORouting::pretty(QStringLiteral("Ch0e\u0301")), QStringLiteral("Ch 0e\u0301"));
}

TEST(IORouting, ColumnLabels)
{
    // The last word is used when it reads as a number, and is padded to two digits: "IN 5" gives
    // "05". It is parsed as a number, so "Ch +3" loses its sign and gives "03", and a double space
    // does no harm. Without a number the name stays whole, except that "off" in any case becomes
    // "Off".
    const std::pair<const char*, const char*> cases[] = {
        { "OFF", "Off" }, { "off", "Off" }, { "oFf", "Off" },     { "IN 5", "05" }, { "AUX  12", "12" },
        { "", "" },       { "USB", "USB" }, { "Ch +3", "03" },     { "A B", "A B" },
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(IORouting::columnLabel(QString::fromUtf8(name)), QString::fromUtf8(shown)) << name;
}

TEST(SoloConfig, SourcesByValue)
{
    const QStringList& s = SoloConfig::sources();
    // The entries below are read by position up to 14, so the length has to be right first.
    ASSERT_EQ(s.size(), 15);
    EXPECT_EQ(s[0], QStringLiteral("Off"));
    EXPECT_EQ(s[5], QStringLiteral("USB 17/18"));
    EXPECT_EQ(s[14], QStringLiteral("Bus 5/6"));
    EXPECT_EQ(SoloConfig::addresses().size(), 10);
}

} // namespace
