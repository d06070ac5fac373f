// The name plate's context menu: offered on a right-click only while
// enabled, its one entry in the current language, its action run once and
// only after the menu has gone.
#include "Dorvel/controls/ControlEvents.h"

#include "l10n/L10n.h"
#include "strips/ChannelHeaderMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ControlEvents;

// A plate that counts the ordinary clicks it gets.
class Plate : public QWidget {
public:
    int presses = 0;
    int doubles = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubles; }
};

void rightClick(QWidget* w)
{
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(w, &e);
}

TEST(ChannelHeaderMenu, RightClickOffersOneEntryThatRunsAfterTheMenuCloses)
{
    auto plate = std::make_unique<Plate>();
    plate->resize(80, 30);
    plate->show();
    int opened = 0;
    auto* menu = new ChannelHeaderMenu(plate.get(), [&] { ++opened; });

    // Plain clicks, drags and double-clicks stay the plate's.
    doubleClick(plate.get(), QPointF(10, 10));
    drag(plate.get(), QPointF(10, 10), QPointF(30, 0));
    EXPECT_EQ(plate->presses, 2);
    EXPECT_EQ(plate->doubles, 1);
    EXPECT_FALSE(menu->menu());

    rightClick(plate.get());
    QMenu* shown = menu->menu();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->actions().size(), 1);
    EXPECT_EQ(shown->actions()[0]->text(), QStringLiteral("채널 표시 설정…"));
    shown->actions()[0]->trigger();
    shown->close();
    EXPECT_EQ(opened, 0);
    settle();
    EXPECT_EQ(opened, 1);
    settle();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(menu->menu());

    // Disabled: no menu at all.
    menu->setEnabled(false);
    rightClick(plate.get());
    EXPECT_FALSE(menu->menu());

    // The entry follows the language.
    menu->setEnabled(true);
    L10n::setLanguage(AppLanguage::english);
    rightClick(plate.get());
    ASSERT_TRUE(menu->menu());
    EXPECT_EQ(menu->menu()->actions()[0]->text(), L10n::text(QStringLiteral("채널 표시 설정…")));
    EXPECT_NE(menu->menu()->actions()[0]->text(), QStringLiteral("채널 표시 설정…"));
    L10n::setLanguage(AppLanguage::korean);
    menu->menu()->close();
    settle();
    EXPECT_EQ(opened, 1);
}

} // namespace
