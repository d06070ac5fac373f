// The bridge between a strip row's scroll area and the shared bank
// position: who leads, when it holds still, and what it reports.
#include "model/BankScroll.h"
#include "strips/BankScrollAttachment.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A window holding a 300-pixel-wide scroll area around a row 1000 wide
// (offsets 0…700), the attachment on the row, and what it reported.
class BankScrollAttachmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 60);
        area = makeArea(window.get());
        window->show();
        row = new QWidget;
        row->setFixedSize(1000, 50);
        area->setWidget(row);
        attachment = new BankScrollAttachment(row, &bank);
        configure(true, 0);
        settle();
        more.clear();
        columns.clear();
    }

    static QScrollArea* makeArea(QWidget* parent)
    {
        auto* a = new QScrollArea(parent);
        a->setFrameShape(QFrame::NoFrame);
        a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        a->setGeometry(0, 0, 300, 50);
        return a;
    }

    void configure(bool enabled, double pitch, std::optional<int64_t> revision = std::nullopt)
    {
        BankScrollLink link;
        link.revision = revision.value_or(bank.revision());
        link.enabled = enabled;
        link.pitch = pitch;
        link.onMore = [this](bool m) { more.push_back(m); };
        link.onColumn = [this](int c) { columns.push_back(c); };
        attachment->update(std::move(link));
    }

    // The user scrolls the area (the bar moves as a wheel would move it).
    void userScroll(int offset)
    {
        area->horizontalScrollBar()->setValue(offset);
        settle();
    }
    int offset() const { return area->horizontalScrollBar()->value(); }

    BankScroll bank;
    std::unique_ptr<QWidget> window;
    QScrollArea* area = nullptr;
    QWidget* row = nullptr;
    BankScrollAttachment* attachment = nullptr;
    std::vector<bool> more;
    std::vector<int> columns;
};

TEST_F(BankScrollAttachmentTest, TheRowAndTheBankFollowEachOtherWithinTheRange)
{
    struct Case {
        const char* what;
        bool user;    // the user scrolls to `to`; else the bank is set to it
        double to;
        int offset;   // where the area stands afterwards
        double x;     // and the bank
    };
    const Case cases[] = {
        { "user scroll", true, 120, 120, 120 },
        { "bank move", false, 300, 300, 300 },
        { "bank beyond the end", false, 900, 700, 900 },
        { "bank before the start", false, -40, 0, -40 },
        { "fraction", false, 55.6, 56, 55.6 },
        { "user to the end", true, 700, 700, 700 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.user)
            userScroll(int(c.to));
        else
            bank.setX(c.to);
        settle();
        EXPECT_EQ(offset(), c.offset);
        EXPECT_DOUBLE_EQ(bank.x(), c.x);
    }
}

TEST_F(BankScrollAttachmentTest, AnEdgeIsReportedOnlyWhenItChanges)
{
    EXPECT_TRUE(more.empty()); // "more" was reported at install; the fixture cleared it
    const struct {
        bool user; // the user scrolls; else the bank moves
        double to;
        std::vector<bool> reported;
    } steps[] = {
        { true, 100, {} }, // still more to the right: no news
        { true, 200, {} },
        { true, 700, { false } }, // the right end
        { true, 700, {} },
        { true, 699, { true } },
        { false, 699.6, { false } }, // within half a pixel of the end
        { false, 699.4, { true } },
        { true, 600, {} },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.to);
        more.clear();
        if (s.user)
            userScroll(int(s.to));
        else
            bank.setX(s.to);
        settle();
        EXPECT_EQ(more, s.reported);
    }
}

TEST_F(BankScrollAttachmentTest, ASupersededEdgeIsNeverReported)
{
    // To the end and back within one turn of the event loop: the end was
    // never current when its report came due.
    area->horizontalScrollBar()->setValue(700);
    area->horizontalScrollBar()->setValue(100);
    settle();
    EXPECT_EQ(more, std::vector<bool> { true });
}

TEST_F(BankScrollAttachmentTest, ANarrowRowReportsNoMoreOnceAndKeepsTheBankAtItsStart)
{
    row->setFixedSize(200, 50);
    settle();
    EXPECT_EQ(more, std::vector<bool> { false });
    bank.setX(80);
    settle();
    EXPECT_EQ(offset(), 0);
    attachment->scrolled(); // any scroll of a row that fits writes 0
    EXPECT_DOUBLE_EQ(bank.x(), 0);
    settle();
    EXPECT_EQ(more, std::vector<bool> { false });
}

TEST_F(BankScrollAttachmentTest, ADisabledRowHoldsItsStartAndPullsTheBankBack)
{
    userScroll(250);
    ASSERT_DOUBLE_EQ(bank.x(), 250);
    more.clear();
    configure(false, 0);
    settle();
    EXPECT_EQ(offset(), 0);
    EXPECT_DOUBLE_EQ(bank.x(), 0);
    EXPECT_EQ(more, std::vector<bool> { false });

    userScroll(300); // the user's scrolling writes nothing…
    EXPECT_DOUBLE_EQ(bank.x(), 0);
    bank.setX(0.005); // …a stray position within 0.01 stays…
    EXPECT_DOUBLE_EQ(bank.x(), 0.005);
    bank.setX(40); // …one further away goes back to 0
    settle();
    EXPECT_DOUBLE_EQ(bank.x(), 0);
    EXPECT_EQ(offset(), 0);
}

