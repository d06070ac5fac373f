#pragma once

#include "console/MixerProfile.h"
#include "console/SendTarget.h"
#include "console/Strip.h"
#include "eq/EQCore.h"
#include "fx/FXType.h"
#include "link/MixerInfo.h"
#include "link/XAirLink.h"
#include "model/FXInsertStage.h"
#include "model/GuiTask.h"
#include "model/InputGainControl.h"
#include "model/ManualEditLog.h"
#include "model/MixerCatalog.h"
#include "model/MixerEditHost.h"
#include "model/ViewChoices.h"
#include "model/Meters.h"
#include "model/MixerLinkPort.h"
#include "observation/Observation.h"
#include "model/Page.h"
#include "model/ParamBox.h"
#include "osc/OSC.h"
#include "presets/DorPreset.h"
#include "presets/DorPresetPlanner.h"
#include "runtime/Clock.h"
#include "model/StartupRoute.h"
#include "model/UnsentEdits.h"
#include "model/AliasBinding.h"
#include "model/ChannelAliases.h"
#include "model/UserBankStore.h"
#include "model/X32Bank.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

struct DorFXPreset;
struct PresetApply;
enum class CopySection;
class FeedbackHost;
class QSettings;
class QTimer;

// The application's single live picture of the connected console: one cell
// per OSC address, the meter store, the write gate with its confirmation and
// re-asking, and the reactions to the link's reports. GUI thread only.
//
// Views read cells (`box`, `known`, `i`, `f`, `s`) and observed properties
// inside an ObservationScope and are woken once per event-loop turn when
// something they read changes; the signals below say the same for code that
// prefers connections.
//
// The members are split by concern over several sources: MixerModel.cpp
// (construction, cells, properties), MixerModelLink.cpp (link reports,
// status, identity, sync), MixerModelValues.cpp (incoming values and meters),
// MixerModelWrites.cpp (the write gate), MixerModelHousekeeping.cpp (the
// timer and re-asking), MixerModelPeriphery.cpp (hooks that other parts of
// the program fill in), MixerModelTransfer.cpp (transfer contexts and the
// paced writer of program-initiated runs of writes).
class MixerModel : public QObject {
    Q_OBJECT

public:
    using Status = XAirLink::Status;
    using Values = XAirLink::Values;
    using MeterBatch = XAirLink::MeterBatch;

    enum class Sheet { scenes, setup, inOut, utility, library, copy, paste, presets, offlineStart };
    static QString sheetRaw(Sheet sheet);
    static std::optional<Sheet> sheetFromRaw(const QString& raw);

    // Services of other parts of the program the model calls; each is
    // optional and skipped when empty.
    struct Services {
        // Values heard from a blank offline console (before any filtering).
        std::function<void(const Values&)> captureBlankDefaults;
        // True while an offline document or the demo runs on the built-in simulator.
        std::function<bool()> offlineRunning;
        // The running offline session's connection text ("127.0.0.1:<port>"),
        // none when no session runs.
        std::function<std::optional<QString>()> offlineHost;
        // The running offline document's "mixer" record (the console it
        // stands for), none when no offline document or demo runs.
        std::function<std::optional<QJsonObject>()> offlineMixer;
        // Asks before an offline document's unsaved changes are lost; true
        // when nothing would be lost or the user lets them go.
        std::function<bool(MixerModel&)> offlineConfirmDiscard;
        // Ends the running offline session and gives back the connection
        // text from before it.
        std::function<void(MixerModel&)> offlineDetach;
        // Addresses outside the full sync that tools and state files need.
        std::function<QStringList(const MixerProfile&)> toolAddresses;
        // Pushes the meter store to the live meter views.
        std::function<void(const Meters&)> meterRefresh;
        // Last-used FX parameter values: read the live ones, remember them.
        std::function<std::optional<std::vector<double>>(MixerModel&, int slot)> fxRecallLive;
        std::function<void(MixerFamily, int slot, const FXType&, const std::vector<double>&)> fxRecallRecord;

        // An offline document or the demo runs: the console the model talks
        // to is the built-in simulator. False when no session is wired in.
        // The session reads its state observed, so a view asking inside its
        // observation scope follows a session starting and ending.
        bool runsOffline() const { return offlineRunning && offlineRunning(); }
    };

    struct Options {
        const Clock* clock = nullptr;          // the system clock when none
        std::unique_ptr<MixerLinkPort> link;   // a live XAirLink is created when none and createLink is set
        bool createLink = true;
        XAirLink::Options linkOptions;         // for the created link
        bool timers = true;                    // false: tests call tickHousekeeping/fireRequery themselves
        QSettings* settings = nullptr;         // user defaults; none reads and writes nothing
        std::unique_ptr<ManualEditLog> manualEdits; // an inert log when none
        Services services;
    };

