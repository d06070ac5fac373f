/*
 * Builds the menu bar once and then keeps it current by two routes. Titles are stored as functions
 * beside their menu or action, so a language change only has to run them again; the fallback Edit
 * menu is instead thrown away and rebuilt. Enabled and visible states are recomputed from the
 * model, the offline session and the keyboard focus, on their signals and again whenever a menu
 * made here is about to open. Object names tie the two halves together, since the refresh looks
 * its items up by name.
 */
#include "shell/AppMenus.h"

#include "l10n/L10n.h"
#include "l10n/LanguageCommands.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "model/UndoKeyMonitor.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/MenuTitles.h"
#include "environment/OfflineControl.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

AppLanguage current()
{
    return LanguageSettings::shared().language();
}

// The language is read when the returned function runs, not when it is made, so a stored title
// follows a later change. An action without an entry shows its own key, for example "zoom:".
std::function<QString()> standard(const char* action)
{
    const QString key = QString::fromLatin1(action);
    return [key] { return MenuTitles::standardItem(key, current()).value_or(key); };
}

std::function<QString()> menuTitle(const char* korean)
{
    const QString key = QString::fromUtf8(korean);
    return [key] { return MenuTitles::retitle(key, current()).value_or(key); };
}

std::function<QString()> translated(const char* korean)
{
    // The Korean source text is the lookup key and is UTF-8; reading it as Latin-1 would garble it
    // and no entry would match.
    const QString key = QString::fromUtf8(korean);
    return [key] { return L10n::text(key); };
}

// Wraps a fixed text as a function so that retitle can treat it like the translated ones.
std::function<QString()> plain(const char* text)
{
    const QString t = QString::fromUtf8(text);
    return [t] { return t; };
}

// The window the menu commands act on: the one in front, else the main one.
QWidget* keyWindow(DorvelApp& app)
{
    // The active window may be a dialog, so Ctrl+W closes the dialog and not the main window
    // behind it. Window commands test the result for null; the about box may take a null parent.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return app.window(QStringLiteral("main"));
}

// The standard text-editing commands on the focused text field.
void editText(const char* action)
{
    QWidget* focus = QApplication::focusWidget();
    if (!UndoKeyMonitor::isTextEditor(focus))
        return;
    const QByteArray name(action);
    // "delete" cannot be a C++ slot name, so it is handled by class here and never reaches
    // invokeMethod. A line edit without a selection loses the character after the cursor; the two
    // multi-line editors then lose nothing.
    if (name == "delete") {
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            line->del();
        } else if (auto* text = qobject_cast<QTextEdit*>(focus)) {
            // textCursor() returns a copy, but the copy edits the same document, so it need not be
            // set back.
            text->textCursor().removeSelectedText();
        } else if (auto* plainText = qobject_cast<QPlainTextEdit*>(focus)) {
            plainText->textCursor().removeSelectedText();
        }
        return;
    }
    QWidget* target = focus;
    // invokeMethod returns false when the widget has no slot of that name; the parent is then
    // tried once, for a focus widget that sits inside the real editor.
    if (!target->metaObject()->invokeMethod(target, action) && target->parentWidget())
        target->parentWidget()->metaObject()->invokeMethod(target->parentWidget(), action);
}

} // namespace

