/*
 * Checks the meter page with worked numbers, from the decibel scale to the rectangles drawn. A
 * layout is computed from a size and a mixer profile and holds rows of groups of meters, where a
 * meter's idx points into one flat array of decibel values. MeterPage::read and readX32 build that
 * array from the model's separate meter blocks, and drawLevels turns it into layers. The indices
 * expected from the layout and the positions filled by the readers therefore have to agree, and
 * changing one side means changing the other.
 */
#include "pages/meter/MeterLayout.h"
#include "pages/meter/MeterPage.h"
#include "pages/meter/MeterTitle.h"

#include "controls/canvas/LayerKit.h"
#include "model/Meters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Returns the first group with the title, or null; the null result is also used to show that a
// group is absent. The pointer leads into the layout passed in, so that layout must outlive it.
const MeterLayout::Group* group(const MeterLayout& l, const QString& title)
{
    for (const MeterLayout::Row& row : l.rows)
        for (const MeterLayout::Group& g : row.groups)
            if (g.title == title)
                return &g;
    return nullptr;
}

TEST(MeterScale, FractionOfTheBarPerDecibel)
{
    // The bar is divided into sevenths: 10 dB apiece from -60 to -10, then 5 dB apiece up to 0. So
    // -55 is half a seventh and -3 is 6 + 2/5 sevenths. Values beyond the ends are limited, and
    // NaN counts as silence.
    const struct {
        double db;
        double fraction;
    } cases[] = { { -60, 0 },         { -55, 0.5 / 7 }, { -50, 1.0 / 7 }, { -10, 5.0 / 7 }, { -5, 6.0 / 7 },
                  { -3, 6.4 / 7 },    { 0, 1 },         { 6, 1 },         { -128, 0 },      { std::nan(""), 0 },
                  { -std::numeric_limits<double>::infinity(), 0 } };
    for (const auto& c : cases)
        EXPECT_NEAR(meterFraction(c.db), c.fraction, 1e-12) << c.db;
    // Both cases fit rounding to the nearest half and adding a quarter: 10.2 goes to 10.0 and then
    // 10.25, 10.3 to 10.5 and then 10.75.
    EXPECT_EQ(meterSnap(10.2), 10.25);
    EXPECT_EQ(meterSnap(10.3), 10.75);
}

TEST(MeterLayoutXAir, XR18At1200By600)
{
    const MeterLayout l = MeterLayout::xair(QSizeF(1200, 600), MixerProfile::xr18());
    // The distance between meters. The groups run from 36 to 1200 - 224 - 24 = 952, the 224 being
    // the side panel, and the 916 points between are divided by 36.
    const double p = (1200.0 - 224 - 24 - 36) / 36;
    EXPECT_NEAR(p, 25.44, 0.01);
    EXPECT_NEAR(l.bw, 9.16, 0.01);
    const MeterLayout::Group* inputs = group(l, QStringLiteral("Analog Inputs"));
    ASSERT_TRUE(inputs);
    // The first meter is centred half a step in: 36 + 25.44 / 2.
    EXPECT_NEAR(inputs->meters.front().x, 48.72, 0.01);
    EXPECT_EQ(inputs->meters.front().idx, 40);
    EXPECT_EQ(inputs->meters.back().label, QStringLiteral("17/18"));
    // The stereo pair needs more room than a single meter: its centre is 17 steps from the left
    // edge, and the group ends at 17.75 steps.
    EXPECT_NEAR(inputs->meters.back().x, 468.56, 0.01);
    EXPECT_TRUE(inputs->meters.back().stereo);
    EXPECT_NEAR(inputs->x1, 487.64, 0.01);
    EXPECT_NEAR(group(l, QStringLiteral("Bus Outputs"))->x1, 952, 1e-9);
    const MeterLayout::Group* returns = group(l, QStringLiteral("Effects Returns"));
    EXPECT_EQ(returns->meters[1].label, QStringLiteral("FX2"));
    EXPECT_EQ(returns->meters[1].idx, 20);

    ASSERT_EQ(l.rows.size(), 2u);
    ASSERT_EQ(l.rows[1].groups.size(), 2u);
    EXPECT_EQ(l.rows[1].groups[0].title, QStringLiteral("USB Returns"));
    EXPECT_EQ(l.rows[1].groups[0].meters.size(), 17u);
    EXPECT_EQ(l.rows[1].groups[0].meters.back().idx, 74);
    const MeterLayout::Group& p16 = l.rows[1].groups[1];
    EXPECT_EQ(p16.title, QStringLiteral("P16 ULTRANET Sends"));
    // This group starts 19 steps from the left edge and spreads its 16 meters over what is left,
    // so its step of 27.03 is wider than the one used above.
    EXPECT_NEAR(p16.x0, 519.44, 0.01);
    EXPECT_NEAR(p16.x1, 952, 1e-9);
    EXPECT_NEAR((p16.x1 - p16.x0) / 16, 27.03, 0.01);
    EXPECT_EQ(p16.meters.front().idx, 84);
    EXPECT_FALSE(group(l, QStringLiteral("Aux Outputs")));
    ASSERT_EQ(l.side.size(), 2u);
    // The two side meters stand 112 points apart, half the width of the side panel.
    EXPECT_NEAR(l.side[0].x, 1200 - 224 + 61.6, 1e-9);
    EXPECT_NEAR(l.side[1].x, 1200 - 224 + 173.6, 1e-9);
    EXPECT_EQ(l.side[1].idx, 36);
}

