/*
 * Checks the list of addresses that XR18::syncAddresses builds for a mixer profile. The tests go
 * from coarse to fine: totals for six models, counts per section of the XR18, the exact order
 * around the first channel, and single addresses that must or must not be there. The numbers
 * depend on each other, so one more address per channel changes a total, the channel counts and
 * the offsets in the order test together.
 */
#include "xair/XR18Sync.h"

#include "console/MixerProfile.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Callers end the prefix with a slash, so that /ch/01/ counts one strip and nothing whose name
// merely starts alike.
int countWithPrefix(const QStringList& list, const QString& prefix)
{
    int n = 0;
    for (const QString& a : list) {
        if (a.startsWith(prefix))
            ++n;
    }
    return n;
}

} // namespace

TEST(XR18Sync, TotalsByModelAndAllDistinct)
{
    struct Case {
        const MixerProfile& profile;
        int total;
    };
    // The XR16 has 58 fewer than the XR18. Its 16 channels lack rtnsrc, rtnsw and rtntrim, which
    // is 48, and its head amps take 24 addresses instead of 34, which is the other 10.
    const Case cases[] = {
        { MixerProfile::xr18(), 2440 }, { MixerProfile::mr18(), 2440 }, { MixerProfile::x18(), 2440 },
        { MixerProfile::xr16(), 2382 }, { MixerProfile::xr12(), 2008 }, { MixerProfile::mr12(), 2008 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile.model.toStdString());
        const QStringList list = XR18::syncAddresses(c.profile);
        EXPECT_EQ(list.size(), c.total);
        // Catches an address that two sections both add, which the total alone would not explain.
        EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), list.size());
        EXPECT_EQ(list.mid(0, 3), QStringList({ "/headamp/01/gain", "/headamp/01/phantom",
                                                "/headamp/02/gain" }));
        EXPECT_EQ(list.mid(list.size() - 2), QStringList({ "/fx/3/type", "/fx/4/type" }));
    }
}

