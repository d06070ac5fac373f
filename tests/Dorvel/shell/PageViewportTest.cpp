#include "Patience.h"

#include "shell/PageViewport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <QTest>

#include <gtest/gtest.h>

namespace {

using Fit = PageViewport::Fit;

TEST(PageViewportFit, ScalesDownToTheFloorThenScrolls)
{
    struct Case {
        QSizeF offered, minimum;
        double minimumScale;
        Fit fit;
    };
    const Case cases[] = {
        // X32 input page, input channel: laid out at 900 × 300, shown at 0.9.
        { { 810, 270 }, { 900, 300 }, 0.85, { true, 0.9, { 900, 300 } } },
        // Scale 0.5 is below the floor: full size, scrolling.
        { { 450, 150 }, { 900, 300 }, 0.85, { false, 1.0, { 900, 300 } } },
        // Room to spare: exactly the offered size at scale 1.
        { { 1200, 400 }, { 900, 300 }, 0.85, { true, 1.0, { 1200, 400 } } },
        // One direction short: the smaller ratio wins and the other side
        // gets the larger layout (W / s).
        { { 1000, 255 }, { 900, 300 }, 0.85, { true, 0.85, { 1000 / 0.85, 300 } } },
        // Exactly at the floor still scales.
        { { 697, 238 }, { 820, 280 }, 0.85, { true, 0.85, { 820, 280 } } },
        // The meter page never scales: any shortfall scrolls, the long side
        // keeps the offered size.
        { { 1279, 600 }, { 1280, 340 }, 1.0, { false, 1.0, { 1280, 600 } } },
        { { 1100, 339 }, { 1100, 340 }, 1.0, { false, 1.0, { 1100, 340 } } },
        { { 1100, 340 }, { 1100, 340 }, 1.0, { true, 1.0, { 1100, 340 } } },
        // Nothing offered yet.
        { { 0, 0 }, { 900, 300 }, 0.85, { false, 1.0, { 900, 300 } } },
    };
    for (const Case& c : cases) {
        const Fit got = PageViewport::fit(c.offered, c.minimum, c.minimumScale);
        EXPECT_EQ(got.scaled, c.fit.scaled) << c.offered.width() << "x" << c.offered.height();
        EXPECT_NEAR(got.scale, c.fit.scale, 1e-9) << c.offered.width() << "x" << c.offered.height();
        EXPECT_NEAR(got.content.width(), c.fit.content.width(), 1e-6) << c.offered.width();
        EXPECT_NEAR(got.content.height(), c.fit.content.height(), 1e-6) << c.offered.height();
    }
}

// A page that remembers where it was clicked.
class ClickPage : public QWidget {
public:
    QPointF last;
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        last = event->position();
        ++clicks;
    }
};

class PageViewportWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = new ClickPage;
        view = std::make_unique<PageViewport>(QSizeF(900, 300), 0.85, page);
        view->show();
    }
    void resize(int w, int h)
    {
        view->resize(w, h);
        QApplication::processEvents();
    }
    ClickPage* page = nullptr;
    std::unique_ptr<PageViewport> view;
};

TEST_F(PageViewportWidget, ScaledPageIsLaidOutLargeAndDrawnSmall)
{
    resize(810, 270);
    EXPECT_TRUE(view->currentFit().scaled);
    EXPECT_EQ(page->size(), QSize(900, 300));
    EXPECT_NEAR(view->transform().m11(), 0.9, 1e-9);
    EXPECT_NEAR(view->transform().m22(), 0.9, 1e-9);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    // A click at the view's (450, 135) lands on the page's (500, 150).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(450, 135), view->viewport()->mapToGlobal(QPointF(450, 135)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    ASSERT_EQ(page->clicks, 1);
    EXPECT_NEAR(page->last.x(), 500, 1.0);
    EXPECT_NEAR(page->last.y(), 150, 1.0);
}

TEST_F(PageViewportWidget, BelowTheFloorThePageScrollsAtFullSize)
{
    resize(450, 150);
    EXPECT_FALSE(view->currentFit().scaled);
    EXPECT_EQ(page->size(), QSize(900, 300));
    EXPECT_NEAR(view->transform().m11(), 1.0, 1e-9);
    // Both scroll bars show that there is more, and reach the whole page.
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 900 - view->viewport()->width());
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 300 - view->viewport()->height());
    QWheelEvent wheel(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(0, 0), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);

    // Growing again scales and resets the scroll position.
    resize(1000, 400);
    EXPECT_TRUE(view->currentFit().scaled);
    EXPECT_EQ(page->size(), QSize(1000, 400));
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
}

// At full size the page is a plain child of the viewport, scaled it lives in
// the scene; a click from the window lands on the same page point either
// way, also after moving between the two.
TEST_F(PageViewportWidget, ClicksLandOnThePageAtFullSizeAndScaledAlike)
{
    struct Case {
        QSize window;
        QPoint at;
        QPointF onPage;
    };
    const Case cases[] = {
        { { 1000, 400 }, { 100, 100 }, { 100, 100 } },
        { { 810, 270 }, { 450, 135 }, { 500, 150 } },
        { { 1000, 400 }, { 300, 50 }, { 300, 50 } },
    };
    for (const Case& c : cases) {
        resize(c.window.width(), c.window.height());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), remainingMs()));
        const int before = page->clicks;
        const QPoint inWindow = view->viewport()->mapTo(view.get(), c.at);
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, inWindow);
        QApplication::processEvents();
        ASSERT_EQ(page->clicks, before + 1) << c.window.width();
        EXPECT_NEAR(page->last.x(), c.onPage.x(), 1.0) << c.window.width();
        EXPECT_NEAR(page->last.y(), c.onPage.y(), 1.0) << c.window.width();
        EXPECT_TRUE(page->isVisible()) << c.window.width();
    }
}

} // namespace
