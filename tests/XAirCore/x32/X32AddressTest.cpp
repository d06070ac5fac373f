/*
 * Checks how addresses are translated between the form used inside the program and the form sent
 * on the wire, and the small builders and parsers around that. A table of address pairs is run
 * through X32::wire and X32::app, with a mark on the rows that hold in one direction only. Later
 * tests compose the two calls, check that an untouched string keeps its storage, and try number
 * parsing at its limits. The last test covers addresses that exist only for some strips and
 * numbers, where an empty optional is the expected answer.
 */
#include "x32/X32Address.h"

#include <gtest/gtest.h>

namespace {

// Two different app addresses can share one wire address, so some rows can be asserted only in the
// direction that has a single answer.
enum class Dir { both, toWireOnly, toAppOnly };

struct Pair {
    const char* app;
    const char* wire;
    Dir dir;
};

// One table for both directions. `both` rows must map onto each other;
// `toWireOnly` rows hold for X32::wire(app) == wire only, `toAppOnly` for
// X32::app(wire) == app only.
const Pair kPairs[] = {
    // main LR
    { "/lr", "/main/st", Dir::both },
    { "/lr/mix/fader", "/main/st/mix/fader", Dir::both },
    { "/lr/config/name", "/main/st/config/name", Dir::both },
    { "/lrx/on", "/lrx/on", Dir::both },
    { "/main/stx", "/main/stx", Dir::both },
    { "/main/m/mix/fader", "/main/m/mix/fader", Dir::both },
    // FX returns
    { "/rtn/3/mix/on", "/fxrtn/03/mix/on", Dir::both },
    { "/rtn/8", "/fxrtn/08", Dir::both },
    { "/rtn/aux/mix/fader", "/rtn/aux/mix/fader", Dir::both },
    { "/rtn/7x/mix/on", "/rtn/7x/mix/on", Dir::both },
    { "/rtn/12/mix/on", "/fxrtn/12/mix/on", Dir::both },
    { "/rtn/03/mix/on", "/fxrtn/03/mix/on", Dir::toWireOnly },
    // buses
    { "/bus/12", "/bus/12", Dir::both },
    { "/bus/5/mix/on", "/bus/05/mix/on", Dir::both },
    { "/bus/05/mix/on", "/bus/05/mix/on", Dir::toWireOnly },
    { "/bus/1/mix/fader", "/bus/01/mix/fader", Dir::both },
    { "/bus/0", "/bus/00", Dir::both },
    { "/bus/", "/bus/", Dir::both },
    { "/bus/x/mix/on", "/bus/x/mix/on", Dir::both },
    // headamps: from 1 inside, from 0 on the wire, no range check
    { "/headamp/01/gain", "/headamp/000/gain", Dir::both },
    { "/headamp/128/phantom", "/headamp/127/phantom", Dir::both },
    { "/headamp/100/gain", "/headamp/099/gain", Dir::both },
    { "/headamp/00/gain", "/headamp/-01/gain", Dir::toWireOnly },
    { "/headamp/-01/gain", "/headamp/-01/gain", Dir::toAppOnly },
    { "/headamp/9223372036854775807/gain", "/headamp/9223372036854775807/gain", Dir::toAppOnly },
    { "/headamp/99999999999999999999/gain", "/headamp/99999999999999999999/gain", Dir::both },
    // scene names only
    { "/-snap/01/name", "/-show/showfile/scene/000/name", Dir::both },
    { "/-snap/100/name", "/-show/showfile/scene/099/name", Dir::both },
    { "/-snap/01/notes", "/-snap/01/notes", Dir::both },
    { "/-show/showfile/scene/000/safes", "/-show/showfile/scene/000/safes", Dir::both },
    { "/-snap/1/x/name", "/-snap/1/x/name", Dir::both },
    // leaf rules
    { "/ch/05/mix/lr", "/ch/05/mix/st", Dir::both },
    { "/ch/01/mix/lr", "/ch/01/mix/st", Dir::both },
    { "/bus/3/mix/lr", "/bus/03/mix/st", Dir::both },
    { "/ch/01/config/insrc", "/ch/01/config/source", Dir::both },
    { "/auxin/08/config/insrc", "/auxin/08/config/source", Dir::both },
    { "/bus/1/config/insrc", "/bus/01/config/source", Dir::toWireOnly },
    { "/bus/1/config/source", "/bus/01/config/source", Dir::toAppOnly },
    { "/mtx/01/config/insrc", "/mtx/01/config/source", Dir::toWireOnly },
    { "/ch/01/mix/03/tap", "/ch/01/mix/03/type", Dir::both },
    { "/lr/mix/01/tap", "/main/st/mix/01/type", Dir::both },
    { "/rtn/2/mix/05/tap", "/fxrtn/02/mix/05/type", Dir::both },
    { "/fx/1/type", "/fx/1/type", Dir::both },
    { "/ch/01/eq/1/type", "/ch/01/eq/1/type", Dir::both },
    // untouched families
    { "/ch/01/mix/fader", "/ch/01/mix/fader", Dir::both },
    { "/dca/1/on", "/dca/1/on", Dir::both },
    { "/-stat/solosw/01", "/-stat/solosw/01", Dir::both },
    { "/xinfo", "/xinfo", Dir::both },
    { "/meters/0", "/meters/0", Dir::both },
    { "", "", Dir::both },
};

// Each row runs at most two checks. For example "/bus/5/mix/on" must go out as "/bus/05/mix/on"
// and come back without the zero, while the "/bus/05/mix/on" row is checked outwards only, because
// its way back ends at "/bus/5/mix/on".
TEST(X32Address, TranslatesByOneTableInBothDirections)
{
    for (const Pair& p : kPairs) {
        // EXPECT failures do not stop the loop, so the trace is what tells which row failed.
        SCOPED_TRACE(std::string(p.app) + " <-> " + p.wire);
        if (p.dir != Dir::toAppOnly) {
            EXPECT_EQ(X32::wire(QString::fromUtf8(p.app)), QString::fromUtf8(p.wire));
        }
        if (p.dir != Dir::toWireOnly) {
            EXPECT_EQ(X32::app(QString::fromUtf8(p.wire)), QString::fromUtf8(p.app));
        }
    }
}

// Chains both calls, which the table never does, so the lossy cases are pinned as whole round
// trips. On a bus, "insrc" goes out as "source" and stays "source" on return, whereas the table
// has channels and aux inputs getting "insrc" back.
TEST(X32Address, OneWayRowsReallyDoNotRoundTrip)
{
    // The documented asymmetries: what goes out does not come back the same.
    EXPECT_EQ(X32::app(X32::wire("/bus/1/config/insrc")), "/bus/1/config/source");
    // 0 less 1 is -1, written in three characters as "-01". The way back leaves that text alone
    // instead of adding 1 again.
    EXPECT_EQ(X32::app(X32::wire("/headamp/00/gain")), "/headamp/-01/gain");
    // Bus numbers carry no leading zero inside, so the zero typed here is lost on return.
    EXPECT_EQ(X32::app(X32::wire("/bus/05/mix/on")), "/bus/5/mix/on");
}

// Comparing text would also pass for a rebuilt copy. isSharedWith is true only when both QStrings
// use the same data block, so a translator that reassembles an unchanged address fails here.
TEST(X32Address, UnmatchedAddressIsReturnedWithoutACopy)
{
    const QString a = QString::fromLatin1("/ch/01/mix/fader");
    EXPECT_TRUE(X32::wire(a).isSharedWith(a));
    EXPECT_TRUE(X32::app(a).isSharedWith(a));
}

TEST(X32Address, NumberAfterPrefix)
{
    struct Case {
        const char* address;
        const char* prefix;
        // Empty means that no number may be found; the row's rest is then not compared.
        std::optional<int64_t> n;
        const char* rest;
    };
    // The digits must run up to a slash or the end of the address, so "7x" yields nothing, and so
    // do a sign and an empty tail. The largest int64_t is accepted and the next value up is
    // refused, not wrapped.
    const Case cases[] = {
        { "/bus/12", "/bus/", 12, "" },
        { "/bus/0/mix", "/bus/", 0, "/mix" },
        { "/bus/99/x", "/bus/", 99, "/x" },
        { "/bus/", "/bus/", std::nullopt, "" },
        { "/bus/7x", "/bus/", std::nullopt, "" },
        { "/bus/-1", "/bus/", std::nullopt, "" },
        { "/bus/9223372036854775807", "/bus/", INT64_MAX, "" },
        { "/bus/9223372036854775808", "/bus/", std::nullopt, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Address and prefix are named locals, so they outlive r, whose rest is read further down.
        const QString address = QString::fromUtf8(c.address);
        const QString prefix = QString::fromUtf8(c.prefix);
        const auto r = X32::number(address, prefix);
        // This has to be an ASSERT: the block below dereferences both optionals after testing only
        // r.
        ASSERT_EQ(r.has_value(), c.n.has_value());
        if (r) {
            EXPECT_EQ(r->number, *c.n);
            EXPECT_EQ(r->rest.toString(), QString::fromUtf8(c.rest));
        }
    }
}

// pairs() drops an odd leftover: 5 gives "1-2" and "3-4", and 1 gives nothing.
TEST(X32Address, PairsAndOutputs)
{
    EXPECT_TRUE(X32::pairs(0).isEmpty());
    EXPECT_TRUE(X32::pairs(1).isEmpty());
    EXPECT_EQ(X32::pairs(2), QStringList { "1-2" });
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(X32::pairs(5), (QStringList { "1-2", "3-4" }));
    EXPECT_EQ(X32::pairs(8), (QStringList { "1-2", "3-4", "5-6", "7-8" }));
    EXPECT_EQ(X32::pairs(6).size(), 3);
    EXPECT_EQ(X32::outputSrc("main", 1), "/outputs/main/01/src");
    EXPECT_EQ(X32::outputPos("aux", 6), "/outputs/aux/06/pos");
    EXPECT_EQ(X32::outputSrc("p16", 16), "/outputs/p16/16/src");
    // The width counts the minus sign, so -1 in three characters gets one zero. A number longer
    // than its width is kept whole, as 123 in two shows.
    EXPECT_EQ(X32::padded(-1, 3), "-01");
    EXPECT_EQ(X32::padded(7, 2), "07");
    EXPECT_EQ(X32::padded(123, 2), "123");
}

} // namespace

namespace {

// Matrix numbers run from 1 to 6. The pan and tap rows have an address for matrices 3 and 5 and
// none for 2 and 6. For the headamp index, channel n maps to n - 1 and aux input n to 31 + n, so
// channel 32 gives 31 and aux input 1 continues with 32.
TEST(X32Address, MatrixSendsAndHeadampIndex)
{
    struct Case {
        const char* name;
        std::optional<QString> got;
        std::optional<QString> want;
    };
    const std::optional<QString> none;
    const Case cases[] = {
        { "bus 3 level m1", X32::mtxSend(Strip::bus(3), 1), QString("/bus/3/mix/01/level") },
        { "lr level m6", X32::mtxSend(Strip::lr(), 6), QString("/lr/mix/06/level") },
        { "mono level m2", X32::mtxSend(Strip::mono(), 2), QString("/main/m/mix/02/level") },
        { "bus on m4", X32::mtxSendOn(Strip::bus(16), 4), QString("/bus/16/mix/04/on") },
        { "lr pan m5", X32::mtxSendPan(Strip::lr(), 5), QString("/lr/mix/05/pan") },
        { "bus 1 pan m2", X32::mtxSendPan(Strip::bus(1), 2), none },
        { "bus tap m3", X32::mtxSendTap(Strip::bus(1), 3), QString("/bus/1/mix/03/tap") },
        { "bus tap m6", X32::mtxSendTap(Strip::bus(1), 6), none },
        { "m0", X32::mtxSend(Strip::bus(1), 0), none },
        { "m7", X32::mtxSend(Strip::bus(1), 7), none },
        { "channel", X32::mtxSend(Strip::ch(1), 1), none },
        { "matrix", X32::mtxSend(Strip::mtx(1), 1), none },
        { "dca", X32::mtxSendOn(Strip::dca(1), 1), none },
        { "ha ch1", X32::haIndex(Strip::ch(1)), QString("/-ha/00/index") },
        { "ha ch32", X32::haIndex(Strip::ch(32)), QString("/-ha/31/index") },
        { "ha aux1", X32::haIndex(Strip::auxin(1)), QString("/-ha/32/index") },
        { "ha aux8", X32::haIndex(Strip::auxin(8)), QString("/-ha/39/index") },
        { "ha ch33", X32::haIndex(Strip::ch(33)), none },
        { "ha ch0", X32::haIndex(Strip::ch(0)), none },
        { "ha aux9", X32::haIndex(Strip::auxin(9)), none },
        { "ha bus", X32::haIndex(Strip::bus(1)), none },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the optionals covers presence and text together: two empty ones are equal, an
        // empty one and a filled one are not.
        EXPECT_EQ(c.got, c.want);
    }
    // Feeds a built address into the translator, where two rules apply at once: the "/lr" prefix
    // becomes "/main/st" and the leaf "tap" becomes "type".
    EXPECT_EQ(X32::wire(*X32::mtxSendTap(Strip::lr(), 1)), "/main/st/mix/01/type");
}

} // namespace