    // The identity of the connection a program-initiated run of writes was
    // decided for, and the cancellation of the task carrying it. Captured
    // once with transferContext(), handed to every later acceptsTransfer.
    // Equal when the four connection fields are equal (the task is not
    // compared).
    struct TransferContext {
        int64_t session = 0;
        int64_t sync = 0;
        int64_t epoch = 0;
        QString host;
        TaskToken task;
        friend bool operator==(const TransferContext& a, const TransferContext& b)
        {
            return a.session == b.session && a.sync == b.sync && a.epoch == b.epoch && a.host == b.host;
        }
    };
    // Address/value pairs, written in this order.
    using TransferItems = std::vector<std::pair<QString, OSC::Arg>>;
    // Items between two pauses of a paced write, and the pause.
    static constexpr int pacedBurst = 20;
    static constexpr double pacedPause = 0.012;
    // Of the values a console sends for addresses outside its tables that the
    // program never read nor asked for, those of this many addresses of at
    // most this length are kept; the rest are dropped.
    static constexpr int strangerCellCap = 256;
    static constexpr qsizetype strangerAddressLength = 64;

    // Timing rules.
    static constexpr double holdWindow = 0.25;
    static constexpr double reaskDelay = 0.26;
    static constexpr int resendLimit = 3;
    static constexpr int resendLogCap = 2000;
    static constexpr int sentCap = 64;
    static constexpr double tickInterval = 0.25;
    static constexpr double confirmAge = 2.0;
    static constexpr double confirmSpacing = 1.0;
    static constexpr double giveUpAge = 6.0;
    static constexpr double unconfirmedSpacing = 1.5;
    static constexpr int window = 40;
    static constexpr double dueSlack = 0.002;
    static constexpr double queuedPostponement = 0.1;
    static constexpr double batchSpacing = 0.05;
    static constexpr double blockedRetry = 0.25;
    // A write older than this without the console's confirmation is shown
    // as unconfirmed; with the housekeeping tick it shows within a second.
    static constexpr double lateAge = 0.75;
    // The link counts as poor while the console answered the old value to
    // this many writes (each one re-sent) within the window, or while the
    // link itself reports answers missing.
    static constexpr int poorResends = 3;
    static constexpr double resendWindow = 10.0;

    explicit MixerModel(QObject* parent = nullptr);
    explicit MixerModel(Options options, QObject* parent = nullptr);
    ~MixerModel() override;
    MixerModel(const MixerModel&) = delete;
    MixerModel& operator=(const MixerModel&) = delete;

    // ---- cells (each read creates the cell and registers observation) -----
    ParamBox& box(const QString& address);
    // The cell when it exists; never creates, never registers.
    ParamBox* existingBox(const QString& address) const;
    // Every change of a cell's value, newest last (readers that poll).
    const ChangeJournal& changes() const { return journal_; }
    bool known(const QString& address);
    int i(const QString& address);
    double f(const QString& address);
    QString s(const QString& address);
    // Every cell made so far (the map only grows).
    int cellCount() const { return int(boxes_.size()); }
    static const QSet<QString>& commands();

    // ---- the write gate ---------------------------------------------------
    // Every write reaches the console through put. True when accepted.
    bool put(const QString& address, const OSC::Arg& value);
    // A write that is not a hand edit: tells the undo log, then put.
    bool programmaticWrite(const QString& address, const OSC::Arg& value);
    // A hand edit of a continuous control: the only undoable write.
    bool manualWrite(const QString& address, const OSC::Arg& value);
    // A user write of a normalised float, clamped to 0...1 (NaN refused).
    bool set(const QString& address, double value);
    // A program write of an integer (refused outside the 32-bit range).
    bool setInt(const QString& address, int64_t value);
    bool toggle(const QString& address);
    void invalidate(const QString& address);
    void cancelPendingWrites();
    void beginBulkLoad(const QString& reason);
    bool canWrite() const;

    // ---- housekeeping (the timers call these; tests call them directly) ---
    void tickHousekeeping();
    // Runs the scheduled re-ask firing now if one is armed.
    void fireRequery();
    double requeryArmed() const { return requeryArmed_; }
    const QHash<QString, double>& requery() const { return requery_; }

