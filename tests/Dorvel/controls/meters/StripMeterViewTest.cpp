// The strip meter's segments, wells, change threshold, rebuilds, pixels and
// what a level change repaints.
#include "../ControlsSupport.h"

#include "console/Law.h"
#include "controls/meters/MeterHub.h"
#include "controls/meters/StripMeterView.h"
#include "look/Theme.h"

#include <QPalette>

#include <gtest/gtest.h>

#include <optional>

using controls_test::PaintCounter;
using controls_test::settle;
using Seg = StripMeterView::Segment;

namespace {

// A 60 × 320 fader with the default cap: cap 54 high, travel 262 from y 29.
const StripMeterView::Geo fader { 60, 320, 29, 262 };
// The 0 dB line lies a quarter of the travel below its top: 29 + 65.5 = 94.5. Y grows downwards,
// so louder levels have smaller values.
constexpr qreal zero = 29 + 0.25 * 262;
// The lowest point of the travel, 291, where the wells and the green segment end.
constexpr qreal bottom = 29 + 262;

// The hub is declared before the window, so the window and the meter it owns are destroyed before
// the hub the meter was given.
struct Host {
    MeterHub hub;
    QWidget window;
    StripMeterView* meter;

    explicit Host(bool stereo, const Strip& strip = Strip::ch(1))
    {
        window.resize(80, 340);
        QPalette palette;
        palette.setColor(QPalette::Window, Theme::panel);
        window.setPalette(palette);
        // The window fills itself with the panel colour, so the pixel test can tell bare ground
        // from the black of a well.
        window.setAutoFillBackground(true);
        meter = new StripMeterView(strip, stereo, fader, &window, &hub);
    }
};

} // namespace

TEST(StripMeterView, WellsSitAtTheRightEdgeFromTheZeroLineDown)
{
    Host mono(false);
    ASSERT_EQ(mono.meter->barCount(), 1);
    // The well is 3 wide and starts 4 in from the right edge: 60 - 4 = 56. It runs from 94.5 to
    // 291, so it is 196.5 high, and the part of the travel above 0 dB has no well.
    EXPECT_EQ(mono.meter->well(0), QRectF(56, zero, 3, bottom - zero));

    Host stereo(true);
    ASSERT_EQ(stereo.meter->barCount(), 2);
    // The second bar is added on the left, leaving the right one where the mono bar sits: 52 to
    // 55, a gap of 1, then 56 to 59.
    EXPECT_EQ(stereo.meter->well(0), QRectF(52, zero, 3, bottom - zero));
    EXPECT_EQ(stereo.meter->well(1), QRectF(56, zero, 3, bottom - zero));
    for (int bar = 0; bar < 2; ++bar) {
        for (Seg s : { Seg::green, Seg::yellow, Seg::orange, Seg::red })
            EXPECT_FALSE(stereo.meter->segment(bar, s)) << "segments start hidden";
    }
}

