// Keyboard focus on the pages of a real window: every stop of Tab is a
// control that shows where the keyboard is, and Tab walks on through the
// page and round again rather than stopping for good on a piece with
// nothing to work (a scaled card row, a page drawn through a scene) or on
// the last control of a page drawn through one.
#include "LayoutProbe.h"
#include "RealDemo.h"
#include "RealWindow.h"

#include "WaitFor.h"

#include "assistant/panel/AIVenueSetup.h"
#include "environment/TabKeys.h"
#include "feedback/FeedbackCore.h"
#include "model/MixerModel.h"
#include "model/Page.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "shell/SideDrawer.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsEffect>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using namespace RealWindow;

class RealWindowFocus : public RealWindowTestP<DemoCase> {};

TEST_P(RealWindowFocus, EveryTabStopShowsItsRing)
{
    const DemoCase c = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(c));
    MixerModel& m = demo.model();
    m.setSelected(Strip::ch(1));
    constexpr uint32_t tab = 0xff09;
    // Every page of both families: a page of one kind has its stops (its
    // menus and selectors) on both, or none on either.
    for (Page page : Pages::all()) {
        m.setPage(page);
        settle(12);
        const std::string where = Pages::rawValue(page).toStdString();
        // The window is made active first (by a lone Shift): the focus it
        // gives on coming back is none of Tab's doing.
        ASSERT_TRUE(keys({ 0xffe1 }, &demo.main())) << where;
        settle(4);
        ASSERT_TRUE(keys({ tab })) << where;
        QWidget* first = nullptr;
        QWidget* last = nullptr;
        bool round = false;
        for (int k = 0; k < 120 && !round; ++k) {
            settle(4);
            QWidget* at = keyboardAt();
            if (!at && k == 0) {
                // A page with nothing to work by keys: then nothing shown takes Tab.
                // (A view's viewport is the view's: the view passes Tab on.)
                for (QWidget* w : demo.main().findChildren<QWidget*>())
                    EXPECT_FALSE(LayoutProbe::seen(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
                                 && !qobject_cast<QAbstractScrollArea*>(w) && !w->findChild<QWidget*>()
                                 && !qobject_cast<QAbstractScrollArea*>(w->parentWidget()))
                        << where << ": Tab passed " << LayoutProbe::describe(w).toStdString() << " by";
                round = true;
                break;
            }
            ASSERT_TRUE(at) << where << ": Tab " << k + 1 << " left the keyboard nowhere";
            ASSERT_NE(at, last) << where << ": Tab stayed on " << LayoutProbe::describe(at).toStdString();
            EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(at))
                << where << ": Tab stopped on the view " << LayoutProbe::describe(at).toStdString();
            EXPECT_TRUE(at->focusPolicy() & Qt::TabFocus)
                << where << ": the keyboard is on " << LayoutProbe::describe(at).toStdString() << ", which works no key";
            const QRect around = globalRect(at).adjusted(-3, -3, 3, 3);
            const QImage focused = screen(around);
            ASSERT_TRUE(keys({ tab }));
            settle(4);
            // The one stop of its page: Tab comes back to it, and it shows
            // its ring against how it looks without the keyboard.
            const bool alone = keyboardAt() == at;
            if (alone) {
                // The window's own holder lets go: a control drawn through
                // a scene keeps the focus while its view holds it.
                QApplication::focusWidget()->clearFocus();
                settle(4);
            }
            EXPECT_GT(differing(focused, screen(around), 8), 0.01)
                << where << ": " << LayoutProbe::describe(at).toStdString() << " shows no focus";
            if (!first)
                first = at;
            last = at;
            round = alone || keyboardAt() == first;
        }
        EXPECT_TRUE(round) << where << ": Tab never came round to where it started";
    }
}

INSTANTIATE_TEST_SUITE_P(Consoles, RealWindowFocus,
                         ::testing::Values(DemoCase { "XR18", { 1280, 800 }, AppLanguage::english },
                                           DemoCase { "XR18", { 1600, 980 }, AppLanguage::korean },
                                           DemoCase { "X32", { 1280, 800 }, AppLanguage::english },
                                           DemoCase { "X32", { 1600, 980 }, AppLanguage::korean }),
                         [](const auto& info) { return demoCaseName(info.param); });

