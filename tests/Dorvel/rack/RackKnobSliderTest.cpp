// The rack's continuous controls driven the way the window system drives
// them: knob drags with and without the fine keys, the list wheel's
// collected distance, double clicks, frozen views, and the slider's travel
// on faces too small for its cap.
#include "../controls/ControlEvents.h"
#include "../controls/ControlFixture.h"
#include "RackFixture.h"

#include "rack/KnobStrip.h"
#include "rack/RackKnob.h"
#include "rack/RackSlider.h"
#include "runtime/Clock.h"

#include <QFile>

#include <QCoreApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

const QString kAddress = QStringLiteral("/fx/1/par/02");

// With a range of 0 to 1 the shown value and the held position are the same number, which keeps
// the expected values below easy to work out.
FXParam floatParam()
{
    FXParam p;
    p.n = QStringLiteral("time");
    p.k = QStringLiteral("lin");
    p.lo = 0;
    p.hi = 1;
    return p;
}

// A negative count leaves `items` unset, which is not the same as an empty list: the tests below
// expect such a parameter to have two positions, 0 and 1.
FXParam listParam(int items)
{
    FXParam p;
    p.n = QStringLiteral("mode");
    p.k = QStringLiteral("list");
    if (items >= 0) {
        QStringList names;
        for (int i = 0; i < items; ++i)
            names << QStringLiteral("M%1").arg(i);
        p.items = names;
    }
    return p;
}

// A trackpad movement of `points` (positive: away from the user).
void smoothWheel(QWidget* w, double points, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    // A trackpad event carries a pixel distance and a scroll phase. With `points` at 3 the pixel
    // delta is 3 and the angle delta 12. The angle is filled in too, so a control that read it in
    // place of the pixels would collect four times the distance.
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(0, int(points)), QPoint(0, int(points * 4)), Qt::NoButton,
                  modifiers, Qt::ScrollUpdate, false);
    // sendEvent delivers before it returns, so the caller can check the held value on its next
    // line.
    QCoreApplication::sendEvent(w, &e);
}

class RackKnobSliderTest : public ControlFixture {
protected:
    std::optional<OSC::Arg> held() { return m->box(kAddress).peek(); }
    // NAN stands for no value or one of another type. It compares unequal to everything, so a
    // missing value fails a check instead of passing as 0.
    float heldFloat()
    {
        const std::optional<OSC::Arg> v = held();
        return v && v->asFloat() ? *v->asFloat() : NAN;
    }
    // Gives -1 when nothing is held or the value is no integer, which cannot be mistaken for a
    // list index.
    int heldInt()
    {
        const std::optional<OSC::Arg> v = held();
        return v && v->asInt() ? int(*v->asInt()) : -1;
    }
    // The console reports `v` and the view sees it.
    void start(const OSC::Arg& v)
    {
        report(kAddress, v);
        settle();
    }
    QPointF centre(QWidget& w) const { return QPointF(w.width() / 2.0, w.height() / 2.0); }
};