    // ---- observed properties ----------------------------------------------
    Status status() const { return status_.get(); }
    StartupRoute startupRoute() const { return startupRoute_.get(); }
    void setStartupRoute(StartupRoute route);
    bool workspaceStarted() const { return workspaceStarted_.get(); }
    void setWorkspaceStarted(bool started);
    const std::optional<MixerInfo>& info() const { return info_.get(); }
    const MixerProfile& profile() const { return profile_.get(); }
    double syncProgress() const { return syncProgress_.get(); }
    const std::vector<MixerInfo>& found() const { return found_.get(); }
    // The most consoles `found` lists; further addresses are not added.
    static constexpr size_t foundLimit = 64;
    Strip selected() const { return selected_.get(); }
    void setSelected(const Strip& strip);
    Page page() const { return page_.get(); }
    void setPage(Page page);
    SendTarget target() const { return target_.get(); }
    void setTarget(const SendTarget& target);
    bool monoSends() const { return monoSends_.get(); }
    void setMonoSends(bool mono);
    const std::vector<Strip>& workspaceChannels() const { return workspaceChannels_.get(); }
    void setWorkspaceChannels(std::vector<Strip> strips);
    const QHash<QString, QString>& channelAliases() const { return channelAliases_.get(); }
    void setChannelAliases(QHash<QString, QString> aliases);
    const std::optional<ChannelAliases>& pendingChannelAliases() const { return pendingChannelAliases_; }
    void setPendingChannelAliases(std::optional<ChannelAliases> aliases) { pendingChannelAliases_ = std::move(aliases); }
    bool workspaceBank() const { return workspaceBank_.get(); }
    void setWorkspaceBank(bool on);
    int fxSlot() const { return fxSlot_.get(); }
    void setFxSlot(int slot);
    std::optional<int> dcaSelect() const { return dcaSelect_.get(); }
    void setDcaSelect(std::optional<int> dca);
    std::optional<Sheet> sheet() const { return sheet_.get(); }
    void setSheet(std::optional<Sheet> sheet);
    const QString& host() const { return host_.get(); }
    void setHost(const QString& host);
    const QStringList& missing() const { return missing_.get(); }
    int64_t syncGen() const { return syncGen_.get(); }
    bool sceneLoading() const { return sceneLoading_.get(); }
    const QSet<QString>& unconfirmedAddresses() const { return unconfirmedAddresses_.get(); }
    // Addresses whose write the console has not confirmed within `lateAge`,
    // and those whose write was in flight when the link was lost (until
    // the console's value arrives). Each cell says the same (`late`).
    const QSet<QString>& lateWrites() const { return lateWrites_.get(); }
    // Writes not confirmed: late ones and those given up. Observed reads.
    int unconfirmedCount() const;
    // The console answers poorly: the link misses answers, or written
    // values keep needing to be sent again. Observed.
    bool linkPoor() const { return linkPoor_.get(); }
    // The link holds writes while the console's answers are missing, until
    // it is known to be the same console and what may have changed is read.
    bool writesHeld() const { return writesHeld_; }

    // Values a view shows or a tool reports: those the link gave up reading
    // after all its tries are asked again, `unreadRounds` times at once and
    // then every `unreadRetry` seconds for as long as something needs them,
    // so a value the console answers again shows however many asks were
    // spent before; a view reading this inside its observation scope is
    // woken when reads are given up, and so asks again. The one road for
    // values left unread.
    void need(const QStringList& addresses);
    static constexpr int unreadRounds = 3;
    static constexpr double unreadRetry = 5.0;
    // Given up in every round asked at once and not answered since: the
    // console does not answer this address now.
    bool unanswered(const QString& address) const
    {
        const auto it = unread_.constFind(address);
        return it != unread_.constEnd() && it->rounds >= unreadRounds;
    }
    // What an AI tool read: kept true by the link as what is on screen is,
    // for toolReadFor seconds after the read.
    void wantRead(const QString& address);
    static constexpr double toolReadFor = 20.0;
    // What the link reads again continuously: every value a view on screen
    // watches, and what tools read lately. Shared with the link every
    // screenShareEvery seconds while connected.
    QStringList onScreen() const;
    static constexpr double screenShareEvery = 0.5;
    // `need` of a slot's type and the parameters of its type (MixerModelFX.cpp).
    void needFX(int slot);
    // Addresses whose read was given up and not answered since.
    bool unread(const QString& address) const { return unread_.contains(address); }
    // Edits that never reached the console before the link was lost.
    UnsentEdits& unsentEdits() { return *unsent_; }
    const UnsentEdits& unsentEdits() const { return *unsent_; }
    // Why the console cannot take an edit now, translated: the link is
    // lost, the console is being read, or a scene loads. None when it can,
    // and when no console is connected at all.
    std::optional<QString> editRefusal() const;

