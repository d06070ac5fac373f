// The card container: a margin of 0 hugs the content and still shows its
// border over it, the border stays inside the card so flush cards show two
// lines, and plate and border follow content that changes size.
#include "ControlsSupport.h"

#include "controls/Card.h"
#include "look/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks Card by its pixels and its geometry. Blocks of a known colour and fixed size go into a
// card on a black window; once the layout has settled the window or card is grabbed, and single
// pixels tell border, plate, content and background apart. Two further tests look at the plate's
// outline itself and compare a card with a reference widget that paints the same plate and border
// in one go.
QWidget* cardBlock(QColor colour, QSize size)
{
    auto* block = new QWidget;
    block->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    block->setPalette(palette);
    block->setFixedSize(size);
    return block;
}

// A colour lighter than the fill around it: the border's white at 10 %.
bool lighterThan(QColor pixel, QColor fill)
{
    // Compares the sums of the three channels. Over a fill of (0, 0, 200), white at 10 % adds
    // about 56 to the sum of 200, far beyond the slack of 6 that keeps rounding from counting as a
    // border.
    return pixel.red() + pixel.green() + pixel.blue() > fill.red() + fill.green() + fill.blue() + 6;
}

// Black lies behind the cards, so a pixel outside them cannot be mistaken for plate or border. The
// caller owns the window.
QWidget* cardWindow()
{
    auto* window = new QWidget;
    window->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::black);
    window->setPalette(palette);
    return window;
}

} // namespace

TEST(Card, PaddingZeroHugsTheContentAndTheBorderLiesOverIt)
{
    for (int margin : { 0, 12 }) {
        SCOPED_TRACE(margin);
        std::unique_ptr<QWidget> window(cardWindow());
        auto* card = new Card(margin, window.get());
        const QColor content(0, 0, 200);
        card->column()->addWidget(cardBlock(content, QSize(80, 40)));
        window->resize(200, 100);
        window->show();
        // No layout holds this card, so it has to be told to take its own size.
        card->adjustSize();
        // A margin of 0 gives 80 x 40, a margin of 12 gives 104 x 64.
        EXPECT_EQ(card->size(), QSize(80 + 2 * margin, 40 + 2 * margin));
        controls_test::settle(5);
        const QImage shot = card->grab().toImage();
        // Half-way down the left edge, away from the rounded corners, where column 0 is border
        // alone.
        const QColor edgePixel = shot.pixelColor(0, shot.height() / 2);
        // With no margin the content reaches the edge, so the border has to lie over the blue
        // block; otherwise it lies over the plate.
        const QColor under = margin == 0 ? content : Theme::panel;
        EXPECT_TRUE(lighterThan(edgePixel, under)) << "the border is drawn in front of what is under it";
        const QColor inside = shot.pixelColor(2, shot.height() / 2);
        EXPECT_LE(std::abs(inside.red() - under.red()) + std::abs(inside.blue() - under.blue()), 3) << "one point wide";
    }
}

TEST(Card, FlushCardsShowBothBordersAndFollowTheirContent)
{
    std::unique_ptr<QWidget> window(cardWindow());
    auto* row = new QHBoxLayout(window.get());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Without the alignment the layout would stretch the cards over the window, and their sizes
    // would not follow the content.
    row->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* left = new Card(6);
    auto* right = new Card(6);
    QWidget* grows = cardBlock(Theme::panel, QSize(60, 30));
    left->column()->addWidget(grows);
    right->column()->addWidget(cardBlock(Theme::panel, QSize(60, 30)));
    row->addWidget(left, 0, Qt::AlignTop);
    row->addWidget(right, 0, Qt::AlignTop);
    window->resize(200, 160);
    window->show();
    controls_test::settle(5);
    // The cards touch without overlapping, so the two pixel columns sampled next are neighbours,
    // one in each card.
    ASSERT_EQ(right->x(), left->x() + left->width());
    QImage shot = window->grab().toImage();
    const int y = left->height() / 2;
    EXPECT_TRUE(lighterThan(shot.pixelColor(left->width() - 1, y), Theme::panel)) << "left card's right border";
    EXPECT_TRUE(lighterThan(shot.pixelColor(right->x(), y), Theme::panel)) << "right card's left border";

    // The block grows from 30 to 90 high. With 6 of padding above and below, the card must go from
    // 42 to 102.
    grows->setFixedSize(60, 90);
    controls_test::settle(5);
    EXPECT_EQ(left->height(), 90 + 12);
    shot = window->grab().toImage();
    EXPECT_TRUE(lighterThan(shot.pixelColor(left->width() / 2, left->height() - 1), Theme::panel))
        << "the bottom border moved down with the content";
    // Just below the card the window's black must show, so the plate has not run past its new
    // bottom.
    EXPECT_EQ(shot.pixelColor(left->width() / 2, left->height() + 1), QColor(Qt::black));
    controls_test::keepShot(window->grab(), QStringLiteral("cards-flush.png"));
}

