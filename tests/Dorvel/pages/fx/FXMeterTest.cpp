// FX meters: the segments of one frame, the level source and the scale.
#include "controls/canvas/DB2.h"
#include "controls/canvas/LayerKit.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "controls/meters/SideScale.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "pages/fx/FXMeter.h"
#include "runtime/Clock.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

struct Seg {
    QColor colour;
    double top;
    double bottom;
};

// The filled bar segments of one frame of a 12 × 100 canvas (well and outline left out).
std::vector<Seg> segments(float left, float right)
{
    LayerKit kit;
    const QSizeF size(12, 100);
    kit.begin(size);
    FXLevelPair::draw(kit, size, left, right);
    kit.end();
    std::vector<Seg> out;
    EXPECT_GE(kit.used(), 2);
    EXPECT_EQ(kit.slot(0).background, Theme::well);
    for (int k = 1; k + 1 < kit.used(); ++k) {
        const QRectF r = kit.canvasRect(k);
        if (!r.isEmpty())
            out.push_back({ kit.slot(k).background, r.top(), r.bottom() });
    }
    return out;
}

double yOf(float db)
{
    return (1 - SideScale::pos(db)) * 97 + 1.5;
}

TEST(FXLevelPair, Segments)
{
    EXPECT_TRUE(segments(-128, -128).empty());
    EXPECT_TRUE(segments(-60, -60).empty());
    const std::vector<Seg> full = segments(0, -128);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[0].colour, Theme::meterGreen);
    EXPECT_NEAR(full[0].top, yOf(-10), 1e-9);
    EXPECT_NEAR(full[0].bottom, 98.5, 1e-9);
    EXPECT_EQ(full[1].colour, Theme::meterYellow);
    EXPECT_NEAR(full[1].top, yOf(-3), 1e-9);
    EXPECT_EQ(full[2].colour, FXLevelPair::hot);
    EXPECT_NEAR(full[2].top, 1.5, 1e-9);
    const std::vector<Seg> seven = segments(-128, -7);
    ASSERT_EQ(seven.size(), 2u);
    EXPECT_EQ(seven[1].colour, Theme::meterYellow);
    EXPECT_NEAR(seven[1].top, yOf(-7), 1e-9);
    EXPECT_NEAR(seven[1].bottom, yOf(-10), 1e-9);
}

// A level change repaints the bars that moved: the well and the outline
// keep their layers whichever segments are lit, so the rows above both
// levels stay clean (a shifted outline would repaint the whole meter).
TEST(FXLevelPair, LevelChangeRepaintsOnlyTheBars)
{
    struct Case {
        float from;
        float to;
    };
    const std::vector<Case> cases { { -2, -30 }, { -30, -2 }, { -128, -40 }, { -40, -128 }, { -5, -12 } };
    const QSizeF size(12, 200);
    for (const Case& c : cases) {
        LayerKit kit;
        kit.begin(size);
        FXLevelPair::draw(kit, size, c.from, -128);
        kit.end();
        const int outline = kit.used() - 1;
        kit.begin(size);
        FXLevelPair::draw(kit, size, c.to, -128);
        const QRegion dirty = kit.end();
        EXPECT_EQ(kit.used() - 1, outline) << c.from << " -> " << c.to;
        EXPECT_GT(kit.slot(outline).borderWidth, 0);
        const double top = (1 - SideScale::pos(std::max(c.from, c.to))) * 197 + 1.5;
        EXPECT_FALSE(dirty.isEmpty());
        EXPECT_GE(dirty.boundingRect().top(), std::floor(top) - 1) << c.from << " -> " << c.to;
        // The right bar stays dark: its columns are not repainted.
        EXPECT_LE(dirty.boundingRect().right(), 7) << c.from << " -> " << c.to;
    }
}

TEST(FXMeter, LevelSourceAndLayout)
{
    ManualClock clock(100);
    MeterHub hub;
    hub.setClock(&clock);
    Meters meters;
    meters.profile = MixerProfile::xr18();
    meters.fx.assign(4 * 14, -20.0f);
    meters.fx[12] = -6; // slot 1 out, left
    meters.fxAt = 100;

    struct Case {
        int slot;
        bool out;
        double age;
        DB2 expected;
    };
    const std::vector<Case> cases {
        { 1, true, 0, { -6, -20.0f } },
        { 1, false, 1.4, { -20, -20.0f } },
        { 1, true, 1.5, { Meters::floor, Meters::floor } },
        { 5, true, 0, { Meters::floor, Meters::floor } },
    };
    for (const Case& c : cases) {
        FXMeter meter(c.slot, c.out, false, nullptr, &hub, &clock);
        clock.set(100 + c.age);
        meter.bars()->refresh(&meters, true);
        ASSERT_TRUE(meter.bars()->hasValue());
        EXPECT_EQ(std::any_cast<DB2>(meter.bars()->value()), c.expected) << c.slot << " " << c.age;
        EXPECT_EQ(meter.bars()->width(), 9);
        EXPECT_EQ(meter.caption(), nullptr);
    }

    // Scaled: output bars lead with the marks right of them, input the other way.
    FXMeter out(2, true, true, nullptr, &hub, &clock);
    out.resize(40, 200);
    out.show();
    EXPECT_EQ(out.caption()->text(), "OUT");
    EXPECT_EQ(out.bars()->width(), 12);
    EXPECT_LT(out.bars()->x(), out.marks()->x());
    FXMeter in(2, false, true, nullptr, &hub, &clock);
    in.resize(40, 200);
    in.show();
    EXPECT_EQ(in.caption()->text(), "IN");
    EXPECT_GT(in.bars()->x(), in.marks()->x());
    EXPECT_EQ(FXMeter::markY(-10, 70), 20.25);
}

} // namespace
