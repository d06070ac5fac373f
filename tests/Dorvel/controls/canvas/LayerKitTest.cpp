// The layer kit: slot reuse and replacement, hiding, clip nesting, the
// operations' geometry, the changed region and the painted picture.
#include "controls/canvas/LayerKit.h"
#include "controls/canvas/SpriteCache.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Kind = LayerKit::Kind;

// All pictures and regions below are in the coordinates of this canvas.
const QSizeF canvas(200, 100);

// Draws one whole frame and returns the region that has to be repainted. The operations must come
// between begin and end, and calling this again on the same kit is what lets slots be reused.
QRegion frame(LayerKit& kit, const std::function<void()>& draw)
{
    kit.begin(canvas);
    draw();
    return kit.end();
}

QImage picture(const LayerKit& kit)
{
    QImage image(canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    // The ground is black, so a black pixel in the checks means that nothing was painted there.
    image.fill(Qt::black);
    QPainter p(&image);
    kit.paint(p, image.rect());
    p.end();
    return image;
}

// The place among the parent's direct sublayers, or -1 when the layer is not one of them; deeper
// levels are not searched.
int positionIn(const LayerKit::Layer& parent, const LayerKit::Layer* layer)
{
    for (size_t k = 0; k < parent.sublayers.size(); ++k) {
        if (parent.sublayers[k].get() == layer)
            return int(k);
    }
    return -1;
}

} // namespace

TEST(LayerKit, TheSameOperationsReuseTheirLayersAndChangeNothing)
{
    LayerKit kit;
    auto draw = [&] {
        kit.fillRounded({ 10, 10, 50, 20 }, 4, Qt::red);
        kit.text(QStringLiteral("-12.0"), { 100, 50 }, QFont(), Qt::white, 0.5);
        kit.line({ 0, 0 }, { 50, 60 }, Qt::green, 2);
    };
    const QRegion first = frame(kit, draw);
    EXPECT_FALSE(first.isEmpty());
    ASSERT_EQ(kit.slotCount(), 3);
    // The address is kept to prove, after the second frame, that the very same layer is still in
    // the slot and not an equal new one.
    const LayerKit::Layer* fill = &kit.slot(0);
    EXPECT_TRUE(frame(kit, draw).isEmpty()) << "an unchanged frame repaints nothing";
    EXPECT_EQ(kit.slotCount(), 3);
    EXPECT_EQ(&kit.slot(0), fill);
}

TEST(LayerKit, ALayerThatMovesRepaintsItsOldAndNewPlaceOnly)
{
    LayerKit kit;
    // The drawing reads x by reference, so changing it between two frames moves the red box and
    // nothing else.
    qreal x = 10;
    auto draw = [&] {
        kit.fillRounded({ 150, 10, 20, 20 }, 0, Qt::blue);
        kit.fillRounded({ x, 60, 10, 10 }, 0, Qt::red);
    };
    frame(kit, draw);
    x = 40;
    const QRegion dirty = frame(kit, draw);
    EXPECT_TRUE(dirty.contains(QRect(10, 60, 10, 10)));
    EXPECT_TRUE(dirty.contains(QRect(40, 60, 10, 10)));
    EXPECT_FALSE(dirty.intersects(QRect(150, 10, 20, 20)));
    // The rectangles of a QRegion do not overlap, so their areas can simply be added up.
    qint64 area = 0;
    for (const QRect& r : dirty)
        area += qint64(r.width()) * r.height();
    // Each 10 by 10 place may grow by one pixel on every side, to 144, making 288 for both. One
    // rectangle around both places would cover at least 400 and fail.
    EXPECT_LE(area, 2 * 12 * 12) << "the two places with a pixel of slack";
}

TEST(LayerKit, SurplusSlotsHideAndComeBackWhenReachedAgain)
{
    LayerKit kit;
    int count = 3;
    auto draw = [&] {
        for (int k = 0; k < count; ++k)
            kit.fillRounded({ 10.0 + 30 * k, 10, 20, 20 }, 0, Qt::red);
    };
    frame(kit, draw);
    // The third box starts at 10 + 2 * 30 = 70; the checks at x 70 and 75 below look at it.
    const LayerKit::Layer* third = &kit.slot(2);
    count = 1;
    const QRegion dirty = frame(kit, draw);
    // Slots that a shorter frame does not reach are hidden but kept, so the count stays at 3
    // although one box is drawn.
    EXPECT_EQ(kit.slotCount(), 3);
    EXPECT_TRUE(kit.slot(1).hidden);
    EXPECT_TRUE(kit.slot(2).hidden);
    EXPECT_TRUE(dirty.contains(QRect(70, 10, 20, 20)));
    EXPECT_EQ(picture(kit).pixelColor(75, 15), QColor(Qt::black));

    count = 3;
    frame(kit, draw);
    EXPECT_FALSE(kit.slot(2).hidden);
    // The hidden layer itself comes back, with no new one made for it.
    EXPECT_EQ(&kit.slot(2), third);
    EXPECT_EQ(picture(kit).pixelColor(75, 15), QColor(Qt::red));
}

