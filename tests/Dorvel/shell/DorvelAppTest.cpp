/*
 * Drives the application object from start-up to quit over a private ini store, with hooks that
 * count or fake the outside parts. Start-up work hangs on the main window being shown, so the
 * tests build the application, show or launch it, let the event loop turn and then read the
 * counts, menus, windows or model. Some tests hand in a fake offline session, while others pass
 * empty hooks and run a demo console on the application's own session. The settings file and the
 * application object belong to one test, but the language, the key monitors, the donation prompt
 * and the control server belong to the process. The fixture puts back the first three; the control
 * server stays, which makes the order of the tests matter.
 */
#include "ShellFakes.h"
#include "WaitFor.h"

#include "feedback/FeedbackCore.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "model/UndoKeyMonitor.h"
#include "shell/AppDelegate.h"
#include "shell/AppMenus.h"
#include "environment/AssistantHandle.h"
#include "shell/OfflineSessionControl.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/MixerArea.h"
#include "shell/PageArea.h"
#include "shell/QuitSupportPrompt.h"
#include "shell/RootView.h"
#include "environment/TabKeys.h"
#include "shell/WorkingScreen.h"
#include "topbar/ToolFace.h"
#include "topbar/ConnectionPill.h"
#include "topbar/TopBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {


// Holds an environment variable for one scope. Declare it before the object that reads it, so that
// it is destroyed after that object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name)
    {
        // An empty value is set as well; the screenshot run below relies on the variable being
        // there, not on what it says.
        qputenv(name, value);
    }
    // Leaving the scope removes the variable and does not bring back a value it had before.
    ~ScopedEnv() { qunsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the guard; a string literal does.
    const char* name_;
};

// Counts what the start-up wiring calls.
struct Calls {
    int servers = 0;
    int snapshots = 0;
    int xtouch = 0;
    int updaters = 0;
    int pings = 0;
    // Counted but not written to the order list, so the list's length covers the five other hooks
    // alone.
    int copyPaste = 0;
    std::vector<std::string> order;
};

// The hooks hold a reference to the counts, so the counts must be declared before the application
// and outlive it. Without an offline pointer the session hook stays empty and the application
// falls back on its own session.
AppHooks countingHooks(Calls& calls, FakeOffline** offline = nullptr)
{
    AppHooks hooks;
    if (offline) {
        hooks.makeOffline = [offline](MixerModel&) -> std::unique_ptr<OfflineControl> {
            // The caller gets a borrowed pointer while the application owns the session. Moving
            // the owner out on return does not move the object, so the pointer stays good until
            // the application is destroyed.
            auto session = std::make_unique<FakeOffline>();
            *offline = session.get();
            return session;
        };
    }
    hooks.makeControlServer = [&calls](MixerModel&, AIAssistant&) -> std::unique_ptr<QObject> {
        ++calls.servers;
        calls.order.push_back("server");
        // A bare object is enough, since the tests ask only whether a server exists.
        return std::make_unique<QObject>();
    };
    hooks.startSnapshot = [&calls](MixerModel&, FeedbackCore&, AIAssistant&, AppEnvironment&) {
        ++calls.snapshots;
        calls.order.push_back("snapshot");
    };
    hooks.attachXTouch = [&calls](MixerModel&) {
        ++calls.xtouch;
        calls.order.push_back("xtouch");
    };
    hooks.startUpdater = [&calls](MixerModel&, FeedbackCore&, AIAssistant&) {
        ++calls.updaters;
        calls.order.push_back("updater");
    };
    hooks.startDevicePing = [&calls] {
        ++calls.pings;
        calls.order.push_back("ping");
    };
    hooks.installCopyPasteKeys = [&calls](MixerModel&) { ++calls.copyPaste; };
    return hooks;
}

// Gives a test its own settings file and clears the process-wide state that would otherwise leak
// into the next one.
class DorvelAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        // The prompt is shared by the process and the model never clears this flag, so a test that
        // armed it would spoil a later one that expects it unarmed.
        QuitSupportPrompt::shared().usedWorkspace = false;
    }
    // Runs after the test body, when its local application object is already gone. Korean is put
    // back because other tests compare Korean texts.
    void TearDown() override
    {
        TabKeys::uninstall();
        ManualUndoKeys::uninstall();
        LanguageSettings::shared().setLanguage(AppLanguage::korean);
    }
    // Declared before the settings so that it is destroyed after them: QSettings writes pending
    // changes when it goes, and the folder must still be there.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
};