// ---- Through the drawers ----------------------------------------------------

constexpr uint32_t tabKey = 0xff09;
constexpr uint32_t shiftKey = 0xffe1;

// `presses` of Tab (Shift+Tab going back) from where the keyboard is: each
// stop is a control that works keys and shows its ring, and the keyboard
// never stays put. Returns the stops in order.
QList<QWidget*> walk(int presses, bool back, const std::string& where)
{
    QList<QWidget*> stops;
    for (int k = 0; k < presses; ++k) {
        QWidget* at = keyboardAt();
        // A text box shows its ring on the frame around it.
        const int margin = qobject_cast<QPlainTextEdit*>(at) ? 12 : 3;
        const QRect around = at ? globalRect(at).adjusted(-margin, -margin, margin, margin) : QRect();
        const QImage focused = at ? screen(around) : QImage();
        if (back)
            EXPECT_TRUE(keys({ shiftKey, tabKey })) << where;
        else
            EXPECT_TRUE(keys({ tabKey })) << where;
        settle(4);
        QWidget* next = keyboardAt();
        if (!next) {
            ADD_FAILURE() << where << ": press " << k + 1 << " left the keyboard nowhere";
            return stops;
        }
        if (next == at) {
            ADD_FAILURE() << where << ": press " << k + 1 << " stayed on " << LayoutProbe::describe(at).toStdString();
            return stops;
        }
        if (at && k > 0) {
            // What the stop showed while it had the keyboard, against now.
            EXPECT_GT(differing(focused, screen(around), 8), 0.01)
                << where << ": " << LayoutProbe::describe(at).toStdString() << " shows no focus";
        }
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(next) && !qobject_cast<QPlainTextEdit*>(next))
            << where << ": stopped on the view " << LayoutProbe::describe(next).toStdString();
        stops << next;
    }
    return stops;
}

class RealWindowDrawerFocus : public RealWindowTestP<DemoCase> {};

// From the AI drawer's note box, Tab leaves the box and walks on through
// the drawer and the page, every stop showing its ring, and Shift+Tab walks
// back out of the drawer into the page the same way. The feedback drawer's
// stops do too.
TEST_P(RealWindowDrawerFocus, TabAndShiftTabWalkOutOfTheDrawersWithARingAtEveryStop)
{
    const DemoCase c = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(c));
    demo.model().setSelected(Strip::ch(1));
    demo.model().setPage(Page::channel);
    settle(12);
    const std::string name = demoCaseName(c);

    demo.app().assistant().setVisible(true);
    SideDrawer* drawer = nullptr;
    ASSERT_TRUE(waitFor([&] { return (drawer = demo.find<SideDrawer>()) && drawer->isOpen(); }));
    waitFor([&] { return !drawer->graphicsEffect(); });
    settle(20);
    AIVenueSetup* venue = demo.find<AIVenueSetup>();
    ASSERT_TRUE(venue) << "the questionnaire shows in the AI drawer";
    QPlainTextEdit* notes = venue->notes();
    ASSERT_TRUE(click(notes));
    settle(4);
    ASSERT_EQ(keyboardAt(), notes);
    const QList<QWidget*> forward = walk(60, false, name + " AI drawer, Tab");
    EXPECT_FALSE(forward.contains(notes) && forward.indexOf(notes) == 0) << "Tab stayed in the note box";
    EXPECT_TRUE(notes->toPlainText().isEmpty()) << "Tab typed into the note box";
    bool page = false;
    for (QWidget* w : forward)
        page = page || !drawer->isAncestorOf(w);
    EXPECT_TRUE(page) << "Tab never left the drawer";

    // Ctrl+Tab types nothing into it either.
    ASSERT_TRUE(click(notes));
    settle(4);
    ASSERT_TRUE(keys({ 0xffe3, tabKey }));
    settle(4);
    EXPECT_TRUE(notes->toPlainText().isEmpty()) << "Ctrl+Tab typed into the note box";

    // Back from the drawer's first stop into the page.
    ASSERT_TRUE(click(notes));
    settle(4);
    const QList<QWidget*> backward = walk(30, true, name + " AI drawer, Shift+Tab");
    bool backIntoPage = false;
    for (QWidget* w : backward)
        backIntoPage = backIntoPage || !drawer->isAncestorOf(w);
    EXPECT_TRUE(backIntoPage) << "Shift+Tab never left the drawer";
    keep(demo.shot(), QStringLiteral("real-focus-ai-%1.png").arg(QString::fromStdString(name)));

    demo.app().assistant().setVisible(false);
    demo.app().feedback().setVisible(true);
    ASSERT_TRUE(waitFor([&] { return (drawer = demo.find<SideDrawer>()) && drawer->isOpen(); }));
    waitFor([&] { return !drawer->graphicsEffect(); });
    settle(20);
    ASSERT_TRUE(keys({ shiftKey }, &demo.main()));
    walk(40, false, name + " feedback drawer, Tab");
    keep(demo.shot(), QStringLiteral("real-focus-feedback-%1.png").arg(QString::fromStdString(name)));
}

