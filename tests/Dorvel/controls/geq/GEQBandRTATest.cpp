// The graphic EQ's band RTA: which RTA bins feed each band, how the bars
// jump and fall on a driven clock, and how they are drawn.
#include "controls/canvas/LayerKit.h"
#include "controls/geq/GEQBandRTA.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The expected pairs are inclusive first and last bins, so band 2 is fed by bins 5, 6, 7 and 8.
// The second half walks the whole table and expects bins 28, 61 and 94 to feed no band, while the
// other 97 bins of the frame are taken.
TEST(GEQBandRTA, BandsCoverTheirThirdOctaveOfBins)
{
    struct Case {
        int band;
        std::pair<int, int> bins;
    };
    for (const Case& c : { Case { 0, { 0, 1 } }, Case { 2, { 5, 8 } }, Case { 7, { 22, 24 } }, Case { 17, { 55, 57 } },
                           Case { 29, { 95, 97 } }, Case { 30, { 98, 99 } } })
        EXPECT_EQ(GEQBandRTA::bins()[size_t(c.band)], c.bins) << "band " << c.band;
    std::set<int> covered;
    for (const auto& [lo, hi] : GEQBandRTA::bins()) {
        ASSERT_LE(lo, hi);
        for (int k = lo; k <= hi; ++k)
            covered.insert(k);
    }
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ(covered.count(k), (k == 28 || k == 61 || k == 94) ? 0u : 1u) << "bin " << k;
}

// The steps run on one Fall, so each row starts from the levels the row before it left. At 30 dB a
// second, 0.05 s takes band 17 from -3 to -4.5. The 2 s gap takes it from -4.5 to just -12, which
// is 7.5 dB, or 0.25 s of falling, so a long pause does not drop the bars at once. A frame 1.5 s
// old or one with 99 values is not used: band 0 falls to -63 and -66 although the frame still says
// -60. The last row is fresh, and both bars jump up at once.
TEST(GEQBandRTA, BarsJumpUpAndFallThirtyDBASecond)
{
    std::vector<float> frame(100, -60);
    frame[56] = -3;
    struct Step {
        double after;     // seconds since the previous read
        float bin56;      // the 1 kHz bin in this frame
        double frameAge;  // age of the frame at the read
        size_t size;      // values in the frame
        float shown1k;    // band 17 after the read
        float shown20;    // band 0 after the read
    };
    GEQBandRTA::Fall fall;
    double now = 100;
    // The time of the previous read is set by hand, so that the first step measures 0.05 s.
    fall.at = now;
    for (const Step& s : {
             Step { 0.05, -3, 0, 100, -3, -60 },
             Step { 0.05, -60, 0, 100, -4.5f, -60 },
             Step { 2.0, -60, 0, 100, -12, -60 },
             Step { 0.1, -60, 1.5, 100, -15, -63 },
             Step { 0.1, -3, 0, 99, -18, -66 },
             Step { 0.1, 4, 0, 100, 4, -60 },
         }) {
        now += s.after;
        frame[56] = s.bin56;
        std::vector<float> sent(frame.begin(), frame.begin() + long(s.size));
        const std::vector<int8_t> drawn = fall.read(sent, now - s.frameAge, now);
        EXPECT_FLOAT_EQ(fall.shown[17], s.shown1k) << "after " << s.after;
        EXPECT_FLOAT_EQ(fall.shown[0], s.shown20) << "after " << s.after;
        // The drawn level is a whole number that stops at 0: a shown 4 is drawn as 0, and -4.5
        // rounds away from zero to -5.
        EXPECT_EQ(drawn[17], s.shown1k > 0 ? 0 : int8_t(std::lround(s.shown1k)));
    }
    // Long silence: every bar reaches the floor and stays there.
    for (int k = 0; k < 40; ++k)
        fall.read({}, 0, now += 1);
    for (float v : fall.shown)
        EXPECT_EQ(v, -90);
}

TEST(GEQBandRTA, BarsShareOneGradientOverTheTravelAndFloorBarsVanish)
{
    const QSizeF size(354, 150);
    // With these sizes the pitch is 10, the cap height about 15.11, and the travel runs from about
    // 9.27 down to 132.73.
    const double pitch = (354 - 44) / 31.0;
    const double capH = std::min(0.72 * pitch, 11.0) / 0.4765625;
    const double top = 7 + 0.15 * capH;
    const double bottom = 150 - 15 - 0.15 * capH;
    struct Case {
        std::vector<int8_t> levels;
        bool valid;
        std::vector<int> bars; // bands drawn
    };
    // Three levels for 31 bands are allowed: bands past the end of the list get no bar, like those
    // at -90. An invalid reading draws the same bars with fainter colours.
    for (const Case& c : { Case { std::vector<int8_t>(31, -90), true, {} }, Case { { -90, 0, -45 }, true, { 1, 2 } },
                           Case { { -90, 0, -45 }, false, { 1, 2 } } }) {
        LayerKit kit;
        kit.begin(size);
        GEQBandRTA::draw(kit, size, c.levels, c.valid);
        kit.end();
        ASSERT_EQ(kit.used(), int(c.bars.size()));
        for (int k = 0; k < kit.used(); ++k) {
            const LayerKit::Layer& layer = kit.slot(k);
            ASSERT_TRUE(layer.hasGradient);
            EXPECT_EQ(layer.gradient, GEQBandRTA::stops(c.valid ? 1.0 : 0.32));
            const QRectF f = layer.frame;
            // Gradient points are relative to the bar's own frame, so they are turned back into
            // canvas points here. The -45 dB bar starts at 71, half way, so its gradient must
            // start at -1, one bar height above it.
            EXPECT_NEAR(f.top() + layer.start.y() * f.height(), top, 1e-6) << "the colours run over the whole travel";
            EXPECT_NEAR(f.top() + layer.end.y() * f.height(), bottom, 1e-6);
            EXPECT_NEAR(f.center().x(), 26 + pitch * (c.bars[size_t(k)] + 0.5), 1e-6);
            EXPECT_NEAR(f.bottom(), bottom, 1e-6);
        }
        if (!c.bars.empty()) {
            EXPECT_NEAR(kit.slot(0).frame.top(), top, 1e-6) << "0 dB reaches the top of the travel";
            EXPECT_NEAR(kit.slot(1).frame.top(), (top + bottom) / 2, 1e-6) << "-45 dB: half way";
        }
    }
    const LiveGradient g = GEQBandRTA::stops(0.32);
    ASSERT_EQ(g.colors.size(), 8);
    for (const QColor& c : g.colors)
        EXPECT_NEAR(c.alphaF(), 0.32, 0.01);
}

} // namespace