AppMenus::AppMenus(DorvelApp& app, QMenuBar* bar)
    : QObject(bar)
    , app_(app)
    , bar_(bar)
{
    MixerModel& m = app.model();

    // Dorvel: the application menu.
    QMenu* appMenu = addMenu(nullptr, "menu.app", plain("Dorvel"));
    add(appMenu, "app.about", standard("orderFrontStandardAboutPanel:"), [this] {
        QMessageBox::about(keyWindow(app_), MenuTitles::standardItem(QStringLiteral("orderFrontStandardAboutPanel:"), current()).value_or(QString()),
                           QStringLiteral("Dorvel ") + QCoreApplication::applicationVersion());
    });
    appMenu->addSeparator();
    QAction* settings = add(appMenu, "app.settings", standard("showSettingsWindow:"),
                            [this] { app_.openWindow(QStringLiteral("settings")); });
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // NoRole keeps Qt from moving the item into a native application menu because of its text.
    settings->setMenuRole(QAction::NoRole);
    appMenu->addSeparator();
    QAction* quit = add(appMenu, "app.quit", standard("terminate:"), [this] { app_.requestQuit(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::NoRole);

    // File.
    QMenu* file = addMenu(nullptr, "menu.file", menuTitle("파일")); // not translated: a fixed title
    QAction* start = add(file, "file.start", translated("시작하기…"), [this] {
        MixerModel& model = app_.model();
        if (model.startupRoute() != StartupRoute::choices)
            model.setStartupRoute(StartupRoute::choices);
    });
    start->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* offline = add(file, "file.offline", translated("오프라인 편집…"),
                           [this] { app_.model().setSheet(MixerModel::Sheet::offlineStart); });
    offline->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QMenu* demos = addMenu(file, "file.demo", translated("데모로 둘러보기"));
    add(demos, "file.demo.xr18", plain("XR18 (X Air)"),
        [this] { app_.offline().startDemo(app_.model(), QStringLiteral("XR18")); });
    add(demos, "file.demo.x32", plain("X32 · M32"),
        [this] { app_.offline().startDemo(app_.model(), QStringLiteral("X32")); });
    // The hook is looked up when the command runs, so one installed after this constructor still
    // works; while it is empty the command does nothing.
    QAction* save = add(file, "file.save", translated("저장…"), [this] {
        if (app_.hooks().saveStateToFile)
            app_.hooks().saveStateToFile(app_.model());
    });
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    QAction* close = add(file, "file.close", standard("performClose:"), [this] {
        if (QWidget* window = keyWindow(app_))
            window->close();
    });
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));

    // Edit.
    edit_ = addMenu(nullptr, "menu.edit", menuTitle("편집")); // not translated: a fixed title
    buildEdit();

    // Language.
    auto* language = new LanguageCommands(LanguageSettings::shared(), bar_);
    language->setObjectName(QStringLiteral("menu.language"));
    bar_->addMenu(language);

    // 믹서.
    QMenu* mixer = addMenu(nullptr, "menu.mixer", translated("믹서"));
    QAction* setup = add(mixer, "mixer.setup", plain("Setup…"), [this] { app_.model().setSheet(MixerModel::Sheet::setup); });
    setup->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma));
    QAction* inOut = add(mixer, "mixer.inOut", plain("In/Out…"), [this] { app_.model().setSheet(MixerModel::Sheet::inOut); });
    inOut->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));

    // Window.
    QMenu* window = addMenu(nullptr, "menu.window", menuTitle("윈도우")); // not translated: a fixed title
    QAction* minimise = add(window, "window.minimize", standard("performMiniaturize:"), [this] {
        if (QWidget* w = keyWindow(app_))
            w->showMinimized();
    });
    minimise->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    add(window, "window.zoom", standard("zoom:"), [this] {
        if (QWidget* w = keyWindow(app_))
            w->isMaximized() ? w->showNormal() : w->showMaximized();
    });
    QAction* full = add(window, "window.fullScreen", translated("전체 화면 켜기/끄기"), [this] { toggleFullScreen(); });
    full->setShortcut(QKeySequence(Qt::Key_F11));
    window->addSeparator();
    add(window, "window.front", standard("arrangeInFront:"), [] {
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops) {
            // The list also holds hidden windows. Minimised ones are passed over and stay
            // minimised.
            if (top->isVisible() && top->isWindow() && !top->isMinimized())
                top->raise();
        }
    });

    // Help.
    QMenu* help = addMenu(nullptr, "menu.help", menuTitle("도움말")); // not translated: a fixed title
    QAction* keys = add(help, "help.shortcuts", translated("단축키"), [this] { app_.openWindow(QStringLiteral("shortcuts")); });
    keys->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));
    help->addSeparator();
    add(help, "help.support", translated("Dorvel 후원하기"), [this] { app_.openWindow(QStringLiteral("dorvel-support")); });

    // The menu keys work from every window of the application, as a menu bar does.
    for (QAction* a : bar_->findChildren<QAction*>()) {
        // The default context would limit a key to the window holding the menu bar. This loop runs
        // once, so the Edit actions, which are rebuilt later, set the same context in buildEdit.
        if (!a->shortcut().isEmpty())
            a->setShortcutContext(Qt::ApplicationShortcut);
    }

    connect(&m, &MixerModel::statusChanged, this, &AppMenus::refresh);
    connect(&m, &MixerModel::sceneLoadingChanged, this, &AppMenus::refresh);
    connect(&app.offline(), &OfflineControl::changed, this, &AppMenus::refresh);
    connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this, &AppMenus::retitle);
    connect(qApp, &QApplication::focusChanged, this, &AppMenus::refresh);
    // Comes last because it walks the finished title list, and ends in the refresh that gives the
    // items their first enabled states.
    retitle();
}

// The title function is called for the first text before it is moved into titles_. The menu owns
// the action, and titles_ watches it through a QPointer.
QAction* AppMenus::add(QMenu* menu, const char* name, std::function<QString()> title, std::function<void()> run)
{
    QAction* action = menu->addAction(title());
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    titles_.emplace_back(action, std::move(title));
    return action;
}

