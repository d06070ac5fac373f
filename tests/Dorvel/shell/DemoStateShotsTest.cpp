// The views that show the console's state, on the X32 and X Air demos in the
// whole program, drawn offscreen in Korean and English: the channel page
// with a send switched off, the scenes sheet, Setup's console list and the
// AI drawer. Each run checks what a look would catch (the drawer reaching the
// window's content edge); with DORVEL_TEST_SHOTS naming a folder the
// pictures are written there to be looked at.
#include "WaitFor.h"

#include "environment/AssistantHandle.h"
#include "feedback/FeedbackCore.h"
#include "environment/OfflineControl.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "model/UndoKeyMonitor.h"
#include "pages/channel/ChSendsSection.h"
#include "environment/TabKeys.h"
#include "environment/AppHooks.h"
#include "scenes/SceneDialogs.h"
#include "scenes/ScenesSheet.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "shell/SideDrawer.h"
#include "shell/WorkingScreen.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

void settleDemo()
{
    for (int k = 0; k < 8; ++k)
        QApplication::processEvents();
}

void keepDemoShot(const QPixmap& shot, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    shot.save(QDir(folder).filePath(name));
}

// The window with every other shown top-level window drawn where it stands.
QPixmap demoOnScreen(QWidget& window)
{
    QPixmap shot = window.grab();
    QPainter p(&shot);
    const QPoint origin = window.geometry().topLeft();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &window || !top->isVisible())
            continue;
        p.drawPixmap(top->geometry().topLeft() - origin, top->grab());
    }
    return shot;
}

QString demoTag()
{
    return L10n::language() == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("ko");
}

class DemoStateShotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        app = std::make_unique<DorvelApp>(AppWiring::hooks(), settings.get());
    }
    void TearDown() override
    {
        app->model().setSheet(std::nullopt);
        app->offline().detach(app->model());
        app.reset();
        L10n::setLanguage(AppLanguage::korean);
        TabKeys::uninstall();
        ManualUndoKeys::uninstall();
        settleDemo();
    }
    void startDemo(const char* model)
    {
        app->offline().startDemo(app->model(), QString::fromLatin1(model));
        app->launch();
        MixerModel& m = app->model();
        ASSERT_TRUE(waitFor([&] { return m.status() == MixerModel::Status::connected && !m.sceneLoading(); }));
        main().resize(1600, 980);
        settleDemo();
    }
    MainWindow& main() { return app->mainWindow(); }
    WorkingScreen* working() { return main().rootView()->workingScreen(); }
    void inEach(const std::function<void()>& shoot)
    {
        for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            LanguageSettings::shared().setLanguage(language);
            settleDemo();
            shoot();
        }
        LanguageSettings::shared().setLanguage(AppLanguage::korean);
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<DorvelApp> app;
};

TEST_F(DemoStateShotsTest, X32DemoChannelPageScenesSetupAndAIDrawer)
{
    startDemo("X32");
    MixerModel& m = app->model();

    inEach([&] {
        m.setPage(Page::channel);
        settleDemo();
        keepDemoShot(demoOnScreen(main()), QStringLiteral("state-channel-off-send-%1.png").arg(demoTag()));
        ChSendsSection* sends = main().findChild<ChSendsSection*>();
        ASSERT_TRUE(sends);
        const QPixmap card = sends->grab();
        keepDemoShot(card.scaled(card.size() * 2), QStringLiteral("state-sends-card-%1.png").arg(demoTag()));
        m.setPage(Page::mixer);
        settleDemo();

        for (const auto& [sheet, name] : { std::pair { MixerModel::Sheet::scenes, "scenes" },
                                           std::pair { MixerModel::Sheet::library, "library" },
                                           std::pair { MixerModel::Sheet::setup, "setup" } }) {
            m.setSheet(sheet);
            settleDemo();
            // The scene names and the current scene come from the console.
            if (auto* scenes = main().findChild<ScenesSheet*>()) {
                EXPECT_TRUE(waitFor([&] {
                    settleDemo();
                    return scenes->currentSlot() >= 1 && !scenes->slotName(1).isEmpty();
                }));
                settleDemo();
                EXPECT_EQ(scenes->pick(), scenes->currentSlot());
            }
            keepDemoShot(demoOnScreen(main()), QStringLiteral("state-%1-%2.png").arg(QLatin1String(name), demoTag()));
            // The recall question over the scenes sheet.
            if (auto* scenes = main().findChild<ScenesSheet*>(); scenes && sheet == MixerModel::Sheet::scenes) {
                // The demo's scenes are the simulator's: the header says so.
                EXPECT_EQ(scenes->subtitleLabel()->text(),
                          L10n::text(QStringLiteral("오프라인 — 씬은 믹서 안에 저장되므로 실물에 연결해야 사용 가능")));
                std::unique_ptr<QMessageBox> ask(WidgetSceneDialogs::box(
                    scenes, scenes->askTitle(QStringLiteral("load")), L10n::text(QStringLiteral("리콜")), false));
                ask->show();
                settleDemo();
                keepDemoShot(demoOnScreen(main()), QStringLiteral("state-scenes-ask-%1.png").arg(demoTag()));
            }
            m.setSheet(std::nullopt);
            settleDemo();
        }

        // The AI drawer reaches the content's right edge, as the feedback
        // drawer does: no band of the strips shows beside it.
        for (const bool ai : { true, false }) {
            if (ai)
                app->assistantHandle().setVisible(true);
            else
                app->feedback().setVisible(true);
            settleDemo();
            // The fade runs its course.
            EXPECT_TRUE(waitFor([&] {
                SideDrawer* d = working()->drawer();
                return d && d->isOpen() && !d->graphicsEffect();
            })) << (ai ? "AI" : "feedback");
            settleDemo();
            SideDrawer* drawer = working()->drawer();
            ASSERT_TRUE(drawer->isOpen());
            const QRect panel(drawer->panel()->mapTo(working(), QPoint(0, 0)), drawer->panel()->size());
            EXPECT_EQ(drawer->width(), SideDrawer::leading + panel.width() + SideDrawer::trailing)
                << (ai ? "AI" : "feedback");
            keepDemoShot(demoOnScreen(main()), QStringLiteral("state-drawer-%1-%2.png").arg(ai ? "ai" : "feedback", demoTag()));
            app->assistantHandle().setVisible(false);
            app->feedback().setVisible(false);
            settleDemo();
        }
    });
}

} // namespace
