/*
 * Checks the list of console addresses that a sync asks for, and the translation of those
 * addresses to and from the form used on the wire. The list is tested for its length, for its
 * exact order at chosen offsets, and for addresses that must or must not be in it. The last test
 * sends the whole list through X32::wire and back through X32::app, so a new address has to
 * survive both directions as well as fit the expected counts.
 */
#include "x32/X32Address.h"
#include "x32/X32Sync.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

TEST(X32Sync, SameListOf7085ForEveryX32Model)
{
    const QStringList reference = X32::syncAddresses(MixerProfile::x32());
    ASSERT_EQ(reference.size(), 7085);
    // A set drops duplicates, so equal sizes prove that no address is requested twice.
    EXPECT_EQ(QSet<QString>(reference.begin(), reference.end()).size(), reference.size());
    for (const MixerProfile& p : MixerProfile::x32Models()) {
        SCOPED_TRACE(p.model.toStdString());
        // List equality covers order too, so a model may not even rearrange the addresses.
        EXPECT_EQ(X32::syncAddresses(p), reference);
    }
    // Without this count, an empty or shortened model list would let the loop above pass while
    // checking little or nothing.
    EXPECT_EQ(MixerProfile::x32Models().size(), 8u);
}

TEST(X32Sync, OrderAndLandmarks)
{
    const QStringList list = X32::syncAddresses(MixerProfile::m32c());
    EXPECT_EQ(list.mid(0, 2), (QStringList { "/headamp/01/gain", "/headamp/01/phantom" }));
    // Headamps come first with two addresses each, so number n has its gain at 2 * (n - 1). Number
    // 128 is at 254, and the strips start at 256.
    EXPECT_EQ(list[254], "/headamp/128/gain");
    EXPECT_EQ(list[256], "/ch/01/config/name");
    EXPECT_EQ(list.mid(list.size() - 4), (QStringList { "/fx/5/type", "/fx/6/type", "/fx/7/type", "/fx/8/type" }));

    // The first channel block, whole: fixes the order of every step.
    QStringList ch1 { "/ch/01/config/name", "/ch/01/config/color", "/ch/01/mix/on", "/ch/01/mix/fader",
                      "/ch/01/config/icon", "/ch/01/mix/pan", "/-stat/solosw/01", "/ch/01/grp/mute",
                      "/ch/01/grp/dca" };
    EXPECT_EQ(list.mid(256, ch1.size()), ch1);
    // Send 1 takes four places, offsets 9 to 12, and send 2 follows at 13.
    EXPECT_EQ(list[256 + 9], "/ch/01/mix/01/level");
    EXPECT_EQ(list[256 + 12], "/ch/01/mix/01/tap");
    EXPECT_EQ(list[256 + 13], "/ch/01/mix/02/level");
    // The index under "/-ha" counts from 0 while channels count from 1, so channel 1 reads
    // "/-ha/00". The table below ends that run at 39, which fits 32 channels plus 8 aux inputs.
    EXPECT_EQ(list[256 + 57], "/-ha/00/index");
    EXPECT_EQ(list[256 + 58], "/ch/01/preamp/trim");
    EXPECT_EQ(list[256 + 119], "/ch/01/eq/4/q");
    // A channel block is 120 addresses long, offsets 0 to 119, so channel 2 starts at 256 + 120 =
    // 376.
    EXPECT_EQ(list[256 + 120], "/ch/02/config/name");

    // A DCA has its switch and fader directly under its own path, without "mix". Its solo switch
    // is 73 because solo numbers 1 to 72 belong to the other strips.
    const QStringList dca1 { "/dca/1/config/name", "/dca/1/config/color", "/dca/1/on", "/dca/1/fader",
                             "/dca/1/config/icon", "/-stat/solosw/73" };
    const qsizetype d = list.indexOf("/dca/1/config/name");
    // indexOf gives -1 when nothing is found, and the offsets below would then point at unrelated
    // entries.
    ASSERT_GE(d, 0);
    EXPECT_EQ(list.mid(d, 6), dca1);
    EXPECT_EQ(list[d + 6], "/dca/2/config/name");

    struct Case {
        const char* address;
        bool present;
    };
    // Rows often come in pairs, one on each side of a limit: automix stops after channel 8, and
    // pan and tap belong to the odd send of a pair. The absent rows matter as much as the present
    // ones, since they keep the sync from asking for parameters a strip kind lacks.
    const Case cases[] = {
        { "/ch/08/automix/group", true },
        { "/ch/08/automix/weight", true },
        { "/ch/09/automix/group", false },
        { "/ch/01/mix/01/pan", true },
        { "/ch/01/mix/02/pan", false },
        { "/bus/1/mix/05/tap", true },
        { "/bus/1/mix/06/tap", false },
        { "/main/m/mix/05/pan", true },
        { "/lr/mix/pan", true },
        { "/main/m/mix/pan", false },
        { "/mtx/01/mix/pan", false },
        { "/dca/1/mix/on", false },
        { "/rtn/1/dyn/on", false },
        { "/rtn/1/gate/on", false },
        { "/rtn/1/insert/on", false },
        { "/rtn/8/eq/4/q", true },
        { "/auxin/01/gate/on", false },
        { "/auxin/01/dyn/on", false },
        { "/auxin/01/insert/on", false },
        { "/-ha/32/index", true },
        { "/-ha/39/index", true },
        { "/-ha/40/index", false },
        { "/ch/01/dyn/keysrc", true },
        { "/bus/16/dyn/keysrc", true },
        { "/mtx/01/dyn/keysrc", false },
        { "/lr/dyn/keysrc", false },
        { "/main/m/dyn/keysrc", false },
        { "/bus/1/eq/6/q", true },
        { "/ch/01/eq/5/type", false },
        { "/fx/4/source/r", true },
        { "/fx/5/source/l", false },
        { "/config/mtxlink/5-6", true },
        { "/config/auxlink/7-8", true },
        { "/config/fxlink/7-8", true },
        { "/config/chlink/31-32", true },
        { "/config/buslink/15-16", true },
        { "/config/mute/6", true },
        { "/headamp/128/phantom", true },
        { "/headamp/129/gain", false },
        { "/-stat/solosw/80", true },
        { "/-stat/solosw/81", false },
        { "/fxsend/1/mix/on", false },
        { "/rtn/aux/mix/on", false },
    };
    const QSet<QString> set(list.begin(), list.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(set.contains(QString::fromUtf8(c.address)), c.present);
    }
    const qsizetype mtxLink = list.indexOf("/config/mtxlink/5-6");
    EXPECT_EQ(list[mtxLink + 1], "/config/amixenable/X");
}

TEST(X32Sync, EveryAddressRoundTripsThroughTheWire)
{
    // Input sources live only on channels and aux inputs, headamps are in
    // range and numbers are in normal form, so nothing here hits a one-way rule.
    const QStringList list = X32::syncAddresses(MixerProfile::x32());
    QSet<QString> wire;
    for (const QString& a : list) {
        const QString w = X32::wire(a);
        wire.insert(w);
        EXPECT_EQ(X32::app(w), a) << a.toStdString() << " -> " << w.toStdString();
    }
    // If two addresses became the same wire address, the set would be smaller than the list and a
    // reply could not be told apart.
    EXPECT_EQ(wire.size(), list.size());
    EXPECT_TRUE(wire.contains("/main/st/mix/01/type"));
    EXPECT_TRUE(wire.contains("/fxrtn/08/mix/16/level"));
    EXPECT_TRUE(wire.contains("/headamp/127/phantom"));
    EXPECT_TRUE(wire.contains("/auxin/01/config/source"));
    // The main strip is "/lr" only inside the program; on the wire it goes under "/main/st".
    EXPECT_FALSE(wire.contains("/lr/mix/fader"));
}

} // namespace