TEST_F(RackKnobSliderTest, KnobDragsAtBothRates)
{
    // A full sweep takes 160 points of upward drag, so 80 points add 0.5 to the starting 0.25. Alt
    // or Shift scales that by 0.15: 0.25 + 0.5 * 0.15 = 0.325. Dragging down 200 would give -1 and
    // is held at 0.
    struct Case {
        const char* name;
        Qt::KeyboardModifiers keys;
        double dy;
        double expected;
    } cases[] = {
        { "coarse up", Qt::NoModifier, -80, 0.75 },
        { "fine with Alt", Qt::AltModifier, -80, 0.325 },
        { "fine with Shift", Qt::ShiftModifier, -80, 0.325 },
        { "down past the end", Qt::NoModifier, 200, 0.0 },
        { "sideways only", Qt::NoModifier, 0, 0.25 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(OSC::Arg::f(0.25f));
        RackKnob knob(*m, kAddress, floatParam(), RackKnob::Options {});
        const QPointF from = centre(knob);
        press(&knob, from, c.keys);
        // The drag is split into four moves. The case without vertical distance goes sideways 10
        // at a time instead, so that it still counts as movement while the value must stay put.
        for (int step = 1; step <= 4; ++step)
            moveTo(&knob, from + QPointF(c.dy == 0 ? 10.0 * step : 0, c.dy * step / 4), c.keys);
        release(&knob, from + QPointF(0, c.dy), c.keys);
        // The clock stands still during the moves, so the value is compared only once the release
        // has ended the drag.
        EXPECT_NEAR(heldFloat(), c.expected, 1e-5);
    }
}

TEST_F(RackKnobSliderTest, PressingAltMidDragContinuesWithoutAJump)
{
    start(OSC::Arg::f(0.25f));
    RackKnob knob(*m, kAddress, floatParam(), RackKnob::Options {});
    const QPointF from = centre(knob);
    press(&knob, from);
    // 40 points at the coarse rate: 0.25 + 40 / 160 = 0.5.
    moveTo(&knob, from + QPointF(0, -40));
    ASSERT_NEAR(heldFloat(), 0.5, 1e-5);
    advance(1); // past the write pacing
    // The change of rate sets a new starting point at the current value and pointer position. If
    // the fine rate were applied to the whole 41 points from the press, the knob would fall back
    // to about 0.288.
    moveTo(&knob, from + QPointF(0, -41), Qt::AltModifier);
    EXPECT_NEAR(heldFloat(), 0.5, 1e-5) << "re-anchored where it stood";
    advance(1);
    moveTo(&knob, from + QPointF(0, -81), Qt::AltModifier);
    release(&knob, from + QPointF(0, -81), Qt::AltModifier);
    // Only the 40 points after the new starting point count, at the fine rate: 0.5 + 0.0375 =
    // 0.5375.
    EXPECT_NEAR(heldFloat(), 0.5 + 0.15 * 40 / 160, 1e-5);
}

TEST_F(RackKnobSliderTest, ListWheelCollectsDistanceAndStepsOnce)
{
    // The index moves once 8 points have been collected; 6 are not enough. One event moves it by
    // one at most and the rest is thrown away: 20 steps once and leaves nothing, so the following
    // 3 and 5 are needed to reach 8 again.
    struct Case {
        const char* name;
        int items;
        int value;
        std::vector<double> deltas;
        std::vector<int> heldAfter; // the index held after each event
    } cases[] = {
        { "3 + 3 + 3 steps once", 4, 1, { 3, 3, 3 }, { 1, 1, 2 } },
        { "remainder dropped", 4, 1, { 20, 3, 5 }, { 2, 2, 3 } },
        { "down", 4, 2, { -8 }, { 1 } },
        { "last index stays", 4, 3, { 8, 8 }, { 3, 3 } },
        { "first index stays", 4, 0, { -9 }, { 0 } },
        { "no items: two positions", -1, 0, { 8, 8 }, { 1, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(OSC::Arg::i(c.value));
        // A new knob for each case, so that distance collected in one cannot leak into the next.
        RackKnob knob(*m, kAddress, listParam(c.items), RackKnob::Options {});
        for (size_t i = 0; i < c.deltas.size(); ++i) {
            smoothWheel(&knob, c.deltas[i]);
            EXPECT_EQ(heldInt(), c.heldAfter[i]) << "after event " << i;
        }
        // The collected distance is spent even at the first or last index, where the value cannot
        // move. Otherwise it would pile up there and distort the next turn back.
        EXPECT_EQ(knob.scrollAcc(), 0);
    }
}

// A notch is worth 0.02, and a fine key divides it by five to 0.004. That differs from the drag,
// where the fine factor is 0.15.
TEST_F(RackKnobSliderTest, FloatWheelMovesTwoPercentANotch)
{
    start(OSC::Arg::f(0.5f));
    RackKnob knob(*m, kAddress, floatParam(), RackKnob::Options {});
    wheel(&knob, centre(knob), 1);
    EXPECT_NEAR(heldFloat(), 0.52, 1e-5);
    wheel(&knob, centre(knob), -1, Qt::AltModifier);
    EXPECT_NEAR(heldFloat(), 0.52 - 0.004, 1e-5);
}

TEST_F(RackKnobSliderTest, DoubleClickCentres)
{
    // The centre of a list is half its last index, rounded: five items give 4 / 2 = 2 and four
    // give 1.5, so 2. Without items the last index is 1, and 0.5 rounds up to 1.
    struct Case {
        const char* name;
        FXParam param;
        OSC::Arg start;
        OSC::Arg expected;
    } cases[] = {
        { "five items", listParam(5), OSC::Arg::i(0), OSC::Arg::i(2) },
        { "four items: 1.5 rounds up", listParam(4), OSC::Arg::i(0), OSC::Arg::i(2) },
        { "no items", listParam(-1), OSC::Arg::i(0), OSC::Arg::i(1) },
        { "float", floatParam(), OSC::Arg::f(0.1f), OSC::Arg::f(0.5f) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.start);
        RackKnob knob(*m, kAddress, c.param, RackKnob::Options {});
        doubleClick(&knob, centre(knob));
        // Compares the whole argument and not just a number, so a double click that left nothing
        // held would fail as well.
        EXPECT_EQ(held(), c.expected);
    }
}

TEST_F(RackKnobSliderTest, ListWritesAreNotUndoableAndFloatDragsAre)
{
    start(OSC::Arg::i(0));
    {
        RackKnob list(*m, kAddress, listParam(4), RackKnob::Options {});
        // 160 points cover the full range of a list too, from index 0 to index 3 of four.
        drag(&list, centre(list), QPointF(0, -160));
        EXPECT_EQ(heldInt(), 3);
    }
    // This has to be checked before the float drag, because both knobs write through the same
    // model and its one edit log.
    EXPECT_EQ(m->manualEdits().state(), ManualEditLog::State::empty);
    start(OSC::Arg::f(0.2f));
    RackKnob knob(*m, kAddress, floatParam(), RackKnob::Options {});
    drag(&knob, centre(knob), QPointF(0, -16));
    // Asks only that the log is no longer empty; whether the edit can be undone yet is not tested
    // here.
    EXPECT_NE(m->manualEdits().state(), ManualEditLog::State::empty);
}

// Both views are frozen at 0.9 while the model holds 0.3, so a view that read the model or let
// input through would show a different number.
TEST_F(RackKnobSliderTest, FrozenViewsTakeNoInput)
{
    start(OSC::Arg::f(0.3f));
    RackKnob knob(*m, kAddress, floatParam(), RackKnob::Options { {}, { 40, 40 }, 0.9, {}, 0 });
    RackSlider slider(*m, kAddress, floatParam(), RackSlider::Options { 120, false, 1, {}, 0.9, false });
    for (QWidget* w : { static_cast<QWidget*>(&knob), static_cast<QWidget*>(&slider) }) {
        // With this attribute Qt hands mouse events to whatever lies behind the view. The gestures
        // below are aimed at the view all the same, to show that it writes nothing when they are.
        EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
        drag(w, centre(*w), QPointF(0, -50));
        doubleClick(w, centre(*w));
        wheel(w, centre(*w), 3);
    }
    EXPECT_TRUE(rec.sets.empty());
    EXPECT_FLOAT_EQ(heldFloat(), 0.3f);
    EXPECT_DOUBLE_EQ(knob.current(), 0.9);
    EXPECT_DOUBLE_EQ(slider.value(), 0.9);
}

TEST_F(RackKnobSliderTest, KnobPositionPicksFrameAndAngle)
{
    // The position is limited to 0 to 1, then picks frame position * 10 of 11 and an angle from
    // -135 to 135 degrees, less the 30 at which the art already points. List values are rounded to
    // an index first: 2.4 becomes 2, and 2 of 0 to 4 is the middle, frame 5.
    struct Case {
        const char* name;
        FXParam param;
        std::optional<double> fixed;
        int frame;      // of 11
        double angle;   // art pointer standing at 30 degrees
    } cases[] = {
        { "float 1.2 shows the last frame", floatParam(), 1.2, 10, 135 - 30 },
        { "float below 0", floatParam(), -0.5, 0, -135 - 30 },
        { "float middle", floatParam(), 0.5, 5, -30 },
        { "list index 2 of 5", listParam(5), 2.4, 5, -30 },
        { "list halves away from zero", listParam(3), 1.5, 10, 135 - 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No value is reported in this test; frame and angle come from the fixed value alone.
        RackKnob knob(*m, kAddress, c.param, RackKnob::Options { {}, { 40, 40 }, c.fixed, {}, 30 });
        EXPECT_EQ(knob.frameIndex(11), c.frame);
        EXPECT_NEAR(knob.artRotation(), c.angle, 1e-9);
    }
}

using RackSliderTest = RackKnobSliderTest;

// The alias lets the slider tests run under a suite name of their own while sharing the knob
// fixture.
TEST_F(RackSliderTest, DragSweepsTheCapTravelAndNeverDividesByZero)
{
    // The value changes by distance over travel: 42 / 84 adds 0.5 to 0.4. Travel never drops below
    // one point, so on the smallest faces a single point runs the whole range, and 0.2 of a point
    // adds 0.2.
    struct Case {
        const char* name;
        double length;
        double dy;
        double expected;
    } cases[] = {
        // Cap 16 high on a 100-point slider: 84 points of travel.
        { "up half the travel", 100, -42, 0.9 },
        { "down past the end", 100, 200, 0.0 },
        // A face so small that the cap is taller than the slider: one point of travel.
        { "no travel up", 8, -1, 1.0 },
        { "no travel down", 8, 1, 0.0 },
        { "cap exactly as tall", 10, -0.2, 0.6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(OSC::Arg::f(0.4f));
        RackSlider slider(*m, kAddress, floatParam(), RackSlider::Options { c.length, false, 1, {}, {}, false });
        EXPECT_GE(slider.travel(), 1);
        const QPointF from = centre(slider);
        press(&slider, from);
        // The first move goes one point, the last to the final spot. The value must be worked out
        // from the press each time: in the last case the first move already reaches 1.0, and
        // adding up limited steps from there would end at 0.2 instead of 0.6.
        moveTo(&slider, from + QPointF(0, c.dy < 0 ? -1 : 1));
        advance(1);
        moveTo(&slider, from + QPointF(0, c.dy));
        release(&slider, from + QPointF(0, c.dy));
        EXPECT_NEAR(heldFloat(), c.expected, 1e-5);
    }
}

TEST_F(RackSliderTest, DoubleClickAndWheel)
{
    start(OSC::Arg::f(0.1f));
    RackSlider slider(*m, kAddress, floatParam(), RackSlider::Options { 100, false, 1, {}, {}, false });
    doubleClick(&slider, centre(slider));
    EXPECT_FLOAT_EQ(heldFloat(), 0.5f);
    wheel(&slider, centre(slider), 1);
    EXPECT_NEAR(heldFloat(), 0.52, 1e-5);
    wheel(&slider, centre(slider), 1, Qt::ShiftModifier);
    // A fine notch adds 0.004 to the 0.52 left by the one before.
    EXPECT_NEAR(heldFloat(), 0.524, 1e-5);
}

TEST_F(RackSliderTest, UnknownValueSitsAtTheBottom)
{
    RackSlider slider(*m, kAddress, floatParam(), RackSlider::Options { 100, false, 1, {}, {}, false });
    EXPECT_FALSE(m->known(kAddress));
    EXPECT_DOUBLE_EQ(slider.value(), 0);
    // The cap's own edges touch the ends of the slider, not its centre. Being 16 high on a length
    // of 100, its top moves between 84 and 0.
    EXPECT_DOUBLE_EQ(slider.capRect(slider.value()).bottom(), 100);
    EXPECT_DOUBLE_EQ(slider.capRect(1).top(), 0);
}

// Built on the resource fixture because the looks depend on which files exist; the test therefore
// makes its own model.
class RackSliderLookTest : public RackFixture {};

TEST_F(RackSliderLookTest, CapSizeAndLook)
{
    // The model keeps a pointer to this clock, so the clock is declared first and outlives it.
    ManualClock clock { 1 };
    MixerModel::Options o;
    o.clock = &clock;
    o.timers = false;
    MixerModel m(std::move(o));
    // Stays in place for every case. At 20 by 10 and a scale of 2 it gives the 40 by 20 cap
    // expected below.
    putImage(QStringLiteral("fxparts/cap.png"), RackArtMaker::partStrip(1, 20, 10, false, Qt::red));
    // The plain cap is 1.9 times as wide as high: 16 high for a length of 100, 10 for a length of
    // 40. A sprite that cannot be found falls back to it. On art the cream cap wins over both a
    // named sprite and img321, and no track is drawn.
    struct Case {
        const char* name;
        bool withImg321;
        double length;
        bool cream;
        double k;
        const char* sprite;
        bool art;
        QSizeF cap;
        QString look;
        bool track;
    } cases[] = {
        { "plain", false, 100, false, 1, nullptr, false, { 30.4, 16 }, "fader", true },
        { "short plain", false, 40, false, 1, nullptr, false, { 19, 10 }, "fader", true },
        { "sprite", false, 100, false, 2, "cap", false, { 40, 20 }, "sprite", true },
        { "missing sprite", false, 100, false, 1, "nothing", false, { 30.4, 16 }, "fader", true },
        { "sprite ignored on art", false, 100, true, 1, "cap", true, { 47, 18 }, "cream", false },
        { "cream on art", true, 120, true, 1, nullptr, true, { 47, 18 }, "cream", false },
        { "cream with img321", true, 120, true, 1, nullptr, false, { 47, 18 }, "img321", true },
        { "cream without img321", false, 120, true, 1, nullptr, false, { 47, 18 }, "cream", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed for every case, so that a file written by an earlier one does not decide the
        // look of this one.
        QFile::remove(root + QStringLiteral("/fxparts/img321.png"));
        if (c.withImg321)
            putImage(QStringLiteral("fxparts/img321.png"), RackArtMaker::partStrip(1, 47, 18, false, Qt::white));
        // Lookups are cached, so without this a case could still see img321 as it was, present or
        // absent, in the case before.
        restart();
        RackSlider::Options o;
        o.length = c.length;
        o.cream = c.cream;
        o.k = c.k;
        // A null name leaves the option unset, which is a different case from naming a sprite that
        // does not exist.
        if (c.sprite)
            o.capSprite = QString::fromLatin1(c.sprite);
        o.art = c.art;
        RackSlider slider(m, kAddress, floatParam(), o);
        EXPECT_NEAR(slider.capSize().width(), c.cap.width(), 1e-9);
        EXPECT_NEAR(slider.capSize().height(), c.cap.height(), 1e-9);
        EXPECT_EQ(slider.capLook(), c.look);
        EXPECT_EQ(slider.drawsTrack(), c.track);
    }
}

} // namespace
