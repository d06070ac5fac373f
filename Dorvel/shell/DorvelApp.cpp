#include "shell/DorvelApp.h"

#include "controls/shared/FaceText.h"
#include "shell/OpenAbove.h"
#include "shell/QuitSignals.h"

#include "controls/shared/AppStyle.h"
#include "updater/Updater.h"
#include "controls/SheetBackdrop.h"

#include "assistant/ModelAttachment.h"
#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "console/Human.h"
#include "console/MixerProfile.h"
#include "console/ToolAddresses.h"
#include "controls/meters/MeterHub.h"
#include "feedback/FeedbackCore.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "l10n/QtTranslations.h"
#include "runtime/LogText.h"
#include "model/MixerModel.h"
#include "model/FXRecall.h"
#include "shell/AppDelegate.h"
#include "shell/AppSettingsView.h"
#include "environment/AssistantHandle.h"
#include "environment/AutomatedRun.h"
#include "look/Icons.h"
#include "shell/MainWindow.h"
#include "shell/MenuTitles.h"
#include "shell/OfflineSessionControl.h"
#include "shell/QuitSupportPrompt.h"
#include "shell/SettingsFile.h"
#include "shell/ShortcutsWindow.h"
#include "shell/SupportView.h"
#include "server/ControlServer.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "state/OfflineSession.h"
#include "controls/KeyboardFocus.h"

#include <QApplication>

#include <cstdio>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

// A console model this program knows, by its model text ("XR18", "X32").
bool knownModel(const QString& name)
{
    for (const auto* models : { &MixerProfile::xairModels(), &MixerProfile::x32Models() }) {
        for (const MixerProfile& profile : *models) {
            if (profile.model.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}


// The user defaults, after a look at their file (SettingsFile::prepare);
// what the user must know goes into `notices`.
std::unique_ptr<QSettings> openUserSettings(QStringList& notices)
{
    if (const std::optional<QString> standIn = SettingsFile::prepare(SettingsFile::path(), notices))
        return std::make_unique<QSettings>(*standIn, QSettings::IniFormat);
    return std::make_unique<QSettings>();
}
QPointer<QObject> controlServer;

bool snapshotRun()
{
    return qEnvironmentVariableIsSet("DORVEL_SNAPSHOT");
}

// The whole interface uses the dark colour scheme: Qt's own controls, menus
// and dialogs take the palette's colours.
void applyDarkScheme()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QApplication::setStyle(new AppStyle);
    QApplication::setPalette(DorvelApp::darkPalette());
    // No window system draws a sheet's dimmed backdrop here: the program does.
    SheetBackdrop::installEverywhere();
}

// A plain window around one view, sized to it.
QWidget* windowAround(QWidget* content, const QString& id)
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(id);
    // Its selectors and keys take no stray key, as those of a sheet.
    KeyboardFocus::ownWindow(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return window;
}
} // namespace

QPalette DorvelApp::darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, Theme::bg);
    p.setColor(QPalette::WindowText, Theme::text);
    p.setColor(QPalette::Base, Theme::well);
    p.setColor(QPalette::AlternateBase, Theme::panel);
    p.setColor(QPalette::Text, Theme::text);
    p.setColor(QPalette::PlaceholderText, Theme::faint);
    p.setColor(QPalette::Button, Theme::raised);
    p.setColor(QPalette::ButtonText, Theme::text);
    p.setColor(QPalette::BrightText, Theme::mute);
    p.setColor(QPalette::Highlight, Theme::accent);
    p.setColor(QPalette::HighlightedText, Theme::bg);
    p.setColor(QPalette::ToolTipBase, Theme::raised);
    p.setColor(QPalette::ToolTipText, Theme::text);
    p.setColor(QPalette::Link, Theme::accent);
    p.setColor(QPalette::Light, Theme::raised.lighter(130));
    p.setColor(QPalette::Midlight, Theme::raised);
    p.setColor(QPalette::Mid, Theme::panel);
    p.setColor(QPalette::Dark, Theme::well);
    p.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, Theme::faint);
    return p;
}

