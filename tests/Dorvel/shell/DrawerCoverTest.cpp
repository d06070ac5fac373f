/*
 * Lays a cover rectangle over the cards of a small page and checks what becomes of the pieces it
 * touches. They must drop out of sight, painting, mouse hits and the Tab chain while keeping their
 * room in the layout, and come back once the rectangle is emptied. CoveredRow builds the row that
 * the visibility, mask and keyboard tests share; the paint test builds nested coloured widgets of
 * its own and borrows only settle(). A cover change is followed by settle() before its outcome is
 * read, so that posted events have run.
 */
#include "LayoutProbe.h"

#include "look/CoveredPart.h"
#include "look/LayoutMarks.h"
#include "shell/DrawerCover.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>

namespace {

// A page of three cards in a row, 100 wide each, with a drawer that covers
// the right half of the middle one and all of the last.
struct CoveredRow {
    // Must stay declared above root, whose initialiser takes its address. Being a plain member, it
    // deletes root and the cards as its children when the row goes.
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
        // A reference to the pointer, so that the assignment fills the array itself.
        for (QWidget*& card : cards) {
            card = new QWidget(root);
            // With no margins or spacing, the fixed width puts the cards at x 0, 100 and 200 in
            // the 300 wide row.
            card->setFixedSize(100, 100);
            LayoutMarks::markUnit(card);
            row->addWidget(card);
        }
        cover = new DrawerCover(root);
        window.show();
        QCoreApplication::processEvents();
    }
    // Covers x 150 to 299: the first card ends at 99, the second spans 100 to 199, the third 200
    // to 299.
    void open() { cover->setCover(QRect(150, 0, 150, 100)); settle(); }
    void close() { cover->setCover({}); settle(); }
    // Static, so that a test without a CoveredRow can use it too. It takes several rounds because
    // handling one event may leave work for the next.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
};

TEST(DrawerCover, APieceItCoversInPartIsBlankedKeepingItsRoomAndThePageShowsAndHidesItAsBefore)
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
        // A fresh row for each case, so that a card hidden by one case cannot affect the next.
        CoveredRow page;
        QWidget* half = page.cards[1];
        const QPoint firstAt = page.cards[0]->pos();
        page.open();
        EXPECT_TRUE(LayoutProbe::seen(page.cards[0])) << "clear of the drawer";
        EXPECT_FALSE(LayoutProbe::seen(half)) << "half under the drawer";
        EXPECT_FALSE(LayoutProbe::seen(page.cards[2])) << "wholly under it: it would show through the shadow and the fade";
        EXPECT_EQ(page.cards[0]->pos(), firstAt);
        EXPECT_EQ(page.cards[2]->pos(), QPoint(200, 0)) << "the blanked card keeps its room";

        if (c.meanwhile != Meanwhile::nothing)
            half->hide();
        // The last case runs both branches: hide() and then show(), with no events handled in
        // between. The show must not bring the card back under the drawer.
        if (c.meanwhile == Meanwhile::pageHidesThenShows)
            half->show();
        CoveredRow::settle();
        EXPECT_FALSE(LayoutProbe::seen(half)) << "still half under the drawer";

        page.close();
        EXPECT_EQ(LayoutProbe::seen(half), c.shownAfterClose);
        EXPECT_TRUE(LayoutProbe::seen(page.cards[2]));
        for (QWidget* card : page.cards)
            EXPECT_TRUE(card->mask().isEmpty()) << "no mask left behind";
        // Hidden by the page, the card gives up the room the drawer kept.
        if (c.shownAfterClose)
            EXPECT_EQ(page.cards[2]->pos(), QPoint(200, 0));
        else
            EXPECT_LT(page.cards[2]->x(), 200);
    }
}

// A mask a piece has of its own (a rounded shape) comes back when the
// drawer goes, also one the page gives it while the drawer lies there.
TEST(DrawerCover, APiecesOwnMaskComesBack)
{
    for (const bool meanwhile : { false, true }) {
        SCOPED_TRACE(meanwhile ? "set while blanked" : "set before");
        CoveredRow page;
        QWidget* half = page.cards[1];
        // An ellipse differs from both an empty mask and a full rectangle, so the comparison after
        // closing holds only if this very region is back.
        const QRegion own(QRect(10, 10, 80, 80), QRegion::Ellipse);
        if (!meanwhile)
            half->setMask(own);
        page.open();
        EXPECT_FALSE(LayoutProbe::seen(half));
        if (meanwhile) {
            // setMask replaces whatever mask the card had, so it must be blanked afresh and this
            // ellipse be the one that returns.
            half->setMask(own);
            page.open(); // looked at again, as when the page lays out

            EXPECT_FALSE(LayoutProbe::seen(half)) << "blanked again";
        }
        page.close();
        EXPECT_EQ(half->mask(), own);
    }
}

