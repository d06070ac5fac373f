// How failures reach the user: a turn that ended in an error keeps its
// request for a retry the user asks for, an answer cut short is marked, the
// tool's retries show on the working line, and refused change items are
// counted where the user looks.
#include "assistant/AIAssistant.h"

#include "assistant/ErrTail.h"
#include "assistant/FailureText.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "runtime/LogText.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(failureLog, "dorvel.ai")
} // namespace

void AIAssistant::setLastError(std::optional<QString> error)
{
    if (!error) {
        failedRequest_.set(std::nullopt);
        lastFailure_.set(std::nullopt);
        lastError_.set(std::nullopt);
        return;
    }
    showFailure(FailureText::stored(*error), *error);
}

void AIAssistant::setLastError(const FailureText& error)
{
    showFailure(error, error.source());
}

void AIAssistant::showFailure(const FailureText& error, const QString& whole)
{
    // Whatever path a failure came by (a tool's error output, a service's
    // answer, a crash report), the panel shows one plain, short line in the
    // language of the moment; the whole text goes to the log, every time,
    // with its terminal codes made visible.
    qCWarning(failureLog).noquote() << "AI failure:" << LogText::visible(whole);
    lastFailure_.set(error);
    lastError_.set(failureLine(error.source()));
}

void AIAssistant::turnFailed(const QString& error)
{
    setLastError(error);
    if (turnRequest_)
        failedRequest_.set(turnRequest_);
}

void AIAssistant::turnFailed(const FailureText& error)
{
    setLastError(error);
    if (turnRequest_)
        failedRequest_.set(turnRequest_);
}

void AIAssistant::parkFailure()
{
    const std::optional<QueuedRequest> request = failedRequest_.peek();
    const std::optional<QString> error = lastError_.peek();
    if (!request || !error)
        return;
    const QUuid line = appendMessage(QStringLiteral("failure"), *error);
    if (const std::optional<FailureText>& failure = lastFailure_.peek())
        parkedFailures_.edit([&](QHash<QUuid, FailureText>& parked) { parked.insert(line, *failure); });
    parkedRequests_.edit([&](QHash<QUuid, QueuedRequest>& parked) { parked.insert(line, *request); });
    setLastError(std::nullopt);
}

std::optional<FailureText> AIAssistant::parkedFailure(const QUuid& line) const
{
    const QHash<QUuid, FailureText>& parked = parkedFailures_.get();
    const auto found = parked.constFind(line);
    return found == parked.constEnd() ? std::nullopt : std::optional(*found);
}

void AIAssistant::retryParked(const QUuid& line)
{
    const auto found = parkedRequests_.peek().constFind(line);
    if (found == parkedRequests_.peek().constEnd() || running_.peek() || isApplying())
        return;
    const QueuedRequest request = *found;
    const std::vector<Message>& lines = messages_.peek();
    const bool last = !lines.empty() && lines.back().id == line;
    parkedRequests_.edit([&](QHash<QUuid, QueuedRequest>& parked) { parked.remove(line); });
    parkedFailures_.edit([&](QHash<QUuid, FailureText>& parked) { parked.remove(line); });
    removeMessage(line);
    // Started as a new request: a failure shown now keeps its own request.
    const bool shown = failedRequest_.peek() && lastError_.peek();
    parkFailure();
    startRequest(request, last && !shown);
}

void AIAssistant::dismissParked(const QUuid& line)
{
    parkedFailures_.edit([&](QHash<QUuid, FailureText>& parked) { parked.remove(line); });
    parkedRequests_.edit([&](QHash<QUuid, QueuedRequest>& parked) { parked.remove(line); });
    removeMessage(line);
}

void AIAssistant::retryFailed()
{
    const std::optional<QueuedRequest> request = failedRequest_.peek();
    if (!request || running_.peek() || isApplying())
        return;
    startRequest(*request, true);
}

QString AIAssistant::unfinishedMark()
{
    return QStringLiteral(" … ") + L10n::text(QStringLiteral("(응답이 중간에 끊김)"));
}

QString AIAssistant::shownText(const Message& line)
{
    return line.unfinished ? line.text + unfinishedMark() : line.text;
}

void AIAssistant::markUnfinished(const QUuid& line)
{
    // Kept as a mark, not as words in the text: the row says it in the
    // language shown, also after a switch.
    editMessage(line, [](Message& m) {
        if (m.role == QLatin1String("assistant"))
            m.unfinished = true;
    });
}

void AIAssistant::noteRefusals(int batch, bool made, const QJsonArray& results)
{
    AIRefusal refusal;
    int unchanged = 0;
    for (const QJsonValue& value : results) {
        const QJsonObject result = value.toObject();
        const QString status = result.value(QStringLiteral("status")).toString();
        if (status == QLatin1String("unchanged"))
            ++unchanged;
        if (status != QLatin1String("rejected"))
            continue;
        refusal.add(result.value(QStringLiteral("why")).toString());
    }
    if (refusal.count == 0)
        return;
    if (made) {
        QHash<int, AIRefusal> refused = batchRefused_.peek();
        refused.insert(batch, refusal);
        batchRefused_.set(std::move(refused));
        return;
    }
    // Values that already stood as proposed were not refused: the proposal
    // was refused only in part.
    QString line = unchanged > 0
        ? L10n::text(TranslationText { QStringLiteral("AI 제안 중 {0}개 거부됨 · 나머지는 이미 그 값"),
                                       { QString::number(refusal.count) } })
        : L10n::text(TranslationText { QStringLiteral("AI 제안이 모두 거부됨 ({0}개)"),
                                       { QString::number(refusal.count) } });
    if (!refusal.firstWhy().isEmpty())
        line += QStringLiteral(" — ") + refusal.firstWhy();
    toolLine(line);
}
