// The live canvas: skipping unchanged values, forcing, the throttle on a
// driven clock, sizes, a missing store, and what a frame repaints.
#include "../ControlsSupport.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "model/Meters.h"
#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using controls_test::PaintCounter;
using controls_test::settle;

namespace {

// A canvas drawing a bar as tall as the first meter entry, on a driven
// clock with a scheduler the test fires by hand.
struct Rig {
    ManualClock clock { 100.0 };
    MeterHub hub;
    Meters meters;
    QWidget window;
    LiveCanvasView* canvas;
    std::vector<float> drawn;
    std::vector<std::pair<double, std::function<void()>>> scheduled;

    explicit Rig(double every)
    {
        hub.setClock(&clock);
        window.resize(120, 140);
        canvas = new LiveCanvasView(&window, &hub, &clock);
        canvas->setGeometry(0, 0, 100, 130);
        canvas->setScheduler([this](double s, std::function<void()> w) { scheduled.emplace_back(s, std::move(w)); });
        canvas->setCanvas<float>([](const Meters& m) { return m.db[0]; }, every,
                                 [this](LayerKit& kit, QSizeF size, const float& v) {
                                     drawn.push_back(v);
                                     kit.fillRounded({ 10, size.height() + double(v), 20, -double(v) }, 0, Qt::green);
                                 });
        window.show();
        settle(10);
    }
    void feed(float level)
    {
        meters.db[0] = level;
        hub.refresh(meters);
    }
};

} // namespace

TEST(LiveCanvasView, EqualValuesDrawOnceAndAForcedRefreshDrawsAgain)
{
    Rig rig(0);
    EXPECT_TRUE(rig.drawn.empty()) << "no store yet: nothing to draw";
    rig.feed(-20);
    rig.feed(-20);
    EXPECT_EQ(rig.drawn, (std::vector<float> { -20 }));
    rig.canvas->refresh(&rig.meters, true);
    EXPECT_EQ(rig.drawn.size(), 2u);
    rig.feed(-19);
    rig.feed(-18);
    EXPECT_EQ(rig.drawn, (std::vector<float> { -20, -20, -19, -18 })) << "no throttle with every 0";
    EXPECT_TRUE(rig.scheduled.empty());
}

TEST(LiveCanvasView, TheThrottleDrawsTheLastValueOfABurstOnce)
{
    Rig rig(0.1);
    rig.feed(-30);
    ASSERT_EQ(rig.drawn.size(), 1u);
    for (float v : { -29.f, -28.f, -27.f }) {
        rig.clock.advance(0.02);
        rig.feed(v);
    }
    EXPECT_EQ(rig.drawn.size(), 1u) << "stored, not drawn";
    ASSERT_EQ(rig.scheduled.size(), 1u) << "one delayed render";
    EXPECT_NEAR(rig.scheduled[0].first, 0.08, 1e-9) << "0.1 s after the last render began";
    EXPECT_TRUE(rig.canvas->waiting());
    rig.clock.advance(0.06);
    rig.scheduled[0].second();
    EXPECT_EQ(rig.drawn.back(), -27.f);
    EXPECT_EQ(rig.drawn.size(), 2u);
    EXPECT_FALSE(rig.canvas->waiting());

    // Long enough after the last render: at once again.
    rig.clock.advance(0.2);
    rig.feed(-10);
    EXPECT_EQ(rig.drawn.back(), -10.f);
    EXPECT_EQ(rig.scheduled.size(), 1u);
}

TEST(LiveCanvasView, ACanvasWithoutSizeDrawsNothingUntilItGetsOne)
{
    Rig rig(0);
    rig.canvas->resize(0, 130);
    rig.meters.db[0] = -20;
    rig.canvas->refresh(&rig.meters, false);
    EXPECT_TRUE(rig.drawn.empty());
    EXPECT_EQ(rig.canvas->kit().slotCount(), 0);
    EXPECT_TRUE(rig.canvas->hasValue());
    rig.canvas->resize(100, 130);
    EXPECT_EQ(rig.drawn, (std::vector<float> { -20 })) << "the first size draws at once";
}

TEST(LiveCanvasView, SettingUpDrawsWithTheHubsStoreOnceTheCallerIsDone)
{
    Rig rig(0);
    rig.feed(-6);
    rig.drawn.clear();
    rig.canvas->setCanvas<int>([](const Meters&) { return 7; }, 0, [&](LayerKit&, QSizeF, const int& v) {
        rig.drawn.push_back(float(v));
    });
    EXPECT_TRUE(rig.drawn.empty());
    settle(10);
    EXPECT_EQ(rig.drawn, (std::vector<float> { 7 }));

    // A value of another type compares as different and draws nothing.
    rig.canvas->refresh(nullptr, true);
    EXPECT_EQ(rig.drawn.size(), 1u);
}

TEST(LiveCanvasView, AFrameRepaintsOnlyWhatChanged)
{
    Rig rig(0);
    rig.feed(-40);
    settle(30);
    PaintCounter counter;
    rig.feed(-38);
    EXPECT_EQ(rig.canvas->lastDirty().boundingRect().width(), 22) << "the bar's column with a pixel of slack";
    settle(30);
    // The canvas is see-through: the page behind it repaints the same area, no more.
    EXPECT_EQ(counter.paintsOf(&rig.window), 1);
    EXPECT_EQ(counter.paintsOf(rig.canvas), 1);
    EXPECT_LE(counter.area, 2 * 22 * 44);
    const QImage image = rig.window.grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 128), QColor(Qt::green));
    EXPECT_NE(image.pixelColor(20, 130 - 39), QColor(Qt::green));
}

// Many small pieces that fill most of their bounds repaint as one rectangle
// (a clip of many rectangles is the slow path); scattered pieces stay apart.
TEST(LiveCanvasView, DensePiecesRepaintAsOneRectangle)
{
    QRegion bars;
    for (int k = 0; k < 100; ++k)
        bars += QRect(k * 10, 100 - k % 7, 9, 200);
    QRegion scattered = QRegion(0, 0, 10, 10) + QRegion(500, 300, 10, 10);
    struct Case {
        QRegion dirty;
        QRegion expected;
    };
    for (const Case& c : { Case { QRegion(5, 5, 20, 20), QRegion(5, 5, 20, 20) }, Case { bars, QRegion(bars.boundingRect()) },
                           Case { scattered, scattered }, Case { QRegion(), QRegion() } })
        EXPECT_EQ(LiveCanvasView::repaintArea(c.dirty), c.expected) << c.dirty.boundingRect().width();
}