TEST(LayerKit, AnOperationOfAnotherKindReplacesTheSlotInPlace)
{
    LayerKit kit;
    bool asText = false;
    auto draw = [&] {
        kit.fillRounded({ 0, 0, 10, 10 }, 0, Qt::red);
        if (asText)
            kit.text(QStringLiteral("A"), { 50, 50 }, QFont(), Qt::white, 0);
        else
            kit.fillRounded({ 40, 40, 20, 20 }, 0, Qt::blue);
        kit.fillRounded({ 80, 0, 10, 10 }, 0, Qt::green);
    };
    frame(kit, draw);
    // Kept for comparing addresses only; do not read through it after the next frame, when the
    // layer has been replaced.
    const LayerKit::Layer* old = &kit.slot(1);
    asText = true;
    const QRegion dirty = frame(kit, draw);
    EXPECT_NE(&kit.slot(1), old);
    EXPECT_EQ(kit.slot(1).kind, Kind::text);
    // The order of the sublayers is the order of painting, so a replacement put at the end would
    // cover the green box that is drawn later.
    EXPECT_EQ(positionIn(kit.root(), &kit.slot(1)), 1) << "directly above the layer it replaced";
    EXPECT_EQ(kit.root().sublayers.size(), 3u);
    EXPECT_TRUE(dirty.contains(QRect(40, 40, 20, 20))) << "the old picture is cleared";
}

TEST(LayerKit, ClipBodiesNestAndAreCutToTheClip)
{
    LayerKit kit;
    frame(kit, [&] {
        // The body draws in canvas coordinates and covers the whole canvas, so whatever stays
        // black around it was cut by the clip.
        kit.clip({ 20, 20, 40, 40 }, 0, [&] { kit.fillRounded({ 0, 0, 200, 100 }, 0, Qt::red); });
        kit.fillRounded({ 100, 20, 10, 10 }, 0, Qt::green);
    });
    ASSERT_EQ(kit.slotCount(), 3);
    // Slots are numbered in the order of the calls: 0 is the clip, 1 the fill in its body, 2 the
    // green box. The box must land on the root again, because the clip's body has ended.
    EXPECT_EQ(kit.slot(1).super, &kit.slot(0));
    EXPECT_EQ(kit.slot(2).super, &kit.root());
    EXPECT_EQ(kit.canvasRect(1), QRectF(20, 20, 40, 40)) << "canvas coordinates inside the clip, cut to it";
    const QImage image = picture(kit);
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black));
    // This point lies inside the red fill but past the clip, which ends at 60 both ways.
    EXPECT_EQ(image.pixelColor(70, 70), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(105, 25), QColor(Qt::green));
}