TEST_F(BankScrollAttachmentTest, ColumnsAreReportedByPitchOnlyWhenTheyChange)
{
    configure(true, 60);
    settle();
    struct Step {
        double x;
        std::vector<int> reported;
    };
    const Step steps[] = {
        { 10, {} }, { 59.9, {} }, { 60, { 1 } }, { 119, {} }, { 125, { 2 } }, { -30, { 0 } },
    };
    EXPECT_EQ(columns, std::vector<int> { 0 });
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        columns.clear();
        bank.setX(s.x);
        settle();
        EXPECT_EQ(columns, s.reported);
    }

    // A new pitch reports the column again although it did not change.
    bank.setX(124);
    settle();
    columns.clear();
    configure(true, 62);
    settle();
    EXPECT_EQ(columns, std::vector<int> { 2 });

    // Pitch 0 (the X Air scroller): no columns at all.
    columns.clear();
    configure(true, 0);
    bank.setX(400);
    settle();
    EXPECT_TRUE(columns.empty());
}

TEST_F(BankScrollAttachmentTest, AfterAResetOnlyARowWithTheNewRevisionActs)
{
    userScroll(300);
    const int64_t old = bank.revision();
    bank.reset();
    settle();
    // Still configured with the old revision: the row neither follows the
    // reset nor writes the user's scrolling.
    EXPECT_EQ(offset(), 300);
    userScroll(350);
    EXPECT_DOUBLE_EQ(bank.x(), 0);
    bank.setX(100);
    settle();
    EXPECT_EQ(offset(), 350);
    more.clear();
    configure(true, 0, old);
    settle();
    EXPECT_EQ(offset(), 350);
    EXPECT_TRUE(more.empty());

    configure(true, 0); // the owner redraws with the new revision
    settle();
    EXPECT_EQ(offset(), 100);
    userScroll(20);
    EXPECT_DOUBLE_EQ(bank.x(), 20);
}

TEST_F(BankScrollAttachmentTest, AMinimisedWindowIsBroughtBackToTheBank)
{
    userScroll(100);
    window->setWindowState(Qt::WindowMinimized);
    bank.setX(400);
    settle();
    EXPECT_EQ(offset(), 100);
    window->setWindowState(Qt::WindowNoState);
    settle();
    EXPECT_EQ(offset(), 400);
}

TEST_F(BankScrollAttachmentTest, AHiddenPageNeitherFollowsNorPullsTheBank)
{
    // A disabled row on a page behind another in a stack stays in the
    // window; it must not hold the bank at 0 for the row in front.
    auto* stack = new QStackedWidget(window.get());
    stack->setGeometry(0, 0, 300, 50);
    auto* front = new QWidget;
    auto* page = new QWidget;
    auto* hiddenArea = makeArea(page);
    auto* hiddenRow = new QWidget;
    hiddenRow->setFixedSize(1000, 50);
    hiddenArea->setWidget(hiddenRow);
    stack->addWidget(front);
    stack->addWidget(page);
    stack->show();
    auto* hidden = new BankScrollAttachment(hiddenRow, &bank);
    BankScrollLink link;
    link.revision = bank.revision();
    link.enabled = false;
    hidden->update(link);
    settle();
    ASSERT_EQ(hidden->scroller(), hiddenArea);

    userScroll(250);
    bank.setX(260);
    settle();
    EXPECT_DOUBLE_EQ(bank.x(), 260);
    EXPECT_EQ(offset(), 260);

    // In front again while the scrolling row is on screen too: the
    // position stays that row's.
    stack->setCurrentWidget(page);
    settle();
    EXPECT_DOUBLE_EQ(bank.x(), 260);
    EXPECT_EQ(offset(), 260);
    // Alone on screen, it takes the position home.
    area->hide();
    bank.setX(270);
    settle();
    EXPECT_DOUBLE_EQ(bank.x(), 0);
}

TEST_F(BankScrollAttachmentTest, MovingToAnotherAreaDropsTheOldObservers)
{
    const int observing = attachment->observationCount();
    EXPECT_EQ(observing, 4); // bar position and range, the bank, the window
    QScrollArea* second = makeArea(window.get());
    second->show();
    area->takeWidget();
    second->setWidget(row);
    settle();
    EXPECT_EQ(attachment->scroller(), second);
    EXPECT_EQ(attachment->observationCount(), observing);

    bank.setX(200);
    settle();
    EXPECT_EQ(second->horizontalScrollBar()->value(), 200);
    second->horizontalScrollBar()->setValue(330);
    settle();
    EXPECT_DOUBLE_EQ(bank.x(), 330);

    attachment->dismantle();
    EXPECT_EQ(attachment->observationCount(), 0);
    EXPECT_EQ(attachment->scroller(), nullptr);
    bank.setX(10);
    settle();
    EXPECT_EQ(second->horizontalScrollBar()->value(), 330);
}

} // namespace
