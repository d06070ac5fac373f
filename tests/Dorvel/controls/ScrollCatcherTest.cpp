// Wheel conversion in its three scalings, including trackpad gestures and
// the mapping of Qt's wheel events.
#include "controls/ScrollCatcher.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using Event = ScrollCatcher::Event;

// A precise event carries its distance in points in scrollingDeltaY and leaves deltaY at 0.
Event smooth(double points, bool began = false)
{
    return Event { true, points, 0, began };
}

// A wheel event that is not precise carries the same count of lines in both deltas.
Event lines(double d)
{
    return Event { false, d, d, false };
}

// Points add up over the events of one gesture: 5, 10, then 15, which gives one step of 12 and
// keeps 3. Without the reset at a new gesture, the 10 that follows would make 13 and step too
// early.
TEST(ScrollCatcher, TrackpadStepsOfTwelvePointsKeepTheirRemainder)
{
    ScrollCatcher c(ScrollCatcher::Mode::notches);
    EXPECT_FALSE(c.convert(smooth(5, true)));
    EXPECT_FALSE(c.convert(smooth(5)));
    EXPECT_EQ(c.convert(smooth(5)), 1.0);
    EXPECT_DOUBLE_EQ(c.pixels(), 3);
    // A new gesture starts again from 0.
    EXPECT_FALSE(c.convert(smooth(10, true)));
    EXPECT_DOUBLE_EQ(c.pixels(), 10);

    ScrollCatcher d(ScrollCatcher::Mode::notches);
    // Steps are cut toward zero, so -30 gives -2 and keeps -6, not -3 with 6 left over.
    EXPECT_EQ(d.convert(smooth(-30, true)), -2.0);
    EXPECT_DOUBLE_EQ(d.pixels(), -6);
}

TEST(ScrollCatcher, WheelLinesGiveAtLeastOneStep)
{
    // Lines round to the nearest whole step with halves going away from zero, so 2.5 gives 3 and
    // -1.5 gives -2. Anything smaller still gives one step in its direction, and only 0 gives
    // none.
    const struct {
        double d;
        std::optional<double> steps;
    } cases[] = { { 0.3, 1 }, { 2.6, 3 }, { 2.5, 3 }, { -0.3, -1 }, { -1.5, -2 }, { 0, std::nullopt } };
    for (const auto& c : cases) {
        ScrollCatcher catcher(ScrollCatcher::Mode::notches);
        EXPECT_EQ(catcher.convert(lines(c.d), true), c.steps) << c.d; // the direction is the caller's
    }
}

TEST(ScrollCatcher, FaderScalingAndDirection)
{
    // One line counts as 10/256 and one precise point as 0.5/256. The second argument turns the
    // sign round in this mode, while the plain mode below ignores it.
    ScrollCatcher juce(ScrollCatcher::Mode::juce);
    EXPECT_DOUBLE_EQ(*juce.convert(lines(1)), 10.0 / 256);
    EXPECT_DOUBLE_EQ(*juce.convert(lines(1), true), -10.0 / 256);
    EXPECT_DOUBLE_EQ(*juce.convert(smooth(8)), 8 * 0.5 / 256);
    EXPECT_FALSE(juce.convert(lines(0)));

    // A line is worth 8 points here, and precise points pass through unchanged.
    ScrollCatcher plain(ScrollCatcher::Mode::plain);
    EXPECT_DOUBLE_EQ(*plain.convert(lines(1), true), 8);
    EXPECT_DOUBLE_EQ(*plain.convert(smooth(3)), 3);
}

TEST(ScrollCatcher, ReadsQtWheelEvents)
{
    const QPointF at(5, 5);
    // A classic wheel: one notch is 120 eighths of a degree.
    const QWheelEvent wheel(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const Event w = ScrollCatcher::from(wheel);
    EXPECT_FALSE(w.precise);
    EXPECT_DOUBLE_EQ(w.scrollingDeltaY, 1);
    EXPECT_DOUBLE_EQ(w.deltaY, 1);

    // The pixel delta marks the event as precise and is the one used: -7, not the angle's -56.
    const QWheelEvent pad(at, at, QPoint(0, -7), QPoint(0, -56), Qt::NoButton, Qt::NoModifier, Qt::ScrollBegin, false);
    const Event p = ScrollCatcher::from(pad);
    EXPECT_TRUE(p.precise);
    EXPECT_TRUE(p.began);
    EXPECT_DOUBLE_EQ(p.scrollingDeltaY, -7);

    // With Alt held the system may deliver the wheel sideways.
    const QWheelEvent alt(at, at, QPoint(), QPoint(-240, 0), Qt::NoButton, Qt::AltModifier, Qt::NoScrollPhase, false);
    // Two notches sideways, -240 / 120 = -2, count as vertical only while Alt is held; the same
    // event without it reads as 0.
    EXPECT_DOUBLE_EQ(ScrollCatcher::from(alt).scrollingDeltaY, -2);
    const QWheelEvent sideways(at, at, QPoint(), QPoint(-240, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    EXPECT_DOUBLE_EQ(ScrollCatcher::from(sideways).scrollingDeltaY, 0);
}

} // namespace