// A blanked piece and all inside it paint nothing, and a press on its place
// goes to what lies beneath it.
TEST(DrawerCover, ABlankedPiecePaintsNothingAndAPressGoesBeneathIt)
{
    // The handler does not call the base class, so the press stays accepted and does not climb to
    // the parent: one press counts on one widget only.
    struct Beneath : QWidget {
        using QWidget::QWidget;
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    QWidget window;
    window.resize(300, 100);
    auto* root = new Beneath(&window);
    root->setGeometry(0, 0, 300, 100);
    const auto fill = [](QWidget* w, Qt::GlobalColor c) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    };
    fill(root, Qt::white);
    // Not marked as a unit like the row's cards, yet expected to blank as a whole.
    auto* card = new Beneath(root);
    card->setGeometry(150, 0, 100, 100);
    fill(card, Qt::red);
    auto* inside = new Beneath(card);
    inside->setGeometry(10, 10, 80, 80);
    fill(inside, Qt::green);
    auto* cover = new DrawerCover(root);
    window.show();
    QCoreApplication::processEvents();

    const auto colourAt = [&](QPoint p) { return window.grab().toImage().pixelColor(p); };
    const auto press = [&](QPoint at) {
        // childAt finds the deepest visible child at the point and respects masks, so the press
        // lands where a real one would.
        QWidget* hit = window.childAt(at);
        if (!hit)
            return;
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(hit->mapFrom(&window, at)), QPointF(at), QPointF(window.mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(hit, &e);
    };
    ASSERT_EQ(colourAt({ 200, 50 }), QColor(Qt::green));
    // The card spans x 150 to 249, so only its right half is covered. The point (155, 5) is
    // outside the cover and outside the inner widget, which starts at (160, 10), and so shows that
    // the uncovered part goes blank as well.
    cover->setCover(QRect(200, 0, 100, 100));
    CoveredRow::settle();
    EXPECT_EQ(colourAt({ 200, 50 }), QColor(Qt::white)) << "the inner widget paints nothing";
    EXPECT_EQ(colourAt({ 155, 5 }), QColor(Qt::white)) << "the piece paints nothing";
    EXPECT_EQ(card->geometry(), QRect(150, 0, 100, 100)) << "it keeps its room";
    press({ 200, 50 });
    press({ 155, 5 });
    EXPECT_EQ(inside->presses + card->presses, 0);
    EXPECT_EQ(root->presses, 2) << "presses go to what lies beneath";

    cover->setCover({});
    CoveredRow::settle();
    EXPECT_EQ(colourAt({ 200, 50 }), QColor(Qt::green));
    press({ 200, 50 });
    EXPECT_EQ(inside->presses, 1);
}

// The keyboard passes over a blanked piece: a field inside it that held
// the focus lets it go, and Tab (or Shift+Tab) from beside it skips it.
TEST(DrawerCover, TheKeyboardPassesOverABlankedPiece)
{
    CoveredRow page;
    std::array<QLineEdit*, 3> fields {};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = new QLineEdit(page.cards[i]);
        fields[i]->setGeometry(10, 10, 80, 24);
        // A child added to a parent already on screen stays hidden until it is shown.
        fields[i]->show();
    }
    auto* after = new QLineEdit(&page.window); // beside the row, after it in the chain
    after->setGeometry(0, 80, 40, 20);
    after->show();
    page.window.activateWindow();
    fields[1]->setFocus();
    CoveredRow::settle();
    // Stops here if the window did not become active, since the focus checks below would then mean
    // nothing.
    ASSERT_EQ(QApplication::focusWidget(), fields[1]);

    page.open();
    EXPECT_EQ(QApplication::focusWidget(), nullptr)
        << "the focus leaves the blanked card for nowhere: no control nobody chose takes the next key";

    // Sent straight to the focus widget, so something must hold the focus before each call;
    // opening the drawer left nothing focused, hence the setFocus below.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    fields[0]->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), fields[0]);
    key(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), after) << "Tab skips both blanked cards";
    // Qt reports Shift+Tab as a key of its own, Key_Backtab.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), fields[0]) << "Shift+Tab skips them too";

    page.close();
    // The focus is still in the first field, so one Tab reaches the second instead of jumping to
    // the field beside the row.
    key(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), fields[1]) << "the card takes the keyboard again";
}

} // namespace
