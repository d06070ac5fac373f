#pragma once

#include "assistant/AIEngine.h"
#include "assistant/AIFollowUps.h"
#include "assistant/AIProvider.h"
#include "assistant/AIRecords.h"
#include "assistant/AISessionMemory.h"
#include "assistant/AIVenueBrief.h"
#include "assistant/FailureText.h"
#include "console/Human.h"
#include "console/MixerFamily.h"
#include "observation/Observation.h"
#include "osc/OSC.h"
#include "runtime/Clock.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MixerModel;
class ParamBox;
class QSettings;

// The AI conversation of the application: the transcript, the chosen
// provider and its engine, the queue of the user's requests, every change the
// AI proposed (in numbered batches) with the bookkeeping of applying,
// verifying and undoing it, the venue brief and the session memory. One for
// the life of the process, on the GUI thread.
//
// The members are spread over several sources: AIAssistant.cpp (state and
// lifecycle), AIAssistantRequests.cpp (requests, the queue and turn start),
// AIAssistantAddresses.cpp (address helpers and the write primitives),
// AIAssistantPropose.cpp (proposal intake and scene saves),
// AIAssistantChanges.cpp (the rules for one proposed change),
// AIAssistantApply.cpp (batch apply and the FX-type deferral),
// AIAssistantVerify.cpp (verification of applied batches) and
// AIAssistantUndo.cpp (undo of applied proposals).
//
// Observable properties are `Observed` values: a view that reads one inside
// its observation scope repaints when it changes.
class AIAssistant final : public QObject {
    Q_OBJECT

public:
    using Message = AIMessage;
    using QueuedRequest = AIQueuedRequest;
    using Proposal = AIProposal;
    using Check = AICheck;
    using UndoState = AIUndoState;
    // Makes the engine of a provider; the assistant keeps it for its life.
    using EngineFactory = std::function<std::unique_ptr<AIEngine>(AIProvider, AIAssistant&)>;

    struct Options {
        const Clock* clock = nullptr;  // the system clock when none
        bool timers = true;            // false: tests move the clock and call runDue()
        QSettings* settings = nullptr; // "aiProvider" and "aiAutoApply"; none reads and writes nothing
        EngineFactory engines;         // the real engines when empty
    };

    explicit AIAssistant(QObject* parent = nullptr);
    explicit AIAssistant(Options options, QObject* parent = nullptr);
    ~AIAssistant() override;
    AIAssistant(const AIAssistant&) = delete;
    AIAssistant& operator=(const AIAssistant&) = delete;

    // ---- observable state ----------------------------------------------------
    const std::vector<Message>& messages() const { return messages_.get(); }
    // Appends a transcript line (engines: "assistant" and "tool" lines).
    QUuid appendMessage(const QString& role, const QString& text);
    // Changes the text of a line; false when there is no such line.
    bool setMessageText(const QUuid& id, const QString& text);
    // Takes a line out; false when there is no such line.
    bool removeMessage(const QUuid& id);
    // Counts every change of the transcript. A view that last saw it at
    // `seen` asks what changed since, so that it touches only that: the
    // lines changed in place (role or text), newest last; the lines added
    // since are those past the ones it holds. None when lines were taken
    // out or the transcript was set anew since `seen`, or more lines were
    // changed than are remembered: then the view walks the transcript.
    uint64_t transcriptRevision() const { return transcriptRevision_; }
    std::optional<std::vector<QUuid>> transcriptEditsSince(uint64_t seen) const;

    AIProvider provider() const { return provider_.get(); }
    // A different provider shuts the old engine down and clears the session.
    void setProvider(AIProvider provider);
    bool visible() const { return visible_.get(); }
    // Showing the panel refreshes the current engine.
    void setVisible(bool visible);

    const std::vector<Proposal>& pending() const { return pending_.get(); }
    // The proposals of one batch, in their order in `pending` (a read of
    // `pending`). Found through an index made once per change of `pending`,
    // so every batch card can look its batch up without going through the
    // whole list.
    std::vector<Proposal> batchProposals(int batch) const;
    // Every change is told to the session memory and checks the queue.
    void setPending(std::vector<Proposal> proposals);
    const QHash<int, QString>& batchReason() const { return batchReason_.get(); }
    void setBatchReason(QHash<int, QString> reasons) { batchReason_.set(std::move(reasons)); }
    int batchSeq() const { return batchSeq_; }

