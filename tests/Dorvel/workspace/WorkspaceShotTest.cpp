// A workspace applied to the main window on the simulated X32 demo brings
// back its page and window size. With
// DORVEL_TEST_SHOTS set to a folder the window is written there after the
// apply, in Korean and in English, to be looked at.
#include "controls/ControlDefaults.h"
#include "WaitFor.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "model/UndoKeyMonitor.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/MixerArea.h"
#include "environment/OfflineControl.h"
#include "shell/PageArea.h"
#include "shell/RootView.h"
#include "environment/TabKeys.h"
#include "shell/WorkingScreen.h"
#include "workspace/DorWorkspace.h"
#include "workspace/WorkspaceStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {


// Does nothing when DORVEL_TEST_SHOTS is unset or empty, so an ordinary run writes no pictures.
// Otherwise missing folders are created first, because saving a picture does not create them.
void keepShot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window.grab().save(QDir(folder).filePath(name));
}

TEST(WorkspaceShot, ApplyOnTheX32DemoShowsTheSavedPageAndSize)
{
    // Declared before the settings, so it is destroyed after them and the folder still exists when
    // they flush to the file.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    {
        // The app lives in an inner scope so that it is gone before the key handlers are
        // uninstalled at the end of the test.
        DorvelApp app(AppHooks {}, &settings);
        app.offline().startDemo(app.model(), QStringLiteral("X32"));
        app.launch();
        MainWindow& main = app.mainWindow();
        MixerModel& model = app.model();
        // The demo connects asynchronously. Both conditions are waited for because the steps below
        // use an X32 user bank and bus target.
        ASSERT_TRUE(waitFor([&] { return model.status() == MixerModel::Status::connected && model.profile().isX32(); }));

        // Saved on another evening: the sends page of bus 3, the second user
        // bank, a larger window.
        model.setPage(Page::sends);
        model.setTarget(SendTarget::bus(3));
        model.setBank(X32Bank::user(2));
        model.setFxSlot(5);
        main.resize(1400, 900);
        QApplication::processEvents();
        ControlDefaults& prefs = ControlDefaults::shared();
        const DorWorkspace saved = DorWorkspace::capture(QStringLiteral("Sends check"), model, &main, nullptr, prefs);
        ASSERT_TRUE(saved.isValid());
        {
            // This store ends with its block, so the one opened further down has to load the
            // workspace from the settings instead of sharing entries held in memory.
            WorkspaceStore store(&settings);
            ASSERT_TRUE(store.save(saved));
        }

        // Back to where the program starts.
        model.setPage(Page::channel);
        // Each value checked later is moved away from its saved one, for example bus 3 to main and
        // effects slot 5 to 1. A check can then pass only if the apply put the value back.
        model.setTarget(SendTarget::main());
        model.setBank(X32Bank::ch1_32());
        model.setFxSlot(1);
        main.resize(1600, 980);
        QApplication::processEvents();
        // Taken after the resize has been processed. The apply is expected to change the size and
        // leave the window's corner where it is.
        const QPoint topLeft = main.pos();

        WorkspaceStore store(&settings);
        ASSERT_EQ(store.entries().size(), 1u);
        // The available area is passed in, so the result does not hang on the screen of the
        // machine running the test. The saved 1400 by 900 fits inside 1920 by 1080 and is expected
        // back unchanged.
        ASSERT_TRUE(store.entries().front().apply(model, &main, nullptr, prefs, QSize(1920, 1080)));
        QApplication::processEvents();
        EXPECT_EQ(model.page(), Page::sends);
        EXPECT_EQ(model.target(), SendTarget::bus(3));
        EXPECT_EQ(model.bank(), X32Bank::user(2));
        EXPECT_EQ(model.fxSlot(), 5);
        EXPECT_EQ(main.size(), QSize(1400, 900));
        EXPECT_EQ(main.pos(), topLeft);
        PageArea* area = main.rootView()->workingScreen()->mixerArea()->pageArea();
        ASSERT_TRUE(area->page());
        EXPECT_TRUE(area->page()->isVisible());

        keepShot(main, QStringLiteral("workspace-applied-ko.png"));
        LanguageSettings::shared().setLanguage(AppLanguage::english);
        QApplication::processEvents();
        keepShot(main, QStringLiteral("workspace-applied-en.png"));
        // The language setting is shared by the whole process, so Korean is put back for the tests
        // that follow.
        LanguageSettings::shared().setLanguage(AppLanguage::korean);
        app.offline().detach(model);
    }
    TabKeys::uninstall();
    ManualUndoKeys::uninstall();
}

} // namespace
