// The sprite cache: a copy equals a direct fill, inputs that differ get
// pictures of their own, and repeats are served from the cache (also after
// its table grew past its first size).
#include "controls/canvas/SpriteCache.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

QImage filled(const QColor& colour, double height, double phase, bool cached, SpriteCache& cache)
{
    QImage out(40, 120, QImage::Format_ARGB32_Premultiplied);
    out.fill(0);
    QPainter p(&out);
    p.translate(3 + phase, 120 - height);
    const QSizeF size(8.5, height);
    QPainterPath box;
    box.addRoundedRect(QRectF(QPointF(0, 0), size), 1, 1);
    const auto render = [&](QPainter& sp) { sp.fillPath(box, colour); };
    if (!cached || !cache.paint(
            p, size,
            [&](const auto& add) {
                add(7);
                SpriteCache::addColour(add, colour);
            },
            render)) {
        p.setRenderHint(QPainter::Antialiasing);
        render(p);
    }
    return out;
}

TEST(SpriteCache, CopiesMatchDirectFillsForEveryInputAndRepeatsHit)
{
    SpriteCache cache;
    const QColor colours[] = { QColor(40, 160, 255, 60), QColor(40, 160, 255, 61), QColor(255, 80, 0, 200) };
    // Heights in steps and quarter-pixel phases, as RTA bars take them:
    // enough sprites to grow the table several times.
    int made = 0;
    for (int round = 0; round < 2; ++round) {
        for (const QColor& c : colours) {
            for (int step = 0; step < 90; ++step) {
                for (double phase : { 0.0, 0.25, 0.5, 0.75 }) {
                    const double height = 10 + step;
                    const QImage copy = filled(c, height, phase, true, cache);
                    ASSERT_EQ(copy, filled(c, height, phase, false, cache))
                        << c.name(QColor::HexArgb).toStdString() << " height " << height << " phase " << phase;
                    if (round == 0)
                        ++made;
                }
            }
        }
        EXPECT_EQ(cache.size(), made) << "round " << round << ": every distinct input once, repeats reused";
    }
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(filled(colours[0], 30, 0.5, true, cache), filled(colours[0], 30, 0.5, false, cache));
    EXPECT_EQ(cache.size(), 1);
}

} // namespace