TEST(Card, PlateKeepsItsRadiusWhateverThePadding)
{
    // The plate's corner is the same shape for every card: a point just off
    // the corner is outside it, the middle of each edge inside.
    for (QRectF r : { QRectF(0, 0, 200, 120), QRectF(10, 20, 60, 40) }) {
        const QPainterPath plate = Card::plate(r);
        EXPECT_EQ(plate.boundingRect(), r);
        // If the corner is a circular arc, this point outside and the next one inside put its
        // radius between about 5.1 and 27.
        EXPECT_FALSE(plate.contains(r.topLeft() + QPointF(1.5, 1.5)));
        EXPECT_TRUE(plate.contains(r.topLeft() + QPointF(8, 8)));
        EXPECT_TRUE(plate.contains(QPointF(r.center().x(), r.top() + 0.5)));
    }
    // A rectangle without width gives an empty path, not a degenerate outline.
    EXPECT_TRUE(Card::plate(QRectF(0, 0, 0, 10)).isEmpty());
}

TEST(Card, ATallCardPaintsItsStraightRowsPlainlyAndTheSamePixels)
{
    // A tall card paints the rows between its corners as rectangles; what
    // it shows is what its plate and border painted whole show.
    class WholeCard final : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(Card::plate(QRectF(rect())), Theme::panel);
            QPen pen(Theme::edge, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            p.setPen(pen);
            // A stroke 1 wide runs half to each side of its path. Insetting the path by 0.5 keeps
            // the line inside the widget, and taking 0.5 off the radius keeps its corners
            // concentric with the plate's.
            p.drawPath(Card::plate(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Card::radius - 0.5));
        }
    };
    // From a card far taller than its corners down to one only 30 high, where little or no
    // straight part is left between them.
    for (QSize size : { QSize(300, 420), QSize(90, 51), QSize(140, 120), QSize(60, 30) }) {
        SCOPED_TRACE(size.width());
        std::unique_ptr<QWidget> window(cardWindow());
        auto* card = new Card(0, window.get());
        auto* whole = new WholeCard;
        whole->setParent(window.get());
        card->setGeometry(QRect(QPoint(7, 5), size));
        // Same x and size, 3 below the card. The window's height of 2h + 13 is 5 above, the two
        // widgets, the gap of 3 and 5 below.
        whole->setGeometry(QRect(QPoint(7, 5 + size.height() + 3), size));
        window->resize(size.width() + 14, 2 * size.height() + 13);
        window->show();
        controls_test::settle(5);
        const QImage shot = window->grab().toImage();
        const QImage a = shot.copy(card->geometry());
        const QImage b = shot.copy(whole->geometry());
        int differ = 0;
        for (int y = 0; y < a.height(); ++y) {
            // Exact equality, with no tolerance: one differing pixel fails the size.
            for (int x = 0; x < a.width(); ++x)
                differ += a.pixel(x, y) != b.pixel(x, y);
        }
        EXPECT_EQ(differ, 0);
    }
}