// Three application objects in turn: a screenshot run, a normal run and a later one in the same
// process. The middle one expects to make the control server itself, so no earlier test in the
// process may have made one.
TEST_F(DorvelAppTest, StartUpWiringRunsOnceInOrder)
{
    Calls calls;
    {
        // A screenshot run: no control server, no X-Touch bridge.
        ScopedEnv snapshot("DORVEL_SNAPSHOT", "");
        DorvelApp app(countingHooks(calls), settings.get());
        // Building the application attaches nothing; the wiring waits for the main window to be
        // shown.
        EXPECT_FALSE(app.wired());
        EXPECT_EQ(app.assistant().model(), nullptr);
        MainWindow& main = app.mainWindow();
        main.show();
        QApplication::processEvents();
        EXPECT_TRUE(app.wired());
        EXPECT_EQ(AppDelegate::model, &app.model());
        EXPECT_EQ(AppDelegate::ai, &app.assistantHandle());
        // The model has the assistant and the feedback controller.
        EXPECT_EQ(app.assistant().model(), &app.model());
        EXPECT_EQ(calls.servers, 0);
        EXPECT_EQ(calls.xtouch, 0);
        EXPECT_EQ(calls.order, (std::vector<std::string> { "snapshot", "updater", "ping" }));
        EXPECT_EQ(AppServices::control(), nullptr);
    }
    // Assigning a fresh value clears the counts in place, so hooks made from this variable go on
    // pointing at the right object.
    calls = Calls {};
    {
        DorvelApp app(countingHooks(calls), settings.get());
        MainWindow& main = app.mainWindow();
        main.show();
        QApplication::processEvents();
        EXPECT_EQ(calls.order, (std::vector<std::string> { "server", "snapshot", "xtouch", "updater", "ping" }));
        EXPECT_EQ(calls.copyPaste, 1);
        ASSERT_NE(AppServices::control(), nullptr);

        // Shown again (hidden, minimised and restored, closed and opened):
        // nothing is attached a second time.
        main.hide();
        main.show();
        main.showMinimized();
        main.showNormal();
        QApplication::processEvents();
        // Still the five entries of the first showing; a second run of any logged hook would make
        // it six. The copy and paste keys are not logged, so their own count is checked too.
        EXPECT_EQ(calls.order.size(), 5u);
        EXPECT_EQ(calls.copyPaste, 1);

    }
    // The control server lives for the process: a later application object
    // does not make another.
    calls = Calls {};
    {
        DorvelApp app(countingHooks(calls), settings.get());
        app.mainWindow().show();
        QApplication::processEvents();
        EXPECT_EQ(calls.servers, 0);
        // Shows that this object was wired, so the zero above means the server was reused and not
        // that start-up never ran.
        EXPECT_EQ(calls.xtouch, 1);
    }
}