    bool running() const { return running_.get(); }
    // Set by the engines; false (even when already false) ends the muting
    // and checks the queue.
    void setRunning(bool running);
    bool muted() const { return muted_; }

    const AIVenueBrief& venueDraft() const { return venueDraft_.get(); }
    void setVenueDraft(AIVenueBrief draft) { venueDraft_.set(std::move(draft)); }
    const std::optional<AIVenueBrief>& activeVenue() const { return activeVenue_.get(); }
    bool showVenueSetup() const { return showVenueSetup_.get(); }
    // The questionnaire's skip and close buttons; the panel's venue buttons.
    void setShowVenueSetup(bool show) { showVenueSetup_.set(show); }
    const std::vector<QueuedRequest>& queuedRequests() const { return queuedRequests_.get(); }

    bool autoApply() const { return autoApply_.get(); }
    // Stored under "aiAutoApply" on every set.
    void setAutoApply(bool on);
    // The error in the source language, as the log and the tests read it.
    const std::optional<QString>& lastError() const { return lastError_.get(); }
    // The error in its parts, drawn in the language of the moment.
    const std::optional<FailureText>& lastFailure() const { return lastFailure_.get(); }
    // Clearing the error also forgets a failed request (it is not sent again).
    void setLastError(std::optional<QString> error);
    void setLastError(const FailureText& error);

    // ---- turn failures (AIAssistantFailures.cpp) ------------------------------
    // What the tool reports about the running turn, such as a retry of its
    // service; shown on the working line. Cleared whenever `running` is set.
    const std::optional<QString>& turnNote() const { return turnNote_.get(); }
    void setTurnNote(std::optional<QString> note) { turnNote_.set(std::move(note)); }
    // The engine's turn ended in an error: the error is shown and the
    // request is kept for the user to send again. It never rides along
    // with a later request.
    void turnFailed(const QString& error);
    void turnFailed(const FailureText& error);
    // The request whose turn failed, while its error is shown.
    const std::optional<QueuedRequest>& failedRequest() const { return failedRequest_.get(); }
    // The error line's retry key: the failed request starts again (its user
    // line is already in the transcript). Nothing while a turn runs, values
    // are being confirmed or no request failed.
    void retryFailed();
    // Failed requests whose error stays in the transcript, by the id of
    // that "failure" line (its text is the error). A failed request's error
    // moves there when another request is sent, so it stays with its own
    // request until that request is sent again or dismissed.
    const QHash<QUuid, QueuedRequest>& parkedRequests() const { return parkedRequests_.get(); }
    // The error of a failure line in its parts; none for a line made
    // otherwise.
    std::optional<FailureText> parkedFailure(const QUuid& line) const;
    // A failure line's send-again key: the line goes and its request starts
    // again, its words repeated when the conversation has moved on since.
    // Nothing while a turn runs or values are being confirmed.
    void retryParked(const QUuid& line);
    // A failure line's dismiss key: the line and its request go.
    void dismissParked(const QUuid& line);
    // The error line's dismiss key: the error and its request go.
    void dismissError() { setLastError(std::nullopt); }
    // An answer line that a failing turn cut short is marked as unfinished.
    void markUnfinished(const QUuid& line);
    // The text that marks such a line, in the language of the moment.
    static QString unfinishedMark();
    // A line's text as its row shows it now: an unfinished answer with its
    // mark.
    static QString shownText(const Message& line);
    // The refused change items of each batch that has a card.
    const QHash<int, AIRefusal>& batchRefused() const { return batchRefused_.get(); }

    // ---- links ---------------------------------------------------------------
    // The user defaults the engines keep their choices in; none in some tests.
    QSettings* settings() const { return settings_; }
    MixerModel* model() const { return model_.data(); }
    // Set by MixerModel::attach; held weakly.
    void setModel(MixerModel* model);
    AISessionMemory& contextMemory() { return contextMemory_; }
    const AISessionMemory& contextMemory() const { return contextMemory_; }
    std::optional<MixerFamily> conversationFamily() const { return conversationFamily_; }
    // A provider's engine, made on first use.
    AIEngine& engine(AIProvider provider);
    AIEngine& currentEngine() { return engine(provider()); }
    bool engineMade(AIProvider provider) const { return engines_[size_t(provider)] != nullptr; }

