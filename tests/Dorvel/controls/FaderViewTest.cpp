// The fader against the model on a driven clock: one-to-one drags with the
// fine mode, the undo entry of a drag, double-click to 0 dB, the wheel, the
// pacing of drag writes and what wakes the fader.
#include "ControlFixture.h"

#include "console/Law.h"
#include "controls/ControlDefaults.h"
#include "controls/FaderView.h"

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

const QString fader = QStringLiteral("/ch/01/mix/fader");

// Each test gets a fresh, shown 60 × 320 fader bound to one address. The drag tests turn pointer
// movement into value by dividing by the travel of 262, so 1 pt is 1/262 of the range and moving
// down lowers the value.
class FaderViewTest : public ControlFixture {
protected:
    void SetUp() override
    {
        build(QStringLiteral("X32")); // no console grid: the maths shows exactly
        view = std::make_unique<FaderView>(*m);
        view->setAddress(fader);
        view->resize(60, 320);
        view->show();
        settle();
        // A different travel would make every expected drag value wrong, so a mismatch ends the
        // test here, before its body runs.
        ASSERT_DOUBLE_EQ(view->geo().travel, 262);
    }
    // The view goes first, while the fixture objects it was built on are still alive.
    void TearDown() override { view.reset(); }

    double value() { return m->f(fader); }
    void report(float v) { ControlFixture::report(fader, OSC::Arg::f(v)); }
    int writes() const { return ControlFixture::writes(fader); }
    QPointF centre() const { return QPointF(30, 160); }

    std::unique_ptr<FaderView> view;
};

TEST_F(FaderViewTest, DragMovesOneToOneAndAFifthInTheFineMode)
{
    const struct {
        Qt::KeyboardModifiers modifiers;
        double expected;
    } cases[] = {
        { Qt::NoModifier, 0.25 },
        { Qt::AltModifier, 0.65 },
        { Qt::ShiftModifier, 0.65 },
    };
    for (const auto& c : cases) {
        // Each case starts from 0.75 again. The drag of 131 pt is half the travel, so the plain
        // mode gives 0.75 − 0.5 = 0.25 and the fine mode 0.75 − 0.2 × 0.5 = 0.65.
        report(0.75f);
        drag(view.get(), centre(), QPointF(0, 131), c.modifiers);
        EXPECT_NEAR(value(), c.expected, 1e-6) << int(c.modifiers);
    }
}

TEST_F(FaderViewTest, ChangingTheFineModeMidDragContinuesWithoutAJump)
{
    hear(fader, OSC::Arg::f(0.75f));
    press(view.get(), centre());
    moveTo(view.get(), centre() + QPointF(0, 20));
    moveTo(view.get(), centre() + QPointF(0, 50)); // paced: not yet written
    const double at50 = 0.75 - 50.0 / 262;
    // The move that brings the new modifier writes the held-back value at 50 pt and becomes the
    // new starting point. Its own 10 pt from 50 to 60 do not count in either mode.
    moveTo(view.get(), centre() + QPointF(0, 60), Qt::AltModifier);
    EXPECT_NEAR(value(), at50, 1e-6);
    moveTo(view.get(), centre() + QPointF(0, 110), Qt::AltModifier);
    release(view.get(), centre() + QPointF(0, 110), Qt::AltModifier);
    // Only the 50 pt from 60 to 110 count, at a fifth: about 0.5592 − 0.0382 = 0.5210.
    EXPECT_NEAR(value(), at50 - 0.2 * 50 / 262, 1e-6);
}

TEST_F(FaderViewTest, OvershootIsKeptUntilThePointerComesBack)
{
    hear(fader, OSC::Arg::f(0.75f));
    press(view.get(), centre());
    // 0.75 × 262 = 196.5 pt are enough to reach 0, so this goes well past the end, and coming back
    // to 300 pt is still beyond it.
    moveTo(view.get(), centre() + QPointF(0, 400));
    // Time must pass between moves, or pacing would hold back the next write and value() would
    // still show the old one.
    advance(0.1);
    moveTo(view.get(), centre() + QPointF(0, 300));
    EXPECT_EQ(value(), 0.0);
    advance(0.1);
    moveTo(view.get(), centre() + QPointF(0, 100));
    release(view.get(), centre() + QPointF(0, 100));
    // The value depends on the total distance from the press, as if the pointer had never gone
    // past the end.
    EXPECT_NEAR(value(), 0.75 - 100.0 / 262, 1e-6);
}

