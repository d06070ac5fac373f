// The X32 strip row: which strips it builds first, how the background
// mounting fills in the bank and stops for a new one, where columns and
// masters stand, and what it tells the shared bank position.
#include "Dorvel/controls/ControlsSupport.h"

#include "model/BankScroll.h"
#include "strips/BankScrollAttachment.h"
#include "strips/ChannelPanAttachment.h"
#include "strips/SharedHScroll.h"
#include "strips/X32Row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

std::vector<Strip> channels(int from, int to)
{
    std::vector<Strip> out;
    for (int n = from; n <= to; ++n)
        out.push_back(Strip::ch(n));
    return out;
}

std::vector<Strip> concat(std::vector<Strip> a, const std::vector<Strip>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The positions of `strips` whose strip is in `set`.
std::vector<int> positions(const std::vector<Strip>& strips, const QSet<Strip>& set)
{
    std::vector<int> out;
    for (size_t k = 0; k < strips.size(); ++k) {
        if (set.contains(strips[k]))
            out.push_back(int(k));
    }
    return out;
}

std::vector<int> range(int low, int high)
{
    std::vector<int> out;
    for (int k = low; k < high; ++k)
        out.push_back(k);
    return out;
}

TEST(X32RowWindow, CoversTheVisibleColumnsAndTwoOnEachSide)
{
    const std::vector<Strip> bank32 = channels(1, 32);
    struct Case {
        const char* what;
        size_t count;
        int column;
        double viewport, pitch;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { "start of a 32-strip bank", 32, 0, 895, 51, range(0, 20) },
        { "column 10", 32, 10, 895, 51, range(8, 30) },
        { "near the end", 32, 28, 895, 51, range(26, 32) },
        { "past the end", 32, 40, 895, 51, {} },
        { "empty bank", 0, 0, 895, 51, {} },
        { "pitch below 1 counts as 1", 32, 0, 3, 0.2, range(0, 5) },
        { "no viewport", 32, 5, 0, 51, range(3, 7) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Strip> strips(bank32.begin(), bank32.begin() + std::ptrdiff_t(c.count));
        EXPECT_EQ(positions(strips, X32Row::window(strips, c.column, c.viewport, c.pitch)), c.expected);
    }
}

TEST(X32RowWindow, MountKeepsWhatStaysInTheBankAndAddsTheWindow)
{
    const std::vector<Strip> a = channels(1, 32);
    X32Row::Mounting state = X32Row::mount({}, a, 10, 895, 51);
    EXPECT_EQ(positions(a, state.mounted), range(8, 30));
    EXPECT_EQ(state.mountedBank, a);

    // Scrolling back adds the start; nothing mounted is lost.
    state = X32Row::mount(state, a, 0, 895, 51);
    EXPECT_EQ(positions(a, state.mounted), range(0, 30));

    // A new bank mounts its window (channels 17-22) only: channels 23-30,
    // mounted for the old bank, wait for the background like the DCAs, so
    // the bank holds the same views whichever bank came before.
    const std::vector<Strip> b = concat(channels(17, 32), { Strip::dca(1), Strip::dca(2) });
    state = X32Row::mount(state, b, 0, 200, 51);
    EXPECT_EQ(state.mountedBank, b);
    QSet<Strip> expected;
    for (int n = 17; n <= 22; ++n)
        expected.insert(Strip::ch(n));
    EXPECT_EQ(state.mounted, expected);
    EXPECT_EQ(X32Row::mount(X32Row::mount({}, a, 0, 895, 51), b, 0, 200, 51), state);
}

// A row with plain cells that records what it was asked to build.
class X32RowTest : public ::testing::Test {
protected:
    void make(bool navigation = true, X32Row::Delays delays = { 1000000, 1000000 })
    {
        row = std::make_unique<X32Row>(
            navigation,
            [this](const Strip& s, bool master) {
                built.push_back({ s, master });
                auto* w = new QWidget;
                w->setObjectName(s.label());
                return w;
            },
            delays, nullptr, &bank);
    }

    // Runs the background mounting to its end; how many strips it mounted.
    int drain()
    {
        int steps = 0;
        while (row->mountNext())
            ++steps;
        return steps;
    }

    BankScroll bank;
    std::unique_ptr<X32Row> row;
    std::vector<std::pair<Strip, bool>> built;
};

TEST_F(X32RowTest, BuildsTheWindowFirstAndTheRestInTheBackground)
{
    make();
    row->setMasters({ Strip::mono(), Strip::bus(3) });
    row->setStrips(channels(1, 32));
    row->resize(1000, 400);
    row->show();

    const X32Layout& g = row->geometry();
    EXPECT_DOUBLE_EQ(g.w, 48);
    EXPECT_TRUE(g.scroll);
    EXPECT_DOUBLE_EQ(g.viewport, 895);
    // visible = ceil(895 / 51) = 18, plus two: columns 0-19.
    EXPECT_EQ(row->builtCount(), 20);
    EXPECT_NE(row->cellAt(19), nullptr);
    EXPECT_EQ(row->cellAt(20), nullptr);
    // Empty slots keep their width: the scroll range is whole already.
    EXPECT_EQ(row->bankContent()->width(), 1629);
    EXPECT_EQ(row->bankArea()->width(), 895);
    EXPECT_TRUE(row->fade()->isVisible());
    EXPECT_TRUE(row->mountTimer()->isActive());
    EXPECT_EQ(row->mountTimer()->interval(), 1000000);

    // The timer walks the rest, left to right, one strip a step.
    const size_t before = built.size();
    EXPECT_EQ(drain(), 12);
    EXPECT_EQ(row->builtCount(), 32);
    ASSERT_EQ(built.size(), before + 12);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(built[before + size_t(k)].first, Strip::ch(21 + k));
    EXPECT_FALSE(row->mountTimer()->isActive());

    // Columns stand at their pitch, the masters past the separator, all
    // ending above the shown scroll bar.
    ASSERT_TRUE(row->bankArea()->horizontalScrollBar()->isVisible());
    const int h = 400 - row->bankArea()->horizontalScrollBar()->height();
    for (const int k : { 0, 1, 31 })
        EXPECT_EQ(row->cellAt(k)->geometry(), QRect(k * 51, 0, 48, h)) << k;
    ASSERT_EQ(row->masterCells().size(), 2u);
    EXPECT_EQ(row->masterCells()[0]->geometry(), QRect(895 + 6, 0, 48, h));
    EXPECT_EQ(row->masterCells()[1]->geometry(), QRect(895 + 6 + 51, 0, 48, h));

    // Everything built is built once; masters are built at once, as masters.
    std::vector<std::pair<Strip, bool>> masters;
    std::copy_if(built.begin(), built.end(), std::back_inserter(masters), [](const auto& b) { return b.second; });
    EXPECT_EQ(masters, (std::vector<std::pair<Strip, bool>> { { Strip::mono(), true }, { Strip::bus(3), true } }));
    EXPECT_EQ(built.size(), 34u);
}

TEST_F(X32RowTest, StartsAtTheBankPositionAndBuildsAroundEachShownColumn)
{
    make();
    bank.setX(510);
    row->setMasters({ Strip::lr() });
    row->setStrips(channels(1, 32));
    row->resize(1000, 300);
    const X32Layout g = row->geometry();
    const std::vector<int> built0 = positions(row->strips(), row->mounting().mounted);
    EXPECT_EQ(built0, positions(row->strips(), X32Row::window(row->strips(), int(510 / row->pitch()), g.viewport, row->pitch())));
    EXPECT_EQ(row->cellAt(0), nullptr);

    // The scroll view reports column 0: the start comes in, nothing goes.
    row->showColumn(0);
    EXPECT_NE(row->cellAt(0), nullptr);
    EXPECT_NE(row->cellAt(built0.back()), nullptr);
}

TEST_F(X32RowTest, ANewBankStopsTheOldMountingAndKeepsWhatItShares)
{
    make(true, { 500000, 400000 });
    row->setMasters({ Strip::lr() });
    row->setStrips(channels(1, 32));
    row->resize(600, 300); // a narrow row: few columns in the first window
    const int first = row->builtCount();
    ASSERT_LT(first, 16);
    ASSERT_TRUE(row->mountNext());
    ASSERT_TRUE(row->mountNext());
    ASSERT_EQ(row->builtCount(), first + 2);
    QWidget* kept = row->cellAt(0);

    const std::vector<Strip> next = concat(channels(1, 4), channels(33, 52));
    row->setStrips(next);
    // The old walk is gone: the timer waits the first delay again for the new bank.
    EXPECT_TRUE(row->mountTimer()->isActive());
    EXPECT_EQ(row->mountTimer()->interval(), 500000);
    EXPECT_EQ(row->mounting().mountedBank, next);
    for (const Strip& s : row->mounting().mounted)
        EXPECT_NE(std::find(next.begin(), next.end(), s), next.end()) << s.label().toStdString();
    // Channel 1's cell survives the change; nothing of channels 5-32 is left.
    EXPECT_EQ(row->cellAt(0), kept);
    EXPECT_EQ(row->bankContent()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(),
              size_t(row->builtCount()));

    const size_t before = built.size();
    EXPECT_EQ(drain(), 11);
    EXPECT_EQ(row->builtCount(), 24);
    for (size_t k = before; k < built.size(); ++k)
        EXPECT_NE(std::find(next.begin(), next.end(), built[k].first), next.end());
}

TEST_F(X32RowTest, RealTimerFillsTheBank)
{
    make(true, { 1, 1 });
    row->setMasters({ Strip::lr() });
    row->setStrips(channels(1, 32));
    row->resize(700, 300);
    ASSERT_LT(row->builtCount(), 32);
    EXPECT_TRUE(controls_test::spinUntil([&] { return row->builtCount() == 32; }));
    EXPECT_FALSE(row->mountTimer()->isActive());
}

TEST_F(X32RowTest, ABankThatFitsNeitherScrollsNorFades)
{
    make();
    row->setMasters({ Strip::mono(), Strip::lr() });
    row->setStrips(channels(1, 8));
    row->resize(1600, 400);
    row->show();
    const X32Layout& g = row->geometry();
    EXPECT_FALSE(g.scroll);
    EXPECT_DOUBLE_EQ(g.w, 73.5);
    EXPECT_EQ(row->bankArea()->width(), 609);
    EXPECT_FALSE(row->fade()->isVisible());
    EXPECT_EQ(row->builtCount(), 8);
    // The spare gap stands between the bank and the masters.
    EXPECT_EQ(row->masterCells()[0]->x(), int(std::lround(609 + 835 + 6.0)));
    row->bankArea()->horizontalScrollBar()->setValue(100);
    row->resize(1600, 401);
    EXPECT_EQ(row->bankArea()->horizontalScrollBar()->value(), 0);
}

TEST_F(X32RowTest, OnlyTheNavigatingRowPublishesItsGeometry)
{
    for (const bool navigation : { true, false }) {
        SCOPED_TRACE(navigation);
        bank.layout(0, 0, 1, 0);
        make(navigation);
        row->setMasters({ Strip::lr() });
        row->setStrips(channels(1, 32));
        row->resize(1000, 300);
        if (navigation) {
            EXPECT_EQ(bank.count(), 32);
            EXPECT_DOUBLE_EQ(bank.pitch(), 51);
            EXPECT_DOUBLE_EQ(bank.viewport(), row->geometry().viewport);
            EXPECT_DOUBLE_EQ(bank.content(), 1629);
        } else {
            EXPECT_EQ(bank.count(), 0);
            EXPECT_DOUBLE_EQ(bank.viewport(), 0);
        }
    }
}

TEST_F(X32RowTest, AnEmptyBankIsOneStripWideAndMountsNothing)
{
    make();
    row->setMasters({ Strip::lr() });
    row->setStrips({});
    row->resize(1000, 300);
    EXPECT_FALSE(row->mountTimer()->isActive());
    EXPECT_FALSE(row->mountNext());
    EXPECT_EQ(row->builtCount(), 0);
    EXPECT_EQ(row->bankArea()->width(), 48);
    EXPECT_EQ(row->masterCells().size(), 1u);
}

TEST_F(X32RowTest, MastersFollowTheirListAndAreRebuiltOnlyWhenItChanges)
{
    make();
    row->setStrips(channels(1, 4));
    row->setMasters({ Strip::mono(), Strip::bus(3) });
    QWidget* mono = row->masterCells()[0];
    row->setMasters({ Strip::mono(), Strip::bus(3) });
    EXPECT_EQ(row->masterCells()[0], mono);
    row->setMasters({ Strip::mono(), Strip::dca(2) });
    ASSERT_EQ(row->masterCells().size(), 2u);
    EXPECT_EQ(row->masterCells()[1]->objectName(), Strip::dca(2).label());
}

TEST_F(X32RowTest, FollowsTheBankPositionAndReportsItsColumnAndEdge)
{
    make(true);
    row->setMasters({ Strip::lr() });
    row->setStrips(channels(1, 32));
    row->resize(1000, 300);
    row->show();
    controls_test::settle();
    EXPECT_TRUE(row->link()->link().enabled);
    EXPECT_DOUBLE_EQ(row->link()->link().pitch, 51);
    EXPECT_TRUE(row->drag()->enabled());
    // One master: a viewport of 946, 19 columns in view, two more right.
    ASSERT_EQ(row->builtCount(), 21);

    // The bank moves (a drag, the harness): the area follows, the strips
    // around the new column come in, the fade stays while more lies right.
    bank.setX(510);
    controls_test::settle();
    EXPECT_EQ(row->bankArea()->horizontalScrollBar()->value(), 510);
    EXPECT_NE(row->cellAt(30), nullptr);
    EXPECT_EQ(row->cellAt(31), nullptr);
    EXPECT_TRUE(row->fade()->isVisible());

    // The user scrolls the area to its end: the bank follows, the fade goes.
    row->bankArea()->horizontalScrollBar()->setValue(1629 - int(row->geometry().viewport));
    controls_test::settle();
    EXPECT_DOUBLE_EQ(bank.x(), 1629 - row->geometry().viewport);
    EXPECT_FALSE(row->hasMore());
    EXPECT_FALSE(row->fade()->isVisible());
    EXPECT_NE(row->cellAt(31), nullptr);

    // A reset: the link takes the bank's new revision and the area goes home.
    bank.reset();
    controls_test::settle();
    EXPECT_EQ(row->link()->link().revision, bank.revision());
    EXPECT_EQ(row->bankArea()->horizontalScrollBar()->value(), 0);
}

TEST_F(X32RowTest, ARowThatDoesNotNavigateDoesNotDragAndAFittingBankHoldsAtItsStart)
{
    make(false);
    row->setMasters({ Strip::lr() });
    row->setStrips(channels(1, 8));
    row->resize(1600, 300);
    row->show();
    controls_test::settle();
    EXPECT_FALSE(row->drag()->enabled());
    EXPECT_FALSE(row->link()->link().enabled);
    bank.setX(80);
    controls_test::settle();
    EXPECT_EQ(row->bankArea()->horizontalScrollBar()->value(), 0);
    // Alone on the bank, it sends a stray position back to 0.
    EXPECT_DOUBLE_EQ(bank.x(), 0);
}

// Two rows on one bank position, as when the overview shows a row above the
// console's own: one whose strips fit (its link disabled) must not hold the
// other, which scrolls, at its start.
TEST_F(X32RowTest, AFittingRowDoesNotPinAScrollingOne)
{
    for (const bool x32Fits : { false, true }) {
        SCOPED_TRACE(x32Fits);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        make(true);
        row->setMasters({ Strip::lr() });
        row->setStrips(channels(1, x32Fits ? 4 : 32));
        column->addWidget(row.get());
        auto* other = new QWidget;
        other->setFixedSize(x32Fits ? 2400 : 300, 100);
        auto* shared = new SharedHScroll(other, nullptr, &bank);
        shared->setScrollDisabled(!x32Fits);
        column->addWidget(shared);
        window.resize(1000, 500);
        window.show();
        controls_test::settle();
        ASSERT_EQ(row->geometry().scroll, !x32Fits);
        QScrollArea* scrolling = x32Fits ? static_cast<QScrollArea*>(shared) : row->bankArea();
        QScrollArea* fitting = x32Fits ? row->bankArea() : static_cast<QScrollArea*>(shared);

        bank.setX(300);
        controls_test::settle();
        EXPECT_DOUBLE_EQ(bank.x(), 300);
        EXPECT_EQ(scrolling->horizontalScrollBar()->value(), 300);
        EXPECT_EQ(fitting->horizontalScrollBar()->value(), 0);

        scrolling->horizontalScrollBar()->setValue(420);
        controls_test::settle();
        EXPECT_DOUBLE_EQ(bank.x(), 420);
        EXPECT_EQ(scrolling->horizontalScrollBar()->value(), 420);

        // With the scrolling one hidden, the fitting one takes the position home.
        scrolling->hide();
        bank.setX(200);
        controls_test::settle();
        EXPECT_DOUBLE_EQ(bank.x(), 0);
        column->removeWidget(row.get());
        row->setParent(nullptr);
        row.reset();
        bank.reset();
    }
}

} // namespace
