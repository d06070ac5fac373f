/*
 * Runs the whole program for a test, with its settings in a temporary folder so that nothing
 * carries over between runs. start() opens a demo console and waits for it to connect, while
 * launch() stops at the start screen. Both end in place(), which sizes, activates and settles the
 * window. Waits that run out come back as false, so callers have to check the result.
 */
#include "RealDemo.h"

#include "WaitFor.h"

#include "assistant/panel/AIPanel.h"
#include "clipboard/CopyPasteKeys.h"
#include "environment/AppHooks.h"
#include "environment/AssistantHandle.h"
#include "environment/OfflineControl.h"
#include "environment/TabKeys.h"
#include "l10n/LanguageSettings.h"
#include "menus/PageKeys.h"
#include "model/MixerModel.h"
#include "model/UndoKeyMonitor.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"

#include <QApplication>

RealDemo::RealDemo(const std::function<void(AppHooks&)>& adjust)
{
    settings_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    AppHooks hooks = AppWiring::hooks();
    // The AI panel moves as it does for a user: test programs otherwise
    // build it without its fades.
    hooks.views.aiPanel = [](AppEnvironment& env) -> QWidget* {
        AIPanel::Options options;
        options.motion.animate = true;
        return new AIPanel(*env.assistant.assistant(), env.model, options);
    };
    // Runs after the panel hook is set, so a test can replace that hook as well.
    if (adjust)
        adjust(hooks);
    app_ = std::make_unique<DorvelApp>(std::move(hooks), settings_.get());
}

RealDemo::~RealDemo()
{
    RealWindow::settle();
    // The demo is detached while the model still exists, and pending events run before the program
    // goes.
    app_->offline().detach(app_->model());
    RealWindow::settle();
    app_.reset();
    // Widgets given to deleteLater() are removed now, since no event loop may follow. The language
    // and key monitors are shared by the process and are reset for the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
    TabKeys::uninstall();
    ManualUndoKeys::uninstall();
    // The key monitors hold the copier of the model that just went.
    CopyPasteKeys::uninstall();
    PageKeys::uninstall();
    RealWindow::settle();
}

bool RealDemo::start(const QString& consoleModel, QSize size, AppLanguage language)
{
    LanguageSettings::shared().setLanguage(language);
    // The demo is started before launch(), so the window opens on a console and not on the start
    // screen.
    app_->offline().startDemo(app_->model(), consoleModel);
    app_->launch();
    if (!waitFor([&] { return model().status() == MixerModel::Status::connected; }))
        return false;
    return place(size);
}

bool RealDemo::launch(QSize size, AppLanguage language)
{
    LanguageSettings::shared().setLanguage(language);
    app_->launch();
    return place(size);
}

bool RealDemo::place(QSize size)
{
    main().move(0, 0);
    if (!resize(size))
        return false;
    main().activateWindow();
    RealWindow::settle();
    return true;
}

bool RealDemo::resize(QSize size)
{
    main().resize(size);
    if (!RealWindow::exposed(&main()))
        return false;
    // The server answers with the new geometry; the layouts follow it.
    const bool arrived = waitFor([&] { return main().size() == size; });
    RealWindow::settle(12);
    return arrived;
}

MixerModel& RealDemo::model() const
{
    return app_->model();
}

MainWindow& RealDemo::main() const
{
    return app_->mainWindow();
}

QWidget* RealDemo::root() const
{
    return &main();
}

QImage RealDemo::shot() const
{
    return RealWindow::screen(RealWindow::globalRect(&main()));
}