TEST(MeterLayoutXAir, WithoutUSBAndUltranetTheAuxOutputsShow)
{
    MixerProfile bare = MixerProfile::xr18();
    // With both groups of the second row gone, the aux outputs take the row and start at the left
    // edge.
    bare.usbAudio = 0;
    bare.ultranet = false;
    const MeterLayout l = MeterLayout::xair(QSizeF(1200, 600), bare);
    ASSERT_EQ(l.rows[1].groups.size(), 1u);
    EXPECT_EQ(l.rows[1].groups[0].title, QStringLiteral("Aux Outputs"));
    EXPECT_EQ(l.rows[1].groups[0].x0, 36);
    EXPECT_EQ(l.rows[1].groups[0].meters.front().idx, 76);
}

TEST(MeterLayoutX32, ChannelAndBusTabsAt1400By700)
{
    // The last argument chooses the tab: false for the channels, true for the buses.
    const MeterLayout ch = MeterLayout::x32(QSizeF(1400, 700), MixerProfile::x32(), false);
    EXPECT_EQ(ch.bw, 14);
    const MeterLayout::Group* inputs = group(ch, QStringLiteral("Input Channels"));
    ASSERT_TRUE(inputs);
    // The numbers fit 32 slots of 34.56 points with a 26-point gap after the sixteenth: half a
    // slot gives 36 + 17.28 = 53.28, and 36 + 16.5 * 34.56 + 26 = 632.24.
    EXPECT_NEAR(inputs->meters[0].x, 53.28, 0.01);
    EXPECT_NEAR(inputs->meters[16].x, 632.24, 0.01);
    EXPECT_NEAR(inputs->x1, 1168, 1e-9);
    ASSERT_EQ(ch.rows.size(), 3u);
    // Top of the row, then top and bottom of its meters. The side meters checked below run from
    // the first row's meter top to the last row's meter bottom.
    const double rows[3][3] = { { 0, 30, 308 }, { 336, 362, 510 }, { 518, 544, 692 } };
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_NEAR(ch.rows[r].top, rows[r][0], 1e-9) << r;
        EXPECT_NEAR(ch.rows[r].meterTop, rows[r][1], 1e-9) << r;
        EXPECT_NEAR(ch.rows[r].meterBottom, rows[r][2], 1e-9) << r;
    }
    // The reduction in decibels that fills the whole height of the row's meters.
    EXPECT_EQ(ch.rows[1].gr, 60);
    EXPECT_EQ(ch.rows[2].gr, 18);
    EXPECT_EQ(ch.rows[1].groups[0].meters[0].idx, 73);
    EXPECT_EQ(ch.rows[2].groups[0].meters[0].idx, 105);
    EXPECT_EQ(ch.sideTop, 30);
    EXPECT_EQ(ch.sideBottom, 692);

    const MeterLayout bus = MeterLayout::x32(QSizeF(1400, 700), MixerProfile::x32(), true);
    const MeterLayout::Group* aux = group(bus, QStringLiteral("Aux In"));
    ASSERT_TRUE(aux);
    EXPECT_NEAR(aux->x1 - aux->x0, 8 * 27.11, 0.1);
    EXPECT_EQ(bus.bw, 14);
    const MeterLayout::Group* fx = group(bus, QStringLiteral("FX Returns"));
    // Effects returns have separate left and right meters, so index 3 is the right side of the
    // second one.
    EXPECT_EQ(fx->meters[0].label, QStringLiteral("1L"));
    EXPECT_EQ(fx->meters[3].label, QStringLiteral("2R"));
    EXPECT_EQ(group(bus, QStringLiteral("Mix Bus Dyn GR"))->meters[0].idx, 137);
    // 160 is the last entry of the 161 that readX32 fills.
    EXPECT_EQ(group(bus, QStringLiteral("Main Dyn GR"))->meters[1].idx, 160);
    EXPECT_EQ(bus.side[0].idx, 70);
    EXPECT_EQ(bus.side[1].idx, 72);
}

