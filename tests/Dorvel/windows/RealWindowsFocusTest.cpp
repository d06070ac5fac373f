// Keyboard focus on the pages of a real window: every stop of Tab is a
// control that shows where the keyboard is, and Tab walks on through the
// page and round again rather than stopping for good on a piece with
// nothing to work (a scaled card row, a page drawn through a scene).
#include "LayoutProbe.h"
#include "RealDemo.h"
#include "RealWindow.h"

#include "model/MixerModel.h"
#include "model/Page.h"
#include "shell/MainWindow.h"

#include <QAbstractScrollArea>

#include <gtest/gtest.h>

namespace {

using namespace RealWindow;

class RealWindowFocus : public RealWindowTestP<DemoCase> {};

TEST_P(RealWindowFocus, EveryTabStopShowsItsRing)
{
    const DemoCase c = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(QString::fromLatin1(c.model), c.size, c.language));
    MixerModel& m = demo.model();
    m.setSelected(Strip::ch(1));
    constexpr uint32_t tab = 0xff09;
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
                for (QWidget* w : demo.main().findChildren<QWidget*>())
                    EXPECT_FALSE(LayoutProbe::seen(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
                                 && !qobject_cast<QAbstractScrollArea*>(w) && !w->findChild<QWidget*>())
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
            EXPECT_GT(differing(focused, screen(around), 8), 0.01)
                << where << ": " << LayoutProbe::describe(at).toStdString() << " shows no focus";
            if (!first)
                first = at;
            last = at;
            round = keyboardAt() == first;
        }
        EXPECT_TRUE(round) << where << ": Tab never came round to where it started";
    }
}

INSTANTIATE_TEST_SUITE_P(Consoles, RealWindowFocus,
                         ::testing::Values(DemoCase { "XR18", { 1280, 800 }, AppLanguage::english },
                                           DemoCase { "XR18", { 1600, 980 }, AppLanguage::korean }),
                         [](const auto& info) { return demoCaseName(info.param); });

} // namespace
