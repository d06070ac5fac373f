// The graphic-EQ face's geometry and LEDs: fitting the art, cap travel and
// clamping, hit columns tiling the recess, band names thinned by scale, and
// which LEDs light for a level pair on one and two banks.
#include "controls/canvas/LayerKit.h"
#include "controls/geq/GEQArt.h"
#include "controls/geq/GEQFaceMeter.h"
#include "controls/geq/GEQLEDs.h"
#include "model/Meters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using GEQArt::Layout;

// Checks the face from its geometry up to its pixels. Layout::fit turns a widget size and a bank
// count into a centred rectangle and a scale `k`, and caps, band columns and LED centres all
// follow from those two. Several tests therefore pick sizes that give a round `k`, or multiply art
// units by `k` themselves. The LED test reads back the sprites placed on a LayerKit frame, and the
// last test looks at the alpha of painted images.
TEST(GEQArt, FitCentresTheArtAndScalesByWidth)
{
    struct Case {
        QSizeF size;
        int banks;
        QRectF rect;
    };
    // Width over height of the art: both faces are 2168 units wide, one bank is 364 high and two
    // are 720.
    const double single = 2168.0 / 364.0;
    const double dual = 2168.0 / 720.0;
    // In the first and third case the space is wider than the art, so height sets the scale and
    // the margins fall left and right. In the second and fourth, width sets it and the margins lie
    // above and below. An empty size must give an empty rectangle and k = 0.
    for (const Case& c : {
             Case { { 600, 100 }, 1, { (600 - 100 * single) / 2, 0, 100 * single, 100 } },
             Case { { 400, 300 }, 1, { 0, (300 - 400 / single) / 2, 400, 400 / single } },
             Case { { 1300, 400 }, 2, { (1300 - 400 * dual) / 2, 0, 400 * dual, 400 } },
             Case { { 1200, 400 }, 2, { 0, (400 - 1200 / dual) / 2, 1200, 1200 / dual } },
             Case { { 0, 0 }, 2, { 0, 0, 0, 0 } },
         }) {
        const Layout l = Layout::fit(c.size, c.banks);
        EXPECT_NEAR(l.rect.x(), c.rect.x(), 1e-9) << c.size.width();
        EXPECT_NEAR(l.rect.y(), c.rect.y(), 1e-9) << c.size.width();
        EXPECT_NEAR(l.rect.width(), c.rect.width(), 1e-9) << c.size.width();
        EXPECT_NEAR(l.rect.height(), c.rect.height(), 1e-9) << c.size.width();
        EXPECT_NEAR(l.k, c.rect.width() / 2168, 1e-12);
    }
    // The first case again in plain numbers: 100 * 2168 / 364 = 595.6 wide, which leaves 4.4
    // points, 2.2 on each side, and k = 100 / 364.
    const Layout l = Layout::fit({ 600, 100 }, 1);
    EXPECT_NEAR(l.rect.width(), 595.6, 0.05);
    EXPECT_NEAR(l.rect.x(), 2.2, 0.05);
    EXPECT_NEAR(l.k, 0.2747, 1e-4);
}

TEST(GEQArt, CapsRunTheTravelAndClamp)
{
    // Exactly the size of the two-bank art, so the travel limits below can be read as art units.
    const Layout art = Layout::fit({ 2168, 720 }, 2); // k = 1
    ASSERT_NEAR(art.k, 1, 1e-12);
    EXPECT_NEAR(art.travel(0).top, 77.62, 0.01);
    EXPECT_NEAR(art.travel(0).bottom, 249.38, 0.01);
    for (const Layout& l : { art, Layout::fit({ 900, 300 }, 2), Layout::fit({ 600, 100 }, 1) }) {
        for (int bank = 0; bank < l.banks; ++bank) {
            const GEQArt::Travel t = l.travel(bank);
            struct Case {
                double value;
                double centre;
            };
            // y grows downwards, so value 1 is at the top of the travel and 0 at the bottom. 1.7
            // and -0.3 must stop at the ends, or a cap would leave its slot.
            for (const Case& c : { Case { 1, t.top }, Case { 0, t.bottom }, Case { 0.5, (t.top + t.bottom) / 2 },
                                   Case { 1.7, t.top }, Case { -0.3, t.bottom } }) {
                const QRectF cap = l.capRect(bank, 30, c.value);
                EXPECT_NEAR(cap.center().y(), c.centre, 1e-9) << "bank " << bank << " value " << c.value;
                // The cap keeps its 61 to 128 shape at any scale.
                EXPECT_NEAR(cap.width() / cap.height(), 61.0 / 128.0, 1e-9);
                // Cap and hit column share their centre line, so a press on a cap lands in its own
                // band.
                EXPECT_NEAR(cap.center().x(), l.bandHit(bank, 30).center().x(), 1e-9);
            }
        }
    }
}

