// The Help menu's window entries and the full-screen toggle.
#include "l10n/L10n.h"
#include "menus/HelpCommands.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(HelpCommandsTest, EntriesOpenTheirWindowsByIdentifier)
{
    QStringList opened;
    // The first callback opens a window by its identifier. The second supplies the main window and
    // stays empty, as full screen isn't triggered here.
    HelpCommands commands({ [&](const QString& id) { opened << id; }, {} });
    EXPECT_EQ(commands.shortcuts()->text(), L10n::text(QStringLiteral("단축키")));
    EXPECT_EQ(commands.support()->text(), L10n::text(QStringLiteral("Dorvel 후원하기")));
    EXPECT_EQ(commands.shortcuts()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Slash));
    EXPECT_TRUE(commands.support()->shortcut().isEmpty());
    commands.shortcuts()->trigger();
    commands.support()->trigger();
    EXPECT_EQ(opened, (QStringList { QStringLiteral("shortcuts"), QStringLiteral("dorvel-support") }));
}

TEST(HelpCommandsTest, FullScreenTogglesTheMainWindowAndNeedsOne)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        GTEST_SKIP() << "needs a widget application";
    // Captured by reference, so the window assigned further down reaches the commands already
    // built.
    QWidget* main = nullptr;
    HelpCommands commands({ {}, [&] { return main; } });
    EXPECT_EQ(commands.fullScreen()->shortcut(), QKeySequence(QKeySequence::FullScreen));
    QApplication::setActiveWindow(nullptr);
    commands.fullScreen()->trigger(); // no window at all: nothing happens

    QWidget window;
    window.show();
    // Showing the window may have made it active. Clearing that again leaves the callback as the
    // source of the window to toggle.
    QApplication::setActiveWindow(nullptr);
    main = &window;
    commands.toggleFullScreen();
    // The state is a set of flags, so only the full-screen bit is tested; others may be set beside
    // it.
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
    commands.toggleFullScreen();
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
}

} // namespace