TEST(LayerKit, GeometryOfTheOperations)
{
    LayerKit kit;
    LiveGradient ramp { { Qt::green, 0.0 }, { Qt::red, 1.0 } };
    frame(kit, [&] {
        kit.fillRounded({ 0, 0, 20, 10 }, 30, Qt::red);            // 0: radius cut to half the short side
        kit.strokeRounded({ 30, 10, 20, 20 }, 4, Qt::white, 2);     // 1: stroke centred on the edge
        kit.strokeEllipse({ 60, 10, 20, 20 }, Qt::white, 2);        // 2: a circle
        kit.line({ 5, 50 }, { 5, 50 }, Qt::white, 2);               // 3: a zero-length bar
        kit.fillGradient(QPainterPath(), ramp, 0, 100);             //    empty: no slot
        kit.fillGradientRect({ 100, 50, 30, 0 }, 0, ramp, 50, 60);  // 4: zero height
        kit.text(QStringLiteral("level"), { 100, 20 }, QFont(), Qt::white, 1); // 5
    });
    // Seven operations but six slots, because the empty path takes none; the zero-height box after
    // it is therefore slot 4.
    ASSERT_EQ(kit.slotCount(), 6);
    // The radius of 30 is limited by the short side of 10, leaving 5.
    EXPECT_EQ(kit.slot(0).cornerRadius, 5);
    // Half of the 2 wide stroke lies outside the edge, so the frame grows by 1 on each side, from
    // (30, 10) and 20 wide to (29, 9) and 22 wide. The corner radius grows with it, from 4 to 5.
    EXPECT_EQ(kit.slot(1).frame, QRectF(29, 9, 22, 22));
    EXPECT_EQ(kit.slot(1).cornerRadius, 5);
    EXPECT_EQ(kit.slot(1).borderWidth, 2);
    // No valid background means that the inside of a stroked box stays unfilled.
    EXPECT_FALSE(kit.slot(1).background.isValid());
    // The circle's frame is 22 wide after the same growth, and half of that is its radius.
    EXPECT_EQ(kit.slot(2).cornerRadius, 11);
    EXPECT_EQ(kit.slot(3).kind, Kind::plain);
    // A line is a plain bar as long as the line and as high as its width, centred on it: length 0
    // at (5, 50) with width 2 gives a top of 49.
    EXPECT_EQ(kit.slot(3).frame, QRectF(5, 49, 0, 2));
    // Placing the gradient's ends relative to a height of 0 must not divide by it; infinite or
    // undefined points would reach the painter.
    EXPECT_TRUE(std::isfinite(kit.slot(4).start.y()));
    EXPECT_TRUE(std::isfinite(kit.slot(4).end.y()));
    EXPECT_NEAR(kit.slot(5).frame.right(), 101, 1.0) << "anchor 1 ends the text at the point";
    // The height is rounded up to whole pixels, so the frame never cuts the font's last fraction.
    EXPECT_EQ(kit.slot(5).frame.height(), std::ceil(QFontMetricsF(QFont()).height()));
}

TEST(LayerKit, ManyMovingPiecesDirtyTheirBoundsWhenDenseAndThemselvesWhenSparse)
{
    // Forty bars side by side all change height: one rectangle. Five small
    // boxes in each of two far corners: those places, not the canvas between.
    LayerKit kit(canvas);
    // The bars stand on the bottom of the canvas and keep their columns, so a new height changes
    // only where they end at the top.
    const auto bars = [&](double h, const std::vector<int>& columns) {
        return frame(kit, [&] {
            for (int x : columns)
                kit.fillRounded({ double(x), 100 - h, 4, h }, 0, Qt::red);
        });
    };
    std::vector<int> row;
    // Bars 4 wide at every fifth pixel give the forty columns and a gap of one pixel between
    // neighbours.
    for (int x = 0; x < 200; x += 5)
        row.push_back(x);
    bars(20, row);
    const QRegion dense = bars(30, row);
    // Forty separate changes have to come back as one rectangle, which saves the painter from
    // clipping to many slivers.
    EXPECT_EQ(dense.rectCount(), 1);
    EXPECT_TRUE(dense.contains(QPoint(103, 75))) << "the gaps between the bars too";

    LayerKit sparse(canvas);
    const auto two = [&](double h) {
        return frame(sparse, [&] {
            // The first five boxes stand at x 0 to 8 along the top edge, the other five at x 190
            // to 198 with their feet at y 95. Growing from 2 to 3 high changes y 0 to 3 in one
            // corner and 92 to 95 in the other.
            for (int k = 0; k < 10; ++k)
                sparse.fillRounded({ k < 5 ? 2.0 * k : 180.0 + 2 * k, k < 5 ? 0 : 95 - h, 1, h }, 0, Qt::red);
        });
    };
    two(2);
    const QRegion apart = two(3);
    // The middle of the canvas lies inside the bounds of all ten boxes, so a single rectangle
    // around them would contain it.
    EXPECT_FALSE(apart.contains(QPoint(100, 50)));
    EXPECT_TRUE(apart.contains(QPoint(2, 1)));
    EXPECT_TRUE(apart.contains(QPoint(192, 93)));
}

TEST(LayerKit, AGradientWithNewPositionsDrawsThem)
{
    LayerKit kit;
    LiveGradient g { { Qt::green, 0.0 }, { Qt::red, 1.0 } };
    frame(kit, [&] { kit.fillGradientRect({ 0, 0, 10, 100 }, 0, g, 0, 100); });
    // Under the first gradient, y 30 of 100 is still a mix of green and red.
    const QColor before = picture(kit).pixelColor(5, 30);
    // The box and the colours stay the same and only the positions change, so the kit has to
    // compare these too. Red is now reached at y 20, which makes y 30 pure red.
    g.locations = { 0.0, 0.2 };
    const QRegion dirty = frame(kit, [&] { kit.fillGradientRect({ 0, 0, 10, 100 }, 0, g, 0, 100); });
    EXPECT_FALSE(dirty.isEmpty());
    EXPECT_EQ(kit.slot(0).gradient.locations, g.locations);
    EXPECT_NE(picture(kit).pixelColor(5, 30), before);
    EXPECT_EQ(picture(kit).pixelColor(5, 30), QColor(Qt::red));
}

