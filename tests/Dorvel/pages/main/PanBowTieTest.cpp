// The main page's pan bow tie on a recording model: drags at full and fine
// rate with the fine key flipping mid-drag, the ends, double-click, the
// wheel without a console, and the filled band.
#include "../../controls/ControlFixture.h"
#include "../../controls/ControlsSupport.h"

#include "pages/main/PanBowTie.h"

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// The tie is 400 points wide, which makes the expected values easy to work out: one point of
// travel is 1/400 of the pan range at full rate and a fifth of that at fine rate.
class PanBowTieTest : public ControlFixture {
protected:
    std::unique_ptr<PanBowTie> tie()
    {
        auto t = std::make_unique<PanBowTie>(*m, pan);
        t->resize(400, 60);
        t->show();
        controls_test::settle(5);
        return t;
    }
    void step(QWidget* w, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        advance(0.02);
        moveTo(w, at, mods);
    }
    // Returns -1 when the box holds no number; a real pan lies between 0 and 1, so the two cannot
    // be confused.
    double value() { return m->box(pan).peek()->asFloat().value_or(-1); }
    const QString pan = QStringLiteral("/ch/01/mix/pan");
};

TEST_F(PanBowTieTest, DragsSweepTheWidthAndFineModeReanchors)
{
    struct Case {
        double start;
        double by; // points to the right after the drag began
        Qt::KeyboardModifiers mods;
        double expected;
    };
    // At full rate 100 points give 100 / 400 = 0.25, and with Alt or Shift 0.05. The last two
    // cases go far past the ends, 0.1 + 1.5 and 0.9 - 2, and must stop at 1 and 0.
    for (const Case& c : {
             Case { 0.5, 100, Qt::NoModifier, 0.75 },
             Case { 0.5, 100, Qt::AltModifier, 0.55 },
             Case { 0.5, -100, Qt::ShiftModifier, 0.45 },
             Case { 0.1, 600, Qt::NoModifier, 1.0 },
             Case { 0.9, -800, Qt::NoModifier, 0.0 },
         }) {
        report(pan, OSC::Arg::f(float(c.start)));
        const auto t = tie();
        const QPointF from(200, 30);
        press(t.get(), from, c.mods);
        step(t.get(), from + QPointF(1, 0), c.mods); // the drag begins and anchors here
        // The move also goes 5 points down, which must not affect the value.
        step(t.get(), from + QPointF(1 + c.by, 5), c.mods);
        release(t.get(), from + QPointF(1 + c.by, 5), c.mods);
        EXPECT_NEAR(value(), c.expected, 1e-3) << c.start << " by " << c.by;
    }

    report(pan, OSC::Arg::f(0.5f));
    const auto t = tie();
    const QPointF from(200, 30);
    press(t.get(), from);
    step(t.get(), from + QPointF(1, 0));
    // 50 points from the anchor give 50 / 400 = 0.125, so the pan is at 0.625.
    step(t.get(), from + QPointF(51, 0));
    EXPECT_NEAR(value(), 0.625, 1e-3);
    // The pointer stays where it is and only the key changes. Without a new anchor the fine rate
    // would apply to the whole way from the start, and the value would jump back.
    step(t.get(), from + QPointF(51, 0), Qt::AltModifier); // Alt pressed halfway: a new anchor
    // 50 more points at a fifth of the rate add 0.025.
    step(t.get(), from + QPointF(101, 0), Qt::AltModifier);
    EXPECT_NEAR(value(), 0.65, 1e-3) << "a fifth of the rate from where it was";
    // Letting go of Alt anchors again at 0.65; the next 40 points at full rate add 0.1.
    step(t.get(), from + QPointF(101, 0));
    step(t.get(), from + QPointF(141, 0));
    EXPECT_NEAR(value(), 0.75, 1e-3) << "full rate again from there";
    release(t.get(), from + QPointF(141, 0));
}

TEST_F(PanBowTieTest, DoubleClickCentresAndTheWheelNeedsAConsole)
{
    hear(pan, OSC::Arg::f(0.2f));
    {
        const auto t = tie();
        // Clicks well off the middle, so 0.5 can only come from the reset and not from the place
        // clicked.
        doubleClick(t.get(), QPointF(300, 30));
        EXPECT_EQ(value(), 0.5);
        // The expected step is taken from the model before the wheel turns, so the test holds the
        // tie to the model's own wheel rule and not to a fixed number.
        const std::optional<double> up = m->wheelValue(pan, 1, false);
        ASSERT_TRUE(up);
        advance(1);
        wheel(t.get(), QPointF(300, 30), 1);
        EXPECT_NEAR(value(), *up, 1e-6);
    }
    build(QStringLiteral("XR18"), false); // no console
    const auto t = tie();
    EXPECT_EQ(t->opacity(), 0.45) << "not reported: dimmed";
    wheel(t.get(), QPointF(300, 30), 1);
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(PanBowTieTest, TheFillRunsFromTheCentreToThePosition)
{
    using Band = std::optional<std::pair<double, double>>;
    struct Case {
        double v;
        Band band;
    };
    // The band runs from the centre at 200 to v * 400, with the smaller end first on either side:
    // 0.25 gives 100 to 200. At the exact centre there is nothing to fill, so the result is empty
    // and not a band of zero width.
    for (const Case& c : { Case { 0.5, std::nullopt }, Case { 0, std::make_pair(0.0, 200.0) },
                           Case { 1, std::make_pair(200.0, 400.0) }, Case { 0.25, std::make_pair(100.0, 200.0) } })
        EXPECT_EQ(PanBowTie::fillBand(c.v, 400), c.band) << c.v;
}

} // namespace
