/*
 * Tests how the model finds the headamp behind a strip, and from it the phantom address and gain
 * range. On an X32 the answer comes from index values heard from the console, and a routing or
 * source write starts a delayed re-read. On the X Air models it follows from the channel's input
 * source and the profile, with no map to wait for.
 */
#include "RecordingModel.h"

namespace {

using ModelHeadampTest = RecordingModel;

TEST_F(ModelHeadampTest, X32IndexGivesHeadampPhantomAndRange)
{
    build(QStringLiteral("X32"));
    EXPECT_TRUE(m->headampMapPending());
    EXPECT_TRUE(m->headampUsers(37).empty());
    // These addresses count from 0 and strips from 1, so /-ha/04 is channel 5, and index 36 is
    // headamp 37. Two channels may share one headamp.
    hear(QStringLiteral("/-ha/04/index"), OSC::Arg::i(36));
    hear(QStringLiteral("/-ha/05/index"), OSC::Arg::i(36));
    EXPECT_EQ(m->headamp(Strip::ch(5)), 37);
    EXPECT_EQ(m->phantomAddress(Strip::ch(5)), QStringLiteral("/headamp/37/phantom"));
    EXPECT_EQ(m->gainRange(Strip::ch(5)), std::make_pair(-12.0, 60.0));
    EXPECT_EQ(m->headampUsers(37), (std::vector<Strip> { Strip::ch(5), Strip::ch(6) }));
    EXPECT_TRUE(m->auxHeadamps().empty());

    for (int bad : { 128, -1 }) {
        SCOPED_TRACE(bad);
        // Replaces the good 36 heard earlier, so headamp 37 must not linger.
        hear(QStringLiteral("/-ha/04/index"), OSC::Arg::i(bad));
        EXPECT_EQ(m->headamp(Strip::ch(5)), std::nullopt);
        EXPECT_EQ(m->phantomAddress(Strip::ch(5)), std::nullopt);
    }
}

TEST_F(ModelHeadampTest, XAirInputSourceGivesHeadamp)
{
    struct Case { const char* model; int insrc; std::optional<int> headamp; bool phantom; double hi; };
    // Sources count from 0: on the XR18 source 3 is headamp 4. On the XR16 source 9 is the second
    // line input, which is headamp 18, without phantom and with gain only up to 20.
    const Case cases[] = {
        { "XR18", 3, 4, true, 60 },
        { "XR18", 16, std::nullopt, false, 60 },
        { "XR16", 9, 18, false, 20 },  // 8 mic preamps and 8 line inputs
        { "XR12", 12, std::nullopt, false, 60 },
        { "XR12", 5, 18, false, 20 },  // 4 mic preamps: source 5 is line input 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.insrc));
        build(QString::fromUtf8(c.model));
        hear(QStringLiteral("/ch/01/config/insrc"), OSC::Arg::i(c.insrc));
        EXPECT_EQ(m->headamp(Strip::ch(1)), c.headamp);
        EXPECT_EQ(m->phantomAddress(Strip::ch(1)).has_value(), c.phantom);
        EXPECT_EQ(m->gainRange(Strip::ch(1)).second, c.hi);
        EXPECT_FALSE(m->headampMapPending());
    }
    build(QStringLiteral("XR18"));
    EXPECT_EQ(m->auxHeadamps(), (std::vector<int> { 17, 18 }));
    build(QStringLiteral("XR16"));
    EXPECT_TRUE(m->auxHeadamps().empty());
}

TEST_F(ModelHeadampTest, RoutingChangeReReadsTheWholeX32Map)
{
    build(QStringLiteral("X32"));
    const QStringList all = [&] {
        QStringList out;
        for (const Strip& s : m->profile().inputs()) {
            // Keeps the profile's order, since the ask is compared in order. Channel 1 gives 1 -
            // 1, so /-ha/00; aux input 1 gives 1 + 31, so /-ha/32.
            if (s.is(Strip::Kind::ch) || s.is(Strip::Kind::auxin))
                out << QStringLiteral("/-ha/%1/index").arg(s.is(Strip::Kind::ch) ? s.number() - 1 : s.number() + 31, 2, 10, QLatin1Char('0'));
        }
        return out;
    }();
    for (const QString& a : all)
        hear(a, OSC::Arg::i(3));
    // Pending ends once these addresses have been heard; the routing change below must bring it
    // back.
    ASSERT_FALSE(m->headampMapPending());
    const int64_t gen = m->headampMapGen();

    m->requeryHeadampMap(QStringLiteral("/config/routing/IN/1-8"));
    EXPECT_EQ(m->headampMapGen(), gen + 1);
    EXPECT_TRUE(m->headampMapPending());
    EXPECT_EQ(m->headamp(Strip::ch(1)), std::nullopt);
    // The two steps bracket the delay: nothing is asked at 0.24 s, and one ask holds the whole map
    // at 0.25 s.
    after(0.24);
    EXPECT_TRUE(rec.asks.empty());
    after(0.01);
    ASSERT_EQ(rec.asks.size(), 1u);
    EXPECT_EQ(rec.asks[0], all);

    // An old echo inside 0.22 s is dropped; one after it is stored.
    build(QStringLiteral("X32"));
    m->requeryHeadampMap(QStringLiteral("/config/routing/IN/1-8"));
    advance(0.1);
    hear(all[0], OSC::Arg::i(3));
    EXPECT_EQ(m->headamp(Strip::ch(1)), std::nullopt);
    // 0.1 + 0.2 s lies past the window, so the same index 3 now counts and gives headamp 4.
    advance(0.2);
    hear(all[0], OSC::Arg::i(3));
    EXPECT_EQ(m->headamp(Strip::ch(1)), 4);
}

TEST_F(ModelHeadampTest, InputSourceWriteReReadsOneIndexOnX32Only)
{
    build(QStringLiteral("X32"));
    m->requeryHeadampMap(QStringLiteral("/ch/07/config/insrc"));
    after(0.25);
    ASSERT_EQ(rec.asks.size(), 1u);
    // Only channel 7 is read again, under its number counted from 0.
    EXPECT_EQ(rec.asks[0], QStringList { QStringLiteral("/-ha/06/index") });

    m->requeryHeadampMap(QStringLiteral("/ch/07/mix/fader"));
    build(QStringLiteral("XR18"));
    const int64_t gen = m->headampMapGen();
    m->requeryHeadampMap(QStringLiteral("/ch/07/config/insrc"));
    after(0.3);
    EXPECT_TRUE(rec.asks.empty());
    EXPECT_EQ(m->headampMapGen(), gen);
}

} // namespace