TEST(MeterLayoutSide, SideBarsAreElevenPointsWide)
{
    MeterLayout l;
    l.sideTop = 30;
    l.sideBottom = 100;
    const std::vector<QRectF> stereo = l.sideRects(50, true);
    // The pair is centred on x = 50 with 4 points between the bars: 37 to 48 and 52 to 63. A
    // single bar starts at 50 - 5.5 = 44.5.
    ASSERT_EQ(stereo.size(), 2u);
    EXPECT_EQ(stereo[0], QRectF(37, 30, 11, 70));
    EXPECT_EQ(stereo[1], QRectF(52, 30, 11, 70));
    EXPECT_EQ(l.sideRects(50, false), std::vector<QRectF> { QRectF(44.5, 30, 11, 70) });
    const std::vector<double> marks = MeterLayout::grMarks(18);
    EXPECT_EQ(marks, (std::vector<double> { 0, 3, 6, 9, 12, 15, 18 }));
}

// One level meter and one gain-reduction meter, drawn into a layer kit.
class MeterLevels : public ::testing::Test {
protected:
    // The level row is 70 points high, so a seventh of the scale is 10 points; the reduction row
    // is 90 points high for 18 dB, or 5 points per decibel. The level meter reads entry 0, the
    // reduction meter entry 1 and the stereo meter entries 3 and 4. Frames of three values
    // therefore leave the stereo meter undrawn.
    MeterLevels()
    {
        layout.size = QSizeF(200, 200);
        layout.bw = 10;
        MeterLayout::Group level { QStringLiteral("L"), 0, 100, { { 50, QStringLiteral("1"), false, 0 } }, std::nullopt };
        MeterLayout::Group stereo { QStringLiteral("S"), 100, 200, { { 150, QStringLiteral("2"), true, 3 } }, std::nullopt };
        layout.rows.push_back({ 0, 0, 70, { level, stereo }, std::nullopt, QColor() });
        MeterLayout::Group gr { QStringLiteral("G"), 0, 100, { { 50, QStringLiteral("1"), false, 1 } }, std::nullopt };
        layout.rows.push_back({ 100, 100, 190, { gr }, 18.0, Qt::red });
    }
    // Rectangles the kit shows after a frame.
    std::vector<QRectF> frame(const std::vector<float>& db, bool fresh = true)
    {
        kit.begin(layout.size);
        layout.drawLevels(kit, db, fresh);
        kit.end();
        std::vector<QRectF> out;
        // The kit is kept between frames, so hidden layers are passed over and only what the
        // latest frame shows is counted.
        for (const auto& layer : kit.root().sublayers)
            if (!layer->hidden)
                out.push_back(layer->frame);
        return out;
    }
    MeterLayout layout;
    LayerKit kit;
};

