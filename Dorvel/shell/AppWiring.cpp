// The one place where the subsystems built elsewhere are handed to the
// application object. Each hook stays empty until its subsystem exists;
// see AppHooks for what each one is for.
#include "environment/AppHooks.h"
#include "assistant/panel/AIPanel.h"
#include "environment/AutomatedRun.h"
#include "environment/AssistantHandle.h"
#include "inout/InOutSheet.h"
#include "clipboard/CopyPasteKeys.h"
#include "clipboard/CopySheet.h"
#include "clipboard/PasteSheet.h"
#include "clipboard/StripCopyPaste.h"
#include "controls/ControlDefaults.h"
#include "menus/MixerEditMenu.h"
#include "menus/PageKeys.h"
#include "pages/eq/EQPage.h"
#include "pages/feedback/FeedbackPanel.h"
#include "server/ControlServer.h"
#include "setup/SetupSheet.h"
#include "surface/XTouchSetupTab.h"
#include "surface/XTouchContextBadge.h"
#include "surface/XTouchController.h"
#include "surface/XTouchSettingsSection.h"
#include "shell/OfflineSessionControl.h"
#include "rack/FXImage.h"
#include "rack/FXRack.h"
#include "rack/FXArt.h"
#include "rack/RackArt.h"
#include "shell/PendingView.h"
#include "sidebar/RightSidebar.h"
#include "sidebar/SideMeterColumn.h"
#include "start/StartupWorkspace.h"
#include "account/AppEdition.h"
#include "updater/DevicePing.h"
#include "updater/UpdateBanner.h"
#include "updater/UpdateSettingsSection.h"
#include "updater/Updater.h"
#include "state/OfflineSession.h"
#include "presets/PresetSheet.h"
#include "scenes/LibrarySheet.h"
#include "scenes/SceneDialogs.h"
#include "scenes/ScenesSheet.h"
#include "state/OfflineStartSheet.h"
#include "strips/SidebarFXArt.h"
#include "strips/StripBank.h"
#include "strips/X32BankColumn.h"
#include "state/StateCommands.h"
#include "state/WidgetStateDialogs.h"
#include "setup/GUIPrefsTab.h"
#include "topbar/TopBar.h"
#include "utility/UtilitySheet.h"
#include "utility/X32MonitorPanel.h"
#include "workspace/WorkspaceSetupTab.h"

#include <QMessageBox>
#include <QApplication>
#include <QHash>
#include <QMenu>

#include <memory>

namespace {

// The state file and offline document dialogs over whichever window is
// active when each one opens. One lives for the whole process, since a
// load keeps using its dialogs after the command has returned.
class ActiveWindowDialogs final : public AppDialogs {
public:
    void alert(Style style, const QString& title, const QString& text) override
    {
        WidgetStateDialogs(QApplication::activeWindow()).alert(style, title, text);
    }
    bool confirm(const QString& title, const QString& text, const QString& ok) override
    {
        return WidgetStateDialogs(QApplication::activeWindow()).confirm(title, text, ok);
    }
    std::optional<QString> saveFile(const QString& title, const QString& folder, const QString& name) override
    {
        return WidgetStateDialogs(QApplication::activeWindow()).saveFile(title, folder, name);
    }
    std::optional<QString> openFile(const QString& title) override
    {
        return WidgetStateDialogs(QApplication::activeWindow()).openFile(title);
    }
    Discard discard(const QString& title, const QString& text) override
    {
        return WidgetStateDialogs(QApplication::activeWindow()).discard(title, text);
    }
    std::optional<QString> openDocument(const QString& title, const QString& folder) override
    {
        return WidgetStateDialogs(QApplication::activeWindow()).openDocument(title, folder);
    }
    void beep() override { WidgetStateDialogs(QApplication::activeWindow()).beep(); }
};

ActiveWindowDialogs& appDialogs()
{
    static ActiveWindowDialogs dialogs;
    return dialogs;
}

// The process's offline session, with the application's dialogs.
OfflineSession& appSession()
{
    OfflineSession& session = OfflineSession::shared();
    session.setDialogs(&appDialogs());
    return session;
}

// Strip copy and paste of a model: the Edit menu, the keys, the top bar and
// the two sheets all work on one clipboard through one of these per model,
// made on first use and dropped with the model.
StripCopyPaste& copier(MixerModel& model)
{
    static QHash<MixerModel*, std::shared_ptr<StripCopyPaste>> copiers;
    auto found = copiers.constFind(&model);
    if (found != copiers.constEnd())
        return **found;
    auto made = std::make_shared<StripCopyPaste>(model, appDialogs());
    copiers.insert(&model, made);
    QObject::connect(&model, &QObject::destroyed, [key = &model, going = made.get()] {
        CopyPasteKeys::forget(going);
        copiers.remove(key);
    });
    return *made;
}

// Where the copy sheet remembers the sections of the last copy: the user
// defaults, or the private store of an automated run.
QSettings* copySettings()
{
    return ControlDefaults::shared().store();
}

// The Setup sheet's tabs that live above it. The X-Touch tab is the
// settings section until its own tab is built.
SetupSheet::Tabs setupTabs()
{
    SetupSheet::Tabs tabs = SetupSheet::standardTabs();
    tabs.xtouch = [](MixerModel& model, QWidget* parent) -> QWidget* { return new XTouchSetupTab(model, parent); };
    tabs.workspace = [](MixerModel& model, QWidget* parent) -> QWidget* { return new WorkspaceSetupTab(model, parent); };
    tabs.x32Monitor = [](MixerModel& model, QWidget* parent) -> QWidget* { return new X32MonitorPanel(model, parent); };
    return tabs;
}

} // namespace

