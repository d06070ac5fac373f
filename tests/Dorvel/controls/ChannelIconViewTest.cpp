// The picture of a console icon number: nothing for "no icon", the question
// mark outside the table, the drawn drum scaled to its frame.
#include "controls/ChannelIconView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

int inkedPixels(int id)
{
    QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    ChannelIconView::paint(p, QRectF(0, 0, 40, 40), id, Qt::white);
    p.end();
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    }
    return n;
}

TEST(ChannelIconView, NoIconUnknownIconsAndDrums)
{
    EXPECT_EQ(inkedPixels(1), 0);
    EXPECT_GT(inkedPixels(0), 0);
    EXPECT_GT(inkedPixels(75), 0);
    EXPECT_EQ(inkedPixels(0), inkedPixels(75));
    // Every drum entry draws the same outline.
    for (const int drum : { 6, 7, 11, 13, 14 })
        EXPECT_EQ(inkedPixels(drum), inkedPixels(5)) << drum;
    EXPECT_GT(inkedPixels(47), 0);
}

TEST(ChannelIconView, DrumOutlineScalesWithItsFrame)
{
    const QPainterPath path = ChannelIconView::drumPath(QSizeF(20, 20));
    // The last three sub-paths are the lugs, each a vertical line.
    const int n = path.elementCount();
    ASSERT_GE(n, 6);
    const double xs[] = { 5.2, 10, 14.8 };
    for (int lug = 0; lug < 3; ++lug) {
        const QPainterPath::Element top = path.elementAt(n - 6 + 2 * lug);
        const QPainterPath::Element bottom = path.elementAt(n - 5 + 2 * lug);
        EXPECT_TRUE(top.isMoveTo());
        EXPECT_NEAR(top.x, xs[lug], 1e-9);
        EXPECT_NEAR(top.y, 8.6, 1e-9);
        EXPECT_NEAR(bottom.x, xs[lug], 1e-9);
        EXPECT_NEAR(bottom.y, 15.6, 1e-9);
    }
    // The shell's curve bottoms out near 0.87 of the height.
    EXPECT_NEAR(path.boundingRect().bottom(), 17.4, 1e-6);
    EXPECT_NEAR(ChannelIconView::drumPath(QSizeF(40, 40)).boundingRect().width(),
                2 * path.boundingRect().width(), 1e-9);
}

} // namespace