TEST_F(MeterLevels, SegmentsClipAndReductionFollowTheLevel)
{
    const struct {
        float level;
        size_t segments; // green, yellow, orange, clip as drawn
    } levels[] = { { -60, 0 }, { -59.5f, 1 }, { -20, 1 }, { -3, 2 }, { -2, 3 }, { 0, 4 }, { 6, 4 } };
    // The reduction entry is 0, so the rectangles counted all belong to the level meter.
    for (const auto& c : levels)
        EXPECT_EQ(frame({ c.level, 0, -128 }).size(), c.segments) << c.level;
    // At 0 dB the clip mark stands 4 points above the bar.
    const std::vector<QRectF> clip = frame({ 0, 0, -128 });
    // The bar is 10 wide around x = 50, hence 45. The mark is 3 high, which leaves one point
    // between it and the top of the bar.
    EXPECT_EQ(clip.back(), QRectF(45, -4, 10, 3));

    // A reduction of 6 dB out of 18 fills 30 of the 90 points. 0.4 dB is too little to draw, and
    // 30 dB stops at the full height.
    const struct {
        float reduction;
        double height;
    } grs[] = { { -0.4f, 0 }, { -6, 30 }, { -30, 90 } };
    for (const auto& c : grs) {
        const std::vector<QRectF> rects = frame({ -128, c.reduction, -128 });
        if (c.height == 0) {
            EXPECT_TRUE(rects.empty()) << c.reduction;
        } else {
            ASSERT_EQ(rects.size(), 1u) << c.reduction;
            EXPECT_NEAR(rects[0].height(), c.height, 1e-9);
            // Reduction hangs down from the top of the meter, unlike a level.
            EXPECT_EQ(rects[0].top(), 100);
        }
    }
    // With fresh off nothing is drawn, even at values that would otherwise fill both meters.
    EXPECT_TRUE(frame({ 0, -6, -128 }, false).empty());
    // A stereo meter whose right entry lies beyond the array: left bar only.
    const std::vector<QRectF> stereo = frame({ -128, 0, -128, -20 });
    ASSERT_EQ(stereo.size(), 1u);
    EXPECT_LT(stereo[0].right(), 150);
}

TEST(MeterTitleShort, LongTitlesHaveShortForms)
{
    EXPECT_EQ(MeterTitle::shortForm(QStringLiteral("Analog Inputs")), QStringLiteral("Inputs"));
    EXPECT_EQ(MeterTitle::shortForm(QStringLiteral("P16 ULTRANET Sends")), QStringLiteral("P16 Sends"));
    EXPECT_EQ(MeterTitle::shortForm(QStringLiteral("Matrix")), QStringLiteral("Matrix"));
}

TEST(MeterPageRead, ArraysFilledQuantisedAndAged)
{
    Meters m;
    // Values are rounded to half decibels: -10.26 lies nearer to -10.5, and -10.24 nearer to
    // -10.0.
    m.db = { -10.26f, -10.24f, 2.25f, -0.25f };
    m.at = 100;
    // The inputs go in from entry 40, the index the XR18 layout gives its first analog input.
    // Entries without a source hold -128.
    m.inputs = { -3.0f };
    std::vector<float> xair = MeterPage::read(m, 101);
    ASSERT_EQ(xair.size(), 120u);
    EXPECT_EQ(xair[0], -10.5f);
    EXPECT_EQ(xair[1], -10.0f);
    EXPECT_EQ(xair[2], 2.5f);  // a tie goes away from zero
    EXPECT_EQ(xair[3], -0.5f);
    EXPECT_EQ(xair[39], -128.0f);
    EXPECT_EQ(xair[40], -3.0f);
    EXPECT_EQ(xair[119], -128.0f);
    // Levels of age 1 were still accepted above; at 1.5 the whole array comes back empty.
    EXPECT_TRUE(MeterPage::read(m, 101.5).empty());

    m.dyn = { -6.2f };
    // The levels are only 0.5 old at the time read below, so the array is filled even though this
    // block is 2.5 old.
    m.dynAt = 98; // stale: no reduction
    std::vector<float> x32 = MeterPage::readX32(m, 100.5);
    ASSERT_EQ(x32.size(), 161u);
    // A reduction entry without fresh data is 0, meaning no reduction, while the level entry just
    // before it falls back to -128. Using -128 here would draw a full reduction bar.
    EXPECT_EQ(x32[73], 0.0f);
    EXPECT_EQ(x32[72], -128.0f);
    m.dynAt = 100;
    x32 = MeterPage::readX32(m, 100.5);
    EXPECT_EQ(x32[73], -6.0f);
    EXPECT_EQ(x32[160], 0.0f);
}

} // namespace