    // The observables behind the properties, for views that watch without reading.
    Observable& statusObservable() const { return status_.observable(); }

    // ---- bookkeeping (not observed) -----------------------------------------
    Meters& meters() { return meters_; }
    const Meters& meters() const { return meters_; }
    ManualEditLog& manualEdits() { return *manualEdits_; }
    MixerLinkPort* link() const { return link_.get(); }
    const Clock& clock() const { return *clock_; }
    double now() const { return clock_->now(); }
    const QSet<QString>& writing() const { return writing_; }
    int resentWrites() const { return resentWrites_; }
    const QStringList& resentLog() const { return resentLog_; }
    int unconfirmedWrites() const { return unconfirmedWrites_; }
    int64_t session() const { return session_; }
    int64_t transferEpoch() const { return transferEpoch_; }
    void raiseTransferEpoch() { ++transferEpoch_; }

    // ---- transfers (MixerModelTransfer.cpp) ---------------------------------
    // The connection as it is now, bound to the task that will carry the transfer.
    TransferContext transferContext(TaskToken task = TaskToken()) const;
    // Connected, no console scene loading, the same session, sync, epoch and
    // host, and the task not cancelled.
    bool acceptsTransfer(const TransferContext& context) const;
    // Writes the items in order through the write gate as program writes,
    // re-testing the context (and `valid`, when given) before each and once
    // at the end; pauses 12 ms after every 20th. False when it stopped early
    // (an item whose address the console never reported stops it too); what
    // was written stays written.
    GuiTask<bool> pacedWrite(TransferItems items, TransferContext context, std::function<bool()> valid = {});
    // Puts a built-in FX starting point onto a send slot (1-4) of the
    // connected console (MixerModelFXStartingPoint.cpp): changes the type
    // when the algorithm differs, carrying the level parameters over,
    // writes the values paced on the context's task and waits for their
    // echoes. Refused, writing nothing, when the connection or the slot's
    // FX revision moved on since `context` and `revision` were taken, when
    // the preset does not fit or the slot's type and levels are not all
    // known, or while another starting point runs on the slot. Always ends
    // with one line (Korean, for L10n::display) saying what happened.
    GuiTask<QString> applyFXStartingPoint(DorFXPreset preset, int slot, double bpm, TransferContext context,
                                          int revision);
    // The line of a refused starting point.
    static QString fxStartingPointAdmissionText();
    const QSet<QString>& syncSet() const { return syncSet_; }
    bool tracking() const { return tracking_; }
    int fxRevision(int slot) const { return fxRevisions_.value(slot, 0); }
    void raiseFxRevision(int slot) { fxRevisions_[slot] += 1; }
    int64_t headampMapGen() const { return headampMapGen_; }
    void raiseHeadampMapGen() { ++headampMapGen_; }
    struct FXChange {
        int64_t type = 0;
        double after = 0;
    };
    QHash<int, FXChange>& fxChanging() { return fxChanging_; }
    QHash<QString, double>& haBlock() { return haBlock_; }
    Services& services() { return services_; }

    void addSessionChangeAction(std::function<void()> action) { onSessionChange_.push_back(std::move(action)); }
    void addBulkLoadAction(std::function<void(const QString&)> action) { onBulkLoad_.push_back(std::move(action)); }

    // The feedback controller's way to the console (weakly held by it).
    FeedbackHost& feedbackHost();
    std::function<void()> rtaListener() const { return rtaListener_; }
    void setRtaListener(std::function<void()> listener) { rtaListener_ = std::move(listener); }

    // ---- hooks filled in by the model's periphery ---------------------------
    // The FX type in a slot; a slot the console has not reported counts as
    // type number 0. None when the number has no catalogue entry.
    std::optional<FXType> fxType(int slot);
    // The strip that returns FX slot N: FX return N on X Air, 2N-1 (the
    // left half of the pair) for slots 1-4 on X32; none otherwise.
    std::optional<Strip> fxReturn(int slot) const;
    // X32: the fader of the right return of the slot's pair, which a return
    // level must move too unless the console links the pair itself (its
    // link switch reported on); none on X Air and for insert slots.
    std::optional<QString> fxReturnMirror(int slot);
    void recordCatalog(const Values& values);
    void clearCatalog();
    void refreshFX(int slot);
    void invalidateFX(int slot);
    void requeryHeadamp(const QString& address);
    void centerPansAfterUnlink(const QString& address, const OSC::Arg& value);
    void subscribeChannelMeter();
    void setRTASource(const Strip& strip, bool post);
    QString title(const Strip& strip);
    bool isFake() const;
    // The slot of "/fx/N/type"; the (slot, parameter) of "/fx/N/par/NN".
    static std::optional<int> fxTypeSlot(const QString& address);
    static std::optional<std::pair<int, int>> isFXParam(const QString& address);