TEST_F(FaderViewTest, OneDragIsOneUndoEntry)
{
    ManualEditLog& log = m->manualEdits();
    hear(fader, OSC::Arg::f(0.75f));
    advance(1);
    press(view.get(), centre());
    for (int y = 10; y <= 60; y += 10) {
        moveTo(view.get(), centre() + QPointF(0, y));
        // The gesture stays open under "mouse:" plus the address for the whole drag; this is what
        // joins edits that lie too far apart in time to be joined otherwise.
        EXPECT_TRUE(log.gestures.contains(QStringLiteral("mouse:") + fader));
        advance(0.6); // longer than the log joins single edits
    }
    release(view.get(), centre() + QPointF(0, 60));
    EXPECT_TRUE(log.gestures.isEmpty());
    // Every move comes after its pacing interval and is written at once, so the release has
    // nothing left to send.
    EXPECT_EQ(writes(), 6);
    ASSERT_TRUE(log.entry());
    ASSERT_EQ(log.entry()->changes.size(), 1u);
    // The entry remembers the value from before the press, not the one before the last step.
    EXPECT_EQ(log.entry()->changes.begin()->second.before, OSC::Arg::f(0.75f));

    hear(fader, *m->box(fader).peek()); // the console confirms the last value
    ASSERT_TRUE(log.undo());
    EXPECT_EQ(rec.sets.back(), std::make_pair(fader, OSC::Arg::f(0.75f)));
}

TEST_F(FaderViewTest, HidingTheFaderClosesItsGesture)
{
    ManualEditLog& log = m->manualEdits();
    hear(fader, OSC::Arg::f(0.5f));
    press(view.get(), centre());
    moveTo(view.get(), centre() + QPointF(0, 30));
    log.begin(QStringLiteral("mouse:/ch/02/mix/fader")); // another control's drag
    // Hiding ends the drag without a release event. It may close only the fader's own gesture, so
    // the one opened above must survive.
    view->hide();
    EXPECT_FALSE(log.gestures.contains(QStringLiteral("mouse:") + fader));
    EXPECT_EQ(log.gestures.size(), 1);
    EXPECT_NEAR(value(), 0.5 - 30.0 / 262, 1e-6); // the paced write went out first
}

TEST_F(FaderViewTest, DoubleClickSetsUnityOnceAndReportsBothClicks)
{
    hear(fader, OSC::Arg::f(float(Law::faderValue(-20))));
    int taps = 0;
    view->setOnTap([&] { ++taps; });
    doubleClick(view.get(), centre());
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(writes(), 1);
    // The model holds floats, so the expected value is narrowed as well and can be compared
    // exactly.
    EXPECT_EQ(value(), float(Law::faderValue(0)));
}

TEST_F(FaderViewTest, WheelNudgesInTheUsersDirection)
{
    ControlDefaults& defaults = ControlDefaults::shared();
    // One step is about 0.00586 of the range, and a fifth of that, about 0.00117, in the fine
    // mode.
    const double line = 10.0 / 256 * 0.15;
    const struct {
        bool reversed;
        Qt::KeyboardModifiers modifiers;
        double change;
    } cases[] = {
        { false, Qt::NoModifier, line },
        { false, Qt::AltModifier, 0.2 * line },
        { true, Qt::NoModifier, -line },
    };
    for (const auto& c : cases) {
        defaults.setFaderScrollReversed(c.reversed);
        report(0.5f);
        EXPECT_TRUE(wheel(view.get(), centre(), 1, c.modifiers));
        EXPECT_NEAR(value(), 0.5 + c.change, 1e-6);
    }
    // The defaults object is shared by the whole process, so the direction is set back before
    // anything else relies on it.
    defaults.setFaderScrollReversed(false);
    report(0.999f);
    // Five steps add about 0.029 to 0.999, which must stop at exactly 1.
    wheel(view.get(), centre(), 5);
    EXPECT_EQ(value(), 1.0);
    // The wheel opens no gesture of its own.
    EXPECT_TRUE(m->manualEdits().gestures.isEmpty());
}

