#pragma once

#include "environment/AppHooks.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QPalette>
#include <QPointer>

#include <memory>

class AIAssistant;
class AppDelegate;
class AssistantHandle;
class FeedbackCore;
class LanguageSettings;
class MainWindow;
class MixerModel;
class OfflineControl;
class QSettings;
class QSystemTrayIcon;
class SupportStatusMenu;
class QWidget;

// The loopback control server of the process: absent until the main window
// is first shown, made at most once (never in a screenshot run), then kept.
namespace AppServices {
QObject* control();
} // namespace AppServices

// The application object. It owns, for the life of the process, the one
// mixer model, AI assistant, feedback controller and the language setting,
// opens the windows ("main", "shortcuts", "dorvel-support" and the settings
// window, each at most once; asking again brings it forward), puts the heart
// menu into the status area outside automated runs, and, the first time the
// main window is shown, wires the parts together in this order: assistant
// and feedback controller into the model, the delegate's references, the
// control server, the screenshot harness, the X-Touch bridge, the updater
// and the device ping. The wiring runs once per process, however often the
// main window is shown.
//
// Everything here runs on the GUI thread.
class DorvelApp : public QObject {
    Q_OBJECT
public:
    // `settings` is the user defaults store (the model's and the settings
    // window's); none: the standard QSettings of the application.
    explicit DorvelApp(AppHooks hooks, QSettings* settings = nullptr, QObject* parent = nullptr);
    ~DorvelApp() override;

    // The dark palette the whole interface runs with (launch applies it
    // together with the Fusion style).
    static QPalette darkPalette();

    MixerModel& model() const { return *model_; }
    FeedbackCore& feedback() const { return *feedback_; }
    AIAssistant& assistant() const { return *assistant_; }
    // The shell's handle on the assistant (its panel flag with a signal).
    AssistantHandle& assistantHandle() const { return *assistantHandle_; }
    LanguageSettings& languageSettings() const { return *language_; }
    OfflineControl& offline() const { return *offline_; }
    AppDelegate& delegate() const { return *delegate_; }
    AppEnvironment& environment() const { return *env_; }
    const AppHooks& hooks() const { return hooks_; }
    QSettings* settings() const { return settings_; }

    // The main window, created on first use (not shown).
    MainWindow& mainWindow();
    // Opens (or brings forward) a window by identifier: "main",
    // "shortcuts", "dorvel-support" or "settings". Returns it.
    QWidget* openWindow(const QString& id);
    // The window of an identifier when it exists.
    QWidget* window(const QString& id) const;

    // Shows the main window at launch.
    void launch();
    // The program's run: opens the demo the arguments ask for (--demo, the
    // X Air one unless DORVEL_DEMO_MODEL names another, or --demo=MODEL),
    // launches and runs the event loop. Returns the loop's exit code.
    int run(const QStringList& arguments);
    // The main window was shown: runs the start-up wiring once.
    void mainWindowShown();
    bool wired() const { return wired_; }

    // Asks the delegate and quits when it agrees (the Quit command, or the
    // last window closing). True when the application quits.
    bool requestQuit();
    // The same quit for a signal (Ctrl+C in the terminal, a logout). Unsaved
    // offline changes are still asked about rather than dropped; the donation
    // prompt is not shown. While the question is up a second signal ends the
    // program at once. True when the application quits; false when the user
    // kept it running, which then hears the next signal as the first.
    bool quitOnSignal();

    // Whether the status-area heart menu was put up.
    bool hasStatusMenu() const { return tray_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void trackWindow(QWidget* window);
    void applyLanguage();
    void putUpStatusMenu();
    // Closes the windows and ends the event loop; what quits on the way out
    // (the assistant's tools, the surface going dark) runs on aboutToQuit.
    void quit();

    AppHooks hooks_;
    // What the user is told once the main window shows (a settings file
    // set aside or not writable); filled before the settings open.
    QStringList startNotices_;
    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_;
    std::unique_ptr<MixerModel> model_;
    std::unique_ptr<FeedbackCore> feedback_;
    std::unique_ptr<AIAssistant> assistant_;
    AssistantHandle* assistantHandle_;
    LanguageSettings* language_;
    std::unique_ptr<OfflineControl> offline_;
    std::unique_ptr<AppEnvironment> env_;
    AppDelegate* delegate_;
    QHash<QString, QPointer<QWidget>> windows_;
    QSystemTrayIcon* tray_ = nullptr;
    std::unique_ptr<SupportStatusMenu> trayMenu_;
    bool wired_ = false;
    bool quitting_ = false;
};