namespace {

SidebarFXArt::Sources fxArtSources(std::function<bool()> originalArt)
{
    SidebarFXArt::Sources sources;
    sources.originalArt = [originalArt] { return originalArt && originalArt(); };
    sources.forcedDorvel = []() -> std::optional<bool> {
        const std::optional<RackArt::Mode> forced = RackArt::forced();
        if (!forced)
            return std::nullopt;
        return *forced == RackArt::Mode::dorvel;
    };
    sources.rackSize = [](const QString& id) { return FXArt::size(id); };
    sources.rackImage = [](const QString& id) {
        const std::shared_ptr<FXArt> art = FXArt::of(id, FXArt::Tier::small);
        return art ? art->image() : QImage();
    };
    sources.photo = [](const QString& id) { return FXImage::image(id); };
    sources.rackFace = [](MixerModel& model, int slot, const FXType& type, double height, double maxWidth,
                          QWidget* parent) -> QWidget* {
        return new FXRack(model, slot, type, height, maxWidth, std::nullopt, parent);
    };
    return sources;
}

} // namespace

AppHooks AppWiring::hooks()
{
    AppHooks hooks;
    // The offline session: the demo, blank documents and opened files, with
    // the same user defaults as the model.
    hooks.makeOffline = [](MixerModel& model) -> std::unique_ptr<OfflineControl> {
        OfflineSession& session = appSession();
        session.setSettings(model.settings());
        session.attach(model);
        return std::make_unique<OfflineSessionControl>(session);
    };
    // File ▸ 저장…: the whole mix as a state file; an offline document is
    // saved as its own file, a demo not at all.
    hooks.saveStateToFile = [](MixerModel& model) { saveStateToFile(model, appSession().commandContext()); };
    // The loopback door for the AI tools; it publishes its port and token
    // in the control file as soon as it listens.
    hooks.makeControlServer = [](MixerModel& model, AIAssistant& ai) -> std::unique_ptr<QObject> {
        return std::make_unique<ControlServer>(&model, &ai, true);
    };
    // The top bar: its Save is File ▸ 저장…; Load reads a state file onto
    // the console; Paste pastes the copied strip onto the selected one.
    hooks.views.topBar = [](AppEnvironment& env) -> QWidget* {
        TopBarActions actions;
        actions.save = env.hooks.saveStateToFile;
        actions.load = [](MixerModel& model) { loadStateFromFile(model, appSession().commandContext()); };
        actions.canPaste = [](MixerModel& model) { return copier(model).canPaste(); };
        actions.openPaste = [](MixerModel& model) { copier(model).openPaste(); };
        actions.xtouchBadge = [](AppEnvironment& env, bool preview) -> QWidget* {
            XTouchController& x = XTouchController::shared();
            // The bank and mode texts are read so the badge follows the surface.
            XTouchBadge::Source source{[&x] {
                                           x.bankText();
                                           x.modeText();
                                           return x.device().has_value();
                                       },
                                       [&x] { return &x.surface(); }};
            return new XTouchBadge(env.model, preview, std::move(source));
        };
        return new TopBar(env, std::move(actions));
    };
    // The console view's strips under the page row.
    hooks.views.stripBank = [](AppEnvironment& env) -> QWidget* { return new StripBank(env.model); };
    hooks.views.aiPanel = [placeholder = hooks.views.aiPanel](AppEnvironment& env) -> QWidget* {
        if (AIAssistant* ai = env.assistant.assistant()) {
            // Automated runs see every change at once.
            AIPanel::Options options;
            options.motion.animate = !AutomatedRun::active();
            return new AIPanel(*ai, env.model, options);
        }
        return placeholder(env);
    };
    hooks.views.x32BankColumn = [](AppEnvironment& env) -> QWidget* { return new X32BankColumn(env.model); };
    // The X-Touch bridge follows the console from the first window on.
    hooks.attachXTouch = [](MixerModel& model) {
        XTouchController& controller = XTouchController::shared();
        controller.attach(model);
        // An unreadable stored layout library was set aside: said once.
        if (const std::optional<QString> notice = controller.takeLibraryNotice()) {
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("X-Touch"), *notice, QMessageBox::Ok,
                                        QApplication::activeWindow());
            box->setTextFormat(Qt::PlainText);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        }
    };
    // Edit ▸ copy and paste of strips, the same by key anywhere in the
    // mixer window, and the number keys that switch pages.
    hooks.installEditMenu = [](QMenu* edit, MixerModel& model) {
        (new MixerEditMenu(&copier(model), edit))->install(edit);
    };
    hooks.installCopyPasteKeys = [](MixerModel& model) {
        CopyPasteKeys::install(&copier(model));
        PageKeys::install(model);
    };
    // Every sheet the model opens; the labelled stand-in answers only a
    // sheet this switch does not know yet.
    hooks.views.sheet = [placeholder = hooks.views.sheet](AppEnvironment& env, MixerModel::Sheet sheet,
                                                          QWidget* parent) -> QDialog* {
        switch (sheet) {
        case MixerModel::Sheet::copy:
            return new CopySheet(copier(env.model), copySettings(), parent);
        case MixerModel::Sheet::paste:
            return new PasteSheet(copier(env.model), parent);
        case MixerModel::Sheet::offlineStart:
            return new OfflineStartSheet(env.model, appSession(), parent);
        case MixerModel::Sheet::setup:
            return new SetupSheet(env.model, setupTabs(), parent);
        case MixerModel::Sheet::utility:
            return new UtilitySheet(env.model, std::nullopt, parent);
        case MixerModel::Sheet::inOut:
            return new InOutSheet(env.model, parent);
        case MixerModel::Sheet::presets:
            return new PresetSheet(env.model, parent);
        case MixerModel::Sheet::scenes:
            return new ScenesSheet(env.model, std::make_shared<WidgetSceneDialogs>(parent), parent);
        case MixerModel::Sheet::library:
            return new LibrarySheet(env.model, std::make_shared<WidgetSceneDialogs>(parent), parent);
        default:
            return placeholder ? placeholder(env, sheet, parent) : nullptr;
        }
    };
    // The application object gives the updater its refusal test first.
    hooks.startUpdater = [](MixerModel&, FeedbackCore&, AIAssistant&) { Updater::shared().start(); };
    hooks.startDevicePing = [] { DevicePing::start(); };
    hooks.originalArt = [] { return AppEdition::originalArt(); };
    hooks.views.updateBanner = [](AppEnvironment& env) -> QWidget* {
        return new UpdateBanner(
            Updater::shared(), false,
            [&env] {
                return Updater::reason(env.model, env.assistant.assistant(), &env.feedback, &env.offline, false);
            },
            &env.feedback);
    };
    hooks.views.updateSettingsSection = [](AppEnvironment&) -> QWidget* { return new UpdateSettingsSection(); };
    hooks.views.xtouchSettingsSection = [](AppEnvironment&) -> QWidget* { return new XTouchSettingsSection(); };
    // The screenshot harness (hooks.startSnapshot) stands above the shell:
    // the program's main() sets it.

    // The select panel's FX pictures draw from the rack art and the
    // photographs, which sit above the strips.
    SidebarFXArt::setSources(fxArtSources(hooks.originalArt));
    // The setup sheet's GUI tab edits settings kept by views above it: the
    // rack art (offered only when the build carries the artwork) and the
    // EQ graph's RTA.
    GUIPrefsTab::setHooks(GUIPrefsTab::Hooks {
        hooks.originalArt,
        [] { return SidebarFXArt::rackArtRaw(); },
        [](const QString& raw) { SidebarFXArt::setRackArtRaw(raw); },
        [] { return EQOverlayChoice::shared().showRTA(); },
        [](bool on) { EQOverlayChoice::shared().setShowRTA(on); },
    });
    return hooks;
}

