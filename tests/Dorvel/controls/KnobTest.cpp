// The knob: vertical drags over 180 points with the fine mode, the preset
// on double-click, grid steps from the wheel, and its value line.
#include "ControlFixture.h"

#include "console/MixerGrid.h"
#include "controls/Knob.h"
#include "controls/ValueText.h"
#include "l10n/L10n.h"
#include "look/Theme.h"

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

const QString mix = QStringLiteral("/ch/01/dyn/mix");

class KnobTest : public ControlFixture {
protected:
    // The knob is tied to the model that m points to when it is made, so a test that calls build
    // again for another console follows it with make.
    void SetUp() override
    {
        build(QStringLiteral("X32"));
        make({});
    }
    void TearDown() override { knob.reset(); }

    // Makes a fresh knob in place of the previous one. The title and colour in options are
    // overwritten here, so a test can vary only the other fields. No layout sizes the knob, so it
    // takes its own size hint and is shown before face() is used to aim the pointer.
    void make(Knob::Options options, const QString& address = mix)
    {
        options.title = QStringLiteral("Mix");
        options.color = Theme::accent;
        knob = std::make_unique<Knob>(*m, address, std::move(options));
        knob->resize(knob->sizeHint());
        knob->show();
        settle();
    }
    QPointF face() const { return knob->faceRect().center(); }
    // Reads the model and not the knob, so a check on it covers the edit having been written.
    double value() { return m->f(knob->address()); }

    std::unique_ptr<Knob> knob;
};

TEST_F(KnobTest, DragSweepsTheRangeOverOneHundredEightyPoints)
{
    // Up is negative dy and raises the value. From 0.25, 90 of 180 points add 0.5, giving 0.75.
    // Alt or Shift scales the travel by 0.15, so the same drag adds 0.075, giving 0.325. Moving 36
    // points down takes off 0.2, giving 0.05.
    const struct {
        Qt::KeyboardModifiers modifiers;
        double dy;
        double expected;
    } cases[] = {
        { Qt::NoModifier, -90, 0.75 },
        { Qt::AltModifier, -90, 0.325 },
        { Qt::ShiftModifier, -90, 0.325 },
        { Qt::NoModifier, 36, 0.05 },
    };
    for (const auto& c : cases) {
        report(mix, OSC::Arg::f(0.25f));
        drag(knob.get(), face(), QPointF(0, c.dy), c.modifiers);
        EXPECT_NEAR(value(), c.expected, 1e-6) << c.dy << " " << int(c.modifiers);
    }
}

TEST_F(KnobTest, OvershootAndFineModeMidDrag)
{
    report(mix, OSC::Arg::f(0.25f));
    press(knob.get(), face());
    EXPECT_TRUE(m->manualEdits().gestures.isEmpty()); // a press alone is no edit
    // From 0.25 the top is 135 points away, so 235 points overshoot it by 100.
    moveTo(knob.get(), face() + QPointF(0, -235)); // 100 pt past the top
    EXPECT_TRUE(m->manualEdits().gestures.contains(QStringLiteral("mouse:") + mix));
    advance(0.1);
    // Coming back 50 points undoes only half the overshoot, so the value must still hold at 1.
    moveTo(knob.get(), face() + QPointF(0, -185));
    EXPECT_EQ(value(), 1.0);
    advance(0.1);
    // The fine mode continues from the value shown.
    moveTo(knob.get(), face() + QPointF(0, -185), Qt::AltModifier);
    // 180 points down in the fine mode take 0.15 from the 1.0 shown. Had the leftover overshoot of
    // 50 points been kept as the start, the result would stay above 1 and be held at 1.
    moveTo(knob.get(), face() + QPointF(0, -5), Qt::AltModifier);
    release(knob.get(), face() + QPointF(0, -5), Qt::AltModifier);
    EXPECT_NEAR(value(), 1.0 - 0.15, 1e-6);
    EXPECT_TRUE(m->manualEdits().gestures.isEmpty());
}

TEST_F(KnobTest, OnlyTheFaceTakesDrags)
{
    report(mix, OSC::Arg::f(0.25f));
    drag(knob.get(), QPointF(2, 2), QPointF(0, -90)); // the title's corner
    EXPECT_EQ(writes(mix), 0);
}