QObject* AppServices::control()
{
    return controlServer.data();
}

DorvelApp::DorvelApp(AppHooks hooks, QSettings* settings, QObject* parent)
    : QObject(parent)
    , hooks_(std::move(hooks))
    , ownSettings_(settings ? nullptr : openUserSettings(startNotices_))
    , settings_(settings ? settings : ownSettings_.get())
{
    language_ = &LanguageSettings::shared();
    KeyboardFocus::watch();

    MixerModel::Options options;
    options.settings = settings_;
    // What the routing, setup and utility tools read beyond the full sync.
    options.services.toolAddresses = [](const MixerProfile& profile) { return ToolAddresses::unsynced(profile); };
    // The outgoing type's values are remembered before every type change.
    options.services.fxRecallLive = [](MixerModel& model, int slot) { return FXRecall::live(model, slot); };
    options.services.fxRecallRecord = [](MixerFamily family, int slot, const FXType& type,
                                         const std::vector<double>& values) {
        FXRecall::shared().record(family, slot, type, values);
    };
    model_ = std::make_unique<MixerModel>(std::move(options));
    feedback_ = std::make_unique<FeedbackCore>();
    // The assistant keeps its provider and auto-apply choice in the same
    // user defaults.
    AIAssistant::Options assistantOptions;
    assistantOptions.settings = settings_;
    assistant_ = std::make_unique<AIAssistant>(std::move(assistantOptions));
    assistantHandle_ = new AssistantHandle(assistant_.get(), this);
    offline_ = hooks_.makeOffline ? hooks_.makeOffline(*model_) : nullptr;
    if (!offline_) {
        // An offline session of this application object's own, without
        // dialogs (its questions are declined), keeping "demoModel" in the
        // same user defaults.
        auto session = std::make_unique<OfflineSession>();
        session->setSettings(settings_);
        session->attach(*model_);
        offline_ = std::make_unique<OfflineSessionControl>(std::move(session));
    }
    env_ = std::make_unique<AppEnvironment>(
        AppEnvironment { *model_, *feedback_, *assistantHandle_, *offline_, hooks_ });
    delegate_ = new AppDelegate(*offline_, this);

    // A workspace started outside a demo earns the donation prompt at quit.
    connect(model_.get(), &MixerModel::workspaceStartedChanged, this, [this](bool started) {
        if (started && !offline_->demo())
            QuitSupportPrompt::shared().usedWorkspace = true;
    });
    connect(language_, &LanguageSettings::languageChanged, this, &DorvelApp::applyLanguage);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Closing the last window asks the delegate first (see eventFilter).
        app->setQuitOnLastWindowClosed(false);
        connect(app, &QCoreApplication::aboutToQuit, delegate_, &AppDelegate::willTerminate);
    }
}

DorvelApp::~DorvelApp()
{
    // Windows first: their views hold references into the objects below.
    for (const QPointer<QWidget>& window : std::as_const(windows_))
        delete window.data();
    windows_.clear();
    delete tray_; // before the menu it shows
    tray_ = nullptr;
    // A running document or demo lets its simulator go with the model.
    if (offline_->port() != 0)
        offline_->detach(*model_);
}

MainWindow& DorvelApp::mainWindow()
{
    if (auto* existing = qobject_cast<MainWindow*>(windows_.value(QStringLiteral("main"))))
        return *existing;
    auto* window = new MainWindow(*this);
    windows_.insert(QStringLiteral("main"), window);
    trackWindow(window);
    return *window;
}

QWidget* DorvelApp::window(const QString& id) const
{
    return windows_.value(id);
}