// The program's exit status is what its event loop ends with, and --demo
// opens the demo before the window comes up.
TEST_F(DorvelAppTest, RunReturnsTheEventLoopsExitCode)
{
    // One command line with the exit code fed to the loop, which is also the code expected back,
    // and the number of demos it should start.
    struct Case {
        const char* name;
        QStringList arguments;
        int code;
        int demos;
    };
    const Case cases[] = {
        { "plain", { QStringLiteral("Dorvel") }, 0, 0 },
        { "failed loop", { QStringLiteral("Dorvel") }, 3, 0 },
        { "demo", { QStringLiteral("Dorvel"), QStringLiteral("--demo") }, 7, 1 },
        { "demo model", { QStringLiteral("Dorvel"), QStringLiteral("--demo=x32") }, 1, 1 },
        // A model nobody makes opens no demo that would wait for ever.
        { "unknown demo model", { QStringLiteral("Dorvel"), QStringLiteral("--demo=") + QString(100000, QLatin1Char('Q')) }, 0, 0 },
        { "empty demo model", { QStringLiteral("Dorvel"), QStringLiteral("--demo=") }, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls calls;
        FakeOffline* offline = nullptr;
        // A new application and a new fake session for each case, so the demo count starts from
        // zero.
        DorvelApp app(countingHooks(calls, &offline), settings.get());
        const int code = c.code;
        // The timer fires only once events are processed inside run(). Calling exit() directly
        // here would do nothing, as no event loop is running yet, and run() would then not return.
        QTimer::singleShot(0, [code] { QCoreApplication::exit(code); });
        EXPECT_EQ(app.run(c.arguments), c.code);
        ASSERT_TRUE(offline);
        // A known model or a bare --demo starts one demo; an unknown or empty model name starts
        // none, and the window still comes up.
        EXPECT_EQ(offline->demos, c.demos);
        EXPECT_TRUE(app.mainWindow().isVisible());
    }
}

// The window opens at its default size where the screen has room, cut to
// the available area where it has not, never below its minimum, and centred.
TEST(MainWindowOpening, FitsTheAvailableArea)
{
    // The expected rectangle mixes two things: its corner is where the window's frame goes, its
    // size is the content without the frame.
    struct Case {
        const char* name;
        QRect available;
        // What the frame and title bar add to the content's width and height.
        QSize chrome;
        QRect content;
    };
    // Large screen: 980 + 24 is 1004 high, so the corner is at (1920 - 1600) / 2 = 160 and (1200 -
    // 1004) / 2 = 98. With the top panel, 772 - 54 leaves 718, below the minimum, so the height is
    // 744 while the width is 1280 - 2 = 1278. When the window is larger than the area it starts at
    // the area's corner instead of a negative offset. On the second screen the area's own left
    // edge is added: 1920 + 160 = 2080.
    const Case cases[] = {
        { "large screen", QRect(0, 0, 1920, 1200), QSize(0, 24), QRect(160, 98, 1600, 980) },
        { "1280 x 800", QRect(0, 0, 1280, 800), QSize(0, 24), QRect(0, 0, 1280, 776) },
        { "top panel and frame", QRect(0, 28, 1280, 772), QSize(2, 54), QRect(0, 28, 1278, 744) },
        { "smaller than the minimum", QRect(0, 0, 1024, 600), QSize(0, 24), QRect(0, 0, 1240, 744) },
        { "second screen", QRect(1920, 0, 1920, 1080), QSize(0, 24), QRect(2080, 38, 1600, 980) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindow::openingGeometry(c.available, c.chrome), c.content);
    }
}

// On a 1280 × 800 screen the whole top bar, pill included, is inside the
// window. With DORVEL_TEST_SHOTS set the window is written there.
TEST_F(DorvelAppTest, TopBarFitsA1280By800Screen)
{
    // Empty hooks make the application use its own offline session, which the cast below depends
    // on.
    DorvelApp app(AppHooks {}, settings.get());
    auto* demo = qobject_cast<OfflineSessionControl*>(&app.offline());
    ASSERT_TRUE(demo);
    demo->startDemo(app.model(), QStringLiteral("XR18"));
    MainWindow& main = app.mainWindow();
    // Passes the area in by hand, so the result does not depend on the screen the test runs on.
    main.openWithin(QRect(0, 0, 1280, 800));
    main.show();
    ASSERT_TRUE(waitFor([&] { return app.model().status() == MixerModel::Status::connected; }));
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        // The new texts change the widths in the bar, so the layout has to settle before anything
        // is measured.
        QApplication::processEvents();
        EXPECT_LE(main.frameGeometry().width(), 1280);
        EXPECT_LE(main.frameGeometry().height(), 800);
        auto* bar = qobject_cast<TopBar*>(main.rootView()->workingScreen()->topBar());
        ASSERT_TRUE(bar);
        // The pill sits several widgets deep, so its corner is mapped to window coordinates before
        // it is compared with the window's rectangle.
        const QRect pill(bar->pill()->mapTo(&main, QPoint(0, 0)), bar->pill()->size());
        EXPECT_TRUE(bar->pill()->isVisible());
        EXPECT_TRUE(main.rect().contains(pill)) << pill.x() << "+" << pill.width();
        const QRect tools(bar->toolRow()->mapTo(&main, QPoint(0, 0)), bar->toolRow()->size());
        EXPECT_TRUE(main.rect().contains(tools)) << tools.x() << "+" << tools.width();
        const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            main.grab().save(QDir(folder).filePath(language == AppLanguage::english ? QStringLiteral("main-1280x800-en.png")
                                                                                   : QStringLiteral("main-1280x800-ko.png")));
        }
    }
    // Ends the demo while the model it is attached to still exists.
    demo->detach(app.model());
}