    // ---- derived ---------------------------------------------------------------
    // Some batch is still being applied, deferred, verified or undone.
    bool isApplying() const;
    // The console family of the model (X Air without one): it picks the
    // AI manual and marks the conversation.
    MixerFamily manualFamily() const;
    // Seconds on the assistant's clock (the model's clock in the application).
    double now() const { return clock_->now(); }

    // ---- lifecycle -----------------------------------------------------------
    // The panel's stop button: drops the queue and mutes the running turn.
    void stop();
    void newConversation();
    // The model's session-change hook.
    void connectionChanged();
    // The model's bulk-load hook: a scene or preset rewrote console values.
    void bulkLoaded(const QString& reason);
    // Once, when the application quits.
    void shutdown();

    // ---- requests (AIAssistantRequests.cpp) ------------------------------------
    // The longest request, in UTF-16 units. A request is what an operator
    // asks in a few sentences; this holds several pages, which every tool
    // takes whole with the screen context Dorvel adds (the tightest, Codex,
    // takes a million characters), and which the panel lays out in a few
    // milliseconds. The request box takes no more and says so.
    static constexpr qsizetype requestLimit = 10000;
    // `text` cut to `requestLimit`, never between the halves of a character.
    static QString withinRequestLimit(const QString& text);
    // False for a blank text; otherwise the request starts or waits its turn.
    // A text past `requestLimit` is cut to it.
    bool send(const QString& text);
    // What the user is looking at, for the prompt; none without a model.
    std::optional<QString> screenContext() const;
    void removeQueuedRequest(const QUuid& id);
    void sendQueuedNow(const QUuid& id);
    void chatDraftChanged(const QString& draft);
    // The venue questionnaire's start button; false when no turn can start.
    bool submitVenue();

    // ---- proposals (AIAssistantPropose.cpp, AIAssistantChanges.cpp) -----------
    // The control server's propose operation: every change item is checked
    // against the change rules and the live console and becomes one numbered
    // batch; auto-apply writes it at once. One result object per item (the
    // scene save's first); nothing is thrown.
    QJsonArray propose(const QJsonArray& changes, const QString& reason, const std::optional<QJsonObject>& scene);
    // What one proposal call may carry. The reason is kept with its batch for
    // as long as the batch is shown, so a request past either bound is
    // refused whole, before anything is kept.
    static constexpr qsizetype maximumReasonChars = 2000;
    static constexpr qsizetype maximumChanges = 500;

    // ---- apply (AIAssistantApply.cpp) -------------------------------------------
    // The batch card's hold-to-apply: drops the unticked proposals of the
    // batch, writes the rest and has them verified. The user's approval.
    void applyBatch(int batch);
    // Writes the unapplied proposal with that id, or every unapplied one.
    void apply(const std::optional<QUuid>& id);
    // Throws away the batch's unapplied proposals.
    void discardBatch(int batch);
    // The batch card's tick boxes; applied proposals stay as they are.
    void setIncluded(const QList<QUuid>& ids, bool included);
    // Batches whose FX parameters wait for a new FX type.
    const QSet<int>& deferring() const { return deferring_.get(); }
    // Batches whose applied values are being checked on the console.
    const QSet<int>& verifyingBatches() const { return verifyingBatches_.get(); }

    // ---- undo (AIAssistantUndo.cpp) -----------------------------------------------
    // Why a proposal cannot be restored now; none when it can.
    std::optional<QString> undoBlocked(const Proposal& proposal) const;
    // The batch card's restore: every proposal of the batch that may be restored.
    void undoBatch(int batch);
    // Restores the applied proposals with those ids, or every applied one.
    void undo(const std::optional<QSet<QUuid>>& ids);

    // ---- delayed work ----------------------------------------------------------
    // Runs the delayed work that is due (the timer does it in the application).
    void runDue() { followUps_.runDue(); }
    int pendingFollowUps() const { return followUps_.pending(); }

    // ---- address helpers and write primitives (AIAssistantAddresses.cpp) -------
    static const QString& fxTypeNoUndo();
    static const QString& sceneNoUndo();
    static const QString& fxNewTypeNoUndo();

