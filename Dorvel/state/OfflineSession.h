#pragma once

#include "observation/Observation.h"
#include "osc/OSC.h"
#include "state/StateCommands.h"
#include "state/StateOffline.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppDialogs;
class FakeXAir;
class MixerModel;
class QSettings;

// A mix prepared without a console: the ordinary mixer model runs against
// the built-in simulated console on a loopback port, so every page, sheet and
// tool works unchanged. Three kinds run: the demo (never counted, never
// saved), a new blank document of a chosen model, and a document opened from
// a state file.
//
// The session keeps the document's values as they were when it was opened,
// created or last saved (the baseline), counts unsaved changes against it,
// asks before they would be lost, takes over the file it is saved to, and
// tears the simulator down when it ends. GUI thread only.
//
// The application uses `shared()`; `attach` wires it to the application's
// model (the model asks it before leaving a document and hands it every
// batch of values). Tests make sessions of their own.
class OfflineSession : public QObject {
    Q_OBJECT

public:
    // The demo models that are remembered under "demoModel".
    static const QStringList& demoModels();
    // The models a blank document can be made of: the X Air models, then the
    // X32-family ones.
    static const QStringList& blankModels();

    explicit OfflineSession(QObject* parent = nullptr);
    ~OfflineSession() override;
    OfflineSession(const OfflineSession&) = delete;
    OfflineSession& operator=(const OfflineSession&) = delete;

    // The application's session, made on first use.
    static OfflineSession& shared();

    // Where questions and notices go (none: every question is declined and
    // notices are dropped, so nothing is ever lost silently), and the user
    // defaults holding "demoModel" (none: nothing read or stored).
    void setDialogs(AppDialogs* dialogs) { dialogs_ = dialogs; }
    AppDialogs* dialogs() const { return dialogs_; }
    void setSettings(QSettings* settings) { settings_ = settings; }
    // Where a save asked for by the discard question times its work.
    void setTaskTimer(TaskTimer* timer) { timer_ = timer; }

    // Installs the model's offline services: its connect and disconnect ask
    // here before leaving a document, every incoming batch completes a blank
    // document's baseline, and the session counts as offline mode.
    void attach(MixerModel& model);
    // The state file commands' view of this session.
    StateOffline stateOffline();
    // The state file commands' context with this session's dialogs (which
    // must be set).
    StateCommandContext commandContext();

    // ---- the document (observed reads) --------------------------------------
    // The document's own file; none for the demo, a new blank document and
    // when no session runs.
    std::optional<QString> url() const { return url_.get(); }
    void setUrl(std::optional<QString> url);
    // The simulator's loopback port; 0 exactly when no session runs.
    uint16_t port() const { return port_.get(); }
    bool running() const { return port() != 0; }
    bool demo() const { return demo_.get(); }
    void setDemo(bool demo);
    // The document's "mixer" record, saved unchanged; empty without a session.
    const QJsonObject& fileMixer() const { return fileMixer_; }
    // "127.0.0.1:<port>" while a session runs.
    std::optional<QString> host() const;
    // The document's title: "데모 믹서", "새 믹서 · <model>" or the file's
    // name without its extension.
    QString fileName() const;
    // Records of the document's file that the document does not hold (left
    // out when it was opened); saving over that file loses them. 0 for the
    // demo, a blank document and once the document was saved.
    int leftOut() const { return leftOut_; }
    // The running simulator (tests and the screenshot harness read it).
    FakeXAir* simulator() const { return fake_.get(); }

    // ---- the session ----------------------------------------------------------
    // Ends the running session: stops every transfer, clears the undo log,
    // disconnects the link, lets the simulator go and gives the model back
    // its connection text from before the first session. Does nothing
    // without a session.
    void detach(MixerModel& model);
    // True when nothing would be lost or the user lets it go; asks to save,
    // discard or cancel otherwise. Never ends the session itself.
    bool confirmDiscard(MixerModel& model);
    // The number of unsaved changes; 0 without a session and in the demo.
    // Reads the model's cells observed, so a view showing it follows them.
    int changedCount(MixerModel& model);
    // Adds every value first heard from a blank document's simulator for an
    // address the baseline lacks; the model calls it before applying a batch.
    void captureBlankDefaults(const std::vector<std::pair<QString, OSC::Arg>>& values, MixerModel& model);
    // The document was written to `path` and is that file's document now.
    void didSave(const QString& path, MixerModel& model);

    // ---- starts (OfflineStarts.cpp) -------------------------------------------
    // Whether a demo sends meters: unless DORVEL_DEMO_METERS is exactly "0".
    static bool demoMeters();
    // Starts the demo of `model` (case-insensitive), or of the remembered or
    // environment-chosen model. Always asks.
    void startDemo(MixerModel& model, const std::optional<QString>& demoModel = std::nullopt);
    // Starts a new blank document of one of blankModels() (exact name).
    // True when the session runs.
    bool startBlank(MixerModel& model, const QString& mixerModel, bool ask);
    // Opens a state file as a document; its values are screened as a load
    // onto that console would screen them. True when the session runs.
    // `why`, when given, receives the reason of a refusal in one line.
    bool open(const QString& path, MixerModel& model, bool ask, QString* why = nullptr);
    // Lets the user choose a state file and opens it.
    void openPanel(MixerModel& model);

signals:
    void urlChanged();
    void portChanged();
    void demoChanged();

private:
    using Values = QHash<QString, OSC::Arg>;
    enum class Kind { demo, blank, file };

    // The common start: ask, create the simulator, load it, take over.
    struct Start;
    bool begin(MixerModel& model, Start& start);
    bool askToLeave(MixerModel& model, bool ask, const QString& title, const QString& text, const QString& ok);
    bool consoleLinkActive(const MixerModel& model) const;
    QString consoleName(const MixerModel& model) const;
    void alert(const QString& title, const QString& text);

    // The model shows this session's simulator (identified at its address).
    bool showing(const MixerModel& model) const;
    void setPort(uint16_t port);
    void stopServer();
    Values snapshot(MixerModel& model);

    AppDialogs* dialogs_ = nullptr;
    QSettings* settings_ = nullptr;
    TaskTimer* timer_ = nullptr;

    Observed<std::optional<QString>> url_;
    QJsonObject fileMixer_;
    std::unique_ptr<FakeXAir> fake_;
    // Replaced or closed simulators, oldest first, until their release delay ends.
    std::vector<std::unique_ptr<FakeXAir>> retired_;
    Observed<uint16_t> port_ { 0 };
    Values baseline_;
    QHash<QString, QString> baselineAliases_;
    QString previousHost_;
    Observed<bool> demo_ { false };
    bool blank_ = false;
    int leftOut_ = 0;
};
