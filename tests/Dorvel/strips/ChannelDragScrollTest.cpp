// Click-drag scrolling of a strip row: which presses wait, when a drag
// scrolls, and that every click still reaches its control, in order.
// Pointer input goes through the window system's path (QTest's QWindow
// overloads), as real input does.
#include "Patience.h"

#include "model/BankScroll.h"
#include "strips/ChannelDragProtection.h"
#include "strips/ChannelPanAttachment.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// What reached the widgets, readable in a failure.
std::string seen(const QStringList& log)
{
    return log.join(QStringLiteral(", ")).toStdString();
}

// Handling one event can post another, such as a layout request that leads to a resize, so the
// queue is run three times instead of once.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A widget that takes presses and writes down what reached it, with the
// place of presses and double-clicks.
class Recorder : public QWidget {
public:
    // The log is kept by reference and has to outlive the widget. Several recorders can share one
    // log, which then shows the order of events across them.
    Recorder(const QString& name, QStringList& log, QWidget* parent) : QWidget(parent), name_(name), log_(log) {}

protected:
    void mousePressEvent(QMouseEvent* e) override { note(QStringLiteral("press"), e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { note(QStringLiteral("double"), e); }
    void mouseMoveEvent(QMouseEvent* e) override { note(QStringLiteral("move"), e); }
    void mouseReleaseEvent(QMouseEvent* e) override { note(QStringLiteral("release"), e); }

private:
    void note(const QString& what, QMouseEvent* e)
    {
        QString entry = name_ + QLatin1Char(':') + what;
        // Positions are in the widget's own coordinates. With the row scrolled to 100, a press at
        // x 50 of the window is noted as "strip:press@150,50". Moves and releases are noted
        // without a place.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            entry += QStringLiteral("@%1,%2").arg(e->position().x()).arg(e->position().y());
        log_ << entry;
        // An accepted event does not travel on to the parent, so a press on the fader is not noted
        // a second time by the strip beneath it.
        e->accept();
    }
    QString name_;
    QStringList& log_;
};

// A 300-pixel window onto a row 1000 wide (offsets 0…700): the row is one
// strip ("strip"), with a protected control on it at x 100…140 of the row
// ("fader") and a hidden protected one at x 200…240.
class ChannelDragScrollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 100);
        area = new QScrollArea(window.get());
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setGeometry(0, 0, 300, 100);
        row = new Recorder(QStringLiteral("strip"), log, nullptr);
        row->setFixedSize(1000, 100);
        auto* fader = new Recorder(QStringLiteral("fader"), log, row);
        fader->setGeometry(100, 10, 40, 60);
        channelDragProtected(fader);
        auto* hidden = new Recorder(QStringLiteral("hidden"), log, row);
        hidden->setGeometry(200, 10, 40, 60);
        channelDragProtected(hidden);
        hidden->hide();
        // The scroll area takes ownership of the row here. The attachment is made afterwards, when
        // the row already has a scroll area around it.
        area->setWidget(row);
        attachment = new ChannelPanAttachment(row, &bank);
        attachment->update(true);
        window->show();
        // A native window handle exists only after the window is shown, though the attachment is
        // switched on before that. The last check makes sure it has found the handle, because the
        // tests send their input there.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), remainingMs()));
        settle();
        ASSERT_EQ(attachment->monitored(), window->windowHandle());
    }

    QWindow* handle() const { return window->windowHandle(); }
    int offset() const { return area->horizontalScrollBar()->value(); }
    // Sets both the scroll bar and the shared bank position, so that a test starts with the two in
    // agreement and can check that they stay so.
    void scrollTo(int x)
    {
        area->horizontalScrollBar()->setValue(x);
        bank.setX(x);
    }

    // The bank and the log are declared before the window, so they are destroyed after the widgets
    // and the attachment's row that use them.
    BankScroll bank;
    QStringList log;
    std::unique_ptr<QWidget> window;
    QScrollArea* area = nullptr;
    QWidget* row = nullptr;
    ChannelPanAttachment* attachment = nullptr;
};

