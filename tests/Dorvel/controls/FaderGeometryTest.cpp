// Fader geometry, scale layout and cap proportions from their worked numbers.
#include "console/Law.h"
#include "controls/CapArt.h"
#include "controls/CapStyle.h"
#include "controls/FaderGeometry.h"
#include "controls/FaderScale.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The 144 × 240 proportions give a width of 0.6 times the height, which the cap widths and track
// positions below rely on.
const CapStyle::Meta xtouch = CapStyle(CapStyle::xtouch).meta();

TEST(FaderGeometry, StandardFaderWithMeter)
{
    // The numbers hang together: the cap is 54 high and 54 × 0.6 = 32.4 wide, travel is 320 − 54 −
    // 4 = 262, and the top is 54 / 2 + 2 = 29, so value 0 lies at 29 + 262 = 291. Values outside 0
    // to 1 are held at the ends, as y(2) and y(-1) show.
    const FaderGeo g = FaderGeo::make(QSizeF(60, 320), true, xtouch);
    EXPECT_DOUBLE_EQ(g.capH, 54);
    EXPECT_DOUBLE_EQ(g.capW, 32.4);
    EXPECT_DOUBLE_EQ(g.travel, 262);
    EXPECT_DOUBLE_EQ(g.top, 29);
    EXPECT_TRUE(g.labels);
    EXPECT_DOUBLE_EQ(g.longTick, 8);
    EXPECT_NEAR(g.trackX, 36.7, 1e-9); // min(max(31.2, 36.7), 40.8)
    EXPECT_DOUBLE_EQ(g.y(1), 29);
    EXPECT_DOUBLE_EQ(g.y(0), 291);
    EXPECT_DOUBLE_EQ(g.y(2), 29);
    EXPECT_DOUBLE_EQ(g.y(-1), 291);
    // 0 dB sits at step 767 of 1023, about 0.7498 rather than exactly 0.75, which puts it near
    // 94.56.
    EXPECT_DOUBLE_EQ(g.yDB(0), g.y(767.0 / 1023));
}