TEST(XR18Sync, XR18SectionSizes)
{
    const QStringList list = XR18::syncAddresses(MixerProfile::xr18());
    struct Case {
        const char* prefix;
        int count;
    };
    // Solo switches live under /-stat, so strip prefixes count one address fewer.
    const Case cases[] = {
        { "/headamp/", 34 },
        { "/ch/01/", 93 },
        { "/ch/16/", 93 },
        { "/rtn/aux/", 54 },
        { "/rtn/1/", 46 },
        { "/bus/1/", 51 + 32 },  // plus its graphic EQ and EQ mode
        { "/fxsend/1/", 6 },
        { "/lr/", 48 + 32 },
        { "/dca/1/", 4 },
        { "/-stat/solosw/", 16 + 1 + 4 + 6 + 4 + 1 + 4 },
        { "/config/", 4 + 4 + 8 + 3 },
        { "/fx/", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(countWithPrefix(list, QString::fromLatin1(c.prefix)), c.count);
    }
}

TEST(XR18Sync, ChannelBlockOrder)
{
    const QStringList list = XR18::syncAddresses(MixerProfile::xr18());
    const qsizetype at = list.indexOf(QStringLiteral("/ch/01/config/name"));
    // The 34 head amp addresses fill positions 0 to 33. The test stops here if the start is wrong,
    // because the slice below counts from it.
    ASSERT_EQ(at, 34);
    const QStringList expected = {
        "/ch/01/config/name", "/ch/01/config/color", "/ch/01/mix/on",       "/ch/01/mix/fader",
        "/ch/01/mix/pan",     "/-stat/solosw/01",    "/ch/01/grp/mute",     "/ch/01/grp/dca",
        "/ch/01/mix/01/level", "/ch/01/mix/01/tap",  "/ch/01/mix/01/grpon", "/ch/01/mix/01/pan",
        "/ch/01/mix/02/level",
    };
    EXPECT_EQ(list.mid(at, expected.size()), expected);
    // FX sends follow the buses with level and tap only.
    const qsizetype fx = list.indexOf(QStringLiteral("/ch/01/mix/07/level"));
    EXPECT_EQ(list.mid(fx, 3), QStringList({ "/ch/01/mix/07/level", "/ch/01/mix/07/tap",
                                             "/ch/01/mix/08/level" }));
    // Then the channel's own block, the gate, dynamics and EQ.
    const qsizetype own = list.indexOf(QStringLiteral("/ch/01/preamp/invert"));
    EXPECT_EQ(list.at(own - 1), QStringLiteral("/ch/01/mix/10/tap"));
    EXPECT_EQ(list.at(own + 9), QStringLiteral("/ch/01/config/rtnsrc"));
    EXPECT_EQ(list.at(own + 12), QStringLiteral("/ch/01/gate/on"));
    EXPECT_EQ(list.at(own + 23), QStringLiteral("/ch/01/dyn/on"));
    EXPECT_EQ(list.at(own + 40), QStringLiteral("/ch/01/eq/on"));
    EXPECT_EQ(list.at(own + 56), QStringLiteral("/ch/01/eq/4/q"));
    EXPECT_EQ(list.at(own + 57), QStringLiteral("/ch/02/config/name"));
}

TEST(XR18Sync, PresenceRules)
{
    const QStringList xr18 = XR18::syncAddresses(MixerProfile::xr18());
    const QStringList xr16 = XR18::syncAddresses(MixerProfile::xr16());
    struct Case {
        const QStringList& list;
        const char* address;
        bool present;
    };
    // Rows with false matter as much as the others: they keep a strip from gaining a block it does
    // not have. The XR16 rows show the gap in its head amps, where 8 is followed by 17 to 24 and
    // the upper ones have gain but no phantom.
    const Case cases[] = {
        { xr18, "/headamp/17/gain", true },
        { xr18, "/headamp/17/phantom", false },
        { xr18, "/headamp/18/gain", true },
        { xr18, "/headamp/19/gain", false },
        { xr16, "/headamp/08/phantom", true },
        { xr16, "/headamp/09/gain", false },
        { xr16, "/headamp/24/gain", true },
        { xr16, "/headamp/17/phantom", false },
        { xr18, "/ch/01/config/rtnsrc", true },
        { xr16, "/ch/01/config/rtnsrc", false },
        { xr16, "/ch/01/preamp/rtnsw", false },
        { xr16, "/ch/01/preamp/rtntrim", false },
        { xr18, "/lr/dyn/keysrc", false },
        { xr18, "/bus/6/dyn/keysrc", true },
        { xr18, "/ch/16/dyn/keysrc", true },
        { xr18, "/rtn/1/mix/lr", true },
        { xr18, "/rtn/1/eq/4/q", true },
        { xr18, "/rtn/1/dyn/on", false },
        { xr18, "/rtn/1/gate/on", false },
        { xr18, "/rtn/1/insert/on", false },
        { xr18, "/rtn/aux/mix/lr", true },
        { xr18, "/rtn/aux/dyn/on", false },
        { xr18, "/fxsend/1/eq/on", false },
        { xr18, "/dca/1/eq/on", false },
        { xr18, "/rtn/1/mix/07/level", false },
        { xr18, "/rtn/aux/mix/07/level", true },
        { xr18, "/lr/grp/mute", false },
        { xr18, "/lr/mix/01/level", false },
        { xr18, "/-stat/solosw/50", true },
        { xr18, "/bus/6/geq/20k", true },
        { xr18, "/lr/eq/mode", true },
        { xr18, "/fxsend/1/geq/20", false },
        { xr18, "/config/chlink/15-16", true },
        { xr18, "/config/buslink/5-6", true },
        { xr18, "/config/mute/4", true },
        { xr18, "/-stat/rta/pos", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(c.list.contains(QString::fromLatin1(c.address)), c.present);
    }

    const qsizetype dca = xr18.indexOf(QStringLiteral("/dca/2/config/name"));
    // indexOf gives -1 when the name is absent, and a slice from there would compare the wrong
    // entries.
    ASSERT_GE(dca, 0);
    // The solo switch stands between one DCA and the next although it lives elsewhere in the
    // address tree; DCA 2 uses number 52.
    EXPECT_EQ(xr18.mid(dca, 6), QStringList({ "/dca/2/config/name", "/dca/2/config/color", "/dca/2/on",
                                              "/dca/2/fader", "/-stat/solosw/52", "/dca/3/config/name" }));
}
