// The assistant's state and the lifecycle operations that reset parts of it.
#include "assistant/AIAssistant.h"

#include "assistant/AIEngines.h"
#include "assistant/DecimalText.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"

#include <QSettings>

#include <algorithm>
#include <iterator>

namespace {

const QString autoApplyKey = QStringLiteral("aiAutoApply");

} // namespace

AIAssistant::AIAssistant(QObject* parent)
    : AIAssistant(Options {}, parent)
{
}

// Members are initialised in the header's order: clock_ has to stay ahead of followUps_, and
// settings_ ahead of provider_ and autoApply_, because the later ones read the earlier ones here.
AIAssistant::AIAssistant(Options options, QObject* parent)
    : QObject(parent)
    , clock_(options.clock ? options.clock : &SystemClock::shared())
    , settings_(options.settings)
    , makeEngine_(options.engines ? std::move(options.engines) : EngineFactory(&AIEngines::make))
    , followUps_(*clock_, options.timers ? this : nullptr)
    , provider_(AIProviders::saved(settings_))
    , autoApply_(settings_ ? settings_->value(autoApplyKey, false).toBool() : false)
{
}

AIAssistant::~AIAssistant() = default;

QUuid AIAssistant::appendMessage(const QString& role, const QString& text)
{
    const QUuid id = QUuid::createUuid();
    // Counted before the edit, so whoever reacts to the new line already reads the new revision.
    // An added line is not noted as an edit: a view finds it past the lines it holds.
    ++transcriptRevision_;
    messages_.edit([&](std::vector<Message>& lines) { lines.push_back(Message { id, role, text }); });
    return id;
}

bool AIAssistant::setMessageText(const QUuid& id, const QString& text)
{
    return editMessage(id, [&](Message& line) { line.text = text; });
}

bool AIAssistant::removeMessage(const QUuid& id)
{
    const std::vector<Message>& lines = messages_.peek();
    const auto line = std::find_if(lines.rbegin(), lines.rend(), [&](const Message& m) { return m.id == id; });
    if (line == lines.rend())
        return false;
    // base() of a reverse iterator points one past its element: for a match at index 3 it stands
    // at 4, and prev brings it back to 3.
    const auto at = std::prev(line.base());
    ++transcriptRevision_;
    // Positions shift when a line goes, so views that last looked before this revision get no edit
    // list and walk the transcript.
    transcriptReshaped_ = transcriptRevision_;
    messages_.edit([&](std::vector<Message>& all) { all.erase(all.begin() + (at - lines.begin())); });
    return true;
}

void AIAssistant::setMessages(std::vector<Message> messages)
{
    if (!messages_.set(std::move(messages)))
        return;
    ++transcriptRevision_;
    transcriptReshaped_ = transcriptRevision_;
}

bool AIAssistant::editMessage(const QUuid& id, const std::function<void(Message&)>& change)
{
    // Searched from the newest: a streamed reply or a replaced card is near
    // the end of the transcript.
    const std::vector<Message>& lines = messages_.peek();
    const auto line = std::find_if(lines.rbegin(), lines.rend(), [&](const Message& m) { return m.id == id; });
    if (line == lines.rend())
        return false;
    // The change is tried on a copy. If it alters nothing, the revision and the observers are left
    // alone, and the answer is still true because the line exists.
    Message changed = *line;
    change(changed);
    if (changed == *line)
        return true;
    const size_t at = size_t(std::prev(line.base()) - lines.begin());
    noteTranscriptEdit(id);
    messages_.edit([&](std::vector<Message>& all) { all[at] = std::move(changed); });
    return true;
}

void AIAssistant::noteTranscriptEdit(const QUuid& id)
{
    // Enough for a turn's streamed lines between two repaints; a view that
    // fell further behind walks the transcript once.
    constexpr size_t remembered = 64;
    ++transcriptRevision_;
    transcriptEdits_.emplace_back(transcriptRevision_, id);
    if (transcriptEdits_.size() > remembered) {
        // With 64 edits held, the next one pushes out the oldest. If that had revision 7, the list
        // is complete from 8 on: a view that saw 7 is still served, one that saw 6 is not.
        editsKnownFrom_ = transcriptEdits_.front().first + 1;
        transcriptEdits_.pop_front();
    }
}

