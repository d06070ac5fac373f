// The gate and compressor transfer curve: the worked levels of each mode,
// and the shape read from a strip's cells.
#include "Dorvel/model/ModelFixture.h"

#include "console/Strip.h"
#include "controls/DynShape.h"
#include "observation/Observation.h"

#include <QCoreApplication>
#include <QObject>

#include <cmath>
#include <vector>

namespace {

// Shapes come from two sources here: the helpers fill the fields by hand, and the model tests
// build them from a strip's cells, with a flag that picks the gate (true) or the compressor
// (false). Hand-made shapes check out(), which maps an input level in dB to an output level.
// Shapes read from the model check how raw console values become dB, ratios and mode names, and
// what stands in for values that are absent or out of range. The last test checks that building a
// shape registers the cells it reads with the observation tracker.
DynShape gateShape(const char* mode, double thr, double range)
{
    DynShape s;
    s.on = true;
    s.gate = true;
    s.gateMode = QString::fromLatin1(mode);
    s.thr = thr;
    s.range = range;
    return s;
}

// The defaults leave out make-up gain and parallel mix. The gate mode is GATE because a compressor
// read from the model carries that too.
DynShape compShape(double thr, double ratio, double knee, double mg = 0, double mix = 1, bool expand = false)
{
    DynShape s;
    s.on = true;
    s.gate = false;
    s.gateMode = QStringLiteral("GATE");
    s.thr = thr;
    s.ratio = ratio;
    s.knee = knee;
    s.mg = mg;
    s.mix = mix;
    s.expand = expand;
    return s;
}

// Below the threshold a gate takes off the whole range: -50 - 30 = -80. An expander takes off the
// distance below the threshold times its number less one, but no more than the range. EXP3 at -45
// is 5 below -40 and loses 10, giving -55; EXP2 at -60 would lose 20, but a range of 10 stops it
// at -70. The ducker takes off its range above the threshold instead.
TEST(DynShapeOut, WorkedLevels)
{
    struct Case {
        const char* name;
        DynShape shape;
        double in;
        double out;
    };
    // Above the threshold the compressor divides the overshoot by the ratio: -8 is 12 over -20,
    // and 12 / 4 = 3 gives -17. With a knee of 10 the curve already bends at the threshold: 0.75 *
    // 5 * 5 / (2 * 10) = 0.9375 is taken off -20. At the knee's upper edge, -15, the hard rule
    // gives -20 + 5 / 4 = -18.75. The parallel mix adds amplitudes, not dB, and its result stops
    // at -180.
    const std::vector<Case> cases {
        { "gate below the threshold", gateShape("GATE", -40, 30), -50, -80 },
        { "gate at the threshold passes", gateShape("GATE", -40, 30), -40, -40 },
        { "unknown mode gates", gateShape("HOLD", -40, 30), -50, -80 },
        { "expander 2", gateShape("EXP2", -40, 10), -42, -44 },
        { "expander meets the range", gateShape("EXP2", -40, 10), -50, -60 },
        { "expander limited by the range", gateShape("EXP2", -40, 10), -60, -70 },
        { "expander 3", gateShape("EXP3", -40, 60), -45, -55 },
        { "expander 4", gateShape("EXP4", -40, 60), -45, -60 },
        { "expander above the threshold", gateShape("EXP4", -40, 60), -30, -30 },
        { "ducker above", gateShape("DUCK", -20, 12), -10, -22 },
        { "ducker at the threshold", gateShape("DUCK", -20, 12), -20, -20 },
        { "compressor above", compShape(-20, 4, 0), -8, -17 },
        { "compressor below", compShape(-20, 4, 0), -30, -30 },
        { "soft knee at the threshold", compShape(-20, 4, 10), -20, -20.9375 },
        { "soft knee edge takes the hard rule", compShape(-20, 4, 10), -15, -18.75 },
        { "make-up", compShape(-20, 4, 0, 6), -8, -11 },
        { "expander mode", compShape(-30, 2, 0, 0, 1, true), -40, -50 },
        { "expander mode above", compShape(-30, 2, 0, 0, 1, true), -20, -20 },
        // Below a threshold of 0 the compressor passes x; a make-up of -10 makes z = x - 10.
        { "parallel mix", compShape(0, 4, 0, -10, 0.5), -30, -30 + 20 * std::log10(0.5 + 0.5 * std::pow(10.0, -0.5)) },
        { "parallel mix floor", compShape(0, 4, 0, -400, 0.999 - 1e-9), -400, -180 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.shape.out(c.in), c.out, 1e-9);
        DynShape off = c.shape;
        off.on = false;
        EXPECT_DOUBLE_EQ(off.out(c.in), c.in) << "a switched-off section is the identity";
    }
}

class DynShapeModel : public ModelFixture {};

TEST_F(DynShapeModel, DefaultsBeforeAnyValue)
{
    const DynShape gate(*m, Strip::ch(1), true);
    EXPECT_EQ(gate, DynShape());
    EXPECT_FALSE(gate.on);
    EXPECT_DOUBLE_EQ(gate.thr, -80);
    EXPECT_DOUBLE_EQ(gate.range, 3);
    EXPECT_DOUBLE_EQ(gate.ratio, 1.1);
    EXPECT_EQ(gate.gateMode, QStringLiteral("EXP2"));

    // With nothing heard the mix is 1, fully compressed; a mix that was heard but isn't a number
    // reads as 0 in the next test.
    const DynShape comp(*m, Strip::ch(1), false);
    EXPECT_FALSE(comp.on);
    EXPECT_FALSE(comp.gate);
    EXPECT_DOUBLE_EQ(comp.thr, -60);
    EXPECT_DOUBLE_EQ(comp.mg, 0);
    EXPECT_DOUBLE_EQ(comp.mix, 1);
    EXPECT_EQ(comp.gateMode, QStringLiteral("GATE"));
    EXPECT_FALSE(comp.expand);
}

TEST_F(DynShapeModel, ReadsTheStripsCells)
{
    hear(QStringLiteral("/ch/03/gate/on"), OSC::Arg::i(1));
    hear(QStringLiteral("/ch/03/gate/thr"), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/ch/03/gate/range"), OSC::Arg::f(2.0f)); // above 1: the top
    hear(QStringLiteral("/ch/03/gate/mode"), OSC::Arg::i(7));     // outside the list
    hear(QStringLiteral("/ch/03/dyn/on"), OSC::Arg::i(1));
    hear(QStringLiteral("/ch/03/dyn/thr"), OSC::Arg::f(-0.5f));   // below 0: the bottom
    hear(QStringLiteral("/ch/03/dyn/ratio"), OSC::Arg::i(20));    // past the list: its last entry
    hear(QStringLiteral("/ch/03/dyn/knee"), OSC::Arg::f(0.4f));
    hear(QStringLiteral("/ch/03/dyn/mgain"), OSC::Arg::f(0.25f));
    hear(QStringLiteral("/ch/03/dyn/mode"), OSC::Arg::i(1));
    hear(QStringLiteral("/ch/03/dyn/mix"), OSC::Arg::s(QStringLiteral("wet"))); // heard, no number

    // A threshold of 0.5 lands on -40, halfway between -80 and 0. Bad list indexes are treated
    // differently: gate mode 7 falls back to GATE, while ratio 20 below takes the last entry, 100.
    const DynShape gate(*m, Strip::ch(3), true);
    EXPECT_TRUE(gate.on);
    EXPECT_DOUBLE_EQ(gate.thr, -40);
    EXPECT_DOUBLE_EQ(gate.range, 60);
    EXPECT_EQ(gate.gateMode, QStringLiteral("GATE"));
    // The strip's dyn/mgain and dyn/mix were heard too, but they leave the gate's shape alone.
    EXPECT_DOUBLE_EQ(gate.mg, 0);
    EXPECT_DOUBLE_EQ(gate.mix, 1);

    const DynShape comp(*m, Strip::ch(3), false);
    EXPECT_TRUE(comp.on);
    EXPECT_DOUBLE_EQ(comp.thr, -60);
    EXPECT_DOUBLE_EQ(comp.ratio, 100);
    // 0.4f isn't exactly 0.4, so this needs a tolerance; 0.25f and 0.5f are exact.
    EXPECT_NEAR(comp.knee, 8, 1e-6);
    EXPECT_DOUBLE_EQ(comp.mg, 6);
    EXPECT_TRUE(comp.expand);
    EXPECT_DOUBLE_EQ(comp.mix, 0) << "a mix that was heard but is no number";
    EXPECT_NE(comp, DynShape(*m, Strip::ch(4), false));

    // Another gate mode: the list's own entry.
    hear(QStringLiteral("/ch/03/gate/mode"), OSC::Arg::i(4));
    EXPECT_EQ(DynShape(*m, Strip::ch(3), true).gateMode, QStringLiteral("DUCK"));
}

// A graph that builds the shape redraws when any value it depends on changes.
TEST_F(DynShapeModel, BuildingTheShapeObservesItsCells)
{
    for (const char* leaf : { "on", "thr", "range", "ratio", "knee", "mgain", "mode", "mix" }) {
        SCOPED_TRACE(leaf);
        // A new tracker for each leaf, so a change seen in one round can't satisfy the next.
        QObject view;
        ObservationTracker tracker(&view, [] {});
        {
            // The scope closes before the new value is heard, so what counts is the reads made by
            // the constructor.
            ObservationScope scope(tracker);
            (void)DynShape(*m, Strip::ch(5), false);
        }
        hear(QStringLiteral("/ch/05/dyn/") + QString::fromLatin1(leaf), OSC::Arg::i(1));
        EXPECT_TRUE(tracker.pending());
        // Lets queued work run while the view and tracker still exist.
        QCoreApplication::processEvents();
    }
}

} // namespace