// One pointer action. The modifiers are used for presses and releases; QTest::mouseMove takes
// none, so those given with a move have no effect.
struct Step {
    enum Kind { press, move, release } kind;
    QPoint at; // window coordinates
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

TEST_F(ChannelDragScrollTest, PressesWaitForTheirMeaning)
{
    struct Case {
        const char* what;
        int rowWidth;
        int start;
        std::vector<Step> steps;
        int offset;
        QStringList log;
    };
    const QPoint p(50, 50);
    // The offset moves against the pointer: from 100, a drag 10 to the right ends at 90, and one
    // that ends 60 to the left at 160, the release position included. Results are held to the
    // scroll range, so 650 + 230 = 880 becomes 700. An empty log means that the drag was kept from
    // the controls altogether, while a passed gesture shows its press first.
    const Case cases[] = {
        { "a click arrives whole at the mouse-up", 1000, 100,
          { { Step::press, p }, { Step::release, p } }, 100,
          { "strip:press@150,50", "strip:release" } },
        { "5 pixels sideways is still a click", 1000, 100,
          { { Step::press, p }, { Step::move, p + QPoint(5, 0) }, { Step::release, p + QPoint(5, 0) } }, 100,
          { "strip:press@150,50", "strip:release" } },
        { "10 right, 3 down drags the row with the pointer", 1000, 100,
          { { Step::press, p }, { Step::move, p + QPoint(10, 3) }, { Step::release, p + QPoint(10, 3) } }, 90,
          {} },
        { "a drag follows every movement", 1000, 100,
          { { Step::press, p }, { Step::move, p + QPoint(-8, 0) }, { Step::move, p + QPoint(-40, 2) },
            { Step::release, p + QPoint(-60, 2) } }, 160,
          {} },
        { "6 right, 6 down goes to the control", 1000, 100,
          { { Step::press, p }, { Step::move, p + QPoint(6, 6) }, { Step::move, p + QPoint(6, 20) },
            { Step::release, p + QPoint(6, 20) } }, 100,
          { "strip:press@150,50", "strip:move", "strip:move", "strip:release" } },
        { "dragging past the start stops at 0", 1000, 100,
          { { Step::press, p }, { Step::move, p + QPoint(200, 0) }, { Step::release, p + QPoint(200, 0) } }, 0,
          {} },
        { "dragging past the end stops at the end", 1000, 650,
          { { Step::press, QPoint(250, 50) }, { Step::move, QPoint(20, 50) }, { Step::release, QPoint(20, 50) } }, 700,
          {} },
        { "a row that cannot scroll passes everything", 300, 0,
          { { Step::press, p }, { Step::move, p + QPoint(30, 0) }, { Step::release, p + QPoint(30, 0) } }, 0,
          { "strip:press@50,50", "strip:move", "strip:release" } },
        { "a row one pixel wider can", 301, 0,
          { { Step::press, p }, { Step::move, p + QPoint(-30, 0) }, { Step::release, p + QPoint(-30, 0) } }, 1,
          {} },
        { "with Ctrl the press passes", 1000, 100,
          { { Step::press, p, Qt::ControlModifier }, { Step::move, p + QPoint(30, 0), Qt::ControlModifier },
            { Step::release, p + QPoint(30, 0), Qt::ControlModifier } }, 100,
          { "strip:press@150,50", "strip:move", "strip:release" } },
        { "with Alt the press passes", 1000, 100,
          { { Step::press, p, Qt::AltModifier }, { Step::release, p, Qt::AltModifier } }, 100,
          { "strip:press@150,50", "strip:release" } },
        { "with Meta the press passes", 1000, 100,
          { { Step::press, p, Qt::MetaModifier }, { Step::release, p, Qt::MetaModifier } }, 100,
          { "strip:press@150,50", "strip:release" } },
        { "Shift does not stop a drag", 1000, 100,
          { { Step::press, p, Qt::ShiftModifier }, { Step::move, p + QPoint(-30, 0), Qt::ShiftModifier },
            { Step::release, p + QPoint(-30, 0), Qt::ShiftModifier } }, 130,
          {} },
        { "a protected control gets its drag", 1000, 0,
          { { Step::press, QPoint(120, 40) }, { Step::move, QPoint(150, 40) }, { Step::release, QPoint(150, 40) } }, 0,
          { "fader:press@20,30", "fader:move", "fader:release" } },
        { "a hidden protected control protects nothing", 1000, 0,
          { { Step::press, QPoint(220, 40) }, { Step::move, QPoint(180, 40) }, { Step::release, QPoint(180, 40) } }, 40,
          {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width is set for each case and the events are handled before scrolling, because the
        // scroll bar clamps to its current range. Coming from the 301-pixel row, whose range is 0
        // to 1, a start of 100 would otherwise end up at 1.
        row->setFixedWidth(c.rowWidth);
        settle();
        scrollTo(c.start);
        // Cleared after the row is in place, so the log holds just this case's gesture.
        log.clear();
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::press:
                QTest::mousePress(handle(), Qt::LeftButton, s.modifiers, s.at);
                break;
            case Step::move:
                QTest::mouseMove(handle(), s.at);
                break;
            case Step::release:
                QTest::mouseRelease(handle(), Qt::LeftButton, s.modifiers, s.at);
                break;
            }
        }
        EXPECT_EQ(seen(log), seen(c.log));
        EXPECT_EQ(offset(), c.offset);
        // The bank position has to follow the scroll bar, and the attachment must be idle again
        // after the release. A press still held would spill into the next case.
        EXPECT_DOUBLE_EQ(bank.x(), c.offset);
        EXPECT_FALSE(attachment->holding());
        EXPECT_FALSE(attachment->dragging());
    }
}

TEST_F(ChannelDragScrollTest, AHeldPressReachesNothingUntilItIsDecided)
{
    scrollTo(100);
    QTest::mousePress(handle(), Qt::LeftButton, {}, QPoint(50, 50));
    // Three pixels across and two down is too little to decide between click and drag, so the
    // press stays held and the log empty.
    QTest::mouseMove(handle(), QPoint(53, 52));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(attachment->holding());
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, QPoint(53, 52));
    // The release settles it as a click. The press is delivered at its original place, 50 + 100 =
    // 150, not at 153 where the pointer now is, and the small move between is not passed on.
    EXPECT_EQ(seen(log), seen(QStringList({ "strip:press@150,50", "strip:release" })));
}