std::optional<std::vector<QUuid>> AIAssistant::transcriptEditsSince(uint64_t seen) const
{
    // No list can be given for a revision that has not happened yet, for one before the last
    // reshaping, or when the first edit needed, seen + 1, has been dropped.
    if (seen > transcriptRevision_ || transcriptReshaped_ > seen || editsKnownFrom_ > seen + 1)
        return std::nullopt;
    std::vector<QUuid> ids;
    // Revisions rise along the deque, so the walk from the back stops at the first one already
    // seen. A line edited twice appears twice.
    for (auto it = transcriptEdits_.rbegin(); it != transcriptEdits_.rend() && it->first > seen; ++it)
        ids.push_back(it->second);
    std::reverse(ids.begin(), ids.end());
    return ids;
}

void AIAssistant::setProvider(AIProvider provider)
{
    const AIProvider old = provider_.peek();
    if (old == provider)
        return;
    provider_.set(provider);
    // provider() already gives the new choice here, so the old one is passed along to reach the
    // engine that has to be shut down.
    providerChanged(old);
}

void AIAssistant::setVisible(bool visible)
{
    const bool was = visible_.peek();
    visible_.set(visible);
    if (visible && !was)
        currentEngine().refresh();
}

void AIAssistant::setPending(std::vector<Proposal> proposals)
{
    // A copy, because the set below replaces the list and the session memory compares the state
    // before with the state after.
    const std::vector<Proposal> old = pending_.peek();
    // Counted before the observers hear of it: the batch index follows.
    ++pendingChanges_;
    pending_.set(std::move(proposals));
    contextMemory_.observe(old, pending_.peek());
    scheduleQueuedRequest();
}

// A proposal that has left the list meanwhile is ignored, and one equal to its stored copy causes
// no change, so late passes can call this without putting anything back.
void AIAssistant::update(const Proposal& p)
{
    std::vector<Proposal> next = pending_.peek();
    for (Proposal& q : next) {
        if (q.id == p.id) {
            if (q == p)
                return;
            q = p;
            setPending(std::move(next));
            return;
        }
    }
}

void AIAssistant::removeProposals(const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    std::vector<Proposal> next = pending_.peek();
    std::erase_if(next, [&](const Proposal& p) { return ids.contains(p.id); });
    setPending(std::move(next));
}

std::vector<AIAssistant::Proposal> AIAssistant::batchProposals(int batch) const
{
    // Read with get() even when the index is current, so that the calling view is subscribed to
    // the list.
    const std::vector<Proposal>& all = pending_.get();
    // The index holds positions, which go stale with any change of the list: code that writes
    // pending_ must also raise pendingChanges_. The initial all-ones mark makes the first call
    // build it. Proposals of batches 1, 2, 1 give 1 the positions 0 and 2, and 2 the position 1.
    if (indexedChanges_ != pendingChanges_) {
        batchIndex_.clear();
        for (size_t k = 0; k < all.size(); ++k)
            batchIndex_[all[k].batch].push_back(k);
        indexedChanges_ = pendingChanges_;
    }
    std::vector<Proposal> items;
    const auto found = batchIndex_.constFind(batch);
    if (found != batchIndex_.constEnd()) {
        items.reserve(found->size());
        for (const size_t k : *found)
            items.push_back(all[k]);
    }
    return items;
}

std::optional<AIAssistant::Proposal> AIAssistant::proposal(const QUuid& id) const
{
    for (const Proposal& p : pending_.peek()) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}

void AIAssistant::replaceAndAppend(Proposal p)
{
    // In place: a flood of proposals must not copy, compare and describe
    // every waiting proposal again for each new one. The session memory
    // hears what setPending would tell it: the replaced ones and the new one.
    std::vector<Proposal> replaced;
    // Copied now, because p is moved into the list below and the session memory is told
    // afterwards.
    std::vector<Proposal> added { p };
    ++pendingChanges_;
    pending_.edit([&](std::vector<Proposal>& next) {
        std::erase_if(next, [&](const Proposal& q) {
            // An applied proposal for the same address stays, since it carries the state needed to
            // verify and undo it; a waiting one gives way to the newcomer.
            if (q.path != p.path || q.applied)
                return false;
            replaced.push_back(q);
            replacedBatches_.insert(q.batch);
            return true;
        });
        next.push_back(std::move(p));
    });
    contextMemory_.observe(replaced, added);
    scheduleQueuedRequest();
}

// Call this right after the write: the marks are the cell's counters at that moment, and later
// checks compare against them. Without a cell the earlier marks stay.
void AIAssistant::markWritten(Proposal& p, MixerModel& model)
{
    p.syncGen = model.syncGen();
    p.wroteAt = model.now();
    if (const ParamBox* cell = model.existingBox(p.path)) {
        p.touchMark = cell->touched;
        p.heardMark = cell->heardChanges;
    }
}