QWidget* DorvelApp::openWindow(const QString& id)
{
    QWidget* window = windows_.value(id);
    if (!window) {
        if (id == QLatin1String("main")) {
            window = &mainWindow();
        } else if (id == QLatin1String("shortcuts")) {
            auto* view = new ShortcutsView(model_.get());
            window = windowAround(view, id);
        } else if (id == QLatin1String("dorvel-support")) {
            window = windowAround(new SupportView, id);
        } else if (id == QLatin1String("settings")) {
            window = windowAround(new AppSettingsView(*env_, settings_), id);
        } else {
            return nullptr;
        }
        windows_.insert(id, window);
        trackWindow(window);
        applyLanguage();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void DorvelApp::launch()
{
    QtTranslations::follow(*language_);
    Icons::install();
    Theme::installFonts();
    applyDarkScheme();
    putUpStatusMenu();
    openWindow(QStringLiteral("main"));
}

int DorvelApp::run(const QStringList& arguments)
{
    std::optional<std::optional<QString>> demo;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--demo"))
            demo = qEnvironmentVariableIsEmpty("DORVEL_DEMO_MODEL")
                ? QStringLiteral("XR18")
                : qEnvironmentVariable("DORVEL_DEMO_MODEL").toUpper();
        else if (arguments[i].startsWith(QLatin1String("--demo=")))
            demo = arguments[i].mid(7).toUpper();
    }
    if (demo && *demo && !knownModel(**demo)) {
        // A demo of a model nobody makes would wait for a console that never
        // starts; the program starts without it.
        std::fprintf(stderr, "Dorvel: unknown console model for --demo: %s\n",
                     qPrintable(LogText::visible(Human::leftGraphemes(**demo, 40))));
        demo.reset();
    }
    if (demo)
        offline_->startDemo(*model_, *demo);
    launch();
    // What the loop ends with is the process's exit status.
    return QApplication::exec();
}

void DorvelApp::putUpStatusMenu()
{
    // Not in automated runs, and only where the desktop has a status area.
    if (tray_ || AutomatedRun::active() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    tray_ = new QSystemTrayIcon(Icons::icon(QStringLiteral("heart")), this);
    trayMenu_ = std::make_unique<SupportStatusMenu>([this] { openWindow(QStringLiteral("dorvel-support")); });
    tray_->setContextMenu(trayMenu_.get());
    tray_->setToolTip(L10n::text(QStringLiteral("Dorvel 후원")));
    tray_->show();
}

namespace {

// dorvel-mcp finds this program only through its control file: when it
// could not be written the user hears why, once, at the start.
void showControlFileProblem(const std::optional<ControlInfo::Problem>& problem, QWidget& parent)
{
    if (!problem)
        return;
    QString text = AIShared::problemText(*problem);
    text += QStringLiteral("\n\n")
        + L10n::text(QStringLiteral("AI 도구(dorvel-mcp)가 이 Dorvel 에 붙을 수 없습니다."))
        + QLatin1Char(' ')
        + L10n::text(problem->mendedInPlace
                         ? QStringLiteral("폴더를 고치면 Dorvel 이 몇 초 안에 제어 파일을 다시 씁니다. 다시 시작하지 않아도 됩니다.")
                         // A variable changed in a shell reaches only what is
                         // started from it afterwards.
                         : QStringLiteral("다른 폴더를 DORVEL_CONTROL_DIR 로 지정했다면 그 설정으로 Dorvel 과 AI 도구를 다시 "
                                          "시작하세요."));
    std::fputs(LogText::visible(text).toUtf8().append('\n').constData(), stderr);
    if (AutomatedRun::active())
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, L10n::text(QStringLiteral("제어 파일 문제")), text, QMessageBox::Ok,
                                &parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    OpenAbove::open(box, &parent);
}

} // namespace

void DorvelApp::mainWindowShown()
{
    // Once per process: a main window shown again (after a minimise, or
    // closed and opened anew) must not attach anything a second time.
    if (wired_)
        return;
    wired_ = true;
    MixerModel& m = *model_;
    AIAssistant& ai = *assistant_;

    ModelAttachment::attach(m, &ai, feedback_.get());
    // Live meter views get the console's meter frames from the one hub.
    MeterHub::shared().attach(m);
    AppDelegate::model = model_.get();
    AppDelegate::ai = assistantHandle_;
    if (!controlServer && !snapshotRun() && hooks_.makeControlServer) {
        if (std::unique_ptr<QObject> server = hooks_.makeControlServer(m, ai)) {
            if (const auto* control = qobject_cast<ControlServer*>(server.get()))
                showControlFileProblem(control->controlFileProblem(), mainWindow());
            // Kept for the life of the process.
            server->setParent(QCoreApplication::instance());
            controlServer = server.release();
        }
    }
    if (hooks_.startSnapshot)
        hooks_.startSnapshot(m, *feedback_, ai, *env_);
    if (!snapshotRun() && hooks_.attachXTouch)
        hooks_.attachXTouch(m);
    if (hooks_.startUpdater) {
        // Installing waits for what the user is in the middle of, unsaved
        // offline changes included; an update quits through the normal quit
        // path (which the user may refuse).
        Updater& updater = Updater::shared();
        updater.blockReason = [&m, this, &ai](bool full) {
            return Updater::reason(m, &ai, feedback_.get(), offline_.get(), full);
        };
        updater.requestQuit = [this] { return requestQuit(); };
        hooks_.startUpdater(m, *feedback_, ai);
    }
    if (hooks_.startDevicePing)
        hooks_.startDevicePing();
    if (!startNotices_.isEmpty() && !AutomatedRun::active()) {
        auto* box = new QMessageBox(QMessageBox::Warning, L10n::text(QStringLiteral("설정 파일 문제")),
                                    startNotices_.join(QStringLiteral("\n\n")), QMessageBox::Ok, &mainWindow());
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        OpenAbove::open(box, &mainWindow());
    }
}

bool DorvelApp::requestQuit()
{
    if (quitting_)
        return true;
    const QuitSignals::Asking asking;
    // A signal while the question was open answered it as Discard: the
    // program goes, its changes with it.
    if (!delegate_->shouldTerminate() && !asking.signalled())
        return false;
    quit();
    return true;
}

bool DorvelApp::quitOnSignal()
{
    if (quitting_)
        return true;
    if (!delegate_->shouldTerminate(false))
        return false;
    quit();
    return true;
}

void DorvelApp::quit()
{
    quitting_ = true;
    for (const QPointer<QWidget>& window : std::as_const(windows_)) {
        if (window)
            window->close();
    }
    QCoreApplication::quit();
}

void DorvelApp::trackWindow(QWidget* window)
{
    window->installEventFilter(this);
}

bool DorvelApp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || quitting_ || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    // Closing the last window quits, through the same decision as Quit.
    bool others = false;
    for (const QPointer<QWidget>& window : std::as_const(windows_)) {
        if (window && window != watched && window->isVisible())
            others = true;
    }
    if (others)
        return QObject::eventFilter(watched, event);
    if (!requestQuit()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DorvelApp::applyLanguage()
{
    // The windows' locale follows the language: en_US or ko_KR.
    const QLocale locale(language_->language() == AppLanguage::english ? QStringLiteral("en_US")
                                                                        : QStringLiteral("ko_KR"));
    for (const QPointer<QWidget>& window : std::as_const(windows_)) {
        if (window)
            window->setLocale(locale);
    }
    if (QWidget* w = windows_.value(QStringLiteral("shortcuts")))
        w->setWindowTitle(L10n::text(QStringLiteral("단축키")));
    if (QWidget* w = windows_.value(QStringLiteral("dorvel-support")))
        w->setWindowTitle(L10n::text(QStringLiteral("Dorvel 후원")));
    if (QWidget* w = windows_.value(QStringLiteral("settings"))) {
        QString title = MenuTitles::standardItem(QStringLiteral("showSettingsWindow:"), language_->language()).value_or(QString());
        title.remove(QChar(0x2026));
        w->setWindowTitle(title);
    }
    if (tray_)
        tray_->setToolTip(L10n::text(QStringLiteral("Dorvel 후원")));
}
