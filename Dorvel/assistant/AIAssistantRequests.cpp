// The user's requests: sending, the queue that holds them while a turn or a
// batch is under way, and the start of each engine turn with its prompt.
#include "assistant/AIAssistant.h"

#include "assistant/AIShared.h"
#include "console/Human.h"
#include "control/ControlInfo.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"

#include <algorithm>

namespace {

// " (name)" after a strip's key when the name says more than the key. The
// name comes from the console, so it enters the prompt as quoted data.
QString namePart(MixerModel& model, const Strip& strip)
{
    // The console's display name wins, and the profile's label stands in when it is empty. If that
    // is empty too, or equals the key already printed before it, nothing is added.
    QString name = model.displayName(strip);
    if (name.isEmpty())
        name = model.profile().label(strip);
    if (name.isEmpty() || name == ControlInfo::key(strip))
        return QString();
    return QStringLiteral(" (") + AIShared::quoted(name) + QLatin1Char(')');
}

} // namespace

QString AIAssistant::withinRequestLimit(const QString& text)
{
    return Human::leftUnits(text, requestLimit);
}

bool AIAssistant::send(const QString& text)
{
    // The limit is applied before trimming, so white space at the start counts against it. Text
    // that is only white space ends here and send returns false.
    const QString trimmed = withinRequestLimit(text).trimmed();
    if (trimmed.isEmpty())
        return false;
    setShowVenueSetup(false);

    QueuedRequest request;
    request.text = trimmed;
    // Taken now rather than when the turn starts, so a request that waits in the queue still
    // describes the screen the user was looking at.
    request.context = screenContext();
    if (const std::optional<AIVenueBrief>& venue = activeVenue_.peek())
        request.venueContext = venue->context();
    // Stamps the mixer state the request was made against; checkQueue compares both values before
    // it starts a waiting request. With no model they stay unset.
    if (MixerModel* m = model()) {
        request.session = m->session();
        request.syncGen = m->syncGen();
    }

    // The queue must be empty too, or a new request would overtake those already waiting.
    if (!running_.peek() && !isApplying() && queuedRequests_.peek().empty()) {
        startRequest(request);
    } else {
        std::vector<QueuedRequest> queue = queuedRequests_.peek();
        queue.push_back(std::move(request));
        setQueuedRequests(std::move(queue));
        scheduleQueuedRequest();
    }
    return true;
}

void AIAssistant::scheduleQueuedRequest()
{
    // The flag keeps one check pending at a time, however many requests arrive before it runs.
    if (queuedRequests_.peek().empty() || queueScheduled_)
        return;
    queueScheduled_ = true;
    // The work belongs to the assistant's follow-ups and dies with it.
    followUps_.after(0, [this] { checkQueue(); });
}

void AIAssistant::checkQueue()
{
    // Cleared before the early returns, so that a check which starts nothing does not block later
    // scheduling.
    queueScheduled_ = false;
    // An error on display holds the queue until it is cleared.
    if (running_.peek() || isApplying() || lastError_.peek() || queuedRequests_.peek().empty())
        return;
    std::vector<QueuedRequest> queue = queuedRequests_.peek();
    const QueuedRequest first = queue.front();
    const MixerModel* m = model();
    // A request queued at syncGen 4 no longer matches once the model is at 5, even in the same
    // session. The whole queue is then dropped, not just its first entry.
    const bool matches = m ? (first.session == m->session() && first.syncGen == m->syncGen())
                           : (!first.session && !first.syncGen);
    if (!matches) {
        cancelQueuedRequests();
        toolLine(L10n::text(QStringLiteral("믹서 상태가 바뀌어 대기 요청을 취소했습니다. 다시 요청해주세요.")));
        return;
    }
    queue.erase(queue.begin());
    setQueuedRequests(std::move(queue));
    startRequest(first);
}

