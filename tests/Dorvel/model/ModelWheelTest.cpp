/*
 * Covers the wheel arithmetic, the address a fader acts on, and the pan handling of linked
 * channels. wheelValue() only computes: it takes the last heard value, adds the notches, fits the
 * result to the family's grid and range, and returns it without changing the stored value. That is
 * why tests call hear() before each new starting point and can ask several times from the same
 * one. The pan tests instead look at the writes collected in rec.
 */
#include "RecordingModel.h"

#include "console/Law.h"

#include <cmath>

namespace {

using ModelWheelTest = RecordingModel;

const QString fader = QStringLiteral("/ch/01/mix/fader");

TEST_F(ModelWheelTest, NothingWithoutValueNotchesConnectionOrDuringLoad)
{
    EXPECT_FALSE(m->wheelValue(fader, 1, false)); // never heard
    hear(fader, OSC::Arg::f(0.5f));
    EXPECT_FALSE(m->wheelValue(fader, 0, false));
    EXPECT_FALSE(m->wheelValue(fader, std::nan(""), false));
    // The same fader and value now give a result, which shows that the two refusals above came
    // from the notch count.
    EXPECT_TRUE(m->wheelValue(fader, 1, false));
    m->beginBulkLoad(QStringLiteral("x"));
    EXPECT_FALSE(m->wheelValue(fader, 1, false));
    build(QStringLiteral("XR18"), false);
    EXPECT_FALSE(m->wheelValue(fader, 1, false));
}

TEST_F(ModelWheelTest, XAirFaderStepsHalfADecibelOnTheGrid)
{
    // The starting point is the fader position for 0 dB, so the result in dB is the step itself.
    const double zero = Law::faderValue(0);
    hear(fader, OSC::Arg::f(float(zero)));
    const auto up = m->wheelValue(fader, 1, false);
    ASSERT_TRUE(up);
    // The tolerance is needed because the 0.5 dB target is moved to the nearest grid point.
    EXPECT_NEAR(Law::faderDB(*up), 0.5, 0.05);
    // The X Air fader has 1023 steps between 0 and 1, so a grid point times 1023 is a whole
    // number.
    EXPECT_DOUBLE_EQ(*up * 1023, std::round(*up * 1023)); // a grid point
    const auto fine = m->wheelValue(fader, 1, true);
    ASSERT_TRUE(fine);
    EXPECT_GT(*fine, zero); // at least one step
    EXPECT_LT(*fine, *up);

    // From −∞ the wheel starts at −90 dB.
    hear(fader, OSC::Arg::f(0.0f));
    const auto fromBottom = m->wheelValue(fader, 1, false);
    ASSERT_TRUE(fromBottom);
    EXPECT_GT(*fromBottom, 0.0);
    // The heard value is still 0, and turning down from there stays at the bottom. The result is a
    // real 0.0, not an empty optional.
    EXPECT_EQ(m->wheelValue(fader, -1, false), 0.0);
    hear(fader, OSC::Arg::f(1.0f));
    // Three notches beyond the top are held at 1.0.
    EXPECT_EQ(m->wheelValue(fader, 3, false), 1.0);
}

TEST_F(ModelWheelTest, X32StepsByHundredthsAndHalfDecibels)
{
    build(QStringLiteral("X32"));
    struct Case { const char* address; float start; double notches; bool fine; double expected; };
    // Pan moves 0.01 per notch, fine or not: 0.5 - 2 * 0.01 = 0.48. Equaliser gain spans 30 dB, so
    // a notch is 0.5 / 30, or 0.1 / 30 when fine. The last two rows would pass the ends, as 0.999
    // + 4 * 0.5 / 30 is about 1.066, and are held at 1 and 0.
    const Case cases[] = {
        { "/ch/01/mix/pan", 0.5f, 1, false, 0.51 },
        { "/ch/01/mix/pan", 0.5f, -2, true, 0.48 },
        { "/ch/01/eq/1/g", 0.5f, 1, false, 0.5 + 0.5 / 30 },
        { "/ch/01/eq/1/g", 0.5f, 1, true, 0.5 + 0.1 / 30 },
        { "/ch/01/eq/1/g", 0.999f, 4, false, 1.0 },
        { "/ch/01/eq/1/g", 0.001f, -4, false, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromUtf8(c.address);
        hear(address, OSC::Arg::f(c.start));
        const auto v = m->wheelValue(address, c.notches, c.fine);
        ASSERT_TRUE(v);
        EXPECT_NEAR(*v, c.expected, 1e-6);
    }
}

TEST_F(ModelWheelTest, GridMovesAtLeastOneStep)
{
    const QString gain = QStringLiteral("/ch/01/eq/1/g"); // 120 steps on X Air
    hear(gain, OSC::Arg::f(60.0f / 120));
    // A fine notch of 0.1 dB is less than one 0.25 dB step. Plain rounding would fall back to 60
    // and the wheel would seem stuck, so the result is pushed on to 61.
    const auto fine = m->wheelValue(gain, 1, true);
    ASSERT_TRUE(fine);
    EXPECT_NEAR(*fine, 61.0 / 120, 1e-9);
    const auto coarse = m->wheelValue(gain, 1, false);
    ASSERT_TRUE(coarse);
    EXPECT_NEAR(*coarse, 62.0 / 120, 1e-9); // 0.5 dB is two steps of 0.25 dB
}

TEST_F(ModelWheelTest, ReversedScrollingTurnsOnlyFaders)
{
    // The model already exists at this point, so the setting takes effect without building it
    // again.
    settings->setValue(QStringLiteral("faderScrollReversed"), true);
    const QString pan = QStringLiteral("/ch/01/mix/pan");
    hear(fader, OSC::Arg::f(float(Law::faderValue(0))));
    hear(pan, OSC::Arg::f(0.5f));
    // One notch up now lowers the fader, while pan keeps its direction.
    EXPECT_LT(*m->wheelValue(fader, 1, false), Law::faderValue(0));
    EXPECT_GT(*m->wheelValue(pan, 1, false), 0.5);
}

TEST_F(ModelWheelTest, FaderAddressFollowsSendsOnFaders)
{
    build(QStringLiteral("X32"));
    EXPECT_EQ(m->faderAddress(Strip::ch(5)), QStringLiteral("/ch/05/mix/fader"));
    EXPECT_EQ(m->faderAddress(Strip::dca(2)), QStringLiteral("/dca/2/fader"));
    // With a bus as target a channel's fader acts on its send to that bus. The target bus keeps
    // its own fader, and a DCA, having no sends, gets no address.
    m->setTarget(SendTarget::bus(3));
    EXPECT_EQ(m->faderAddress(Strip::ch(5)), Strip::ch(5).send(SendTarget::bus(3)));
    EXPECT_EQ(m->faderAddress(Strip::bus(3)), Strip::bus(3).base() + QStringLiteral("/mix/fader"));
    EXPECT_EQ(m->faderAddress(Strip::dca(1)), std::nullopt);
    // Bus 3 is still the target here, so this also shows that mono sends take precedence over it.
    m->setMonoSends(true);
    EXPECT_EQ(m->faderAddress(Strip::ch(5)), QStringLiteral("/ch/05/mix/mlevel"));
    EXPECT_EQ(m->faderAddress(Strip::mono()), Strip::mono().base() + QStringLiteral("/mix/fader"));
    EXPECT_EQ(m->faderAddress(Strip::dca(1)), std::nullopt);
}

TEST_F(ModelWheelTest, LinkPairs)
{
    struct Case { const char* address; std::optional<std::pair<Strip, Strip>> pair; };
    // Only channel, bus and aux links give a pair. The others fail on an unsupported kind, a part
    // that is no number, a missing pair, or a prefix before /config. The last row holds the
    // largest signed 64-bit number, which must be refused and not wrap round to some strip.
    const Case cases[] = {
        { "/config/chlink/1-2", std::make_pair(Strip::ch(1), Strip::ch(2)) },
        { "/config/buslink/3-4", std::make_pair(Strip::bus(3), Strip::bus(4)) },
        { "/config/auxlink/5-6", std::make_pair(Strip::auxin(5), Strip::auxin(6)) },
        { "/config/mtxlink/1-2", std::nullopt },
        { "/config/chlink/x-2", std::nullopt },
        { "/config/chlink", std::nullopt },
        { "/ch/01/config/chlink/1-2", std::nullopt },
        { "/config/chlink/9223372036854775807-1", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(MixerModel::linkPair(QString::fromUtf8(c.address)), c.pair);
    }
}

// Holds the link address of channels 1 and 2 and their two pan addresses, shared by the tests
// below.
class ModelPanLinkTest : public RecordingModel {
protected:
    const QString link = QStringLiteral("/config/chlink/1-2");
    const QString l = QStringLiteral("/ch/01/mix/pan");
    const QString r = QStringLiteral("/ch/02/mix/pan");
    // Keeps the order of sending and leaves out other writes, so the tests can compare exact
    // sequences.
    std::vector<std::pair<QString, OSC::Arg>> panWrites() const
    {
        std::vector<std::pair<QString, OSC::Arg>> out;
        for (const auto& s : rec.sets) {
            if (s.first == l || s.first == r)
                out.push_back(s);
        }
        return out;
    }
};

TEST_F(ModelPanLinkTest, UnlinkPutsBackRememberedPans)
{
    hear(l, OSC::Arg::f(0.3f));
    hear(r, OSC::Arg::f(0.6f));
    // Linking has to store both pans now, because the values heard next replace them.
    m->linkPansAfterWrite(link, OSC::Arg::i(1));
    EXPECT_EQ(m->linkPanMemory().value(link).size(), 2);
    hear(l, OSC::Arg::f(0.0f));
    hear(r, OSC::Arg::f(1.0f));
    // The remembered 0.3 and 0.6 are sent back, left channel first, and the memory is then dropped
    // so that a later unlink cannot reuse old values.
    m->linkPansAfterWrite(link, OSC::Arg::i(0));
    const std::vector<std::pair<QString, OSC::Arg>> expected { { l, OSC::Arg::f(0.3f) }, { r, OSC::Arg::f(0.6f) } };
    EXPECT_EQ(panWrites(), expected);
    EXPECT_FALSE(m->linkPanMemory().contains(link));
}

TEST_F(ModelPanLinkTest, UnlinkCentresUnknownMirroredPansAndLeavesOthers)
{
    hear(l, OSC::Arg::f(0.0f));
    hear(r, OSC::Arg::f(1.0f));
    // Nothing was remembered for this link. Pans at 0 and 1 mirror each other as a link leaves
    // them, so both go to the centre, 0.5.
    m->linkPansAfterWrite(link, OSC::Arg::i(0));
    const std::vector<std::pair<QString, OSC::Arg>> centred { { l, OSC::Arg::f(0.5f) }, { r, OSC::Arg::f(0.5f) } };
    EXPECT_EQ(panWrites(), centred);

    // Empties the record; the centring writes above would otherwise be counted again.
    rec = RecordingLinkPort::Record {};
    // 0.2 and 0.9 are no mirror pair, since 0.2 would need 0.8. They are taken as set by hand and
    // left alone.
    hear(l, OSC::Arg::f(0.2f));
    hear(r, OSC::Arg::f(0.9f));
    m->linkPansAfterWrite(link, OSC::Arg::i(0));
    EXPECT_TRUE(panWrites().empty());
    // A text argument is no link state, so nothing is remembered.
    m->linkPansAfterWrite(link, OSC::Arg::s(QStringLiteral("on")));
    EXPECT_TRUE(m->linkPanMemory().isEmpty());
}

} // namespace

// For readable failures of strip pairs.
void PrintTo(const Strip& s, std::ostream* os);
// GoogleTest finds this through the namespace of its argument type, so it has to stand outside the
// unnamed namespace.
void PrintTo(const Strip& s, std::ostream* os) { *os << s.base().toStdString(); }
