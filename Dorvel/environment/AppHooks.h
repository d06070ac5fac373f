#pragma once

#include "model/MixerModel.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AIAssistant;
class AssistantHandle;
class FeedbackCore;
class OfflineControl;
class QDialog;
class QMenu;
class QObject;
class QSettings;
class QWidget;
struct AppHooks;

// The long-lived objects every view reaches: the one model, feedback
// controller and assistant of the process (the assistant through the
// shell's handle; `assistant.assistant()` is the AIAssistant itself), the
// offline session, and the hooks below. Owned by the application object;
// views keep references.
struct AppEnvironment {
    MixerModel& model;
    FeedbackCore& feedback;
    AssistantHandle& assistant;
    OfflineControl& offline;
    const AppHooks& hooks;
};

// Views of the main window that other parts of the program build. Each
// factory makes a new view; the defaults (ShellViews::placeholders) make
// labelled stand-ins that do nothing, so nothing pretends to work. A view
// whose size follows the window has a slot `setPageH(double)` (the right
// sidebar) or `setLead(double)` (the top bar); the shell calls it by name
// when the window is resized.
struct ShellViews {
    using Factory = std::function<QWidget*(AppEnvironment&)>;

    Factory startScreen;                                           // StartupWorkspace
    Factory updateBanner;                                          // UpdateBanner; none: no banner
    Factory topBar;                                                // TopBar (lead via setLead)
    Factory stripBank;                                             // StripBank
    Factory x32BankColumn;                                         // X32BankColumn
    std::function<QWidget*(AppEnvironment&, bool post)> sideMeterColumn; // SideMeterColumn
    std::function<QWidget*(AppEnvironment&, double pageH)> rightSidebar; // RightSidebar
    Factory feedbackPanel;                                         // FeedbackPanel
    Factory aiPanel;                                               // AIPanel
    // The sheet of a MixerModel::Sheet value; the shell makes it window-modal.
    std::function<QDialog*(AppEnvironment&, MixerModel::Sheet, QWidget* parent)> sheet;
    // Sections of the settings window; none: the section is left out.
    Factory updateSettingsSection;                                 // UpdateSettingsSection
    Factory xtouchSettingsSection;                                 // XTouchSettingsSection

    static ShellViews placeholders();
};

// What the application object needs from subsystems built elsewhere, wired
// in one place (AppWiring.cpp). Every hook is optional: an empty one is
// skipped, so the program runs with whatever exists.
struct AppHooks {
    // The offline session; none: the application object makes a session
    // of its own, without dialogs.
    std::function<std::unique_ptr<OfflineControl>(MixerModel&)> makeOffline;

    // Start-up wiring, in the order the application object runs them.
    // The loopback control server (ControlServer): made at most once per
    // process and never in a screenshot run; the application keeps it.
    std::function<std::unique_ptr<QObject>(MixerModel&, AIAssistant&)> makeControlServer;
    // Snapshot.startIfAsked; the environment carries the shell's views for
    // the harness's shots of them.
    std::function<void(MixerModel&, FeedbackCore&, AIAssistant&, AppEnvironment&)> startSnapshot;
    // XTouchController::shared().attach (not in a screenshot run).
    std::function<void(MixerModel&)> attachXTouch;
    // Gives the updater its install-refusal function and starts it
    // (Updater.blockReason = Updater.reason(full, model, ai, fb); start()).
    std::function<void(MixerModel&, FeedbackCore&, AIAssistant&)> startUpdater;
    // DevicePing.start.
    std::function<void()> startDevicePing;

    // Root view, when first shown: the strip copy and paste keys.
    std::function<void(MixerModel&)> installCopyPasteKeys;
    // File ▸ 저장…: saves the console's state to a file; none: the item is
    // disabled.
    std::function<void(MixerModel&)> saveStateToFile;
    // Fills the Edit menu (the mixer edit menu); run again after each
    // language change. None: standard text-editing items.
    std::function<void(QMenu* edit, MixerModel& model)> installEditMenu;
    // Whether the console maker's rack artwork can be chosen.
    std::function<bool()> originalArt;

    ShellViews views = ShellViews::placeholders();
};

namespace AppWiring {
// The hooks of the subsystems that exist in this build.
AppHooks hooks();
} // namespace AppWiring