// With again set, the request's text is already in the conversation, so it is not appended a
// second time and the shown error is cleared without being parked.
void AIAssistant::startRequest(const QueuedRequest& request, bool again)
{
    const MixerFamily family = manualFamily();
    // The engine's conversation and the context memory are reset together, before beginTurn, so
    // the note for this turn is built from the emptied memory.
    if (conversationFamily_ && *conversationFamily_ != family) {
        currentEngine().reset();
        contextMemory_.reset();
        const QString manual = family == MixerFamily::x32 ? QStringLiteral("X32 · M32") : QStringLiteral("X Air");
        toolLine(L10n::text(TranslationText { QStringLiteral("믹서 종류가 바뀌어 새 대화로 ({0} 매뉴얼)"), { manual } }));
    }
    conversationFamily_ = family;
    const std::optional<QString> note = contextMemory_.beginTurn(model(), pending_.peek());
    if (!again) {
        // Must come before setLastError(std::nullopt), which clears the failed request and error
        // that parkFailure reads.
        parkFailure();
        appendMessage(QStringLiteral("user"), request.text);
    }
    setLastError(std::nullopt);
    // turnFailed copies this into failedRequest_, which is what makes a retry possible.
    turnRequest_ = request;

    QStringList prompt;
    for (const std::optional<QString>& part : { request.context, request.venueContext, note }) {
        if (part)
            prompt << *part;
    }
    prompt << request.text;
    currentEngine().send(prompt.join(QLatin1Char('\n')));
}

std::optional<QString> AIAssistant::screenContext() const
{
    MixerModel* m = model();
    if (!m)
        return std::nullopt;
    const MixerProfile& profile = m->profile();
    QStringList parts;
    parts << L10n::text(TranslationText { QStringLiteral("탭 {0}"), { Pages::title(m->page(), profile) } });

    const Strip selected = m->selected();
    parts << L10n::text(TranslationText { QStringLiteral("고른 스트립 {0}"), { ControlInfo::key(selected) } })
            + namePart(*m, selected);

    if (m->page() == Page::fx) {
        const int slot = m->fxSlot();
        QString part = L10n::text(TranslationText { QStringLiteral("FX 칸 {0}"), { QString::number(slot) } });
        const QString typeAddress = FXTable::typeAddress(slot);
        if (m->known(typeAddress)) {
            const ParamBox::Value& v = m->box(typeAddress).v();
            // An empty or non-integer value is looked up as type 0.
            const int64_t type = v ? v->asInt().value_or(0) : 0;
            if (const std::optional<FXType> fx = profile.fxType(slot, type))
                part += QStringLiteral(" (") + fx->name + QLatin1Char(')');
        }
        parts << part;
    }

    if (m->monoSends()) {
        parts << L10n::text(QStringLiteral("Sends on Fader mono (M/C 센드)"));
    } else if (m->target().kind() != SendTarget::Kind::main) {
        const Strip target = m->target().strip();
        parts << QStringLiteral("Sends on Fader ") + ControlInfo::key(target) + namePart(*m, target);
    }
    return L10n::text(QStringLiteral("[지금 화면] ")) + parts.join(QStringLiteral(" · "));
}

void AIAssistant::removeQueuedRequest(const QUuid& id)
{
    std::vector<QueuedRequest> queue = queuedRequests_.peek();
    std::erase_if(queue, [&](const QueuedRequest& r) { return r.id == id; });
    setQueuedRequests(std::move(queue));
}

void AIAssistant::sendQueuedNow(const QUuid& id)
{
    if (isApplying())
        return;
    std::vector<QueuedRequest> queue = queuedRequests_.peek();
    const auto it = std::find_if(queue.begin(), queue.end(), [&](const QueuedRequest& r) { return r.id == id; });
    if (it == queue.end())
        return;
    // Moves the chosen request to the front and keeps the others in order: A, B, C, D with C
    // chosen becomes C, A, B, D.
    std::rotate(queue.begin(), it, it + 1);
    setQueuedRequests(std::move(queue));
    // The error is parked, then cleared, because checkQueue starts nothing while one is shown.
    parkFailure();
    setLastError(std::nullopt);
    if (running_.peek()) {
        // From here propose refuses whatever the turn being stopped still sends.
        muted_ = true;
        currentEngine().stop();
    } else {
        scheduleQueuedRequest();
    }
}

void AIAssistant::chatDraftChanged(const QString& draft)
{
    if (!draft.trimmed().isEmpty())
        setShowVenueSetup(false);
}

bool AIAssistant::submitVenue()
{
    MixerModel* m = model();
    if (running_.peek() || isApplying() || !m || m->status() != MixerModel::Status::connected || m->sceneLoading()
        || currentEngine().account().state != AIAccount::State::signedIn)
        return false;
    // Set before send, which reads activeVenue_ for the request's venue context.
    setActiveVenue(venueDraft_.peek());
    setShowVenueSetup(false);
    return send(L10n::text(QStringLiteral("오늘 현장의 현재 설정과 측정값을 확인하고, 필요한 조정안을 제안해줘.")));
}