// Each case shows one level on a fresh mono meter. A segment is absent when the level does not
// reach its range; otherwise it runs from the lower limit of its range up to the level or the
// upper limit, whichever is lower on screen. For -5 dB green is full, yellow ends at the -5 line,
// and orange and red are absent.
TEST(StripMeterView, SegmentsFollowTheLevelAndStopAtTheZeroLine)
{
    const qreal y10 = fader.yOfDB(-10);
    const qreal y3 = fader.yOfDB(-3);
    struct Case {
        float db;
        bool green, yellow, orange, red;
        qreal top; // the highest lit edge
    };
    // The rows at 0 and -0.1 dB pin the clip block: it lights from 0 dB on and not just below,
    // although orange is lit in both.
    const Case cases[] = {
        { 0.0f, true, true, true, true, fader.y(Law::faderValue(0)) },
        { -0.1f, true, true, true, false, fader.y(Law::faderValue(-0.1)) },
        { 6.0f, true, true, true, true, zero }, // louder than 0 dB: capped at the line, clip lit
        { -5.0f, true, true, false, false, fader.yOfDB(-5) },
        { -20.0f, true, false, false, false, fader.yOfDB(-20) },
        { -128.0f, false, false, false, false, bottom },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        Host host(false);
        host.meter->showLevels(c.db, c.db);
        // A segment comes back as an optional rectangle, and an empty one means it is hidden. That
        // is why the geometry below is checked only inside the guards.
        const auto g = host.meter->segment(0, Seg::green);
        const auto y = host.meter->segment(0, Seg::yellow);
        const auto o = host.meter->segment(0, Seg::orange);
        const auto r = host.meter->segment(0, Seg::red);
        EXPECT_EQ(bool(g), c.green);
        EXPECT_EQ(bool(y), c.yellow);
        EXPECT_EQ(bool(o), c.orange);
        EXPECT_EQ(bool(r), c.red);
        if (g) {
            EXPECT_DOUBLE_EQ(g->bottom(), bottom);
            // The larger y is the lower edge. At -20 dB that is the level itself; at 0 dB it is
            // the -10 line, where yellow takes over.
            EXPECT_DOUBLE_EQ(g->top(), std::max(c.top, y10));
        }
        if (y) {
            EXPECT_DOUBLE_EQ(y->bottom(), y10);
            EXPECT_DOUBLE_EQ(y->top(), std::max(c.top, y3));
        }
        if (o) {
            EXPECT_DOUBLE_EQ(o->bottom(), y3);
            EXPECT_DOUBLE_EQ(o->top(), c.top);
            EXPECT_GE(o->top(), zero - 1e-9) << "never above the 0 dB line";
            // Even at -0.1 dB the orange top is less than one pixel below the line, so a lit
            // orange always ends within that pixel.
            EXPECT_LT(o->top(), zero + 1);
        }
        if (r) {
            // The clip block has a fixed size and does not grow with the level. It covers y 89.5
            // to 93.5, which leaves 1 pixel free above the 0 dB line.
            EXPECT_EQ(*r, QRectF(56, zero - 5, 3, 4));
        }
    }
}

TEST(StripMeterView, SmallChangesOnBothSidesAreIgnored)
{
    Host host(false);
    host.meter->showLevels(-20.0f, -20.0f);
    const auto before = host.meter->segment(0, Seg::green);
    // Both sides move by 0.2 dB, less than the quarter decibel a change must reach to be shown.
    host.meter->showLevels(-19.8f, -19.8f);
    // The ignored pair must not be stored. Had -19.8 been kept, the next step to -20 and -19.7
    // would differ by only 0.2 and 0.1 and would be dropped too.
    EXPECT_EQ(host.meter->last(), std::make_pair(-20.0f, -20.0f));
    EXPECT_EQ(host.meter->segment(0, Seg::green), before);

    // The right level counts even on a one-bar meter.
    host.meter->showLevels(-20.0f, -19.7f);
    EXPECT_EQ(host.meter->last(), std::make_pair(-20.0f, -19.7f));
}