    // ---- link reports (installed as the link's handlers; public for tests) -
    void handleStatus(Status status, const std::optional<MixerInfo>& info);
    void handleSyncProgress(double fraction);
    void handleSyncMissing(const QStringList& addresses);
    void handleQuality(bool poor);
    void handleHold(bool held);
    void handleGivenUp(const QStringList& addresses);
    void handleWithdrawn(const QString& address, const OSC::Arg& wrote, const OSC::Arg& console);
    void apply(const Values& values);
    void applyMeters(const MeterBatch& batch);
    void recordFound(const MixerInfo& info);

signals:
    void statusChanged(MixerModel::Status status);
    void startupRouteChanged();
    void workspaceStartedChanged(bool started);
    void infoChanged();
    void profileChanged();
    void syncProgressChanged(double fraction);
    void foundChanged();
    void selectedChanged();
    void pageChanged();
    void targetChanged();
    void monoSendsChanged();
    void workspaceChannelsChanged();
    void channelAliasesChanged();
    void workspaceBankChanged();
    void fxSlotChanged();
    void dcaSelectChanged();
    void sheetChanged();
    void hostChanged();
    void missingChanged();
    void syncGenChanged(qint64 generation);
    void sceneLoadingChanged(bool loading);
    void unconfirmedAddressesChanged();
    void lateWritesChanged();
    void linkPoorChanged(bool poor);
    // The console answered a command sent with `command` (X32 "/save",
    // "/delete", "/load").
    void commandAnswered(const QString& address, const OSC::Args& args);

private:
    class Host;

    // Link wiring and identity (MixerModelLink.cpp).
    void installHandlers();
    void adopt(const MixerProfile& profile);
    void forgetAll();
    void dropUnanswered();
    void blankForSync();
    void rememberMixer(const MixerInfo& info);
    void setStatus(Status status);
    void setInfo(std::optional<MixerInfo> info);
    void setProfile(const MixerProfile& profile);
    void setSyncGen(int64_t generation);
    void setSceneLoading(bool loading);
    void setMissing(QStringList addresses);
    void setFound(std::vector<MixerInfo> found);
    void setSyncProgress(double fraction);

    // Incoming values (MixerModelValues.cpp).
    void applyOne(const QString& address, const OSC::Arg& value, double now, QSet<int>& changing);
    void logResend(const ParamBox& cell, const OSC::Arg& value);
    void removeUnconfirmed(const QString& address);
    void addUnconfirmed(const QString& address);
    void markLate(ParamBox& cell, bool late);
    void noteResend(double t);
    void judgeLink(double t);
    // The link was lost: the writes in flight are remembered, and their
    // controls keep showing them unconfirmed.
    void abandonWrites();

    // Writes (MixerModelWrites.cpp).
    void endRun(ParamBox& cell);

    // Re-asking (MixerModelHousekeeping.cpp).
    void armRequery(double due);
    void fireRequery(double due);
    void scheduleRequeryTimer(double due);

    ParamBox& cell(const QString& address);
    // Cells made for addresses outside the console's tables that the program
    // never read nor asked for (apply).
    int strangerCells_ = 0;

    const Clock* clock_;
    std::unique_ptr<MixerLinkPort> link_;
    QSettings* settings_ = nullptr;
    std::unique_ptr<ManualEditLog> manualEdits_;
    Services services_;
    std::unique_ptr<Host> host_impl_;

