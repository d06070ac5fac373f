#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class DorvelApp;
class QAction;
class QMenu;
class QMenuBar;

// The main window's menu bar, built here in its finished form: Dorvel
// (about, settings, quit), File (start, offline editing, the demos, save,
// close), Edit, Language, 믹서 (Setup, In/Out), Window (minimise, zoom, full
// screen, bring all to front) and Help (the shortcuts window, the donation
// window). There is no View menu. Titles of the standard items and menus are
// fixed per language; the others go through the translation. Every title
// follows a language change. Keys as on a Linux desktop: Ctrl for the
// Command key, F11 for full screen.
class AppMenus : public QObject {
    Q_OBJECT
public:
    AppMenus(DorvelApp& app, QMenuBar* bar);

    // Sets every title in the current language and rebuilds the Edit menu.
    void retitle();
    // Re-reads what the menus show and enable (model and offline state).
    void refresh();

    QMenuBar* bar() const { return bar_; }
    QMenu* editMenu() const { return edit_; }
    // The action of a menu item by its object name ("file.start", ...).
    QAction* action(const QString& name) const;

private:
    QAction* add(QMenu* menu, const char* name, std::function<QString()> title, std::function<void()> run);
    QMenu* addMenu(QMenu* parent, const char* name, std::function<QString()> title);
    void buildEdit();
    void toggleFullScreen();

    DorvelApp& app_;
    QMenuBar* bar_;
    QMenu* edit_ = nullptr;
    std::vector<std::pair<QPointer<QObject>, std::function<QString()>>> titles_;
    std::vector<QAction*> editActions_;
};