TEST(StripMeterView, RebuildsOnlyWhenStripBarsOrSizeChange)
{
    Host host(true);
    host.meter->showLevels(-6, -6);
    // Taken after construction, so the counts below measure only what configure() adds.
    const int builds = host.meter->builds();

    // Another cap style moves the track but keeps the size: nothing changes.
    StripMeterView::Geo otherCap = fader;
    host.meter->configure(Strip::ch(1), true, otherCap);
    EXPECT_EQ(host.meter->builds(), builds);
    // Yellow is still lit from the -6 dB shown earlier, which proves that the call did not reset
    // the levels.
    EXPECT_TRUE(host.meter->segment(0, Seg::yellow));

    StripMeterView::Geo wider = fader;
    wider.w = 72;
    host.meter->configure(Strip::ch(1), true, wider);
    EXPECT_EQ(host.meter->builds(), builds + 1);
    // The bars keep their distance from the right edge: 72 - 4 = 68, as 60 - 4 = 56 before.
    EXPECT_EQ(host.meter->well(1).x(), 68);
    // A rebuild puts the stored pair far below any level a meter shows, so the next level passes
    // the change threshold and is drawn afresh.
    EXPECT_EQ(host.meter->last(), std::make_pair(-999.0f, -999.0f));
    EXPECT_FALSE(host.meter->segment(0, Seg::green));

    host.meter->configure(Strip::ch(1), false, wider);
    EXPECT_EQ(host.meter->barCount(), 1);
    host.meter->configure(Strip::ch(2), false, wider);
    // Three rebuilds since the baseline, one each for the new width, the new bar count and the new
    // strip.
    EXPECT_EQ(host.meter->builds(), builds + 3);
}

TEST(StripMeterView, DrawsTheSegmentsInTheirColours)
{
    Host host(true);
    // Different levels left and right, so one picture covers a bar that stops in yellow and one
    // that reaches the clip block.
    host.meter->showLevels(-5, 0);
    const QImage image = host.window.grab().toImage();
    const int left = 53;  // middle column of the left bar
    const int right = 57; // and of the right one
    auto at = [&](int x, qreal y) { return image.pixel(x, int(y)); };

    EXPECT_EQ(at(left, bottom - 3), Theme::meterGreen.rgb());
    // Halfway between the -10 and -5 lines, well away from both edges, so rounding to a whole row
    // cannot pick another colour.
    EXPECT_EQ(at(left, (fader.yOfDB(-10) + fader.yOfDB(-5)) / 2), Theme::meterYellow.rgb());
    EXPECT_EQ(at(left, fader.yOfDB(-5) - 4), QColor(Qt::black).rgb()) << "the well above the level";
    // 94.5 - 3 is cut to row 91, inside the clip block's 89.5 to 93.5. The right bar is sampled at
    // the same height below and must be red there.
    EXPECT_EQ(at(left, zero - 3), Theme::panel.rgb()) << "no clip block at -5 dB";

    EXPECT_EQ(at(right, (fader.yOfDB(-3) + zero) / 2), StripMeterView::orange.rgb());
    EXPECT_EQ(at(right, zero - 3), Theme::meterRed.rgb());
    // The left bar ends at 55 and the right one starts at 56, so column 55 is the single free
    // column between them.
    EXPECT_EQ(at(55, bottom - 3), Theme::panel.rgb()) << "the gap between the bars";
    controls_test::keepShot(host.window.grab(), QStringLiteral("strip-meter.png"));
}

TEST(StripMeterView, ALevelChangeRepaintsOnlyTheRowsItMoved)
{
    Host host(true);
    host.window.show();
    settle(50);
    host.meter->showLevels(-20, -20);
    // The first paint of the window and the jump to -20 dB must be over before the counter exists,
    // or their area would be counted as well.
    settle(50);

    PaintCounter counter;
    host.meter->showLevels(-18, -18);
    settle(50);
    EXPECT_EQ(counter.paintsOf(&host.window), 0) << "the fader behind the meter is not repainted";
    EXPECT_EQ(counter.paintsOf(host.meter), 0);
    const qreal rows = fader.yOfDB(-20) - fader.yOfDB(-18);
    // Guards the upper limit below, which would also hold if nothing had been painted.
    EXPECT_GT(counter.area, 0);
    // Two bars of 3 pixels times the rows between the two levels, with 4 rows to spare for
    // rounding and edges.
    EXPECT_LE(counter.area, qint64(2 * 3 * (rows + 4))) << "two bars, the rows between the old and new level";

    counter.clear();
    // 0.1 dB away from the -18 shown last, so under the threshold.
    host.meter->showLevels(-17.9f, -17.9f);
    settle(30);
    EXPECT_EQ(counter.area, 0);
}