void AIAssistant::markApplied(Proposal& p, MixerModel& model)
{
    markWritten(p, model);
    p.applied = true;
    p.appliedAt = QDateTime::currentDateTimeUtc();
}

bool AIAssistant::writtenSince(const ParamBox& cell, double touchMark)
{
    // With a mark of 12.5, a cell at 14.0 was written again; one at 12.5 or at 0 was not.
    return cell.touched != touchMark && cell.touched != 0;
}

void AIAssistant::refuse(const QString& text)
{
    setLastError(text);
    toolLine(text);
}

void AIAssistant::setRunning(bool running)
{
    const bool was = running_.peek();
    running_.set(running);
    setTurnNote(std::nullopt);
    // The muting ends before turnEnded is emitted, so listeners see the finished state. The signal
    // needs a real change from running to idle, while the queue check is asked for on every false.
    if (!running) {
        muted_ = false;
        if (was)
            emit turnEnded();
        scheduleQueuedRequest();
    }
}

void AIAssistant::setAutoApply(bool on)
{
    autoApply_.set(on);
    if (settings_)
        settings_->setValue(autoApplyKey, on);
}

void AIAssistant::setModel(MixerModel* model)
{
    model_ = model;
}

void AIAssistant::setDeferring(QSet<int> batches)
{
    deferring_.set(std::move(batches));
    scheduleQueuedRequest();
}

AIEngine& AIAssistant::engine(AIProvider provider)
{
    // The provider's enum value is the index into engines_, so a further provider needs a larger
    // array.
    std::unique_ptr<AIEngine>& slot = engines_[size_t(provider)];
    if (!slot)
        slot = makeEngine_(provider, *this);
    if (!slot) // a factory that gives nothing still leaves the assistant usable
        slot = AIEngines::make(provider, *this);
    return *slot;
}

bool AIAssistant::isApplying() const
{
    if (!deferring_.get().isEmpty() || !verifyingBatches_.get().isEmpty())
        return true;
    // Two states count as busy: an applied value whose check is still waiting, and an undo still
    // being sent. A proposal that merely awaits approval does not.
    for (const Proposal& p : pending_.get()) {
        if ((p.applied && p.check == Check::waiting) || p.undo == UndoState::sending)
            return true;
    }
    return false;
}

MixerFamily AIAssistant::manualFamily() const
{
    const MixerModel* m = model();
    return m ? m->profile().family : MixerFamily::xair;
}

void AIAssistant::cancelQueuedRequests()
{
    setQueuedRequests({});
}

void AIAssistant::clearVenue()
{
    venueDraft_.set(AIVenueBrief());
    setActiveVenue(std::nullopt);
    setShowVenueSetup(true);
}

void AIAssistant::providerChanged(AIProvider old)
{
    cancelQueuedRequests();
    AIProviders::setSaved(settings_, provider());
    // The old engine is shut down and reset before the running state is cleared, because
    // setRunning(false) schedules the queue and belongs to a turn that is over. The session is
    // cleared after that.
    AIEngine& previous = engine(old);
    previous.shutdown();
    previous.reset();
    setRunning(false);
    sessionCleared();
    if (visible())
        currentEngine().refresh();
}

void AIAssistant::stop()
{
    // Counted before the queue is emptied, so the notice appears only if something was waiting.
    const size_t waiting = queuedRequests_.peek().size();
    cancelQueuedRequests();
    if (waiting > 0)
        toolLine(L10n::text(QStringLiteral("대기 요청을 취소했습니다.")));
    // Set before the engine stops: if stop() reports the end of the turn at once,
    // setRunning(false) can still lift the muting. When idle this leaves muted_ false.
    muted_ = running();
    currentEngine().stop();
}

void AIAssistant::newConversation()
{
    cancelQueuedRequests();
    if (running()) {
        muted_ = true;
        currentEngine().stop();
    }
    currentEngine().reset();
    sessionCleared();
}