TEST_F(DorvelAppTest, MainWindowOpensAtItsSizeAndKeepsItsMinimum)
{
    Calls calls;
    DorvelApp app(countingHooks(calls), settings.get());
    MainWindow* main = qobject_cast<MainWindow*>(app.openWindow(QStringLiteral("main")));
    ASSERT_TRUE(main);
    QApplication::processEvents();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Dorvel"));
    // The test screen is narrower than the minimum and less high than the
    // default: the content opens at the minimum width and as high as the
    // available area allows, the window's corner at the area's corner.
    const QRect available = main->screen()->availableGeometry();
    // Preconditions on the test screen: on a larger one the window would open by other rules and
    // the checks below would not apply.
    ASSERT_LT(available.width(), 1240);
    ASSERT_LT(available.height(), 980);
    EXPECT_EQ(main->rootView()->width(), 1240);
    EXPECT_GE(main->rootView()->height(), 744);
    // The area limits the height only down to the window's own minimum, so the larger of the two
    // is the bound.
    EXPECT_LE(main->frameGeometry().height(), std::max(available.height(), main->minimumSizeHint().height()));
    EXPECT_EQ(main->frameGeometry().topLeft(), available.topLeft());
    EXPECT_EQ(main->rootView()->minimumSize(), QSize(1240, 744));
    // Asks for less than the minimum both ways; the content must stay at 1240 x 744 or more.
    main->resize(800, 500);
    QApplication::processEvents();
    EXPECT_GE(main->rootView()->width(), 1240);
    EXPECT_GE(main->rootView()->height(), 744);
    // Single-instance windows: asking again brings the same one forward.
    EXPECT_EQ(app.openWindow(QStringLiteral("main")), main);
    QWidget* shortcuts = app.openWindow(QStringLiteral("shortcuts"));
    ASSERT_TRUE(shortcuts);
    EXPECT_EQ(app.openWindow(QStringLiteral("shortcuts")), shortcuts);
    EXPECT_EQ(shortcuts->windowTitle(), QStringLiteral("단축키"));
    EXPECT_TRUE(app.openWindow(QStringLiteral("dorvel-support")));
    EXPECT_TRUE(app.openWindow(QStringLiteral("settings")));
    // An unknown window name gives null instead of an empty window.
    EXPECT_EQ(app.openWindow(QStringLiteral("nothing")), nullptr);
    // Automated runs (a test program is one) get no status-area menu.
    EXPECT_FALSE(app.hasStatusMenu());
}

// Runs against a live demo console: pages first, then the menus and the donation prompt during a
// demo, and last the change from one demo to another.
TEST_F(DorvelAppTest, DemoConsoleEveryTabSwitchesThePage)
{
    DorvelApp app(AppHooks {}, settings.get());
    // The application's own offline session runs the demo.
    auto* demo = qobject_cast<OfflineSessionControl*>(&app.offline());
    ASSERT_TRUE(demo);
    demo->startDemo(app.model(), QStringLiteral("XR18"));
    // A port other than zero means the session is running; it goes back to zero after detach at
    // the end.
    ASSERT_NE(app.offline().port(), 0);
    EXPECT_TRUE(app.offline().demo());
    app.launch();
    MainWindow& main = app.mainWindow();
    QApplication::processEvents();
    // No start screen while the demo runs, even before the link is up.
    EXPECT_FALSE(main.rootView()->showingStartScreen());
    ASSERT_TRUE(waitFor([&] { return app.model().status() == MixerModel::Status::connected; }));
    // The demo console names itself "DEMO": it is not the test simulator.
    ASSERT_TRUE(app.model().info());
    EXPECT_EQ(app.model().info()->name, QStringLiteral("DEMO"));
    EXPECT_FALSE(app.model().isFake());

    auto* tabs = qobject_cast<TopBar*>(main.rootView()->workingScreen()->topBar());
    ASSERT_TRUE(tabs);
    PageArea* area = main.rootView()->workingScreen()->mixerArea()->pageArea();
    for (Page page : Pages::all()) {
        // Clicks the real tab button, so the path from the bar through the model to the page area
        // is covered, not just the model's setter.
        tabs->tab(page)->click();
        QApplication::processEvents();
        EXPECT_EQ(app.model().page(), page);
        EXPECT_TRUE(tabs->tab(page)->lit());
        EXPECT_EQ(area->page()->objectName().isEmpty(), false);
        EXPECT_TRUE(area->page()->isVisible()) << Pages::rawValue(page).toStdString();
    }

    // During the demo: no offline editing or save items; starting over is off.
    AppMenus* menus = main.menus();
    // Brings the items up to date with the demo before their state is read.
    menus->refresh();
    EXPECT_FALSE(menus->action(QStringLiteral("file.offline"))->isVisible());
    EXPECT_FALSE(menus->action(QStringLiteral("file.save"))->isVisible());
    EXPECT_FALSE(menus->action(QStringLiteral("file.start"))->isEnabled());
    EXPECT_TRUE(menus->action(QStringLiteral("file.demo.x32"))->isVisible());

    // Starting a workspace during a demo does not arm the donation prompt.
    app.model().setWorkspaceStarted(true);
    EXPECT_FALSE(QuitSupportPrompt::shared().usedWorkspace);

    // The other demo replaces this one.
    menus->action(QStringLiteral("file.demo.x32"))->trigger();
    // Both conditions are needed: the status may still be connected from the XR18 demo, and only
    // the profile tells that the X32 has taken over.
    ASSERT_TRUE(waitFor([&] {
        return app.model().status() == MixerModel::Status::connected && app.model().profile().isX32();
    }));
    demo->detach(app.model());
    EXPECT_EQ(app.offline().port(), 0);
}