TEST_F(KnobTest, DoubleClickWritesThePresetOnce)
{
    // A preset beyond the range is written as its limit, 1.2 as 1.0, and a knob without a preset
    // writes nothing.
    const struct {
        std::optional<double> resetTo;
        std::optional<double> written;
    } cases[] = { { 0.5, 0.5 }, { 1.2, 1.0 }, { std::nullopt, std::nullopt } };
    for (const auto& c : cases) {
        Knob::Options o;
        o.resetTo = c.resetTo;
        make(o);
        report(mix, OSC::Arg::f(0.1f));
        rec.sets.clear();
        // A single click on the face must leave the value alone, so the one write counted below
        // belongs to the double-click.
        click(knob.get(), face());
        EXPECT_EQ(writes(mix), 0);
        doubleClick(knob.get(), face());
        EXPECT_EQ(writes(mix), c.written ? 1 : 0);
        if (c.written) {
            EXPECT_FLOAT_EQ(float(value()), float(*c.written));
        }
    }
}

TEST_F(KnobTest, WheelStepsOnTheConsoleGrid)
{
    build(QStringLiteral("XR18"));
    const QString gain = QStringLiteral("/ch/01/eq/1/g");
    make({}, gain);
    report(gain, OSC::Arg::f(0.5f));
    // Both expected values are taken from the model while it holds 0.5, before the wheel moves it,
    // and so 0.5 is reported again ahead of the second turn.
    const std::optional<double> up = m->wheelValue(gain, 1, false);
    const std::optional<double> fineDown = m->wheelValue(gain, -1, true);
    ASSERT_TRUE(up && fineDown);
    EXPECT_TRUE(wheel(knob.get(), face(), 1));
    EXPECT_FLOAT_EQ(float(value()), float(*up));
    report(gain, OSC::Arg::f(0.5f));
    wheel(knob.get(), face(), -1, Qt::AltModifier);
    EXPECT_FLOAT_EQ(float(value()), float(*fineDown));
    EXPECT_TRUE(m->manualEdits().gestures.isEmpty());
}

TEST_F(KnobTest, ValueLineWaitsThenFormatsTheSnappedValue)
{
    build(QStringLiteral("XR18"));
    const QString gain = QStringLiteral("/ch/01/eq/1/g");
    std::vector<double> seen;
    Knob::Options o;
    o.format = [&](double v) {
        seen.push_back(v);
        return QStringLiteral("x");
    };
    make(o, gain);
    L10n::setLanguage(AppLanguage::english);
    // No value has been heard for this address yet. The same knob answers in both languages, so
    // the text is looked up at each call.
    EXPECT_EQ(knob->valueText(), QStringLiteral("Wait"));
    L10n::setLanguage(AppLanguage::korean);
    EXPECT_EQ(knob->valueText(), QStringLiteral("대기"));

    const std::optional<int> steps = MixerGrid::steps(gain, m->profile());
    ASSERT_TRUE(steps);
    // Three tenths of a step past the middle lies off the grid, so the snapped value and the raw
    // one can be told apart.
    const float raw = float(0.5 + 0.3 / *steps);
    hear(gain, OSC::Arg::f(raw));
    // Drops calls of the formatter made so far, so that exactly one is counted for valueText().
    seen.clear();
    EXPECT_EQ(knob->valueText(), QStringLiteral("x"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0], MixerGrid::nearest(raw, *steps));
    EXPECT_NE(seen[0], double(raw));

    // With no formatter set, the text is the one ValueText gives for the raw value.
    make({}, gain);
    EXPECT_EQ(knob->valueText(), ValueText::of(gain, raw, m->profile()));
}

// The angle runs evenly from -135 to 135 degrees, with 0 at the middle of the range.
TEST_F(KnobTest, PointerSweepsTwoHundredSeventyDegrees)
{
    EXPECT_DOUBLE_EQ(Knob::pointerAngle(0), -135);
    EXPECT_DOUBLE_EQ(Knob::pointerAngle(0.5), 0);
    EXPECT_DOUBLE_EQ(Knob::pointerAngle(1), 135);
    EXPECT_GE(knob->minimumSizeHint().width(), 44 + 14);
}

} // namespace