    Observed<Status> status_ { Status::off };
    Observed<StartupRoute> startupRoute_ { StartupRoute::choices };
    Observed<bool> workspaceStarted_ { false };
    Observed<std::optional<MixerInfo>> info_;
    Observed<MixerProfile> profile_ { MixerProfile::xr18() };
    Observed<double> syncProgress_ { 0.0 };
    Observed<std::vector<MixerInfo>> found_;
    Observed<Strip> selected_ { Strip::ch(1) };
    Observed<Page> page_ { Page::channel };
    Observed<SendTarget> target_ { SendTarget::main() };
    Observed<bool> monoSends_ { false };
    Observed<std::vector<Strip>> workspaceChannels_;
    Observed<QHash<QString, QString>> channelAliases_;
    std::optional<ChannelAliases> pendingChannelAliases_;
    Observed<bool> workspaceBank_ { false };
    Observed<int> fxSlot_ { 1 };
    Observed<std::optional<int>> dcaSelect_;
    Observed<std::optional<Sheet>> sheet_;
    Observed<QString> host_;
    Meters meters_;
    Observed<QStringList> missing_;
    QHash<QString, ParamBox*> boxes_;
    ChangeJournal journal_;
    std::vector<std::unique_ptr<ParamBox>> cells_;
    QHash<QString, double> requery_;
    double requeryArmed_ = std::numeric_limits<double>::infinity();
    QTimer* housekeeping_ = nullptr;
    QTimer* requeryTimer_ = nullptr;
    int resentWrites_ = 0;
    QStringList resentLog_;
    QSet<QString> writing_;
    int unconfirmedWrites_ = 0;
    Observed<QSet<QString>> unconfirmedAddresses_;
    Observed<QSet<QString>> lateWrites_;
    Observed<bool> linkPoor_ { false };
    bool linkReportsPoor_ = false;
    bool writesHeld_ = false;
    struct Unread {
        int rounds = 0;     // reads given up
        bool asked = false; // asked again, not yet given up again
        double askedAt = 0;
    };
    QHash<QString, double> toolWants_;
    // Writes in flight when the console fell silent: one the console answers
    // afterwards with another client's value never landed, and is offered
    // beside that value rather than dropped.
    QSet<QString> sentIntoSilence_;
    QStringList sharedScreen_;
    double nextScreenShare_ = 0;
    void shareScreen(double t);
    QHash<QString, Unread> unread_;
    Observed<int64_t> unreadGen_ { 0 };
    // Asks again what may have changed beyond the full sync's list: every
    // FX slot's parameters and the tools' addresses.
    void refreshUnsynced();
    std::deque<double> recentResends_;
    std::unique_ptr<UnsentEdits> unsent_ = std::make_unique<UnsentEdits>(*this);
    QHash<int, FXChange> fxChanging_;
    // Slots with a starting point running.
    QSet<int> fxStartingPoints_;
    int64_t session_ = 0;
    std::vector<std::function<void()>> onSessionChange_;
    Observed<int64_t> syncGen_ { 0 };
    int64_t transferEpoch_ = 0;
    QHash<int, int> fxRevisions_;
    Observed<bool> sceneLoading_ { false };
    QSet<QString> fresh_;
    bool tracking_ = false;
    QSet<QString> syncSet_;
    std::function<void()> rtaListener_;
    double lastUnconfirmedAsk_ = 0;
    int unconfirmedCursor_ = 0;
    double lastConfirmAsk_ = 0;
    std::vector<std::function<void(const QString&)>> onBulkLoad_;
    QHash<QString, double> haBlock_;
    int64_t headampMapGen_ = 0;

    // --- connection control, headamps, FX slots, view state, scenes, undo ---
    // Defined in MixerModelConnection.cpp, MixerModelHeadamps.cpp,
    // MixerModelFX.cpp, MixerModelWheel.cpp, MixerModelScenes.cpp, MixerModelView.cpp
    // and MixerModelBanks.cpp.
public:
    // Undo: the adapter the manual-edit log judges this model through.
    ManualEditHost& editHost() { return *editHost_; }
    // Snapshot names and library entry fields as received.
    MixerCatalog& catalog() { return *catalog_; }
    // "CH07 · Lead Vox", or the base alone when the strip has no own name.
    QString stripReference(const Strip& strip);

    // Connection control. `connectTo` and `disconnectConsole` are the
    // connect/disconnect operations (QObject already has those names).
    static bool testMode();
    bool connectTo(const QString& text, bool remember);
    // A typed address as `connectTo` reads it: spaces and tabs trimmed.
    static QString connectionText(const QString& text);
    void discover();
    void disconnectConsole();
    // The user defaults the model reads and writes ("lastHost",
    // "lastMixerName", ...); none in tests that keep nothing.
    QSettings* settings() const { return settings_; }

    // Start screen (start/MixerModelStartup.cpp). Whether the window shows
    // the start screen: not in a screenshot run, not while an offline or
    // demo console runs, not once a workspace was started, and not while
    // the link is connected or lost. Its reads of the offline session's
    // port, `workspaceStarted` and `status` are observed reads.
    bool needsStartup() const;

