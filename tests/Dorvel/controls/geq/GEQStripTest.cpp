// The compact graphic-EQ strip: its geometry, which band names show beside
// highlights, its live LEDs, and which layers a new value redraws.
#include "../ControlsSupport.h"

#include "controls/canvas/LayerKit.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/geq/GEQBandRTA.h"
#include "controls/geq/GEQFaceLayers.h"
#include "controls/geq/GEQStrip.h"

#include <gtest/gtest.h>

namespace {

using NameMark = GEQStrip::NameMark;

// The pitch is the width less 44, shared by 31 bands: 354 gives 10 and 600 gives 17.935. A cap
// takes 0.72 of it up to 11 points, so 7.2 at the first width, while 517.6 is about where the
// limit is reached. The height follows from the width by a fixed ratio.
TEST(GEQStrip, CapsGrowWithThePitchUpToElevenPoints)
{
    struct Case {
        double W;
        double pitch;
        double capW;
        double capH;
    };
    for (const Case& c : { Case { 354, 10, 7.2, 7.2 / 0.4765625 }, Case { 517.6, 15.2774, 11, 23.08 },
                           Case { 600, 17.935, 11, 23.08 } }) {
        const GEQStrip::Layout l { c.W, 150 };
        EXPECT_NEAR(l.pitch(), c.pitch, 0.001) << c.W;
        EXPECT_NEAR(l.capWidth(), c.capW, 0.01) << c.W;
        EXPECT_NEAR(l.capHeight(), c.capH, 0.01) << c.W;
        // The travel is measured at the centre of the cap: value 1 puts it on top() and 0 on
        // bottom(). A value below the range, such as -2, is held at the bottom.
        EXPECT_NEAR(l.capRect(0, 1).center().y(), l.top(), 1e-9);
        EXPECT_NEAR(l.capRect(30, 0).center().y(), l.bottom(), 1e-9);
        EXPECT_NEAR(l.capRect(30, -2).center().y(), l.bottom(), 1e-9);
        EXPECT_NEAR(l.bottom(), 150 - 15 - l.capHeight() / 2, 1e-9);
        // LED 0 is nearest the top and LED 5 sits level with the lowest cap position.
        EXPECT_NEAR(l.ledCentre(5).y(), l.bottom(), 1e-9);
        EXPECT_NEAR(l.ledCentre(0).x(), c.W - 8, 1e-9);
    }
}

// Without highlights every third band from 0 to 30 is named. A highlighted band gets a name too,
// and a plain name right beside it gives way: 4 hides 3 but leaves 6, which is two away. Band 3
// has its name already, so it is just marked and nothing is added.
TEST(GEQStrip, HighlightsHideTheirNeighboursNames)
{
    std::vector<NameMark> plain;
    for (int j = 0; j <= 30; j += 3)
        plain.push_back({ j, false, false });
    // The vectors are compared in order, so added names must come after the plain ones.
    auto without = [&](std::initializer_list<int> hidden, std::vector<NameMark> extra = {}) {
        std::vector<NameMark> out;
        for (const NameMark& n : plain)
            if (std::find(hidden.begin(), hidden.end(), n.band) == hidden.end())
                out.push_back(n);
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    };
    struct Case {
        QSet<int> highlight;
        std::vector<NameMark> names;
    };
    std::vector<NameMark> three = plain;
    three[1].highlighted = true;
    for (const Case& c : {
             Case { {}, plain },
             Case { { 4 }, without({ 3 }, { { 4, true, true } }) },
             Case { { 3 }, three },
             Case { { 2 }, without({ 3 }, { { 2, true, true } }) },
             Case { { 29, 1 }, without({ 0, 30 }, { { 1, true, true }, { 29, true, true } }) },
         }) {
        EXPECT_EQ(GEQStrip::names(c.highlight), c.names) << c.highlight.size();
    }
}

// One level lights the whole column, the louder of the two: -3 and -9 light the same LEDs as -3
// alone would. A side without a value is left out, so -20 decides by itself.
TEST(GEQStrip, LEDsLightFromTheLouderSide)
{
    struct Case {
        DB2 pair;
        std::vector<int> lit;
    };
    const QSizeF size(354, 150);
    const GEQStrip::Layout l { size.width(), size.height() };
    for (const Case& c : { Case { { -3, -9 }, { 1, 2, 3, 4, 5 } }, Case { { -50, -1 }, { 0, 1, 2, 3, 4, 5 } },
                           Case { { -20, std::nullopt }, { 3, 4, 5 } }, Case { { -128, -128 }, {} } }) {
        LayerKit kit;
        kit.begin(size);
        GEQStrip::drawLEDs(kit, size, c.pair);
        kit.end();
        std::vector<int> lit;
        // A lit LED takes two layers, and the second of each pair is the one matched against the
        // LED centres. The matches are gathered in drawing order, so the LEDs also have to be
        // drawn from the top down.
        for (int s = 1; s < kit.used(); s += 2) {
            for (int i = 0; i < 6; ++i)
                if (std::abs(kit.canvasRect(s).center().y() - l.ledCentre(i).y()) < 1e-6)
                    lit.push_back(i);
        }
        EXPECT_EQ(kit.used(), 2 * int(c.lit.size()));
        EXPECT_EQ(lit, c.lit) << c.pair.a;
    }
}

// One strip goes through a series of values, and the paint counts are compared with those after
// the first grab. Values belong to the moving layer and highlights to the panel. The meter and the
// band RTA merely show or hide their overlays and cost neither layer a paint.
TEST(GEQStrip, LayersFollowTheirOwnFieldsOnly)
{
    GEQStrip strip;
    strip.resize(354, 150);
    strip.show();
    controls_test::settle(5);
    strip.grab();
    const int panel = strip.panelLayer()->drawn();
    const int moving = strip.movingLayer()->drawn();
    EXPECT_FALSE(strip.leds()->isVisible()) << "meter none: no LED overlay";
    EXPECT_FALSE(strip.bandRTA()->isVisible()) << "band RTA nil: none";

    GEQStrip::Value v;
    v.values = GEQValues(12, 0.7);
    v.meter = GEQFaceMeter::strip(Strip::lr());
    // The field has three states: unset hides the bars, false shows them as not valid, and true
    // shows them as valid.
    v.bandRTA = false;
    strip.set(v);
    strip.grab();
    EXPECT_EQ(strip.panelLayer()->drawn(), panel);
    EXPECT_EQ(strip.movingLayer()->drawn(), moving + 1);
    EXPECT_TRUE(strip.leds()->isVisible());
    EXPECT_TRUE(strip.bandRTA()->isVisible()) << "valid false still shows the bars";
    EXPECT_FALSE(strip.bandRTA()->valid());

    // The equal value and the highlight change share the next grab, so the panel may go up by one
    // in all and the moving layer not at all.
    strip.set(v);
    v.highlight = { 4 };
    strip.set(v);
    strip.grab();
    EXPECT_EQ(strip.panelLayer()->drawn(), panel + 1);
    EXPECT_EQ(strip.movingLayer()->drawn(), moving + 1) << "an equal value redraws nothing";
    v.bandRTA.reset();
    v.meter = GEQFaceMeter::none();
    strip.set(v);
    EXPECT_FALSE(strip.bandRTA()->isVisible());
    EXPECT_FALSE(strip.leds()->isVisible());
}

TEST(GEQStrip, BandsWithoutAValueShowFadedCapsAtMidTravel)
{
    // Two bands: band 0 at the top with a value, band 1 without one. The
    // picture of band 1's cap sits at mid travel and is fainter.
    const GEQStrip::Layout l { 600, 160 };
    // The image has the size of the layout, so layout points are pixels, and it starts
    // transparent, so alpha shows what drawCaps painted.
    QImage image(600, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    GEQStrip::drawCaps(p, l, { 1.0 });
    // Painting has to end before the pixels are read.
    p.end();
    const QPoint top = l.capRect(0, 1).center().toPoint();
    const QPoint middle = l.capRect(1, 0.5).center().toPoint();
    EXPECT_GT(qAlpha(image.pixel(top)), 240);
    EXPECT_GT(qAlpha(image.pixel(middle)), 40);
    EXPECT_LT(qAlpha(image.pixel(middle)), 170);
    // Nothing is painted at the top of band 1, so the faded cap is at mid travel and nowhere else
    // near there.
    EXPECT_EQ(qAlpha(image.pixel(l.capRect(1, 1).center().toPoint())), 0);
}

} // namespace