INSTANTIATE_TEST_SUITE_P(Consoles, RealWindowDrawerFocus,
                         ::testing::Values(DemoCase { "XR18", { 1280, 800 }, AppLanguage::korean },
                                           DemoCase { "X32", { 1600, 980 }, AppLanguage::english }),
                         [](const auto& info) { return demoCaseName(info.param); });

class RealWindowSheetClose : public RealWindowTestP<DemoCase> {};

// A sheet closed from the keyboard hands it back to the window it hung
// over, also where no window manager does (this tier runs none): the page
// keys work at once, with no click first.
TEST_P(RealWindowSheetClose, ThePageKeysWorkAtOnceAfterASheetCloses)
{
    const DemoCase c = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(c));
    using Sheet = MixerModel::Sheet;
    std::vector<std::pair<const char*, Sheet>> sheets { { "Presets", Sheet::presets }, { "Scenes", Sheet::scenes },
                                                        { "Utility", Sheet::utility }, { "Copy", Sheet::copy },
                                                        { "Setup", Sheet::setup } };
    if (demo.model().profile().family == MixerFamily::x32)
        sheets.push_back({ "Library", Sheet::library });
    // Ctrl+2 … Ctrl+7 in turn, so each lands on a page not shown before.
    uint32_t digit = '2';
    for (const auto& [name, kind] : sheets) {
        SCOPED_TRACE(name);
        demo.model().setSheet(kind);
        settle(8);
        QPointer<QWidget> opened = demo.main().rootView()->attachedSheet();
        ASSERT_TRUE(opened) << name << " did not open";
        ASSERT_TRUE(exposed(opened)) << name;
        // Escape through the X server, to the sheet given the keyboard as a
        // window manager would give it.
        ASSERT_TRUE(keys({ 0xff1b }, opened)) << name;
        settle(8);
        ASSERT_FALSE(opened && opened->isVisible()) << name << " stayed open";
        // The keyboard is the window's again (a key pressed before that
        // would reach no window at all).
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &demo.main(); }))
            << name << ": the window did not get the keyboard back";
        const Page wanted = *TabKeys::page(QString(QChar(char16_t(digit))), demo.model().profile());
        EXPECT_TRUE(keys({ 0xffe3, digit })) << name << ": Ctrl+" << char(digit) << " reached no window";
        settle(4);
        EXPECT_EQ(Pages::rawValue(demo.model().page()), Pages::rawValue(wanted))
            << name << ": Ctrl+" << char(digit) << " after the sheet closed";
        ++digit;
    }
}

INSTANTIATE_TEST_SUITE_P(Consoles, RealWindowSheetClose,
                         ::testing::Values(DemoCase { "XR18", { 1280, 800 }, AppLanguage::english },
                                           DemoCase { "X32", { 1280, 800 }, AppLanguage::korean }),
                         [](const auto& info) { return demoCaseName(info.param); });

} // namespace