    // Channel presets (presets/MixerModelPresets.cpp). The plan of a preset
    // on one strip, without the values this console must not be given.
    DorPresetPlanner::Plan presetPlan(const DorPreset& preset, const QSet<QString>& sections, const Strip& strip,
                                      bool includePhantom);
    // The other channel of the strip's odd-even pair, when the console has it.
    std::optional<Strip> presetPartner(const Strip& strip) const;
    // Whether the console links the strip's channel pair.
    bool presetLinked(const Strip& strip);
    // Writes the plans paced, keeps one undo record and reports through the
    // preset library's status line. Does nothing unless connected, no scene
    // loads, there is something to write and no other apply or undo runs.
    void applyPreset(const QString& title, const std::vector<DorPresetPlanner::Plan>& plans);
    // Why the record cannot be undone now, translated; none when it can.
    std::optional<QString> presetUndoBlocked(const PresetApply& apply) const;
    // Restores the last apply's values the console still holds as written.
    void undoPreset();
    // The strip's current settings of the chosen sections as a new preset;
    // none when nothing could be captured.
    std::optional<DorPreset> presetFromChannel(const Strip& strip, const QString& name, const QString& category,
                                               const QString& summary, const std::set<CopySection>& sections,
                                               bool gain, const QString& id);
    // Strip-relative keys a capture never takes (name, colour, icon, sources).
    static const QSet<QString>& presetExcluded();
    // Leaves the connection step for `route`: sets the route, then drops a
    // connection attempt that is still connecting or reading the console.
    // Found consoles, the last host and the card's own fields stay.
    void cancelStartupConnection(StartupRoute route);

    // Headamp map.
    std::optional<int> headamp(const Strip& strip);
    std::vector<Strip> headampUsers(int headamp);
    bool headampMapPending();
    std::optional<QString> phantomAddress(const Strip& strip);
    std::vector<int> auxHeadamps() const;
    std::pair<double, double> gainRange(const Strip& strip);
    // The preamp gain feeding the strip, or an X32 input's trim when no
    // preamp feeds it; none while the X32 preamp assignment is unknown.
    std::optional<InputGainControl> inputGainControl(const Strip& strip);
    // The body of requeryHeadamp.
    void requeryHeadampMap(const QString& address);

    // FX slots. The two helpers are the bodies of refreshFX and invalidateFX.
    // True when the new type was handed to the console.
    bool setFXType(int slot, int64_t type);
    void refreshFXParams(int slot);
    void invalidateFXParams(int slot);
    bool fxReadyForStateLoad(int slot, int64_t type);
    void cancelOwnedFXPresetWrite(const QString& address, const std::optional<OSC::Arg>& expected);

    // FX inserts (MixerModelInserts.cpp): which strips insert which FX slot
    // and on which side (0 and 1: "A"/"B" on X Air, "L"/"R" on X32), read
    // from every strip's "/insert/sel" and "/insert/on" cells (observed
    // reads), and the writes of the insert bar. Writes are program writes.
    struct FXInsertChoice {
        int index = 0;   // the "/insert/sel" value
        QString side;    // "A", "B", "L", "R", or "" for the whole FX
        friend bool operator==(const FXInsertChoice&, const FXInsertChoice&) = default;
    };
    struct FXInsertUser {
        Strip strip;
        QString side;
        friend bool operator==(const FXInsertUser&, const FXInsertUser&) = default;
    };
    // Strips whose insert cells both hold a value, in profile order.
    std::vector<Strip> insertStrips();
    // The entries of an insert list that belong to FX slot `slot`.
    static std::vector<FXInsertChoice> insertChoices(const QStringList& names, int slot);
    // "A"/"B" or "L"/"R" for side 0/1 on this profile's family.
    QString fxInsertSideName(int side) const;
    std::optional<int> fxInsertSel(const Strip& strip, int slot, int side);
    bool fxInsertIsStereo(const Strip& strip, int slot);
    std::vector<FXInsertUser> fxInsertUsers(int slot);
    std::vector<Strip> fxInsertCandidates(int slot, int side);
    std::optional<Strip> fxInsertLive(int slot, int side);
    std::optional<Strip> fxInsertShown(int slot, int side, const FXInsertStage& stage);
    QString fxInsertLabel(const std::optional<Strip>& strip) const;
    void setInsert(const Strip& strip, std::optional<int> sel);
    void fxInsertPick(int slot, int side, const std::optional<Strip>& strip, FXInsertStage& stage);
    void fxInsertToggle(int slot, FXInsertStage& stage);

    // Wheel stepping, fader addresses and pan-pair linking; linkPansAfterWrite
    // is the body of centerPansAfterUnlink.
    std::optional<double> wheelValue(const QString& address, double notches, bool fine);
    std::optional<QString> faderAddress(const Strip& strip) const;
    static std::optional<std::pair<Strip, Strip>> linkPair(const QString& address);
    std::vector<std::pair<QString, QString>> linkPanPairs(const Strip& a, const Strip& b);
    void linkPansAfterWrite(const QString& address, const OSC::Arg& value);
    const QHash<QString, QHash<QString, OSC::Arg>>& linkPanMemory() const { return linkPanMemory_; }

