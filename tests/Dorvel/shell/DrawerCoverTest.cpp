#include "look/LayoutMarks.h"
#include "shell/DrawerCover.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>

namespace {

// A page of three cards in a row, 100 wide each, with a drawer that covers
// the right half of the middle one and all of the last.
struct CoveredRow {
    QWidget window;
    QWidget* root = new QWidget(&window);
    std::array<QWidget*, 3> cards {};
    DrawerCover* cover = nullptr;

    CoveredRow()
    {
        window.resize(300, 100);
        root->setGeometry(0, 0, 300, 100);
        auto* row = new QHBoxLayout(root);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (QWidget*& card : cards) {
            card = new QWidget(root);
            card->setFixedSize(100, 100);
            LayoutMarks::markUnit(card);
            row->addWidget(card);
        }
        cover = new DrawerCover(root);
        window.show();
        QCoreApplication::processEvents();
    }
    void open() { cover->setCover(QRect(150, 0, 150, 100)); settle(); }
    void close() { cover->setCover({}); settle(); }
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
};

TEST(DrawerCover, APieceItCoversInPartIsHiddenKeepingItsRoomAndWhatThePageHidMeanwhileStaysHidden)
{
    enum class Meanwhile { nothing, pageHides, pageHidesThenShows };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
        bool shownAfterClose;
    };
    const Case cases[] = {
        { "untouched", Meanwhile::nothing, true },
        { "page hides it", Meanwhile::pageHides, false },
        { "page hides, then shows it", Meanwhile::pageHidesThenShows, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoveredRow page;
        QWidget* half = page.cards[1];
        const QPoint firstAt = page.cards[0]->pos();
        page.open();
        EXPECT_TRUE(page.cards[0]->isVisible()) << "clear of the drawer";
        EXPECT_FALSE(half->isVisible()) << "half under the drawer";
        EXPECT_FALSE(page.cards[2]->isVisible()) << "wholly under it: it would show through the shadow and the fade";
        EXPECT_EQ(page.cards[0]->pos(), firstAt);
        EXPECT_EQ(page.cards[2]->pos(), QPoint(200, 0)) << "the hidden card keeps its room";

        if (c.meanwhile != Meanwhile::nothing)
            half->hide();
        if (c.meanwhile == Meanwhile::pageHidesThenShows)
            half->show();
        CoveredRow::settle();
        EXPECT_FALSE(half->isVisible()) << "still half under the drawer";

        page.close();
        EXPECT_EQ(half->isVisible(), c.shownAfterClose);
        EXPECT_TRUE(page.cards[2]->isVisible());
        // Hidden by the page, the card gives up the room the drawer kept.
        if (c.shownAfterClose)
            EXPECT_EQ(page.cards[2]->pos(), QPoint(200, 0));
        else
            EXPECT_LT(page.cards[2]->x(), 200);
    }
}

} // namespace
