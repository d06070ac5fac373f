// Shapes painted in bands of rows: the same pixels as painted whole, under
// the painter setups the pages use, and banded only where that is safe.
#include "../ControlsSupport.h"

#include "controls/canvas/RowBands.h"

#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The first point is read unchecked, so the list must hold at least one. The subpath stays open,
// which suits strokes; a caller that fills the area has to close it.
QPainterPath bandLine(const std::vector<QPointF>& points)
{
    QPainterPath path;
    path.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// A graph's curve: steep in the middle, nearly flat at the ends.
QPainterPath bandCurve()
{
    std::vector<QPointF> points;
    // The 120 points run from x = 2 to 299.5. Halfway, at x = 120, the exponent is 0 and y is 20 +
    // 75 + 1.2 = 96.2. The 0.01 * x term keeps the ends slightly sloped, so they are not quite
    // level rows.
    for (int i = 0; i < 120; ++i) {
        const double x = 2 + i * 2.5;
        points.emplace_back(x, 20 + 150 / (1 + std::exp(-(x - 120) / 15)) + 0.01 * x);
    }
    return bandLine(points);
}

// A line that crosses itself and turns back on its way.
QPainterPath bandLoop()
{
    std::vector<QPointF> points;
    // The two angles advance at different rates, 0.2 and 0.25 a step, so x and y turn back at
    // different points and the line crosses its earlier part. It stays within x 50 to 250 and y 20
    // to 160.
    for (int i = 0; i < 60; ++i)
        points.emplace_back(150 + 100 * std::cos(i * 0.2), 90 + 70 * std::sin(i * 0.25));
    return bandLine(points);
}

QPainterPath bandRounded(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// Drawing may leave its pen and brush on the painter, so a caller drawing several shapes with one
// painter has to save and restore around each.
struct BandShape {
    const char* name;
    // Draws once as the page would (whole), or through RowBands (banded).
    std::function<void(QPainter&, bool banded)> draw;
};

std::vector<BandShape> bandShapes()
{
    // The lambdas below capture these pens by value because they outlive this function inside the
    // returned vector.
    const QPen round(QColor(200, 100, 50), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen glow(QColor(200, 100, 50, 40), 6.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen edge(QColor(255, 255, 255, 31), 1);
    return {
        { "translucent well", [](QPainter& p, bool b) {
             // The colour is translucent and the edges lie between pixels, so a row painted twice,
             // or an edge covered differently in a band, would change the result.
             const QPainterPath well = bandRounded(QRectF(10.5, 7.3, 24, 160), 4);
             b ? RowBands::fillPath(p, well, QColor(20, 22, 26, 200)) : p.fillPath(well, QColor(20, 22, 26, 200));
         } },
        { "gradient fill", [](QPainter& p, bool b) {
             // The gradient is fixed in the painter's coordinates, from y = 40 to 170. A band has
             // to keep that span; one starting the gradient afresh at its own top would show other
             // colours.
             QLinearGradient g(QPointF(0, 40), QPointF(0, 170));
             g.setColorAt(0, QColor(200, 120, 40));
             g.setColorAt(1, QColor(90, 50, 20, 120));
             QPainterPath under = bandCurve();
             // The curve ends near y = 173, so these lines take it down to 180, back to the left
             // and up to its start, making an area to fill.
             under.lineTo(300, 180);
             under.lineTo(0, 180);
             under.closeSubpath();
             b ? RowBands::fillPath(p, under, g) : p.fillPath(under, g);
         } },
        { "outline", [edge](QPainter& p, bool b) {
             // Unlike the fill and stroke calls, drawPath takes its pen and brush from the
             // painter, so both are set before either way of drawing.
             p.setPen(edge);
             p.setBrush(Qt::NoBrush);
             const QPainterPath card = bandRounded(QRectF(50.5, 0.5, 200, 180), 8);
             b ? RowBands::drawPath(p, card) : p.drawPath(card);
         } },
        { "curve", [round](QPainter& p, bool b) {
             b ? RowBands::strokePath(p, bandCurve(), round) : p.strokePath(bandCurve(), round);
         } },
        { "glow", [glow](QPainter& p, bool b) {
             b ? RowBands::strokePath(p, bandCurve(), glow) : p.strokePath(bandCurve(), glow);
         } },
        { "loop", [round](QPainter& p, bool b) {
             b ? RowBands::strokePath(p, bandLoop(), round) : p.strokePath(bandLoop(), round);
         } },
        { "dashed falls back", [](QPainter& p, bool b) {
             // Dashes are measured along the path from its start, so a piece stroked on its own
             // would put them elsewhere.
             const QPen dashed(Qt::white, 1.5, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
             b ? RowBands::strokePath(p, bandLoop(), dashed) : p.strokePath(bandLoop(), dashed);
         } },
        { "dot", [](QPainter& p, bool b) {
             p.setPen(QPen(Qt::white, 1.4));
             p.setBrush(QColor(80, 160, 255, 40));
             const QRectF dot(100.2, 60.6, 16, 16);
             // The bounds are those of the ellipse, while the 1.4 wide pen reaches 0.7 beyond
             // them. The pixels match only if those outer rows are painted too. The last argument
             // asks for bands of 8 rows.
             b ? RowBands::paint(p, dot, [&] { p.drawEllipse(dot); }, 8) : p.drawEllipse(dot);
         } },
    };
}

// A null clip means that none is set on the painter. The clip is given in untransformed
// coordinates.
struct BandFrame {
    const char* name;
    QTransform transform;
    qreal dpr = 1;
    QRect clip;
};

QImage bandPainted(const BandFrame& s, const BandShape& shape, bool banded)
{
    // The image grows with the density, to 480 by 300 at 1.5, so the shapes keep their logical
    // coordinates and cover more device pixels.
    QImage image(QSize(320, 200) * s.dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(s.dpr);
    image.fill(QColor(40, 44, 50));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The clip goes on before the transform; set afterwards, it would be moved and scaled along
    // with the shape.
    if (!s.clip.isNull())
        p.setClipRect(s.clip);
    p.setTransform(s.transform);
    shape.draw(p, banded);
    return image;
}

TEST(RowBands, ShapesPaintTheSamePixelsAsWhole)
{
    const std::vector<BandFrame> setups = {
        { "plain", QTransform(), 1, {} },
        { "moved by whole rows", QTransform::fromTranslate(3, 17), 1, {} },
        { "moved by part of a row", QTransform::fromTranslate(0.3, 0.37), 1, {} },
        { "scaled", QTransform::fromScale(0.83, 0.83) * QTransform::fromTranslate(2.5, 1.25), 1, {} },
        { "twice as dense", QTransform(), 2, {} },
        { "one and a half as dense", QTransform(), 1.5, {} },
        { "clipped", QTransform(), 1, QRect(20, 30, 200, 150) },
    };
    for (const BandFrame& s : setups) {
        for (const BandShape& shape : bandShapes()) {
            const QImage whole = bandPainted(s, shape, false);
            const QImage banded = bandPainted(s, shape, true);
            // Differences are counted rather than the images compared, so a failure tells a stray
            // pixel from a wrong band.
            int differ = 0;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x)
                    differ += whole.pixel(x, y) != banded.pixel(x, y);
            }
            EXPECT_EQ(differ, 0) << shape.name << ", " << s.name;
        }
    }
}

// The callback draws nothing and just counts its calls, one for each band, or one in all when the
// shape is painted whole.
int bandPasses(QPainter& p, const QRectF& bounds, int rows = RowBands::rows)
{
    int n = 0;
    RowBands::paint(p, bounds, [&] { ++n; }, rows);
    return n;
}

TEST(RowBands, OnlyTallShapesUnderAMovedPainterOnTheGuiThreadAreBanded)
{
    QImage image(320, 400, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&image);
        // 320 rows in 20 passes means 16 rows to a band.
        EXPECT_EQ(bandPasses(p, QRectF(0, 0, 50, 320)), 20);
        EXPECT_EQ(bandPasses(p, QRectF(0, 0.5, 50, 15)), 1) << "short";
        EXPECT_EQ(bandPasses(p, QRectF(0, 0, 16, 16), 8), 2) << "a dot in small bands";
        p.translate(0, 7.5);
        // From 7.5 to 327.5 the shape touches 321 device rows, one more than 20 bands of 16 can
        // hold.
        EXPECT_EQ(bandPasses(p, QRectF(0, 0, 50, 320)), 21) << "the band edges stay on whole rows";
        p.resetTransform();
        p.setClipRect(QRect(0, 100, 320, 40));
        // 40 rows need two full bands and a part of a third. The transform was reset first, so the
        // clip is in device rows.
        EXPECT_EQ(bandPasses(p, QRectF(0, 0, 50, 320)), 3) << "only the rows of the clip";
        p.setClipRect(QRect(0, 360, 320, 40));
        // The clip starts below the shape's last row, yet the callback still runs once.
        EXPECT_EQ(bandPasses(p, QRectF(0, 0, 50, 320)), 1) << "nothing of it painted";
        p.setClipping(false);
        p.scale(0.5, 0.5);
        // At half size the shape covers 160 rows, which would make ten bands; a single pass shows
        // that scaling alone rules banding out.
        EXPECT_EQ(bandPasses(p, QRectF(0, 0, 50, 320)), 1) << "scaled";
    }
    // A worker's painting is never handed on, so it is drawn whole.
    int offThread = 0;
    // The first painter has ended with its block, as an image takes one painter at a time. Joining
    // at once makes the count ready to read.
    std::thread([&] {
        QPainter p(&image);
        offThread = bandPasses(p, QRectF(0, 0, 50, 320));
    }).join();
    EXPECT_EQ(offThread, 1);
}

// A widget that paints every shape, whole or banded, on a ground of its
// own colour, and counts the bands of a tall shape.
class BandWidget final : public QWidget {
public:
    BandWidget(bool banded, QWidget* parent) : QWidget(parent), banded_(banded) {}
    QColor ground { 40, 44, 50 };
    // Adds up over repaints, as does the tallest band below, so a caller measuring one repaint
    // resets both before it.
    int passes = 0;
    // The most rows of the repainted part one band of a tall shape held.
    int tallestBand = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(rect(), ground);
        p.setRenderHint(QPainter::Antialiasing);
        for (const BandShape& shape : bandShapes()) {
            // Some shapes change the pen and brush, which would otherwise carry over into the next
            // shape.
            p.save();
            shape.draw(p, banded_);
            p.restore();
        }
        RowBands::paint(p, QRectF(0, 0, 50, 200), [&] {
            ++passes;
            // The clip can reach beyond the repainted part, so it is cut down to the event's
            // rectangle before its rows are counted. With no clip on the painter the bounding
            // rectangle is empty and adds nothing to the maximum.
            const QRect held = p.clipBoundingRect().toAlignedRect() & event->rect();
            tallestBand = std::max(tallestBand, held.height());
        });
    }

private:
    bool banded_;
};

TEST(RowBands, APartOfAWidgetRepaintedIsBandedInItsOwnRowsAndPaintsTheSame)
{
    // A widget away from its window's corner, painted whole on one ground
    // and then in part on another: the bands are taken from the rows
    // repainted, found in the window's frame, and the window then shows
    // what it shows when the shapes are painted whole.
    const auto shown = [](bool banded, const QRect& part, int* passes, int* tallest) {
        QWidget window;
        window.resize(360, 260);
        // The window owns the widget and deletes it when the lambda returns.
        auto* shapes = new BandWidget(banded, &window);
        shapes->setGeometry(13, 29, 320, 200);
        window.show();
        // Nothing can be grabbed before the window is on screen. If that takes too long, the null
        // image makes the checks in the loop below fail.
        if (!controls_test::spinUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }))
            return QImage();
        shapes->repaint();
        // repaint() paints before it returns, so the first ground is already in place. Outside the
        // part it stays, which makes rows painted in the wrong place visible.
        shapes->ground = QColor(60, 30, 30);
        shapes->passes = 0;
        shapes->tallestBand = 0;
        shapes->repaint(part);
        *passes = shapes->passes;
        *tallest = shapes->tallestBand;
        // The picture is taken from the screen because grabbing the widget would paint it all
        // again and hide what the partial repaint left.
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (const QRect& part : { QRect(0, 0, 320, 200), QRect(0, 60, 320, 45), QRect(40, 120, 100, 70) }) {
        int passes = 0;
        int tallest = 0;
        const QImage whole = shown(false, part, &passes, &tallest);
        // This call overwrites the counts of the whole painting, so the checks below see the
        // banded run; the order of the two calls matters.
        const QImage banded = shown(true, part, &passes, &tallest);
        ASSERT_FALSE(whole.isNull());
        ASSERT_EQ(whole.size(), banded.size());
        int differ = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x)
                differ += whole.pixel(x, y) != banded.pixel(x, y);
        }
        EXPECT_EQ(differ, 0) << "rows " << part.top() << "-" << part.bottom();
        // The 2 leaves room for a partly filled band at either end: 45 rows allow 45 / 16 + 2 = 4
        // passes.
        EXPECT_LE(passes, part.height() / RowBands::rows + 2) << "bands only where it is repainted";
        EXPECT_LE(tallest, RowBands::rows) << "no band holds more of it than a band's rows";
    }
}

