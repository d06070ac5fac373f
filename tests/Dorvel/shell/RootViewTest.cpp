#include "Dorvel/model/ModelFixture.h"
#include "Dorvel/assistant/FakeEngine.h"
#include "PaintCount.h"
#include "ShellFakes.h"

#include "feedback/FeedbackCore.h"
#include "model/Page.h"
#include "model/UndoKeyMonitor.h"
#include "environment/AppHooks.h"
#include "environment/AssistantHandle.h"
#include "shell/MixerArea.h"
#include "shell/PageArea.h"
#include "shell/RootView.h"
#include "shell/SideDrawer.h"
#include "environment/TabKeys.h"
#include "shell/WorkingScreen.h"
#include "strips/X32Row.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

class RootViewTest : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // As the application object does: the model asks the offline session.
        m->services().offlineRunning = [this] { return offline.port() != 0; };
        env = std::make_unique<AppEnvironment>(AppEnvironment { *m, feedback, handle, offline, hooks });
    }
    void TearDown() override
    {
        root.reset();
        env.reset();
        TabKeys::uninstall();
        ManualUndoKeys::uninstall();
        ModelFixture::TearDown();
    }
    void show(QSize size = QSize(1600, 980))
    {
        window = std::make_unique<QWidget>();
        root.reset(new RootView(*env, window.get()));
        root->resize(size);
        window->resize(size);
        window->show();
        QApplication::processEvents();
    }
    void goOff()
    {
        m->handleStatus(MixerModel::Status::off, std::nullopt);
    }

    FeedbackCore feedback;
    FakeEngines engines;
    AIAssistant assistant { AIAssistant::Options { nullptr, false, nullptr, engines.factory() } };
    AssistantHandle handle { &assistant };
    FakeOffline offline;
    AppHooks hooks;
    std::unique_ptr<AppEnvironment> env;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<RootView> root;
};

TEST_F(RootViewTest, ScreensFollowTheModelAndTheRouteFollowsTheLink)
{
    show();
    EXPECT_FALSE(root->showingStartScreen());
    ASSERT_TRUE(root->workingScreen());

    // A lost established connection goes back to the choice list.
    m->setStartupRoute(StartupRoute::demo);
    goOff();
    EXPECT_TRUE(root->showingStartScreen());
    EXPECT_EQ(root->startScreen()->objectName(), QStringLiteral("startup-workspace"));
    EXPECT_EQ(m->startupRoute(), StartupRoute::choices);

    // Connecting shows the connection card; giving up before connecting
    // leaves the route alone.
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    EXPECT_EQ(m->startupRoute(), StartupRoute::connection);
    goOff();
    EXPECT_EQ(m->startupRoute(), StartupRoute::connection);

    // An offline simulator starting shows the working screen.
    offline.set(5555, true);
    EXPECT_FALSE(root->showingStartScreen());
}

TEST_F(RootViewTest, SheetsAreWindowModalAndDismissalClearsTheModel)
{
    show();
    m->setSheet(MixerModel::Sheet::scenes);
    QDialog* sheet = root->attachedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("ScenesSheet"));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), window.get());
    EXPECT_TRUE(sheet->isVisible());

    // Dismissed by the user (Esc, the close button): the model forgets it.
    sheet->reject();
    QApplication::processEvents();
    EXPECT_EQ(m->sheet(), std::nullopt);
    EXPECT_EQ(root->attachedSheet(), nullptr);

    // Another sheet replaces the one shown; clearing the model closes it.
    m->setSheet(MixerModel::Sheet::setup);
    QPointer<QDialog> setup = root->attachedSheet();
    m->setSheet(MixerModel::Sheet::presets);
    QApplication::processEvents();
    EXPECT_TRUE(setup.isNull() || !setup->isVisible());
    ASSERT_TRUE(root->attachedSheet());
    EXPECT_EQ(root->attachedSheet()->objectName(), QStringLiteral("PresetSheet"));
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::presets);
    m->setSheet(std::nullopt);
    EXPECT_EQ(root->attachedSheet(), nullptr);
}

TEST_F(RootViewTest, ToolSheetsAskForTheAddressesTheSyncLeavesOut)
{
    m->services().toolAddresses = [](const MixerProfile&) { return QStringList { QStringLiteral("/config/solo/level") }; };
    show();
    log.asks.clear();
    m->setSheet(MixerModel::Sheet::scenes);
    EXPECT_TRUE(log.asks.empty());
    m->setSheet(MixerModel::Sheet::inOut);
    ASSERT_EQ(log.asks.size(), 1u);
    EXPECT_EQ(log.asks[0], QStringList { QStringLiteral("/config/solo/level") });
    m->setSheet(MixerModel::Sheet::utility);
    EXPECT_EQ(log.asks.size(), 2u);
}

TEST_F(RootViewTest, TheTwoPanelsShareOneDrawerAndExcludeEachOther)
{
    show();
    WorkingScreen* screen = root->workingScreen();
    SideDrawer* drawer = screen->drawer();
    EXPECT_FALSE(drawer->isOpen());

    feedback.setVisible(true);
    ASSERT_TRUE(drawer->panel());
    EXPECT_EQ(drawer->panel()->objectName(), QStringLiteral("FeedbackPanel"));
    EXPECT_TRUE(drawer->isVisible());
    // Laid over the mixer row's top-right corner, reaching past it.
    const QRect row = screen->mixerRow()->geometry();
    EXPECT_EQ(drawer->geometry().right(), row.right() + SideDrawer::trailing);
    EXPECT_EQ(drawer->geometry().top(), row.top() - SideDrawer::top);
    EXPECT_EQ(drawer->geometry().bottom(), row.bottom() + SideDrawer::bottom);

    // The top bar sets the assistant's own flag; the shell hears it when
    // the event loop turns.
    assistant.setVisible(true);
    QApplication::processEvents();
    EXPECT_FALSE(feedback.visible());
    EXPECT_EQ(drawer->panel()->objectName(), QStringLiteral("AIPanel"));

    feedback.setVisible(true);
    EXPECT_FALSE(assistant.visible());
    EXPECT_EQ(drawer->panel()->objectName(), QStringLiteral("FeedbackPanel"));

    feedback.setVisible(false);
    EXPECT_FALSE(drawer->isOpen());
}

