// The picture of a console icon number: nothing for "no icon", the question
// mark outside the table, the drawn drum scaled to its frame.
#include "controls/ChannelIconView.h"
#include "controls/DrumIconShape.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage drawn(const std::function<void(QPainter&)>& paint)
{
    QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paint(p);
    p.end();
    return img;
}

QImage icon(int id)
{
    return drawn([id](QPainter& p) { ChannelIconView::paint(p, QRectF(0, 0, 40, 40), id, Qt::white); });
}

int inkedPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    }
    return n;
}

TEST(ChannelIconView, NoIconUnknownIconsAndDrums)
{
    EXPECT_EQ(inkedPixels(icon(1)), 0);
    EXPECT_GT(inkedPixels(icon(0)), 0);
    EXPECT_EQ(icon(0), icon(75));
    EXPECT_GT(inkedPixels(icon(47)), 0);
    // Every drum entry is the drum outline stroked 1.5 wide with round caps
    // and joins, nothing else.
    const QImage drum = drawn([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(DrumIconShape::path(QRectF(0, 0, 40, 40)));
    });
    for (const int id : { 5, 6, 7, 11, 13, 14 })
        EXPECT_EQ(icon(id), drum) << id;
}

TEST(DrumIconShape, OutlineInATwentyPointFrame)
{
    // Only the frame's size counts, not where it lies.
    const QPainterPath path = DrumIconShape::path(QRectF(300, -50, 20, 20));
    const QList<QPolygonF> parts = path.toSubpathPolygons();
    ASSERT_EQ(parts.size(), 5);
    struct Part {
        const char* name;
        QRectF bounds;
        QPointF first;
        QPointF last;
    };
    // Head, shell (open at the top, its curve bottoming out near 0.87 h),
    // then the lugs at 0.26, 0.5 and 0.74 of the width, 8.6 to 15.6 down.
    const Part expected[] = {
        { "head", QRectF(2, 2.4, 16, 5.6), {}, {} },
        { "shell", QRectF(2, 5.2, 16, 17.4 - 5.2), QPointF(2, 5.2), QPointF(18, 5.2) },
        { "lug 1", QRectF(5.2, 8.6, 0, 7), QPointF(5.2, 8.6), QPointF(5.2, 15.6) },
        { "lug 2", QRectF(10, 8.6, 0, 7), QPointF(10, 8.6), QPointF(10, 15.6) },
        { "lug 3", QRectF(14.8, 8.6, 0, 7), QPointF(14.8, 8.6), QPointF(14.8, 15.6) },
    };
    for (int i = 0; i < 5; ++i) {
        const Part& e = expected[i];
        SCOPED_TRACE(e.name);
        const QRectF b = parts[i].boundingRect();
        EXPECT_NEAR(b.left(), e.bounds.left(), 1e-6);
        EXPECT_NEAR(b.top(), e.bounds.top(), 1e-6);
        EXPECT_NEAR(b.width(), e.bounds.width(), 1e-6);
        EXPECT_NEAR(b.height(), e.bounds.height(), 1e-6);
        if (i == 0)
            continue;
        EXPECT_NEAR(QLineF(parts[i].first(), e.first).length(), 0, 1e-6);
        EXPECT_NEAR(QLineF(parts[i].last(), e.last).length(), 0, 1e-6);
    }
    // The shell's sides run straight down to 0.72 h before the curve.
    EXPECT_NEAR(QLineF(parts[1][1], QPointF(2, 14.4)).length(), 0, 1e-6);

    // Twice the frame, twice the figure.
    EXPECT_EQ(DrumIconShape::path(QRectF(0, 0, 40, 40)).boundingRect(),
              QRectF(path.boundingRect().topLeft() * 2, path.boundingRect().size() * 2));
}

} // namespace