    // Console commands for scenes, snapshots and libraries. A save whose
    // name the console cannot store sends nothing and gives the one reason
    // of the table of names (source language); none otherwise.
    std::optional<QString> snapshot(const QString& kind, int64_t index, const std::optional<QString>& name);
    void refreshSnapshots();
    void command(const QString& address, const OSC::Args& args);
    void action(const QString& address, int64_t value);
    void libraryLoad(const OSC::Args& args);
    QStringList allAddresses();

    // Delayed follow-ups (headamp re-read, FX type check, scene re-reads):
    // runs those that are due. The model's timer calls it; tests too.
    void runFollowUps();
    int pendingFollowUps() const { return int(followUps_.size()); }

    // View choices kept in the user defaults (MixerModelView.cpp).
    ViewChoices& viewChoices() { return *viewChoices_; }
    // The app-side alias (X32 family), else the console's name.
    QString displayName(const Strip& strip);
    // The same with the strip's name cell already in hand (a plan that
    // keeps its cells between requests).
    QString displayName(const Strip& strip, const ParamBox& consoleName);

    // Channel aliases and the console they belong to (strips/MixerModelAliases.cpp).
    // The (model, console name) pair the live aliases are bound to; read
    // from the identity, the profile and the running offline document.
    AliasBinding aliasBinding() const;
    // The live aliases as a document bound to aliasBinding(); none on X Air.
    std::optional<ChannelAliases> aliasDocument() const;
    // A valid document, an X32-family profile and the document's pair equal
    // to aliasBinding() (exact texts).
    bool canRestoreAliases(const ChannelAliases& aliases) const;
    // Takes the names of a document that canRestoreAliases; anything else
    // (none included) empties the live aliases. True when it took them.
    bool restoreChannelAliases(const std::optional<ChannelAliases>& document);
    // displayName, or the strip's short label when that is empty.
    QString stripTitle(const Strip& strip);
    std::optional<QString> rtaSourceName();
    // The body of setRTASource: writes only a known, different source.
    void writeRTASource(const Strip& strip, bool post);

    // X32 bank of the strip row and the X32 user banks (MixerModelBanks.cpp).
    // A change of bank, or of the workspace-bank switch, sends the shared
    // bank scroll back to its start; the user banks are saved on every
    // write, test mode or not.
    X32Bank bank() const { return bank_.get(); }
    void setBank(const X32Bank& bank);
    const std::vector<std::vector<Strip>>& userBanks() const { return userBanks_.get(); }
    void setUserBanks(std::vector<std::vector<Strip>> banks);

    // A strip's EQ as the EQ drawings take it (MixerModelEQ.cpp): its
    // parametric bands in Hz, dB and Q, or on an X Air bus or Main LR in
    // graphic mode one band per graphic-EQ fader (geq set). Observed reads.
    struct EQSummary {
        std::vector<EQCore::Band> bands;
        bool geq = false;
    };
    EQSummary summaryEQ(const Strip& strip);
    // Whether the console's RTA measures before the EQ; none until the value
    // that tells has arrived (X32: the source, 98 and up after the EQ; X Air:
    // the tap position, 0 before the EQ).
    std::optional<bool> rtaPre();
    // X Air: writes the tap position (the strip plays no part); X32: points
    // the RTA at the strip, before or after its EQ (setRTASource).
    void setRTAPre(bool pre, const Strip& strip);

Q_SIGNALS:
    void bankChanged();
    void userBanksChanged();

private:
    void later(double delay, std::function<void()> action);

    std::unique_ptr<MixerCatalog> catalog_ = std::make_unique<MixerCatalog>();
    QHash<QString, QHash<QString, OSC::Arg>> linkPanMemory_;
    std::vector<std::pair<double, std::function<void()>>> followUps_;
    QTimer* followUpTimer_ = nullptr;
    std::unique_ptr<MixerEditHost> editHost_ = MixerEditHost::attach(*this);
    std::unique_ptr<ViewChoices> viewChoices_ = std::make_unique<ViewChoices>(settings_);
    Observed<X32Bank> bank_ { X32Bank::ch1_32() };
    Observed<std::vector<std::vector<Strip>>> userBanks_ { UserBankStore::load(settings_) };
    // Connects the view choices that follow others: the workspace-bank
    // switch resets the bank scroll; a send target other than the main mix
    // turns the mono sends off.
    bool wireViewRules();
    bool viewRulesWired_ = wireViewRules();
};
