// The keyboard round the drawers: opening, closing and switching the AI and
// feedback drawers from every page, wherever the keyboard or a click left
// the focus, never sends the focus round for ever (the program lived through
// none of it), never leaves it on a console control nobody brought it to,
// and text typed after a drawer closed, or after a click past a control Tab
// had reached, writes nothing to the console.
#include "ConsoleWrites.h"
#include "Dorvel/windows/RealDemo.h"
#include "LayoutProbe.h"
#include "Dorvel/windows/RealWindow.h"
#include "WaitFor.h"

#include "assistant/AIAssistant.h"
#include "controls/KeyboardFocus.h"
#include "feedback/FeedbackCore.h"
#include "look/CoveredPart.h"
#include "look/TestMark.h"
#include "model/MixerModel.h"
#include "model/Page.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/OfflineSessionControl.h"
#include "shell/SideDrawer.h"
#include "sim/FakeXAir.h"
#include "state/OfflineSession.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsEffect>
#include <QPointer>
#include <QTest>


#include <gtest/gtest.h>

namespace {


enum class Drawer { none, feedback, ai };
enum class FocusWas { nowhere, pageByTab, pageByTabThenClicks, drawerControlByClick, drawerTextByClick };

const char* name(Drawer d)
{
    return d == Drawer::none ? "closed" : d == Drawer::feedback ? "feedback" : "AI";
}
const char* name(FocusWas f)
{
    switch (f) {
    case FocusWas::nowhere: return "nowhere";
    case FocusWas::pageByTab: return "a page control reached by Tab";
    case FocusWas::pageByTabThenClicks: return "a page control reached by Tab, then the Feedback key clicked twice";
    case FocusWas::drawerControlByClick: return "a drawer control clicked";
    case FocusWas::drawerTextByClick: return "the drawer's text box clicked";
    }
    return "";
}

class DrawerFocus : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(demo.start(QString::fromLatin1(GetParam()), { 1280, 800 }, AppLanguage::korean));
        demo.model().setSelected(Strip::ch(1));
        sim = static_cast<OfflineSessionControl&>(demo.app().offline()).session().simulator();
        ASSERT_TRUE(sim);
    }

    SideDrawer* drawer() const { return demo.main().findChild<SideDrawer*>(); }

    void show(Drawer d)
    {
        if (demo.app().feedback().visible() == (d == Drawer::feedback)
            && demo.app().assistant().visible() == (d == Drawer::ai))
            return;
        // As the tool keys do: one drawer at a time, the other closing.
        demo.app().feedback().setVisible(d == Drawer::feedback);
        demo.app().assistant().setVisible(d == Drawer::ai);
        SideDrawer* side = drawer();
        ASSERT_TRUE(side);
        // The fade runs its course (0.12 s).
        EXPECT_TRUE(waitFor([&] { return d == Drawer::none ? !side->isVisible() : !side->graphicsEffect(); }))
            << "the drawer settles " << name(d);
        RealWindow::settle(6);
    }

    QWidget* window() const { return &demo.main(); }

    void tab()
    {
        QTest::keyClick(window()->windowHandle(), Qt::Key_Tab);
        RealWindow::settle(2);
    }

    // The first control of the open drawer that `wanted` accepts.
    QWidget* inDrawer(const std::function<bool(QWidget*)>& wanted) const
    {
        SideDrawer* side = drawer();
        if (!side || !side->isOpen())
            return nullptr;
        for (QWidget* w : side->panel()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) && wanted(w))
                return w;
        }
        return nullptr;
    }

    // Leaves the focus as `f` says; false when this drawer holds no such
    // place (the row is then not run).
    bool place(FocusWas f, const std::string& where)
    {
        // A menu a control reached by Tab opened on Space is done with.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget* now = QApplication::focusWidget())
            now->clearFocus();
        RealWindow::settle(2);
        switch (f) {
        case FocusWas::nowhere: return true;
        case FocusWas::pageByTab:
        case FocusWas::pageByTabThenClicks:
            for (int k = 0; k < 60; ++k) {
                tab();
                QWidget* at = RealWindow::keyboardAt();
                if (at && !drawer()->isAncestorOf(at) && !drawer()->isAncestorOf(QApplication::focusWidget())) {
                    EXPECT_TRUE(KeyboardFocus::reached(at)) << where << ": Tab brought the keyboard there";
                    if (f == FocusWas::pageByTabThenClicks)
                        clickFeedbackTwice(at, where);
                    return true;
                }
            }
            return false;
        case FocusWas::drawerControlByClick:
        case FocusWas::drawerTextByClick: {
            const bool text = f == FocusWas::drawerTextByClick;
            QWidget* w = inDrawer([text](QWidget* c) { return KeyboardFocus::editsText(c) == text; });
            if (!w)
                return false;
            // The focus a click gives, without what the click would do.
            w->setFocus(Qt::MouseFocusReason);
            RealWindow::settle(2);
            return QApplication::focusWidget() == w;
        }
        }
        return false;
    }

    // The top bar's Feedback key, clicked as a user does: the drawer opens
    // and closes (or the other way round), and the control Tab had reached
    // has no claim left.
    void clickFeedbackTwice(QWidget* reached, const std::string& where)
    {
        QWidget* key = TestMark::find(window(), QStringLiteral("tool waveform.badge.exclamationmark"));
        ASSERT_TRUE(key) << where;
        const QPointer<QWidget> held(reached);
        for (int k = 0; k < 2; ++k) {
            const bool wasOpen = demo.app().feedback().visible();
            QTest::mouseClick(key, Qt::LeftButton);
            EXPECT_TRUE(waitFor([&] { return demo.app().feedback().visible() != wasOpen; })) << where;
            SideDrawer* side = drawer();
            waitFor([&] { return !side || (wasOpen ? !side->isVisible() : !side->graphicsEffect()); });
            RealWindow::settle(4);
        }
        EXPECT_FALSE(held && KeyboardFocus::reached(held)) << where << ": the click left the keyboard's claim";
    }

    // No console control holds the keyboard unless the keyboard took it
    // there (then it shows its ring and Space is meant for it).
    void expectNoStrayHolder(const std::string& where)
    {
        QWidget* at = RealWindow::keyboardAt();
        if (!at || KeyboardFocus::editsText(at) || qobject_cast<QAbstractScrollArea*>(at))
            return;
        EXPECT_TRUE(KeyboardFocus::reached(at))
            << where << ": the keyboard rests on " << LayoutProbe::describe(at).toStdString()
            << ", which nobody brought it to";
    }

    QStringList valuesWritten() const { return parameterWrites(*sim); }

    // What a user types next, then Return, to whatever has the keyboard:
    // nothing reaches the console. (A control the user brought the keyboard
    // to by Tab shows its ring and is meant to take Space: not typed into,
    // unless a click came since, after which nothing is meant for it.)
    void typeAfterClosing(const std::string& where, bool clickedSinceTab = false)
    {
        if (QWidget* at = RealWindow::keyboardAt(); at && KeyboardFocus::reached(at) && !clickedSinceTab)
            return;
        const QStringList before = valuesWritten();
        for (const char c : std::string("check channel 1"))
            QTest::keyClick(window()->windowHandle(), c);
        // Return, then Down and Return: what would open a menu, move to
        // its next entry and pick it.
        for (const Qt::Key k : { Qt::Key_Return, Qt::Key_Down, Qt::Key_Return })
            QTest::keyClick(window()->windowHandle(), k);
        // The link sends within a tick; the console records what arrived.
        watchFor(150);
        RealWindow::settle(4);
        const QStringList after = valuesWritten();
        EXPECT_EQ(after.size(), before.size())
            << where << ": typing wrote " << after.mid(before.size()).join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QApplication::activePopupWidget()) << where << ": typing opened a menu";
    }

    RealDemo demo;
    FakeXAir* sim = nullptr;
};