void AIAssistant::sessionCleared()
{
    // Applied proposals outlive the session so they can still be undone, and their batch numbers
    // decide what else stays. With batch 3 partly applied and batch 4 untouched, the applied part
    // of 3 keeps its card, reason and refusals, while 4 goes entirely.
    std::vector<Proposal> kept;
    QSet<int> batches;
    for (const Proposal& p : pending_.peek()) {
        if (p.applied) {
            kept.push_back(p);
            batches.insert(p.batch);
        }
    }
    setPending(std::move(kept));

    std::vector<Message> lines;
    for (const Message& line : messages_.peek()) {
        if (line.role != QLatin1String("proposal"))
            continue;
        // The text of a "proposal" line is its batch number; a line that does not parse as one is
        // dropped.
        const std::optional<int> batch = decimalInt(line.text);
        if (batch && batches.contains(*batch))
            lines.push_back(line);
    }
    setMessages(std::move(lines));
    parkedRequests_.set({});
    parkedFailures_.set({});

    QHash<int, QString> reasons;
    const QHash<int, QString>& all = batchReason_.peek();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        if (batches.contains(it.key()))
            reasons.insert(it.key(), it.value());
    }
    setBatchReason(std::move(reasons));
    QHash<int, AIRefusal> refused = batchRefused_.peek();
    refused.removeIf([&](const auto& entry) { return !batches.contains(entry.key()); });
    batchRefused_.set(std::move(refused));

    setLastError(std::nullopt);
    conversationFamily_.reset();
    contextMemory_.reset();
    clearVenue();
}

void AIAssistant::connectionChanged()
{
    // Worked out first, since the steps below empty the queue and the list it is judged by.
    bool unfinished = running() || !queuedRequests_.peek().empty();
    for (const Proposal& p : pending_.peek())
        unfinished = unfinished || !p.applied;

    // Emptied before stop() is called, which then finds nothing waiting and adds no cancellation
    // line of its own. Applied proposals go too, unlike in sessionCleared: they belong to the
    // connection that ended.
    cancelQueuedRequests();
    setPending({});
    failedRequest_.set(std::nullopt); // written for the console that went
    parkedRequests_.set({});
    parkedFailures_.set({});
    if (running())
        stop();
    currentEngine().reset();
    contextMemory_.reset();
    conversationFamily_.reset();
    clearVenue();
    if (unfinished)
        toolLine(L10n::text(QStringLiteral("연결이 바뀌어 지난 제안을 버림")));
}

void AIAssistant::bulkLoaded(const QString& reason)
{
    cancelQueuedRequests();
    int blocked = 0;
    const size_t count = pending_.peek().size();
    // The list is read afresh and its size checked on each round, because setPending below
    // replaces it while the loop runs.
    for (size_t i = 0; i < count && i < pending_.peek().size(); ++i) {
        if (!pending_.peek()[i].applied)
            continue;
        Proposal p = pending_.peek()[i];
        // After a bulk load the console's values no longer show whether our write or undo arrived,
        // so an open check ends as unconfirmed.
        if (p.check == Check::waiting)
            p.check = Check::unconfirmed;
        if (p.undo == UndoState::sending)
            p.undo = UndoState::unconfirmed;
        // A finished undo needs no block, and an earlier block keeps its reason. The count covers
        // new blocks alone, so a second load with nothing newly blocked adds no restore notice.
        if (p.undo != UndoState::done && !p.undoBlock) {
            p.undoBlock = L10n::text(TranslationText { QStringLiteral("복원 불가 — 씬 변경({0})"), { reason } });
            ++blocked;
        }
        if (p == pending_.peek()[i])
            continue;
        std::vector<Proposal> next = pending_.peek();
        next[i] = std::move(p);
        setPending(std::move(next));
    }

    // Second pass: waiting proposals were made against values that have been overwritten, so they
    // go; applied ones stay with their marks.
    bool allApplied = true;
    std::vector<Proposal> kept;
    for (const Proposal& p : pending_.peek()) {
        if (p.applied)
            kept.push_back(p);
        else
            allApplied = false;
    }
    setPending(std::move(kept));
    if (!allApplied)
        toolLine(L10n::text(TranslationText { QStringLiteral("{0}(으)로 믹서 값이 바뀌어 지난 제안을 버림"), { reason } }));
    if (blocked > 0) {
        toolLine(L10n::text(TranslationText { QStringLiteral("{0} — 앞서 적용한 {1}개는 복원 불가"),
                                              { reason, QString::number(blocked) } }));
    }
    contextMemory_.sceneChanged(reason);
}

void AIAssistant::shutdown()
{
    cancelQueuedRequests();
    // Goes through all providers, not just the current one, because a provider switch leaves the
    // earlier engine in its slot.
    for (AIProvider p : AIProviders::all()) {
        AIEngine& e = engine(p);
        e.reset();
        e.shutdown();
    }
    contextMemory_.reset();
    clearVenue();
}
