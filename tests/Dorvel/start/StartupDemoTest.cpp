// The demo tiles against the offline session and the simulated console:
// choosing a demo console leaves the start screen for the console view.
#include "Dorvel/assistant/FakeEngine.h"
#include "WaitFor.h"
#include "Dorvel/state/FakeStateDialogs.h"

#include "feedback/FeedbackCore.h"
#include "model/UndoKeyMonitor.h"
#include "environment/AppHooks.h"
#include "environment/AssistantHandle.h"
#include "shell/OfflineSessionControl.h"
#include "shell/RootView.h"
#include "environment/TabKeys.h"
#include "shell/WorkingScreen.h"
#include "start/StartupOption.h"
#include "state/OfflineSession.h"
#include "state/OfflineStartSheet.h"
#include "look/TestMark.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Builds the main window's RootView for each test over a linked MixerModel and a real offline
// session, with dialogs and AI engines faked. A tile click goes from the start screen to the
// offline session or to a sheet, and the tests read the outcome from the root, the model and the
// settings. Much of this happens in the event loop, so checks follow processEvents or waitFor,
// except where the effect must be immediate. Teardown takes things down from the window inwards,
// since later objects were handed the earlier ones.
class StartupDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ini file in the test's own temporary folder keeps written values such as demoModel
        // out of the user's settings. The model gets a raw pointer to it, so it has to outlive the
        // model: TearDown drops the model, and the settings go later with the fixture.
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        MixerModel::Options o;
        o.settings = settings.get();
        m = std::make_unique<MixerModel>(std::move(o));
        ASSERT_TRUE(m->link());
        auto session = std::make_unique<OfflineSession>();
        session->setDialogs(&dialogs);
        session->setSettings(settings.get());
        session->attach(*m);
        offline = std::make_unique<OfflineSessionControl>(std::move(session));
        env = std::make_unique<AppEnvironment>(AppEnvironment { *m, feedback, handle, *offline, hooks });
        window = std::make_unique<QWidget>();
        // The window owns the root as its child; this pointer is for access only and dangles once
        // the window is reset.
        root = new RootView(*env, window.get());
        window->resize(1600, 980);
        root->resize(1600, 980);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // A test stopped halfway by a failed ASSERT can leave its demo running, so it is detached
        // while model and session still exist.
        if (offline->port() != 0)
            offline->detach(*m);
        window.reset();
        env.reset();
        TabKeys::uninstall();
        ManualUndoKeys::uninstall();
        offline.reset();
        m.reset();
    }

    // Members are destroyed from the bottom up: the settings go before their folder, and the
    // handle before the assistant it points to.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    FakeStateDialogs dialogs;
    std::unique_ptr<MixerModel> m;
    FeedbackCore feedback;
    FakeEngines engines;
    AIAssistant assistant { AIAssistant::Options { nullptr, false, nullptr, engines.factory() } };
    AssistantHandle handle { &assistant };
    std::unique_ptr<OfflineSessionControl> offline;
    AppHooks hooks;
    std::unique_ptr<AppEnvironment> env;
    std::unique_ptr<QWidget> window;
    RootView* root = nullptr;
};

TEST_F(StartupDemoTest, EachDemoTileLeadsToTheConsoleView)
{
    struct Case {
        const char* mark;
        const char* model;
        bool x32;
    };
    // Two passes in one window also show that one demo can follow another: demoModel has to change
    // from X32 to XR18.
    const Case cases[] = { { "startup-demo-x32", "X32", true }, { "startup-demo-xair", "XR18", false } };
    for (const Case& c : cases) {
        ASSERT_TRUE(root->showingStartScreen());
        m->setStartupRoute(StartupRoute::demo);
        QApplication::processEvents();
        auto* tile = qobject_cast<StartupOption*>(TestMark::find(root->startScreen(), QString::fromLatin1(c.mark)));
        ASSERT_TRUE(tile) << c.mark;
        tile->click();
        // The simulator runs at once: the start screen gives way before the
        // link is even up, and the console view follows the demo console.
        EXPECT_FALSE(root->showingStartScreen()) << c.mark;
        ASSERT_TRUE(root->workingScreen());
        EXPECT_TRUE(root->workingScreen()->isVisible());
        EXPECT_TRUE(offline->demo());
        ASSERT_TRUE(waitFor([&] { return m->status() == MixerModel::Status::connected; })) << c.mark;
        EXPECT_EQ(m->profile().isX32(), c.x32) << c.mark;
        EXPECT_EQ(m->profile().model, QString::fromLatin1(c.model));
        EXPECT_EQ(settings->value(QStringLiteral("demoModel")).toString(), QString::fromLatin1(c.model));

        // Closing the demo brings the start screen back, on the choices.
        offline->detach(*m);
        // The next pass asserts the start screen first, so its return is awaited here.
        EXPECT_TRUE(waitFor([&] { return root->showingStartScreen(); })) << c.mark;
        EXPECT_EQ(m->startupRoute(), StartupRoute::choices);
    }
}

TEST_F(StartupDemoTest, OfflineTileOpensTheOfflineStartSheetOverTheChoiceCard)
{
    // The application's wiring presents the real sheet for the tile.
    root->deleteLater();
    hooks = AppWiring::hooks();
    // deleteLater only queues the old root's deletion, so for a while the window may hold two
    // roots. Lookups therefore start from the new one.
    root = new RootView(*env, window.get());
    root->resize(1600, 980);
    // A child added to a window already on screen stays hidden until it is shown itself.
    root->show();
    QApplication::processEvents();
    ASSERT_TRUE(root->showingStartScreen());
    auto* tile = qobject_cast<StartupOption*>(TestMark::find(root->startScreen(), QStringLiteral("startup-offline")));
    ASSERT_TRUE(tile);
    tile->click();
    QApplication::processEvents();
    EXPECT_TRUE(qobject_cast<OfflineStartSheet*>(root->attachedSheet()));
    EXPECT_TRUE(root->showingStartScreen());
    EXPECT_EQ(m->startupRoute(), StartupRoute::choices);
    root->attachedSheet()->reject();
    QApplication::processEvents();
    EXPECT_FALSE(m->sheet());
}

} // namespace