// Labelled stand-ins for the views other work builds.
ShellViews ShellViews::placeholders()
{
    ShellViews v;
    auto pending = [](const char* name, QSize hint) {
        return [name, hint](AppEnvironment&) -> QWidget* { return new PendingView(QString::fromLatin1(name), hint); };
    };
    v.startScreen = [](AppEnvironment& env) -> QWidget* {
        return new StartupWorkspace(env.model, env.offline, Updater::shared(), &env.feedback);
    };
    // The bar itself, with nothing behind its file and paste tools.
    v.topBar = [](AppEnvironment& env) -> QWidget* { return new TopBar(env); };
    v.stripBank = pending("StripBank", QSize(800, 300));
    v.x32BankColumn = pending("X32BankColumn", QSize(70, 300));
    v.sideMeterColumn = [](AppEnvironment& env, bool post) -> QWidget* { return new SideMeterColumn(env.model, post); };
    v.rightSidebar = [](AppEnvironment& env, double pageH) -> QWidget* { return new RightSidebar(env.model, pageH); };
    v.feedbackPanel = [](AppEnvironment& env) -> QWidget* { return new FeedbackPanel(env.model, env.feedback); };
    v.aiPanel = pending("AIPanel", QSize(380, 600));
    v.sheet = [](AppEnvironment&, MixerModel::Sheet sheet, QWidget* parent) -> QDialog* {
        static const char* const names[] = { "ScenesSheet", "SetupSheet", "InOutSheet",   "UtilitySheet",     "LibrarySheet",
                                             "CopySheet",   "PasteSheet", "PresetSheet", "OfflineStartSheet" };
        return new PendingSheet(QString::fromLatin1(names[size_t(sheet)]), parent);
    };
    return v;
}
