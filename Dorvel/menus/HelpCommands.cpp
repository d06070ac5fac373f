/*
 * Builds three actions, gives them their titles and two of them keys, and routes their triggers
 * either to a hook that opens a window by identifier or to the full-screen toggle.
 */
#include "menus/HelpCommands.h"

#include "l10n/L10n.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QWidget>

HelpCommands::HelpCommands(Hooks hooks, QObject* parent)
    : QObject(parent),
      hooks_(std::move(hooks)),
      shortcuts_(new QAction(this)),
      support_(new QAction(this)),
      fullScreen_(new QAction(this))
{
    shortcuts_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));
    fullScreen_->setShortcut(QKeySequence::FullScreen);
    connect(shortcuts_, &QAction::triggered, this, [this] {
        // Calling an empty std::function would throw, so without the hook the entry does nothing.
        if (hooks_.openWindow)
            hooks_.openWindow(QStringLiteral("shortcuts"));
    });
    connect(support_, &QAction::triggered, this, [this] {
        if (hooks_.openWindow)
            hooks_.openWindow(QStringLiteral("dorvel-support"));
    });
    connect(fullScreen_, &QAction::triggered, this, &HelpCommands::toggleFullScreen);
    retitle();
}

void HelpCommands::retitle()
{
    shortcuts_->setText(L10n::text(QStringLiteral("단축키")));
    support_->setText(L10n::text(QStringLiteral("Dorvel 후원하기")));
    fullScreen_->setText(L10n::text(QStringLiteral("전체 화면 켜기/끄기")));
}

void HelpCommands::toggleFullScreen()
{
    QWidget* window = QApplication::activeWindow();
    if (!window && hooks_.mainWindow)
        window = hooks_.mainWindow();
    if (!window)
        return;
    // XOR flips just the full-screen bit, so a maximized window keeps its maximized flag through
    // both toggles.
    window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
}