    // Floats within `tol`; anything else by exact equality; none equals none.
    static bool same(const std::optional<OSC::Arg>& a, const std::optional<OSC::Arg>& b, float tol);
    static bool isFXType(const QString& path);
    static std::optional<int> fxSlot(const QString& path);
    static std::optional<std::pair<int, int>> fxPar(const QString& path);
    static bool isSceneCommand(const QString& path);
    static std::optional<int> headampNumber(const QString& path);
    // A preamp's 48 V phantom power switch ("/headamp/NN/phantom").
    static bool isPhantom(const QString& path);
    // Why auto-apply leaves a phantom power change to the user.
    static const QString& phantomNeedsUser();
    // Why a preamp proposal may no longer be written; none when it may.
    static std::optional<QString> headampStale(const Proposal& proposal, MixerModel& model);
    // Why changing a slot's FX type would change a sound in use; none when free.
    static std::optional<QString> fxSlotBusy(int slot, MixerModel& model);
    // A slot's current FX type number in the model.
    static Human::FXTypeLookup slotTypeLookup(MixerModel& model);
    // Hands a proposal to the model (a scene save, or `write`).
    static bool perform(MixerModel& model, const Proposal& proposal);
    // Writes a value outside the user's undo; true only when the model
    // accepted the write.
    static bool write(MixerModel& model, const QString& address, const OSC::Arg& value);
    // The address's cell when the console has reported a value for it. Never
    // makes a cell, so addresses an AI invents leave no trace in the model.
    static const ParamBox* valued(const MixerModel& model, const QString& address);

    // An engine's guard found its tool's folders fit to use just before it
    // started its tool: said as `foldersTrusted`.
    void noteFoldersTrusted() { emit foldersTrusted(); }

signals:
    // An engine found its work folders, and the control folder they lie in,
    // fit to use just before it started its tool (AIEngines::guarded): the
    // control server publishes its file there, so a folder mended since the
    // start is reached at once.
    void foldersTrusted();
    // A turn ended, however it ended (the engine set `running` back).
    void turnEnded();

private:
    void providerChanged(AIProvider old);
    void sessionCleared();
    void cancelQueuedRequests();
    void setQueuedRequests(std::vector<QueuedRequest> requests) { queuedRequests_.set(std::move(requests)); }
    void setActiveVenue(std::optional<AIVenueBrief> brief) { activeVenue_.set(std::move(brief)); }
    void setMessages(std::vector<Message> messages);
    // Changes the line `id` in place (searched from the newest) and notes
    // the edit for the views; false when there is no such line.
    bool editMessage(const QUuid& id, const std::function<void(Message&)>& change);
    void noteTranscriptEdit(const QUuid& id);
    void setDeferring(QSet<int> batches);
    void setVerifyingBatches(QSet<int> batches) { verifyingBatches_.set(std::move(batches)); }
    void clearVenue();
    void toolLine(const QString& text) { appendMessage(QStringLiteral("tool"), text); }

    // Requests (AIAssistantRequests.cpp).
    void scheduleQueuedRequest();
    void checkQueue();
    // `again`: the request's user line is already in the transcript.
    void startRequest(const QueuedRequest& request, bool again = false);
    // Tells the user about refused change items of a proposal: on its card
    // when a batch was made, else as a notice line.
    void noteRefusals(int batch, bool made, const QJsonArray& results);

    // Proposals (AIAssistantPropose.cpp, AIAssistantChanges.cpp).
    struct Decision {
        QJsonObject result;
        bool made = false; // a proposal was appended to `pending`
    };
    Decision change(const QString& path, const QJsonValue& value, const QJsonObject& item, MixerModel& model,
                    int batch, const QString& reason, const Human::FXTypeLookup& fxType,
                    QHash<int, int64_t>& newTypes, const QSet<int>& badTypeSlots);
    Decision newTypeParameter(const QString& path, const QJsonValue& value, MixerModel& model, int batch,
                              const QString& reason, const Human::FXTypeLookup& fxType, int slot, int index,
                              int64_t type);
    std::pair<QJsonObject, std::optional<Proposal>> sceneProposal(const QJsonObject& scene, MixerModel& model,
                                                                  const QString& reason);
    // Removes the unapplied proposals of an address, then appends `p`.
    void replaceAndAppend(Proposal p);
    // The cards that batch `batch` emptied by taking over all their
    // waiting changes become a line saying so.
    void noteReplacedCards(int batch);
    // The shown failure of the latest request, if any, moves into the
    // transcript as a "failure" line that keeps its request.
    void parkFailure();
    // Shows `error`, the log given `whole`.
    void showFailure(const FailureText& error, const QString& whole);