TEST(RowBands, OnlyRowsOnWholeDevicePixelsArePaintedAsRectangles)
{
    // Off whole pixels (a row of cards shrunk to fit, a move by part of a
    // pixel) a rectangle would not match the antialiased edge: the shape is
    // then painted whole.
    struct Case {
        const char* name;
        QTransform transform;
        int height;
        bool rectangles;
    };
    const Case cases[] = {
        { "tall", QTransform(), 300, true },
        { "moved by whole pixels", QTransform::fromTranslate(3, 9), 300, true },
        { "short", QTransform(), 40, false },
        { "moved by part of a pixel", QTransform::fromTranslate(0, 0.5), 300, false },
        { "scaled", QTransform::fromScale(0.83, 0.83), 300, false },
    };
    for (const Case& c : cases) {
        QImage image(200, 320, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        p.setTransform(c.transform);
        // Stays null unless the rectangle callback runs, which is how the test tells the two ways
        // of painting apart.
        QRect straight;
        int shapes = 0;
        RowBands::paintByRows(p, QRect(0, 0, 200, c.height), 12, [&](const QRect& r) { straight = r; }, [&] { ++shapes; });
        EXPECT_EQ(!straight.isNull(), c.rectangles) << c.name;
        // Painted by rows, the shape is drawn once for the top end and once for the bottom;
        // otherwise once for everything.
        EXPECT_EQ(shapes, c.rectangles ? 2 : 1) << c.name;
        if (c.rectangles) {
            // With ends of 12 rows, a height of 300 leaves 276 rows from row 12. The rectangle is
            // in the painter's own coordinates, so the move by 9 rows does not show in it.
            EXPECT_EQ(straight, QRect(0, 12, 200, c.height - 24)) << c.name;
        }
    }
}

TEST(RowBands, AGraphFramePaintedByRowsIsThePixelsOfOnePaintedWhole)
{
    // A graph's frame: a picture with its corners cleared round a radius and
    // a one-pixel border on top, the straight rows between the corners as
    // rectangles, its side columns in pieces. Tall and short, in place and
    // moved by whole rows.
    for (const QTransform& moved : { QTransform(), QTransform::fromTranslate(5, 11) }) {
        for (const QSize size : { QSize(300, 180), QSize(120, 40), QSize(64, 260) }) {
            for (const double radius : { 8.0, 10.0 }) {
                const auto framed = [&](bool byRows) {
                    QImage image(340, 300, QImage::Format_ARGB32_Premultiplied);
                    image.fill(QColor(30, 120, 200));
                    QPainter p(&image);
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setTransform(moved);
                    const QRect rect(QPoint(0, 0), size);
                    QPainterPath outside;
                    outside.addRect(rect);
                    QPainterPath inside;
                    inside.addRoundedRect(rect, radius, radius);
                    // The rectangle less its rounded form leaves just the four corner pieces.
                    const QPainterPath corners = outside.subtracted(inside);
                    // Half a pixel inwards, a one-pixel line covers whole columns and rows, so the
                    // straight sides can match plain rectangles.
                    const QRectF border = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
                    const QColor line(255, 255, 255, 31);
                    // One row more than the radius keeps the curve out of the straight part:
                    // radius 8 gives 9 rows. An end of 10000 is more than any height here, so the
                    // frame is painted whole.
                    const int ends = byRows ? int(std::ceil(radius)) + 1 : 10000;
                    p.save();
                    // Clear mode erases whatever the path covers, so the black below leaves no
                    // colour. The restore afterwards is needed, or the border would erase as well.
                    p.setCompositionMode(QPainter::CompositionMode_Clear);
                    // The middle callback is empty because nothing has to be cleared between the
                    // corners.
                    RowBands::paintByRows(p, rect, ends, [](const QRect&) {}, [&] { p.fillPath(corners, Qt::black); });
                    p.restore();
                    p.setPen(QPen(line, 1));
                    // The line is translucent, so a row drawn both as side columns and as part of
                    // an end would come out brighter and count as different.
                    RowBands::paintByRows(p, rect, ends, [&](const QRect& m) { RowBands::sideColumns(p, m, line); },
                                          [&] { p.drawRoundedRect(border, radius - 0.5, radius - 0.5); });
                    return image;
                };
                const QImage whole = framed(false);
                const QImage byRows = framed(true);
                int differ = 0;
                for (int y = 0; y < whole.height(); ++y) {
                    for (int x = 0; x < whole.width(); ++x)
                        differ += whole.pixel(x, y) != byRows.pixel(x, y);
                }
                EXPECT_EQ(differ, 0) << size.width() << "x" << size.height() << ", radius " << radius << ", moved " << moved.dx();
            }
        }
    }
}


} // namespace
