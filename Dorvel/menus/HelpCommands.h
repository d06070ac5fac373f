#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

// The Help menu's entries (the shortcuts window and the donation window)
// and the Window menu's full-screen toggle, as actions the application
// shell places in its menus. Opening a window is the shell's: it is handed
// the window's identifier ("shortcuts", "dorvel-support").
class HelpCommands : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString& window)> openWindow;
        // The window the full-screen toggle falls back to when no window is active.
        std::function<QWidget*()> mainWindow;
    };

    explicit HelpCommands(Hooks hooks, QObject* parent = nullptr);

    // "단축키", Ctrl+/: the shortcuts window.
    QAction* shortcuts() const { return shortcuts_; }
    // "Dorvel 후원하기": the donation window.
    QAction* support() const { return support_; }
    // "전체 화면 켜기/끄기", the platform's full-screen key: toggles the
    // active window, else the main window; nothing without either.
    QAction* fullScreen() const { return fullScreen_; }

    // Sets the titles again in the current language.
    void retitle();
    // The full-screen toggle's action.
    void toggleFullScreen();

private:
    Hooks hooks_;
    QAction* shortcuts_;
    QAction* support_;
    QAction* fullScreen_;
};