    // Proposal bookkeeping shared by apply, deferral, verification and undo.
    // Replaces the proposal with p's id (one change of `pending`).
    void update(const Proposal& p);
    // Removes the proposals with these ids (one change of `pending`).
    void removeProposals(const QSet<QUuid>& ids);
    std::optional<Proposal> proposal(const QUuid& id) const;
    // The marks of a write that has just been handed to the model: they
    // tell a later check whether the console or someone else moved the value.
    static void markWritten(Proposal& p, MixerModel& model);
    // markWritten, and the proposal counts as applied from now on.
    static void markApplied(Proposal& p, MixerModel& model);
    // The address was written again through the model since `touchMark`.
    // The model clears `touched` when it gives up a mute release the
    // console answered otherwise: that is no new write.
    static bool writtenSince(const ParamBox& cell, double touchMark);
    // Sets the last error and adds it to the transcript.
    void refuse(const QString& text);

    // The console already holds the proposed value: a write would not leave
    // the program, so the proposal leaves `pending` with a note instead.
    static bool holdsAlready(const MixerModel& model, const Proposal& p);
    void settleUnsent(const std::vector<Proposal>& unsent);

    // Apply, deferral, verification and undo passes.
    void scheduleDeferred(int pass, const QSet<int>& carried = {});
    void deferredPass(int pass, const QSet<int>& batches);
    void scheduleVerify(int batch, int pass);
    // Asks for the verification of every batch with applied values waiting.
    void scheduleVerifyOfApplied();
    void verifyPass(int batch, int pass);
    void scheduleUndoVerify(const QSet<QUuid>& ids, int pass);
    void undoCheckPass(const QSet<QUuid>& ids, int pass);

    const Clock* clock_;
    QSettings* settings_;
    EngineFactory makeEngine_;
    AIFollowUps followUps_;
    std::array<std::unique_ptr<AIEngine>, 3> engines_;
    QPointer<MixerModel> model_;
    AISessionMemory contextMemory_;

    Observed<std::vector<Message>> messages_;
    uint64_t transcriptRevision_ = 0;
    uint64_t transcriptReshaped_ = 0; // the revision lines were last taken out or set anew at
    // The latest lines changed in place, with the revision of each change;
    // every change from `editsKnownFrom_` on is among them.
    std::deque<std::pair<uint64_t, QUuid>> transcriptEdits_;
    uint64_t editsKnownFrom_ = 0;
    Observed<AIProvider> provider_;
    Observed<bool> visible_ { false };
    Observed<std::vector<Proposal>> pending_;
    uint64_t pendingChanges_ = 0;
    // Positions in `pending` by batch, as of `indexedChanges_`.
    mutable QHash<int, std::vector<size_t>> batchIndex_;
    mutable uint64_t indexedChanges_ = ~uint64_t(0);
    Observed<QHash<int, QString>> batchReason_;
    int batchSeq_ = 0;
    Observed<bool> running_ { false };
    Observed<AIVenueBrief> venueDraft_;
    Observed<std::optional<AIVenueBrief>> activeVenue_;
    Observed<bool> showVenueSetup_ { true };
    Observed<std::vector<QueuedRequest>> queuedRequests_;
    bool queueScheduled_ = false;
    bool muted_ = false;
    bool batchApplying_ = false; // applyBatch asks for verification once, at its end
    Observed<bool> autoApply_ { false };
    Observed<std::optional<QString>> lastError_;
    Observed<std::optional<FailureText>> lastFailure_;
    // The errors of the failure lines, by line.
    Observed<QHash<QUuid, FailureText>> parkedFailures_;
    Observed<std::optional<QString>> turnNote_;
    Observed<std::optional<QueuedRequest>> failedRequest_;
    std::optional<QueuedRequest> turnRequest_; // the request of the latest turn
    Observed<QHash<QUuid, QueuedRequest>> parkedRequests_;
    QSet<int> replacedBatches_; // batches a proposal call took changes from
    Observed<QHash<int, AIRefusal>> batchRefused_;
    Observed<QSet<int>> deferring_;
    Observed<QSet<int>> verifyingBatches_;
    std::optional<MixerFamily> conversationFamily_;
};
