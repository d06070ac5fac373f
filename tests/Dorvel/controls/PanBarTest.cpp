// The pan bar: a drag across the whole width sweeps the range whatever the
// width, double-click centres, the fill runs from the centre.
#include "ControlFixture.h"

#include "controls/PanBar.h"

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

const QString pan = QStringLiteral("/ch/01/mix/pan");

class PanBarTest : public ControlFixture {
protected:
    void SetUp() override
    {
        build(QStringLiteral("X32"));
        bar = std::make_unique<PanBar>(*m, pan);
    }
    void TearDown() override { bar.reset(); }

    void showAt(int width)
    {
        bar->resize(width, PanBar::barHeight);
        bar->show();
        settle();
        bar->grab(); // drawn once: the drag starts from what was shown
    }

    std::unique_ptr<PanBar> bar;
};

TEST_F(PanBarTest, HalfTheWidthFromTheCentreIsHardRight)
{
    for (const int width : { 60, 200 }) {
        report(pan, OSC::Arg::f(0.5f));
        showAt(width);
        drag(bar.get(), QPointF(width / 2.0, 4), QPointF(width / 2.0, 0));
        EXPECT_EQ(m->f(pan), 1.0) << width;
        // Back beyond the left end holds at 0 until the overshoot is undone.
        report(pan, OSC::Arg::f(0.5f));
        bar->grab();
        press(bar.get(), QPointF(10, 4));
        moveTo(bar.get(), QPointF(10 - width, 4));
        EXPECT_TRUE(m->manualEdits().gestures.contains(QStringLiteral("mouse:") + pan));
        advance(0.1);
        moveTo(bar.get(), QPointF(10 - width / 2.0, 4));
        EXPECT_EQ(m->f(pan), 0.0);
        advance(0.1);
        moveTo(bar.get(), QPointF(10 - width / 4.0, 4));
        release(bar.get(), QPointF(10 - width / 4.0, 4));
        EXPECT_NEAR(m->f(pan), 0.25, 1e-6);
        EXPECT_TRUE(m->manualEdits().gestures.isEmpty());
    }
}

TEST_F(PanBarTest, DoubleClickCentresAndReportsBothClicks)
{
    report(pan, OSC::Arg::f(0.8f));
    showAt(60);
    int taps = 0;
    bar->setOnTap([&] { ++taps; });
    rec.sets.clear();
    doubleClick(bar.get(), QPointF(40, 4));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(writes(pan), 1);
    EXPECT_EQ(m->f(pan), 0.5);
}

TEST_F(PanBarTest, FillRunsFromTheCentre)
{
    const double w = 100;
    const double h = 8;
    struct Case {
        double value;
        QRectF fill;
    };
    const Case cases[] = {
        { 0.5, QRectF(49, 2, 2, 4) },    // a 2 pt mark around the centre
        { 0.51, QRectF(49, 2, 2, 4) },   // 1 pt off: still the same mark
        { 0.52, QRectF(50, 2, 2, 4) },   // from 2 pt on: centre to position
        { 0.8, QRectF(50, 2, 30, 4) },
        { 0.1, QRectF(10, 2, 40, 4) },
    };
    for (const Case& c : cases) {
        const QRectF r = PanBar::fillRect(c.value, w, h);
        EXPECT_NEAR(r.left(), c.fill.left(), 1e-9) << c.value;
        EXPECT_NEAR(r.width(), c.fill.width(), 1e-9) << c.value;
        EXPECT_DOUBLE_EQ(r.top(), c.fill.top());
        EXPECT_DOUBLE_EQ(r.height(), c.fill.height());
    }
}

TEST_F(PanBarTest, UnknownPanDrawsHardLeft)
{
    showAt(60);
    EXPECT_EQ(PanBar::panText(m->f(pan)), QStringLiteral("L100"));
    EXPECT_NE(m->existingBox(pan), nullptr);
}

} // namespace