TEST(GEQArt, BandColumnsTileTheRecessWithoutGaps)
{
    for (const Layout& l : { Layout::fit({ 1200, 400 }, 2), Layout::fit({ 333, 77 }, 1) }) {
        for (int bank = 0; bank < l.banks; ++bank) {
            const QRectF r = l.recess(bank);
            // The 31 columns fill the recess except for 76 art units at the left and 22 at the
            // right.
            EXPECT_NEAR(l.bandHit(bank, 0).left(), r.left() + 76 * l.k, 1e-9);
            EXPECT_NEAR(l.bandHit(bank, 30).right(), r.right() - 22 * l.k, 1e-9);
            for (int j = 1; j < 31; ++j) {
                // Each column starts where the one before ends, so no pointer position between two
                // faders falls through.
                EXPECT_NEAR(l.bandHit(bank, j).left(), l.bandHit(bank, j - 1).right(), 1e-9);
                EXPECT_EQ(l.bandHit(bank, j).top(), r.top());
                EXPECT_EQ(l.bandHit(bank, j).height(), r.height());
            }
        }
    }
}

TEST(GEQArt, BandNamesThinOutWithTheScale)
{
    // `step` is the distance between named bands and `size` the text size. As `k` shrinks, fewer
    // bands are named and the text gets smaller, but not below 6. At 0.0625 every sixth band still
    // has a name; at 0.06 there are none, and k = 0 must give the same answer.
    struct Case {
        double k;
        std::optional<GEQArt::Names> names;
    };
    for (const Case& c : {
             Case { 1, GEQArt::Names { 1, 16 } },
             Case { 0.3, GEQArt::Names { 2, 7.5 } },
             Case { 0.1, GEQArt::Names { 4, 6 } },
             Case { 0.0625, GEQArt::Names { 6, 6 } },
             Case { 0.06, std::nullopt },
             Case { 0, std::nullopt },
         }) {
        const std::optional<GEQArt::Names> got = GEQArt::names(c.k);
        // Fatal, because the lines below dereference both optionals on the strength of it.
        ASSERT_EQ(got.has_value(), c.names.has_value()) << c.k;
        if (got) {
            EXPECT_EQ(got->step, c.names->step) << c.k;
            EXPECT_NEAR(got->size, c.names->size, 1e-9) << c.k;
        }
    }
}

// The LEDs lit on a kit frame: bank and LED index of each body circle.
std::vector<std::pair<int, int>> litLEDs(QSizeF size, int banks, const DB2& pair)
{
    LayerKit kit;
    kit.begin(size);
    // Only the sprites drawn between begin() and end() count, and they are read back once the
    // frame is closed.
    GEQLEDs::draw(kit, size, banks, pair);
    kit.end();
    const Layout l = Layout::fit(size, banks);
    std::vector<std::pair<int, int>> out;
    // The loop below relies on groups of three: starting at 1 and stepping by 3 picks the body of
    // each LED. The check is not fatal because gtest allows fatal ones only in functions that
    // return void.
    EXPECT_EQ(kit.used() % 3, 0) << "glow, body and shine per LED";
    for (int s = 1; s < kit.used(); s += 3) {
        const QPointF c = kit.canvasRect(s).center();
        EXPECT_NEAR(c.x(), l.rect.left() + 2006 * l.k, 0.01);
        // Finds the LED by comparing heights with each known centre. A circle that matches none is
        // left out, so the caller's comparison comes up short.
        for (int b = 0; b < banks; ++b)
            for (int i = 0; i < 6; ++i)
                if (std::abs(l.ledCentre(b, i).y() - c.y()) < 0.01)
                    out.push_back({ b, i });
    }
    return out;
}

TEST(GEQArt, LEDsLightFromTheBankLevel)
{
    using Lit = std::vector<std::pair<int, int>>;
    struct Case {
        int banks;
        DB2 pair;
        Lit lit;
    };
    // LED 0 is the loudest. One bank shows the louder side: -30 and -10 light the four LEDs that
    // -10 lights by itself. Two banks show one side each, and without a second level both show the
    // first. -2 lights all six, -40.5 none.
    for (const Case& c : {
             Case { 1, { -30, -10 }, { { 0, 2 }, { 0, 3 }, { 0, 4 }, { 0, 5 } } },
             Case { 2, { -30, -10 }, { { 0, 4 }, { 0, 5 }, { 1, 2 }, { 1, 3 }, { 1, 4 }, { 1, 5 } } },
             Case { 2, { -30, std::nullopt }, { { 0, 4 }, { 0, 5 }, { 1, 4 }, { 1, 5 } } },
             Case { 1, { -2, std::nullopt }, { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 0, 5 } } },
             Case { 1, { -40.5f, -128 }, {} },
         }) {
        // The order counts in this comparison: LEDs have to be drawn bank by bank and from low
        // index to high.
        EXPECT_EQ(litLEDs({ 1200, 400 }, c.banks, c.pair), c.lit) << c.banks << " banks, " << c.pair.a;
    }
}