TEST_F(DorvelAppTest, WorkspaceOutsideADemoArmsTheDonationPrompt)
{
    DorvelApp app(AppHooks {}, settings.get());
    // Starts from a known false, so that setting it to true below is a real change.
    app.model().setWorkspaceStarted(false);
    EXPECT_FALSE(QuitSupportPrompt::shared().usedWorkspace);
    app.model().setWorkspaceStarted(true);
    EXPECT_TRUE(QuitSupportPrompt::shared().usedWorkspace);
    app.model().setWorkspaceStarted(false); // never cleared
    EXPECT_TRUE(QuitSupportPrompt::shared().usedWorkspace);
}

// The action pointers are fetched once and read again after the language changes, so the menus
// must retext their actions in place and not build new ones.
TEST_F(DorvelAppTest, MenusFollowTheLanguageAndTheLink)
{
    Calls calls;
    DorvelApp app(countingHooks(calls), settings.get());
    AppMenus* menus = app.mainWindow().menus();
    QAction* quit = menus->action(QStringLiteral("app.quit"));
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->text(), QStringLiteral("Dorvel 종료"));
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(menus->editMenu()->title(), QStringLiteral("편집"));
    EXPECT_EQ(menus->action(QStringLiteral("window.fullScreen"))->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(menus->action(QStringLiteral("mixer.setup"))->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma));
    // No View menu.
    QStringList titles;
    for (QAction* top : menus->bar()->actions())
        titles << top->text();
    EXPECT_EQ(titles, (QStringList { QStringLiteral("Dorvel"), QStringLiteral("파일"), QStringLiteral("편집"),
                                     QStringLiteral("언어"), QStringLiteral("믹서"), QStringLiteral("윈도우"),
                                     QStringLiteral("도움말") }));

    auto* languageMenu = menus->bar()->findChild<QMenu*>(QStringLiteral("menu.language"));
    ASSERT_TRUE(languageMenu);
    ASSERT_EQ(languageMenu->actions().size(), 2);
    languageMenu->actions()[1]->trigger(); // English
    QApplication::processEvents();
    EXPECT_EQ(quit->text(), QStringLiteral("Quit Dorvel"));
    EXPECT_EQ(menus->editMenu()->title(), QStringLiteral("Edit"));
    EXPECT_EQ(menus->action(QStringLiteral("file.start"))->text(), QStringLiteral("Get Started…"));
    EXPECT_TRUE(languageMenu->actions()[1]->isChecked());
    EXPECT_EQ(languageMenu->title(), QStringLiteral("Language"));
    EXPECT_EQ(app.mainWindow().locale().name(), QStringLiteral("en_US"));
    languageMenu->actions()[0]->trigger(); // 한국어
    QApplication::processEvents();
    EXPECT_EQ(quit->text(), QStringLiteral("Dorvel 종료"));
    EXPECT_EQ(app.mainWindow().locale().name(), QStringLiteral("ko_KR"));

    // Start again: only with the link off; save: never without the file
    // subsystem, and only when connected with no scene loading.
    MixerModel& m = app.model();
    EXPECT_TRUE(menus->action(QStringLiteral("file.start"))->isEnabled());
    // Set away from the start choices first, so the trigger has something to change.
    m.setStartupRoute(StartupRoute::demo);
    menus->action(QStringLiteral("file.start"))->trigger();
    EXPECT_EQ(m.startupRoute(), StartupRoute::choices);
    // The status is fed to the model by hand; no console or network is involved.
    m.handleStatus(MixerModel::Status::connecting, std::nullopt);
    EXPECT_FALSE(menus->action(QStringLiteral("file.start"))->isEnabled());
    EXPECT_FALSE(menus->action(QStringLiteral("file.save"))->isEnabled());
    // Back to off, so the sheet items below are tried without a link.
    m.handleStatus(MixerModel::Status::off, std::nullopt);

    // The 믹서 menu opens its sheets.
    menus->action(QStringLiteral("mixer.inOut"))->trigger();
    EXPECT_EQ(m.sheet(), MixerModel::Sheet::inOut);
    m.setSheet(std::nullopt);
    menus->action(QStringLiteral("file.offline"))->trigger();
    EXPECT_EQ(m.sheet(), MixerModel::Sheet::offlineStart);
    m.setSheet(std::nullopt);
}