QMenu* AppMenus::addMenu(QMenu* parent, const char* name, std::function<QString()> title)
{
    QMenu* menu = parent ? parent->addMenu(title()) : bar_->addMenu(title());
    menu->setObjectName(QString::fromLatin1(name));
    // Catches state that changed without one of the signals connected in the constructor, such as
    // a hook being set.
    connect(menu, &QMenu::aboutToShow, this, &AppMenus::refresh);
    titles_.emplace_back(menu, std::move(title));
    return menu;
}

// Searches menus and submenus at any depth, and gives null for an unknown name, which callers must
// test.
QAction* AppMenus::action(const QString& name) const
{
    return bar_->findChild<QAction*>(name);
}

void AppMenus::buildEdit()
{
    // The actions must go before clear(), which deletes what the menu owns; the other order would
    // leave editActions_ with dangling pointers to delete. clear() then removes the separators and
    // anything a hook added.
    for (QAction* a : editActions_)
        delete a;
    editActions_.clear();
    edit_->clear();
    // With a hook, editActions_ stays empty, so refresh does not touch the enabled state of the
    // installed items.
    if (app_.hooks().installEditMenu) {
        app_.hooks().installEditMenu(edit_, app_.model());
        return;
    }
    // Until the mixer edit menu exists: the standard text commands, acting
    // on the text field being edited (a field handles its own keys first).
    struct Item {
        const char* name;
        // Key of the fixed title, while slot below names the method invoked on the editor.
        const char* action;
        const char* slot;
        QKeySequence key;
    };
    const Item items[] = {
        { "edit.undo", "undo:", "undo", QKeySequence::Undo },
        { "edit.redo", "redo:", "redo", QKeySequence::Redo },
        { nullptr, nullptr, nullptr, {} },
        { "edit.cut", "cut:", "cut", QKeySequence::Cut },
        { "edit.copy", "copy:", "copy", QKeySequence::Copy },
        { "edit.paste", "paste:", "paste", QKeySequence::Paste },
        { "edit.delete", "delete:", "delete", {} },
        { "edit.selectAll", "selectAll:", "selectAll", QKeySequence::SelectAll },
    };
    for (const Item& item : items) {
        // The row with a null name stands for a separator.
        if (!item.name) {
            edit_->addSeparator();
            continue;
        }
        // The lambda outlives the local table, so it captures the pointer to the string literal,
        // which lasts for the whole program, and not the row.
        const char* slot = item.slot;
        QAction* a = edit_->addAction(MenuTitles::standardItem(QString::fromLatin1(item.action), current()).value_or(QString()));
        a->setObjectName(QString::fromLatin1(item.name));
        a->setShortcut(item.key);
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, [slot] { editText(slot); });
        editActions_.push_back(a);
    }
}

void AppMenus::toggleFullScreen()
{
    QWidget* window = keyWindow(app_);
    if (!window)
        return;
    // showNormal also clears the maximised state, so a window that was maximised before full
    // screen comes back at its normal size.
    if (window->isFullScreen())
        window->showNormal();
    else
        window->showFullScreen();
}

void AppMenus::retitle()
{
    for (auto& [object, title] : titles_) {
        // The QPointer turns null when its object is deleted, so a stale entry is skipped.
        if (!object)
            continue;
        if (auto* menu = qobject_cast<QMenu*>(object.data()))
            menu->setTitle(title());
        else if (auto* action = qobject_cast<QAction*>(object.data()))
            action->setText(title());
    }
    // The fallback Edit items are not in titles_ and get new titles only by being rebuilt. New
    // actions start enabled, so refresh has to follow.
    buildEdit();
    refresh();
}

void AppMenus::refresh()
{
    MixerModel& m = app_.model();
    OfflineControl& offline = app_.offline();
    const bool demo = offline.demo();
    // Both tests must hold: with status off but an offline port of 5000, say, the item is greyed
    // out, and Ctrl+N stops working with it.
    if (QAction* a = action(QStringLiteral("file.start")))
        a->setEnabled(m.status() == MixerModel::Status::off && offline.port() == 0);
    if (QAction* a = action(QStringLiteral("file.offline")))
        a->setVisible(!demo);
    if (QAction* a = action(QStringLiteral("file.save"))) {
        // Qt keeps a hidden action disabled whatever setEnabled asks for, so Ctrl+S does nothing
        // in a demo.
        a->setVisible(!demo);
        a->setEnabled(m.status() == MixerModel::Status::connected && !m.sceneLoading() && app_.hooks().saveStateToFile);
    }
    // A disabled action gives up its shortcut too, so outside a text field this menu does not take
    // keys such as Ctrl+C.
    const bool editing = UndoKeyMonitor::isTextEditor(QApplication::focusWidget());
    for (QAction* a : editActions_)
        a->setEnabled(editing);
}