TEST(LayerKit, PaintsFillsStrokesAndPathGradients)
{
    LayerKit kit;
    QPainterPath triangle;
    triangle.moveTo(100, 90);
    triangle.lineTo(140, 10);
    triangle.lineTo(180, 90);
    triangle.closeSubpath();
    frame(kit, [&] {
        kit.fillRounded({ 10, 10, 30, 30 }, 0, Qt::red);
        kit.strokeRounded({ 50, 10, 30, 30 }, 0, Qt::white, 2);
        // Both stops are the same blue, so a point inside the triangle can be compared exactly,
        // wherever it lies along the gradient.
        kit.fillGradient(triangle, LiveGradient { { Qt::blue, 0 }, { Qt::blue, 1 } }, 10, 90);
        kit.line({ 10, 90 }, { 40, 60 }, Qt::green, 3);
    });
    const QImage image = picture(kit);
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::red));
    // The stroke is 2 wide and centred on x 50, so it covers x 49 to 51 and this pixel fully.
    EXPECT_EQ(image.pixelColor(50, 25), QColor(Qt::white)) << "on the stroked edge";
    EXPECT_EQ(image.pixelColor(65, 25), QColor(Qt::black)) << "inside the stroke";
    EXPECT_EQ(image.pixelColor(140, 70), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(105, 15), QColor(Qt::black)) << "outside the path, inside its box";
    // The middle of the slanted line from (10, 90) to (40, 60), which is 3 wide and so covers the
    // pixel.
    EXPECT_EQ(image.pixelColor(25, 75), QColor(Qt::green));
}

// Rounded and gradient boxes, and gradient bars with cut corners, are kept as
// small pictures and copied on later frames. A copy must look like a fresh
// fill: at fractional positions, at a pixel ratio of 2 and after the box moved
// to a new fraction.
TEST(LayerKit, CopiedBoxesLookLikeFreshFills)
{
    // A bar 3 wide, from 3 to 50 below the given point, with 0.4 cut off each corner. Being a path
    // rather than a rectangle, it goes through fillGradient.
    const auto cutBar = [](QPointF at) {
        QPainterPath bar(at + QPointF(0.4, 3));
        for (const QPointF& p : { QPointF(2.6, 3), QPointF(3, 3.4), QPointF(3, 49.6), QPointF(2.6, 50), QPointF(0.4, 50),
                                  QPointF(0, 49.6), QPointF(0, 3.4) })
            bar.lineTo(at + p);
        bar.closeSubpath();
        return bar;
    };
    // Both ends are translucent, so a copy blended twice or with the wrong alpha shows against the
    // black ground.
    const LiveGradient gradient { { QColor(40, 160, 255, 90), 0.0 }, { QColor(40, 160, 255, 10), 1.0 } };
    struct Case {
        QPointF at;
        double ratio;
    };
    // The cases differ in the fraction of a pixel at which the boxes start, and the last repeats
    // the first position at twice the density.
    for (const Case& c : { Case { { 10.25, 7.5 }, 1.0 }, Case { { 31.75, 12.125 }, 1.0 }, Case { { 10.25, 7.5 }, 2.0 } }) {
        // The reference: the same three shapes with the same colours, filled directly by a
        // QPainter without the kit.
        const auto fresh = [&] {
            QImage image((canvas * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::black);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath box;
            box.addRoundedRect(QRectF(c.at, QSizeF(40.5, 30)), 3, 3);
            p.fillPath(box, QColor(255, 80, 0, 200));
            QPainterPath bar;
            bar.addRoundedRect(QRectF(c.at + QPointF(60, 0), QSizeF(8.5, 50)), 1, 1);
            // The gradient starts 10 below the top of the shapes, so above that point the first
            // colour simply continues, which the kit must match.
            QLinearGradient g(c.at + QPointF(0, 10), c.at + QPointF(0, 50));
            g.setStops(gradient.stops());
            p.fillPath(bar, g);
            p.fillPath(cutBar(c.at + QPointF(90, 0)), g);
            return image;
        }();
        LayerKit kit;
        frame(kit, [&] {
            kit.fillRounded(QRectF(c.at, QSizeF(40.5, 30)), 3, QColor(255, 80, 0, 200));
            kit.fillGradientRect(QRectF(c.at + QPointF(60, 0), QSizeF(8.5, 50)), 1, gradient, c.at.y() + 10, c.at.y() + 50);
            kit.fillGradient(cutBar(c.at + QPointF(90, 0)), gradient, c.at.y() + 10, c.at.y() + 50);
        });
        for (int pass = 0; pass < 2; ++pass) { // the first paint draws the copies, the second uses them
            QImage image((canvas * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::black);
            QPainter p(&image);
            // The area is given in canvas coordinates and not as the image's rectangle, which at a
            // ratio of 2 is twice as large.
            kit.paint(p, QRect(QPoint(0, 0), canvas.toSize()));
            p.end();
            int worst = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb a = image.pixel(x, y), b = fresh.pixel(x, y);
                    // Keeps the largest difference in a single colour channel over the whole
                    // image, so one bad pixel is enough to fail and cannot be averaged away.
                    worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b)) });
                }
            }
            // A copy goes through one more 8-bit premultiplied step at the edges.
            EXPECT_LE(worst, 4) << "at " << c.at.x() << "," << c.at.y() << " ratio " << c.ratio << " pass " << pass;
        }
    }
}