TEST_F(FaderViewTest, DragWritesArePacedToTheConsole)
{
    hear(fader, OSC::Arg::f(0.5f));
    press(view.get(), centre());
    for (int y = 1; y <= 50; ++y)
        moveTo(view.get(), centre() + QPointF(0, y)); // all within one instant
    // The first move is written immediately; the other 49 fall into the same pacing interval and
    // only replace the waiting value.
    EXPECT_EQ(writes(), 1);
    release(view.get(), centre() + QPointF(0, 50));
    EXPECT_EQ(writes(), 2); // the last value is never lost
    EXPECT_NEAR(value(), 0.5 - 50.0 / 262, 1e-6);

    rec.sets.clear();
    // The second drag starts near 0.309 and ends near 0.118. It stays clear of 0, where further
    // moves would change nothing and the write count would drop.
    press(view.get(), centre());
    for (int y = 1; y <= 50; ++y) {
        advance(0.004);
        moveTo(view.get(), centre() + QPointF(0, y));
    }
    release(view.get(), centre() + QPointF(0, 50));
    // 0.2 s of dragging: at most one write per 10 ms, plus the last.
    EXPECT_LE(writes(), 21);
    // The upper limit is 0.2 s / 10 ms = 20, plus the final write. The lower one catches pacing
    // that holds back too much: writes sent only on moves 4 ms apart would come every 12 ms, about
    // 17 in all.
    EXPECT_GE(writes(), 15);
}

TEST_F(FaderViewTest, WithoutAnAddressOnlyClicksCount)
{
    view->setAddress(std::nullopt);
    int taps = 0;
    view->setOnTap([&] { ++taps; });
    drag(view.get(), centre(), QPointF(0, 50));
    doubleClick(view.get(), centre());
    wheel(view.get(), centre(), 2);
    // Both taps come from the double-click; a drag that moves does not count as one.
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(rec.sets.empty());
    EXPECT_TRUE(m->manualEdits().gestures.isEmpty());
}

TEST_F(FaderViewTest, WakesOnlyForWhatItShows)
{
    const QString other = QStringLiteral("/ch/02/mix/fader");
    view->setAddress(QStringLiteral("/ch/05/mix/fader"));
    EXPECT_EQ(m->existingBox(QStringLiteral("/ch/05/mix/fader")), nullptr);
    // Grabbing forces a paint, and it is the paint, not setAddress, that creates the cell.
    view->grab();
    // Showing an address never heard makes its empty cell.
    ASSERT_NE(m->existingBox(QStringLiteral("/ch/05/mix/fader")), nullptr);
    settle();
    // The count is taken after settling, so repaints caused by the new address and the grab are
    // not included.
    const int before = view->wakeCount();
    hear(other, OSC::Arg::f(0.3f));
    settle();
    EXPECT_EQ(view->wakeCount(), before);
    hear(QStringLiteral("/ch/05/mix/fader"), OSC::Arg::f(0.3f));
    hear(QStringLiteral("/ch/05/mix/fader"), OSC::Arg::f(0.4f));
    settle();
    EXPECT_EQ(view->wakeCount(), before + 1); // one repaint for both changes
    ControlDefaults::shared().setCapStyleRaw(QStringLiteral("chrome"));
    settle();
    EXPECT_EQ(view->wakeCount(), before + 2);
    // The style is shared across tests too, so it goes back to the one used elsewhere here.
    ControlDefaults::shared().setCapStyleRaw(QStringLiteral("xtouch"));
}

TEST_F(FaderViewTest, CapGripLineSitsOnTheValue)
{
    const FaderGeo g = view->geo();
    for (const CapStyle style : CapStyle::allCases()) {
        const CapStyle::Meta meta = style.meta();
        for (const double v : { 0.0, 0.5, 0.75, 1.0 }) {
            const QRectF cap = FaderView::capFrame(g, meta, v);
            // The cap is placed by the middle of its grip line, not by its own centre. For the
            // xtouch look the two coincide, (0.49 + 0.51) / 2 = 0.5; a look with an off-centre
            // line needs its frame shifted to point at the right value.
            const double grip = cap.top() + (meta.lineTop + meta.lineBottom) / 2 * cap.height();
            EXPECT_NEAR(grip, g.y(v), 1e-9) << style.raw().toStdString() << " " << v;
            EXPECT_DOUBLE_EQ(cap.center().x(), g.trackX);
        }
    }
}

} // namespace