// Every page, every change between the drawers, every place the focus can
// be left in before it.
TEST_P(DrawerFocus, DrawerChangesFromEveryPageAndFocusLeaveTheKeyboardSafe)
{
    const std::pair<Drawer, Drawer> changes[] = {
        { Drawer::none, Drawer::feedback }, { Drawer::feedback, Drawer::ai }, { Drawer::ai, Drawer::feedback },
        { Drawer::feedback, Drawer::none }, { Drawer::none, Drawer::ai },     { Drawer::ai, Drawer::none },
    };
    const FocusWas places[] = { FocusWas::nowhere, FocusWas::pageByTab, FocusWas::pageByTabThenClicks,
                                FocusWas::drawerControlByClick, FocusWas::drawerTextByClick };
    MixerModel& m = demo.model();
    for (Page page : Pages::all()) {
        m.setPage(page);
        RealWindow::settle(8);
        for (FocusWas f : places) {
            for (const auto& [from, to] : changes) {
                const std::string where = Pages::rawValue(page).toStdString() + ", " + name(from) + " to " + name(to)
                    + ", focus " + name(f);
                show(from);
                const bool drawerPlace = f == FocusWas::drawerControlByClick || f == FocusWas::drawerTextByClick;
                if ((drawerPlace && from == Drawer::none) || !place(f, where))
                    continue;
                show(to);
                ASSERT_FALSE(HasFatalFailure()) << where;
                expectNoStrayHolder(where);
                if (to == Drawer::none)
                    typeAfterClosing(where, f == FocusWas::pageByTabThenClicks);
            }
        }
    }
    show(Drawer::none);
}

// What the report did: on the Meter page, the feedback drawer, detection
// switched on by a click, then the AI key clicked.
TEST_P(DrawerFocus, MeterFeedbackOnThenAILivesAndTypesNothing)
{
    demo.model().setPage(Page::meter);
    RealWindow::settle(8);
    show(Drawer::feedback);
    QWidget* detect = TestMark::find(drawer(), QStringLiteral("fb detect"));
    ASSERT_TRUE(detect);
    QTest::mouseClick(detect, Qt::LeftButton);
    RealWindow::settle(4);
    ASSERT_TRUE(demo.app().feedback().enabled());
    show(Drawer::ai);
    RealWindow::settle(20);
    expectNoStrayHolder("AI after feedback on");
    demo.app().feedback().setEnabled(false);
    show(Drawer::none);
    expectNoStrayHolder("AI closed");
    typeAfterClosing("AI closed");
}

INSTANTIATE_TEST_SUITE_P(Consoles, DrawerFocus, ::testing::Values("XR18", "X32"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