TEST_F(RootViewTest, WorkingScreenSizesFollowTheWindow)
{
    show(QSize(1240, 744));
    MixerArea* area = root->workingScreen()->mixerArea();
    EXPECT_DOUBLE_EQ(area->pageHeight(), 320);
    EXPECT_EQ(area->pageArea()->height(), 320);
    root->resize(1600, 980);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(area->pageHeight(), 326.8);

    // Side meter columns: not on the mixer and meter pages (X Air).
    m->setPage(Page::channel);
    EXPECT_TRUE(area->sides());
    EXPECT_TRUE(area->findChild<QWidget*>(QStringLiteral("SideMeterColumn pre")));
    m->setPage(Page::meter);
    QApplication::processEvents();
    EXPECT_FALSE(area->sides());
    EXPECT_FALSE(area->findChild<QWidget*>(QStringLiteral("SideMeterColumn pre")));
    // The page area survives the rebuild around it.
    EXPECT_TRUE(area->isAncestorOf(area->pageArea()));
    EXPECT_TRUE(area->pageArea()->isVisible());
}

TEST_F(RootViewTest, X32KeepsThePreFaderColumnOnEveryPage)
{
    build(QStringLiteral("X32"));
    env = std::make_unique<AppEnvironment>(AppEnvironment { *m, feedback, handle, offline, hooks });
    show();
    MixerArea* area = root->workingScreen()->mixerArea();
    m->setPage(Page::mixer);
    QApplication::processEvents();
    EXPECT_TRUE(area->findChild<QWidget*>(QStringLiteral("SideMeterColumn pre")));
    EXPECT_FALSE(area->findChild<QWidget*>(QStringLiteral("SideMeterColumn post")));
    EXPECT_TRUE(area->findChild<QWidget*>(QStringLiteral("X32BankColumn")));
    m->setPage(Page::eq);
    QApplication::processEvents();
    EXPECT_TRUE(area->findChild<QWidget*>(QStringLiteral("SideMeterColumn post")));
}

TEST_F(RootViewTest, TestHostConnectsOnlyToLoopbackWithNothingRunning)
{
    struct Case {
        const char* host;
        bool snapshot;
        uint16_t offlinePort;
        bool connects;
    };
    const Case cases[] = {
        { "127.0.0.1:10077", false, 0, true },
        { "192.168.0.5:10024", false, 0, false },
        { "localhost:10024", false, 0, false },
        { "127.0.0.1:10077", true, 0, false },
        { "127.0.0.1:10077", false, 4000, false },
    };
    for (const Case& c : cases) {
        build();
        goOff();
        env = std::make_unique<AppEnvironment>(AppEnvironment { *m, feedback, handle, offline, hooks });
        offline.sessionPort = c.offlinePort;
        ScopedEnv host("DORVEL_TEST_HOST", c.host);
        std::optional<ScopedEnv> snapshot;
        if (c.snapshot)
            snapshot.emplace("DORVEL_SNAPSHOT", "1");
        show();
        log.focus.clear();
        root->appeared();
        EXPECT_EQ(m->host() == QString::fromLatin1(c.host), c.connects) << c.host;
        // Shown again: nothing connects a second time.
        root->appeared();
        root.reset();
        TabKeys::uninstall();
        ManualUndoKeys::uninstall();
    }
}

// Every page, once settled, paints nothing more until something changes: a
// view that asks for another paint from inside its own paint burns the
// processor at a show while nothing moves.
TEST_F(RootViewTest, SettledPagesPaintNothingMore)
{
    for (const char* model : { "XR18", "X32" }) {
        root.reset();
        env.reset();
        build(QString::fromLatin1(model));
        env = std::make_unique<AppEnvironment>(AppEnvironment { *m, feedback, handle, offline, hooks });
        show();
        for (Page page : Pages::all()) {
            m->setPage(page);
            // Settled: the X32 rows have built every strip (their background
            // mounting, which a loaded machine spreads over the check below,
            // is stepped to its end here instead of waited for) and three
            // turns in a row paint nothing. A view that paints forever never
            // settles and is caught below.
            int quiet = 0;
            for (int pass = 0; pass < 50 && quiet < 3; ++pass) {
                PaintCount settling;
                bool mounted = false;
                for (X32Row* row : window->findChildren<X32Row*>()) {
                    while (row->mountTimer()->isActive()) {
                        row->mountNext();
                        mounted = true;
                    }
                }
                QApplication::processEvents();
                quiet = mounted || !settling.painted.isEmpty() ? 0 : quiet + 1;
            }
            PaintCount count;
            for (int pass = 0; pass < 10; ++pass)
                QApplication::processEvents();
            count.painted.removeDuplicates();
            EXPECT_TRUE(count.painted.isEmpty())
                << model << " " << Pages::rawValue(page).toStdString() << ": " << count.painted.join(' ').toStdString();
        }
    }
}

} // namespace