TEST_F(ChannelDragScrollTest, ADoubleClickArrivesInItsOrder)
{
    // Qt sends the double-click right behind the second press: it waits
    // with that press and follows it when the press is sent on.
    scrollTo(100);
    // A point at x 60 in the window is 160 on the row scrolled to 100. The first click must be
    // complete, press and release, before the double-click arrives.
    QTest::mouseDClick(handle(), Qt::LeftButton, {}, QPoint(60, 50));
    // (Widgets never see the second press itself: the double-click stands in for it.)
    EXPECT_EQ(seen(log), seen(QStringList({ "strip:press@160,50", "strip:release", "strip:double@160,50", "strip:release" })));
    EXPECT_EQ(offset(), 100);
}

TEST_F(ChannelDragScrollTest, DisabledOrWithoutAWindowItLetsEverythingPass)
{
    scrollTo(100);
    // With the attachment off, its window filter must be gone. The 40-pixel drag below would take
    // the row from 100 to 60 if it were still active; instead the strip gets the press, move and
    // release itself.
    attachment->update(false);
    settle();
    EXPECT_EQ(attachment->monitored(), nullptr);
    QTest::mousePress(handle(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(handle(), QPoint(90, 50));
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, QPoint(90, 50));
    EXPECT_EQ(seen(log), seen(QStringList({ "strip:press@150,50", "strip:move", "strip:release" })));
    EXPECT_EQ(offset(), 100);

    // Enabled again, then taken out of its scroll area: no filter is left behind.
    attachment->update(true);
    settle();
    ASSERT_EQ(attachment->monitored(), handle());
    // takeWidget() gives the row back without a parent, so the scroll area no longer deletes it
    // and the test has to. The attachment is checked before that deletion, while the row is still
    // alive.
    area->takeWidget();
    settle();
    EXPECT_EQ(attachment->monitored(), nullptr);
    EXPECT_EQ(attachment->scroller(), nullptr);
    delete row;
}

TEST_F(ChannelDragScrollTest, EventsOfAnotherWindowPass)
{
    // Declared before the second window, so the log outlives the recorder that writes to it.
    QStringList other;
    QWidget second;
    second.resize(200, 100);
    auto* strip = new Recorder(QStringLiteral("other"), other, &second);
    strip->setGeometry(0, 0, 200, 100);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second, remainingMs()));
    scrollTo(100);
    // The same sideways drag that would scroll the row is made in a window without an attachment.
    // It must reach that window's own widget at once and leave both the scroll bar and the bank
    // position at 100.
    QTest::mousePress(second.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(second.windowHandle(), QPoint(90, 50));
    QTest::mouseRelease(second.windowHandle(), Qt::LeftButton, {}, QPoint(90, 50));
    EXPECT_EQ(seen(other), seen(QStringList({ "other:press@50,50", "other:move", "other:release" })));
    EXPECT_EQ(offset(), 100);
    EXPECT_DOUBLE_EQ(bank.x(), 100);
}

} // namespace