// A meter bar's lit part under the gradient of its whole track: its top
// follows the level to any fraction. Every level must look like a fresh fill
// (top row shaded by the share it covers), and the levels of a long show must
// not each leave a picture behind in the sprite cache.
TEST(LayerKit, ALevelBarLooksFreshAtEveryLevelAndKeepsNoPicturePerLevel)
{
    const LiveGradient gradient { { QColor(230, 40, 30), 0.0 },
                                  { QColor(240, 200, 40), 0.1 },
                                  { QColor(60, 200, 80), 0.3 },
                                  { QColor(60, 200, 80, 204), 1.0 } };
    struct Case {
        QPointF at; // track's top left
        double ratio;
    };
    // The cache is shared by the whole program and may already hold pictures of other tests, so
    // only its growth is checked, not its size as such.
    const SpriteCache& cache = SpriteCache::shared();
    for (const Case& c : { Case { { 10, 2 }, 1.0 }, Case { { 31.25, 7.375 }, 1.0 }, Case { { 10.5, 2.25 }, 2.0 } }) {
        const QRectF track(c.at, QSizeF(8, 90));
        // One kit serves all levels of a case, as it would for a running meter.
        LayerKit kit;
        int pictures = -1;
        for (int step = 0; step <= 200; ++step) {
            // Levels to odd fractions of a pixel, down to an empty bar's sliver.
            const double lit = step == 200 ? 0.3 : track.height() * (1 - step / 200.0) * 0.9973;
            // The bar grows up from the bottom of the track. With the track from y 2 to 92, step
            // 100 lights 45 * 0.9973 = 44.8785, so the top lies at about 47.12, inside a pixel
            // row.
            const QRectF bar(track.left(), track.bottom() - lit, track.width(), lit);
            QImage fresh((canvas * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            fresh.setDevicePixelRatio(c.ratio);
            fresh.fill(Qt::black);
            {
                QPainter p(&fresh);
                p.setRenderHint(QPainter::Antialiasing);
                // The gradient spans the track and not the lit part, so a given height keeps its
                // colour at every level.
                QLinearGradient g(track.topLeft(), track.bottomLeft());
                g.setStops(gradient.stops());
                QPainterPath box;
                box.addRect(bar);
                p.fillPath(box, g);
            }
            frame(kit, [&] { kit.fillGradientRect(bar, 0, gradient, track.top(), track.bottom()); });
            QImage image((canvas * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::black);
            {
                // The inner block ends the painter before the pixels are read.
                QPainter p(&image);
                kit.paint(p, QRect(QPoint(0, 0), canvas.toSize()));
            }
            int worst = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb a = image.pixel(x, y), b = fresh.pixel(x, y);
                    worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b)) });
                }
            }
            // An ASSERT here, so that the first bad level ends the test instead of up to two
            // hundred more reporting the same thing.
            ASSERT_LE(worst, 4) << "at " << c.at.x() << "," << c.at.y() << " ratio " << c.ratio << " lit " << lit;
            // The size is taken after the first level has been painted, when the picture for this
            // track may already be in the cache.
            if (step == 0)
                pictures = cache.size();
        }
        // Two hundred more levels may add at most one picture; one per level would pass this limit
        // at once.
        EXPECT_LE(cache.size(), pictures + 1) << "at " << c.at.x() << "," << c.at.y() << " ratio " << c.ratio
                                              << ": the levels reused the track's picture";
    }
}
