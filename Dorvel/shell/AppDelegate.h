#pragma once

#include "shell/QuitSupportPrompt.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class AssistantHandle;
class MixerModel;
class OfflineControl;

// Decides whether the application may quit, and shuts the assistant down
// when it does. A quit is refused while an offline document has unsaved
// changes the user wants to keep; then, outside automated runs, once a
// workspace was started outside a demo and a donation address is
// configured, the donation prompt may be shown once. Every way through the
// prompt quits. Nothing is saved automatically.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(OfflineControl& offline, QObject* parent = nullptr);

    // Weak references, set when the main window is first shown; absent
    // before (a quit then skips every check).
    static QPointer<MixerModel> model;
    static QPointer<AssistantHandle> ai;

    // True: quit now; false: the quit is cancelled. Without offerSupport
    // (a quit on a signal) the donation prompt is never shown; unsaved
    // offline changes are still asked about, since they would be lost.
    bool shouldTerminate(bool offerSupport = true);
    // On the way out: the assistant shuts its engines down.
    void willTerminate();

    // Seams with the real behaviour as default: the prompt (shown modally),
    // opening the donation page, the automated-run test, the address.
    std::function<QuitSupportPrompt::Answer()> prompt;
    std::function<void(const QUrl&)> openUrl;
    std::function<bool()> automated;
    std::function<std::optional<QUrl>()> supportUrl;
    QuitSupportPrompt* supportPrompt = &QuitSupportPrompt::shared();

private:
    OfflineControl& offline_;
};