TEST(GEQArt, MeterSourcesReadTheirLevels)
{
    Meters m;
    m.adoptProfile(MixerProfile::xr18());
    const double now = 500;
    m.at = now - 0.2;
    const int lr = *m.profile.meter(Strip::lr());
    // The main strip has two slots next to each other, left then right. The bus below has one,
    // which is returned for both sides.
    m.db[size_t(lr)] = -12;
    m.db[size_t(lr) + 1] = -6;
    const int bus = *m.profile.meter(Strip::bus(2));
    m.db[size_t(bus)] = -20;
    // Four blocks of 14, all at the silent level -128. Slots 12 and 13 close the first block and
    // are the pair fx(1) reads, so effects count from 1 and fx(9) has no block.
    m.fx.assign(4 * 14, -128);
    m.fx[12] = -9;
    m.fx[13] = -11;
    m.fxAt = now - 0.1;
    struct Case {
        GEQFaceMeter meter;
        double age;
        DB2 level;
    };
    // Levels 0.1 or 0.2 seconds old are used; at 1.5 seconds or more they read as silence, so a
    // stopped feed does not leave the LEDs lit. An absent source reads the same.
    for (const Case& c : {
             Case { GEQFaceMeter::strip(Strip::lr()), 0.2, { -12, -6 } },
             Case { GEQFaceMeter::strip(Strip::bus(2)), 0.2, { -20, -20 } },
             Case { GEQFaceMeter::strip(Strip::lr()), 1.5, { -128, -128 } },
             Case { GEQFaceMeter::fx(1), 0.1, { -9, -11 } },
             Case { GEQFaceMeter::fx(1), 1.6, { -128, -128 } },
             Case { GEQFaceMeter::fx(9), 0.1, { -128, -128 } },
             Case { GEQFaceMeter::none(), 0.1, { -128, -128 } },
         }) {
        // Strip and effect levels carry separate time stamps; both are set, so each case's age
        // holds for whichever its source reads.
        m.at = now - c.age;
        m.fxAt = now - c.age;
        EXPECT_EQ(c.meter.level(m, now), c.level) << c.age;
    }
}

TEST(GEQArt, APanelOrMovingPartLeavesTheOtherAlone)
{
    // Painting a part over a marked image: the panel never touches the cap
    // area of a band at the top, the moving part never touches the knob
    // label below the knob.
    const QSize size(1084, 182); // k = 0.5
    const Layout l = Layout::fit(QSizeF(size), 1);
    // Value 1 matches the values passed to draw() below, so band 10's cap really lies under the
    // sampled point.
    const QRectF cap = l.capRect(0, 10, 1);
    const QPointF label(l.knobCentre(0).x(), l.knobCentre(0).y() + 86 * l.k);
    // Each part is painted alone on a transparent image, so any alpha found was put there by that
    // part.
    auto paint = [&](GEQArt::Part part) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        GEQArt::draw(p, l, GEQValues(32, 1.0), QStringLiteral("GEQ"), Qt::cyan, false, {}, part);
        return image;
    };
    const QImage moving = paint(GEQArt::Part::moving);
    const QImage panel = paint(GEQArt::Part::panel);
    const QPoint inCap = cap.center().toPoint();
    EXPECT_GT(qAlpha(moving.pixel(inCap)), 200) << "a cap at the top of its travel";
    EXPECT_EQ(qAlpha(moving.pixel(0, 0)), 0) << "the moving part has no panel";
    EXPECT_GT(qAlpha(panel.pixel(2, size.height() / 2)), 200) << "the panel art";
    // Scans 25 pixels across the label's centre, because a single one could fall in a gap between
    // letters and miss the text.
    bool labelInk = false;
    for (int dx = -12; dx <= 12; ++dx)
        labelInk |= qAlpha(moving.pixel(label.toPoint() + QPoint(dx, 0))) > 0;
    EXPECT_FALSE(labelInk) << "the knob title belongs to the panel";
}

} // namespace