TEST(FaderGeometry, SmallAndNarrowFaders)
{
    struct Case {
        double w, h;
        bool meter;
        double capH, travel, trackX, longTick;
        bool labels;
    };
    // Below 60 pt the cap shrinks with the width, so 40 pt gives 36 and 50 pt gives 45. In the 40
    // pt high case 40 − 32.4 − 4 would leave only 3.6, hence the floor of 10 on the travel.
    const Case cases[] = {
        // Narrow: no labels, track in the middle, 5 pt ticks.
        { 40, 320, true, 54 * 40.0 / 60, 320 - 36 - 4, 20, 5, false },
        // Very short: the smallest cap, travel held at 10 pt.
        { 60, 40, false, 32.4, 10, 30, 5, false },
        // Without a meter the track may sit further right.
        { 60, 320, false, 54, 262, 36.7, 8, true },
        // Under 56 pt with a meter: 6 pt ticks.
        { 50, 320, true, 54 * 50.0 / 60, 320 - 45 - 4, -1, 6, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const FaderGeo g = FaderGeo::make(QSizeF(c.w, c.h), c.meter, xtouch);
        EXPECT_NEAR(g.capH, c.capH, 1e-9);
        EXPECT_NEAR(g.travel, c.travel, 1e-9);
        // A negative trackX in the table means that the position is not checked for that case.
        if (c.trackX >= 0) {
            EXPECT_NEAR(g.trackX, c.trackX, 1e-9);
        }
        EXPECT_DOUBLE_EQ(g.longTick, c.longTick);
        EXPECT_EQ(g.labels, c.labels);
    }
}

// Height and travel come from the fader's size alone, so changing the look never moves a value on
// the scale. Only the width follows the proportions: 54 × 120 / 240 = 27. The track position then
// shifts with the cap width.
TEST(FaderGeometry, AnotherCapStyleKeepsHeightAndTravelButChangesWidth)
{
    const FaderGeo a = FaderGeo::make(QSizeF(60, 320), true, xtouch);
    const CapStyle::Meta plain; // no table entry: 120 × 240
    const FaderGeo b = FaderGeo::make(QSizeF(60, 320), true, plain);
    EXPECT_DOUBLE_EQ(b.capH, a.capH);
    EXPECT_DOUBLE_EQ(b.travel, a.travel);
    EXPECT_DOUBLE_EQ(b.capW, 27);
    EXPECT_NE(b.trackX, a.trackX);
}

TEST(FaderGeometry, UnityBoxesFrameZeroDecibels)
{
    const FaderGeo g = FaderGeo::make(QSizeF(60, 320), true, xtouch);
    // The two boxes mirror each other around 0 dB, from 4.5 to 0.75 dB on either side, and leave
    // the strip between ±0.75 dB free. They are 1.5 pt wider than the cap at each side.
    const auto boxes = g.unityBoxes();
    for (const QRectF& box : boxes) {
        EXPECT_DOUBLE_EQ(box.width(), g.capW + 3);
        EXPECT_DOUBLE_EQ(box.center().x(), g.trackX);
    }
    EXPECT_DOUBLE_EQ(boxes[0].top(), g.yDB(4.5));
    EXPECT_DOUBLE_EQ(boxes[0].bottom(), g.yDB(0.75));
    EXPECT_DOUBLE_EQ(boxes[1].top(), g.yDB(-0.75));
    EXPECT_DOUBLE_EQ(boxes[1].bottom(), g.yDB(-4.5));
}

std::vector<QString> labelTexts(const FaderScale::Layout& l)
{
    std::vector<QString> out;
    for (const auto& label : l.labels)
        out.push_back(label.text);
    return out;
}

// The heights of the minor ticks left of the track, top to bottom.
std::vector<double> minorTicks(const FaderGeo& g, const FaderScale::Layout& l)
{
    std::vector<double> out;
    for (const FaderScale::Line& line : l.lines) {
        // Ticks that end right of the track are skipped, so each height is counted from the left
        // side only.
        if (!line.major && line.line.x2() <= g.trackX) {
            EXPECT_DOUBLE_EQ(line.line.length(), 0.6 * g.longTick);
            out.push_back(line.line.y1());
        }
    }
    // Sorting here and in heightsOf makes the comparison independent of the order in which the
    // layout emits its lines.
    std::sort(out.begin(), out.end());
    return out;
}

// Expected heights go through the same snap as the drawn lines, so the two lists can be compared
// exactly, without a tolerance.
std::vector<double> heightsOf(const FaderGeo& g, std::initializer_list<double> dBs)
{
    std::vector<double> out;
    for (const double d : dBs)
        out.push_back(FaderScale::snap(g.yDB(d)));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FaderScaleLayout, TallFaderLabelsAndMinorTicks)
{
    const FaderGeo g = FaderGeo::make(QSizeF(60, 320), true, xtouch);
    const FaderScale::Layout l = FaderScale::layout(g, true);
    EXPECT_EQ(labelTexts(l), (std::vector<QString> { "10", "5", "0", "-5", "-10", "-20", "-30", "-40", "-50", "-60",
                                                    QStringLiteral("\u2212\u221E") }));
    EXPECT_DOUBLE_EQ(l.labelSize, 9);
    // Every dB from +9 to +6 and −6 to −9, every 2 dB from −10 to −30, a
    // single tick halfway where marks lie under 20 pt apart (below −30),
    // none inside the unity boxes.
    EXPECT_EQ(minorTicks(g, l), heightsOf(g, { 9, 8, 7, 6, -6, -7, -8, -9, -12, -14, -16, -18, -22, -24, -26, -28,
                                               -35, -45, -55 }));
    // The 0 dB line runs to the meter's edge; the track slot is drawn from top − 8.
    const bool zeroLine = std::any_of(l.lines.begin(), l.lines.end(), [&](const FaderScale::Line& line) {
        // The line is looked up by its right end, w − 1 = 59, and by its snapped height. The
        // height 29 + 0.25 × 262 = 94.5 and the exact 0 dB height near 94.56 both snap to 94.75.
        return line.line.x2() == g.w - 1 && line.line.y1() == FaderScale::snap(g.top + 0.25 * g.travel);
    });
    EXPECT_TRUE(zeroLine);
    // The slot is 5 pt wide, centred on the track, and reaches 8 pt past the travel at both ends:
    // 262 + 16 = 278.
    EXPECT_EQ(l.slot, QRectF(g.trackX - 2.5, g.top - 8, 5, g.travel + 16));
}

TEST(FaderScaleLayout, ShortFaderLeavesOutTheLowLabels)
{
    const FaderGeo g = FaderGeo::make(QSizeF(60, 180), false, xtouch);
    // The cap is at its smallest height here: 180 − 32.4 − 4 = 143.6.
    EXPECT_NEAR(g.travel, 143.6, 1e-9);
    const FaderScale::Layout l = FaderScale::layout(g, false);
    // Compared with the tall fader only −40 and −60 drop out; −50 and the −∞ mark at the bottom
    // stay.
    EXPECT_EQ(labelTexts(l), (std::vector<QString> { "10", "5", "0", "-5", "-10", "-20", "-30", "-50",
                                                    QStringLiteral("\u2212\u221E") }));
    // Without a meter nothing reaches past T + 4 + L but the −∞ line.
    for (const FaderScale::Line& line : l.lines) {
        // Lines may be stored in either direction, so the right end is the larger of the two x
        // values.
        const double reach = std::max(line.line.x1(), line.line.x2());
        if (reach > g.trackX + 4 + g.longTick) {
            EXPECT_DOUBLE_EQ(reach, g.trackX + 8 + g.longTick);
        }
    }
}

TEST(FaderScaleLayout, NarrowFaderHasTicksButNoNumbers)
{
    const FaderGeo g = FaderGeo::make(QSizeF(40, 320), true, xtouch);
    const FaderScale::Layout l = FaderScale::layout(g, true);
    EXPECT_TRUE(l.labels.empty());
    EXPECT_FALSE(l.lines.empty());
    // The label size is set even though no label is laid out.
    EXPECT_DOUBLE_EQ(l.labelSize, 7.5);
}

TEST(FaderScaleLayout, LinesSitOnTheQuarterOffsetHalfPointGrid)
{
    // The results match rounding to the nearest half point, with ties going away from zero, and
    // then adding 0.25: 10.3 rounds to 10.5 and gives 10.75, while 10.75 is a tie, rounds to 11
    // and gives 11.25. The tie at −0.25 rounds to −0.5 and so maps to itself.
    const double cases[][2] = { { 10.0, 10.25 }, { 10.2, 10.25 }, { 10.3, 10.75 }, { 10.75, 11.25 }, { -0.25, -0.25 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FaderScale::snap(c[0]), c[1]) << c[0];
}

TEST(CapStyles, RawValuesAndProportions)
{
    EXPECT_EQ(CapStyle::allCases().size(), 8u);
    for (const CapStyle s : CapStyle::allCases())
        EXPECT_EQ(CapStyle::fromRaw(s.raw()), s);
    // Names are matched with their case, and a null string gives no style rather than a default.
    EXPECT_FALSE(CapStyle::fromRaw(QStringLiteral("Chrome")));
    EXPECT_FALSE(CapStyle::fromRaw(QString()));
    EXPECT_DOUBLE_EQ(xtouch.w / xtouch.h, 0.6);
    EXPECT_EQ(xtouch, (CapStyle::Meta { 144, 240, 0.49, 0.51 }));
    // Every picture look has its metrics in the bundled table.
    for (const CapStyle s : CapStyle::allCases()) {
        // This look has no picture, as the last check of the test shows; its shell is drawn as a
        // path by CapArt.
        if (s == CapStyle::xtouch)
            continue;
        EXPECT_TRUE(CapStyle::metas().contains(s.raw())) << s.raw().toStdString();
        EXPECT_FALSE(s.image().isNull()) << s.raw().toStdString();
    }
    EXPECT_TRUE(CapStyle(CapStyle::xtouch).image().isNull());
}

TEST(CapStyles, MetricsTableIsAllOrNothing)
{
    EXPECT_EQ(CapStyle::parseMetas(R"({"a":{"w":1,"h":2,"lineTop":0.4,"lineBottom":0.6}})").value("a"),
              (CapStyle::Meta { 1, 2, 0.4, 0.6 }));
    // Broken JSON, a wrong top level, a missing field, a number given as a string and an entry
    // that isn't an object all give an empty table, not a partly filled one.
    for (const char* broken : { "", "[]", "{", R"({"a":{"w":1,"h":2,"lineTop":0.4}})",
                                R"({"a":{"w":"1","h":2,"lineTop":0.4,"lineBottom":0.6}})", R"({"a":3})" })
        EXPECT_TRUE(CapStyle::parseMetas(broken).isEmpty()) << broken;
}

TEST(CapArt, StripeAndLipFromTheirNumbers)
{
    // Worked through: the top is 0.45 × 54 = 24.3 and the height 0.1 × 54 = 5.4. The sides are
    // inset by 0.9, which is 3 % of the width 30, leaving 28.2.
    EXPECT_EQ(CapArt::gripStripe(CapStyle::Meta { 120, 240, 0.45, 0.55 }, 30, 54), QRectF(0.9, 24.3, 28.2, 5.4));
    // With lineTop equal to lineBottom the stripe would vanish, so its height has a floor of 2.
    EXPECT_DOUBLE_EQ(CapArt::gripStripe(CapStyle::Meta { 120, 240, 0.5, 0.5 }, 30, 54).height(), 2);
    EXPECT_DOUBLE_EQ(CapArt::lipWidth(54), 1.35);
    // The lip is a fortieth of the cap height, 54 / 40 = 1.35; here 32.4 / 40 = 0.81 is raised to
    // the minimum of 1.
    EXPECT_DOUBLE_EQ(CapArt::lipWidth(32.4), 1);
    // The drawn cap's outline stays half a point inside its frame.
    const QRectF frame(10, 20, 32.4, 54);
    const QRectF bounds = CapArt::xtouchShell(frame).boundingRect();
    EXPECT_NEAR(bounds.left(), frame.left() + 0.5, 1e-9);
    EXPECT_NEAR(bounds.right(), frame.right() - 0.5, 1e-9);
    EXPECT_NEAR(bounds.top(), frame.top() + 0.5, 1e-9);
    EXPECT_NEAR(bounds.bottom(), frame.bottom() - 0.5, 1e-9);
}

} // namespace