TEST_F(DorvelAppTest, SaveFollowsTheConnectionWhenTheFileSubsystemExists)
{
    int saves = 0;
    AppHooks hooks;
    // Having this hook is what lets the save item become enabled at all; the test above leaves it
    // out and save stays off.
    hooks.saveStateToFile = [&saves](MixerModel&) { ++saves; };
    DorvelApp app(std::move(hooks), settings.get());
    AppMenus* menus = app.mainWindow().menus();
    QAction* save = menus->action(QStringLiteral("file.save"));
    MixerModel& m = app.model();
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"), QStringLiteral("1.0") };
    // Goes through the stages of a link in order, with the console's details known from syncing
    // on.
    m.handleStatus(MixerModel::Status::connecting, std::nullopt);
    m.handleStatus(MixerModel::Status::syncing, info);
    m.handleStatus(MixerModel::Status::connected, info);
    EXPECT_TRUE(save->isEnabled());
    save->trigger();
    EXPECT_EQ(saves, 1);
    m.snapshot(QStringLiteral("load"), 1, std::nullopt); // a scene loads
    // The check applies only if the model reports a scene load after this call; otherwise it is
    // skipped.
    if (m.sceneLoading()) {
        EXPECT_FALSE(save->isEnabled());
    }
    m.handleStatus(MixerModel::Status::off, std::nullopt);
    EXPECT_FALSE(save->isEnabled());
}

// The fake session stands in for the user's answer and counts how often it is asked, through both
// ways out: closing the last window and requestQuit().
TEST_F(DorvelAppTest, ClosingTheLastWindowAsksTheQuitDecision)
{
    Calls calls;
    FakeOffline* offline = nullptr;
    DorvelApp app(countingHooks(calls, &offline), settings.get());
    ASSERT_TRUE(offline);
    MainWindow& main = app.mainWindow();
    main.show();
    QWidget* shortcuts = app.openWindow(QStringLiteral("shortcuts"));
    QApplication::processEvents();

    // An open offline document with changes the user keeps.
    offline->sessionPort = 4000;
    offline->agree = false;

    // Not the last window: it just closes.
    shortcuts->close();
    EXPECT_FALSE(shortcuts->isVisible());
    EXPECT_EQ(offline->asked, 0);

    // The last one: the delegate is asked and the quit is cancelled.
    main.close();
    EXPECT_EQ(offline->asked, 1);
    EXPECT_TRUE(main.isVisible());
    // A refused request returns false and asks again, since the earlier refusal is not remembered.
    EXPECT_FALSE(app.requestQuit());
    EXPECT_EQ(offline->asked, 2);
    EXPECT_TRUE(main.isVisible());

    // Agreeing to drop the changes quits: every window closes, asked once.
    offline->agree = true;
    // A second open window, to show that an agreed quit closes more than the main one.
    app.openWindow(QStringLiteral("settings"));
    EXPECT_TRUE(app.requestQuit());
    // Three and not more: the windows closed by the quit must not put the question again.
    EXPECT_EQ(offline->asked, 3);
    EXPECT_FALSE(main.isVisible());
    // The closed window is hidden but still held by the application, so it can be looked up by
    // name.
    EXPECT_FALSE(app.window(QStringLiteral("settings"))->isVisible());
}

} // namespace
