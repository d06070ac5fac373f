// The Codex engine's conversation: a thread kept open across requests, one
// turn per request, answer text streamed into the transcript in batches,
// tool activity lines, and the ways a turn is cut short.
#include "assistant/engines/CodexEngine.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "assistant/engines/ToolWords.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"

#include <QJsonArray>
#include <QSettings>

#include <algorithm>

namespace {

const QString effortKey = QStringLiteral("aiCodexEffort");

// The transcript changes at most this often while text streams in.
constexpr double flushDelay = 0.05;

FailureText withDetail(const TranslationText& text, const std::optional<QString>& detail)
{
    FailureText out(text);
    if (detail)
        out.append(QStringLiteral(": "), FailureText::stored(*detail));
    return out;
}

std::optional<QString> idOf(const QJsonValue& result, const QString& member)
{
    const QJsonValue id = result.toObject().value(member).toObject().value(QStringLiteral("id"));
    return id.isString() ? std::optional(id.toString()) : std::nullopt;
}

} // namespace

void CodexEngine::send(const QString& prompt)
{
    if (!ai_)
        return;
    // A sign-out (or a sign-in as someone else) made in a terminal since
    // the server started: the request waits for a new server's account.
    const bool restarted = restartIfSignInChanged();
    // A server that could not start before the account was read is tried
    // again by the request itself.
    if (!restarted && account_.peek().state != AIAccount::State::signedIn && !account_.peek().startFailed) {
        // The request stays, to be sent again once signed in.
        ai_->turnFailed(L10n::text(QStringLiteral("ChatGPT 로그인이 필요합니다")));
        return;
    }
    if (!options_.makeTransport && !mcpPath()) {
        ai_->setLastError(L10n::text(QStringLiteral("dorvel-mcp 를 못 찾음")));
        return;
    }
    ai_->setRunning(true);
    stopAsked_ = false;
    settleRetries();

    if (restarted) {
        withServer([this, prompt] {
            readAccount([this, prompt] {
                if (account_.peek().state == AIAccount::State::signedIn) {
                    openTurn(prompt);
                } else if (ai_ && ai_->running()) {
                    ai_->setRunning(false);
                    ai_->turnFailed(L10n::text(QStringLiteral("ChatGPT 로그인이 필요합니다")));
                }
            });
            loadModels();
        });
        return;
    }
    withServer([this, prompt] { openTurn(prompt); });
}

void CodexEngine::openTurn(const QString& prompt)
{
    // A failed turn is still being taken out of the thread: the model must
    // not read it with this request.
    if (forgetting_) {
        afterForget_.push_back([this, prompt] { openTurn(prompt); });
        return;
    }
    if (stopAsked_) {
        if (ai_)
            ai_->setRunning(false);
        return;
    }
    if (threadID_) {
        startTurn(prompt);
        return;
    }
    // The server's tools were listed for the family of its start: for
    // another, a new server lists them afresh (a new thread alone keeps
    // the old list).
    if (toolsFamily_ && ai_ && *toolsFamily_ != ai_->manualFamily()) {
        dropServer();
        withServer([this, prompt] { openTurn(prompt); });
        return;
    }
    QJsonObject params {
        { QStringLiteral("cwd"), AIShared::workDir() },
        { QStringLiteral("approvalPolicy"), QStringLiteral("never") },
        { QStringLiteral("sandbox"), QStringLiteral("read-only") },
        { QStringLiteral("developerInstructions"), AIShared::manualText(ai_ ? ai_->manualFamily() : MixerFamily::xair) },
    };
    if (!model_.peek().isEmpty())
        params.insert(QStringLiteral("model"), model_.peek());
    request(QStringLiteral("thread/start"), params,
            [this, prompt](const QJsonValue& result, const std::optional<QString>& error) {
                const std::optional<QString> thread = idOf(result, QStringLiteral("thread"));
                if (!thread) {
                    if (ai_) {
                        ai_->setRunning(false);
                        ai_->setLastError(withDetail(QStringLiteral("ChatGPT 대화를 못 엶"), error));
                    }
                    return;
                }
                threadID_ = thread;
                // The server names the model the thread runs: without a
                // chosen one, that is what the default stands for.
                const QJsonValue used = result.toObject().value(QStringLiteral("model"));
                if (model_.peek().isEmpty() && used.isString() && !used.toString().isEmpty()
                    && toolModel_ != used.toString()) {
                    toolModel_ = used.toString();
                    nameDefault();
                }
                if (stopAsked_) {
                    if (ai_)
                        ai_->setRunning(false);
                    return;
                }
                startTurn(prompt);
            });
}

void CodexEngine::startTurn(const QString& text)
{
    if (!threadID_)
        return;
    const QString thread = *threadID_;
    QJsonObject params {
        { QStringLiteral("threadId"), thread },
        { QStringLiteral("input"),
          QJsonArray { QJsonObject { { QStringLiteral("type"), QStringLiteral("text") }, { QStringLiteral("text"), text } } } },
    };
    const QString model = model_.peek();
    if (!model.isEmpty())
        params.insert(QStringLiteral("model"), model);

    // Only an effort the model lists is sent; the server refuses others.
    const QString effort = options_.settings && options_.settings->contains(effortKey)
        ? options_.settings->value(effortKey).toString()
        : QStringLiteral("low");
    const std::optional<QString> chosen = model.isEmpty() ? defaultInUse() : std::optional(model);
    if (chosen && efforts_.value(*chosen).contains(effort))
        params.insert(QStringLiteral("effort"), effort);

    // A failure of this turn shows only what the server says from here on.
    if (transport_)
        transport_->forgetErrors();
    request(QStringLiteral("turn/start"), params,
            [this, thread](const QJsonValue& result, const std::optional<QString>& error) {
                const std::optional<QString> turn = idOf(result, QStringLiteral("turn"));
                if (!turn) {
                    if (ai_) {
                        ai_->setRunning(false);
                        ai_->setLastError(withDetail(QStringLiteral("ChatGPT 요청 실패"), error));
                    }
                    return;
                }
                // The conversation was left before the turn's id came: the
                // turn would go on unseen, calling tools, so it is stopped.
                if (retired_.contains(thread)) {
                    request(QStringLiteral("turn/interrupt"),
                            QJsonObject { { QStringLiteral("threadId"), thread }, { QStringLiteral("turnId"), *turn } },
                            [](const QJsonValue&, const std::optional<QString>&) {});
                    return;
                }
                turnStarted(*turn);
            });
}

void CodexEngine::turnStarted(const QString& id)
{
    if (turnID_ == id)
        return;
    turnID_ = id;
    if (stopAsked_)
        interrupt();
}

void CodexEngine::interrupt()
{
    if (!threadID_ || !turnID_)
        return;
    request(QStringLiteral("turn/interrupt"),
            QJsonObject { { QStringLiteral("threadId"), *threadID_ }, { QStringLiteral("turnId"), *turnID_ } },
            [](const QJsonValue&, const std::optional<QString>&) {});
}

void CodexEngine::stop()
{
    stopAsked_ = true;
    if (turnID_)
        interrupt();
}

void CodexEngine::reset()
{
    if (turnID_) {
        stopAsked_ = true;
        interrupt();
    }
    if (threadID_)
        retired_.insert(*threadID_);
    threadID_.reset();
    lastAnswered_.reset();
    streamed_.clear();
    brokenOff_.clear();
    deltaBuf_.clear();
    // The next request opens a new thread: nothing of the old one to wait for.
    forgotten();
}

void CodexEngine::shutdown()
{
    if (loginID_ || account_.peek().state == AIAccount::State::signingIn)
        cancelLogin();
    if (turnID_)
        interrupt();
    dropServer();
    threadID_.reset();
    turnID_.reset();
    lastAnswered_.reset();
    streamed_.clear();
    brokenOff_.clear();
    deltaBuf_.clear();
    retired_.clear();
    forgetting_ = false;
    afterForget_.clear();
    settleRetries();
    abandoned_.reset();

    std::map<qint64, Completion> pending = std::move(waiting_);
    waiting_.clear();
    const QString closed = L10n::text(QStringLiteral("닫힘"));
    for (auto& [id, completion] : pending)
        completion(QJsonValue::Undefined, closed);
}

// ---- streamed text ------------------------------------------------------------

void CodexEngine::delta(const QJsonObject& params)
{
    const QJsonValue item = params.value(QStringLiteral("itemId"));
    const QJsonValue text = params.value(QStringLiteral("delta"));
    if (!item.isString() || !text.isString() || text.toString().isEmpty() || !ai_)
        return;
    settleRetries();
    const QString itemID = item.toString();
    auto entry = std::find_if(deltaBuf_.rbegin(), deltaBuf_.rend(), [&](const auto& e) { return e.first == itemID; });
    if (entry != deltaBuf_.rend())
        entry->second += text.toString();
    else
        deltaBuf_.emplace_back(itemID, text.toString());
    if (deltaArmed_)
        return;
    deltaArmed_ = true;
    followUps_.after(flushDelay, [this] { flushDeltas(); });
}

void CodexEngine::flushDeltas()
{
    deltaArmed_ = false;
    if (deltaBuf_.empty())
        return;
    const std::vector<std::pair<QString, QString>> entries = std::move(deltaBuf_);
    deltaBuf_.clear();
    if (!ai_)
        return;
    for (const auto& [item, text] : entries) {
        bool shown = false;
        if (const auto mapped = streamed_.constFind(item); mapped != streamed_.constEnd()) {
            const std::vector<AIMessage>& lines = ai_->messages();
            const auto line = std::find_if(lines.rbegin(), lines.rend(), [&](const AIMessage& m) { return m.id == *mapped; });
            if (line != lines.rend()) {
                ai_->setMessageText(*mapped, line->text + text);
                shown = true;
            }
        }
        if (!shown) {
            dropBrokenOff();
            streamed_.insert(item, ai_->appendMessage(QStringLiteral("assistant"), text));
        }
    }
}

void CodexEngine::itemStarted(const QJsonObject& params)
{
    const QJsonValue value = params.value(QStringLiteral("item"));
    if (!value.isObject())
        return;
    flushDeltas();
    settleRetries();
    const QJsonObject item = value.toObject();
    const QJsonValue tool = item.value(QStringLiteral("tool"));
    if (item.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("mcpToolCall")) || !tool.isString() || !ai_)
        return;
    ai_->appendMessage(QStringLiteral("tool"), AIShared::toolLabel().value(tool.toString(), tool.toString()));
}

void CodexEngine::itemCompleted(const QJsonObject& params)
{
    const QJsonValue value = params.value(QStringLiteral("item"));
    if (!value.isObject() || !ai_)
        return;
    const QJsonObject item = value.toObject();
    if (item.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("agentMessage")))
        return;
    flushDeltas();
    settleRetries();
    const QString text = item.value(QStringLiteral("text")).toString();
    const QString id = item.value(QStringLiteral("id")).toString();
    bool mapped = false;
    if (const auto line = streamed_.constFind(id); line != streamed_.constEnd()) {
        const std::vector<AIMessage>& lines = ai_->messages();
        mapped = std::any_of(lines.begin(), lines.end(), [&](const AIMessage& m) { return m.id == *line; });
        // The final text wins over the streamed pieces.
        if (mapped && !text.isEmpty())
            ai_->setMessageText(*line, text);
    }
    if (!mapped && !text.isEmpty()) {
        dropBrokenOff();
        ai_->appendMessage(QStringLiteral("assistant"), text);
    }
    streamed_.remove(id);
}

void CodexEngine::turnCompleted(const QJsonObject& params)
{
    flushDeltas();
    const QJsonObject turn = params.value(QStringLiteral("turn")).toObject();
    // A turn given up ended its request then; its late end must not end
    // the request that runs now.
    const QJsonValue id = turn.value(QStringLiteral("id"));
    if (abandoned_ && id == QJsonValue(*abandoned_)) {
        abandoned_.reset();
        if (threadID_ && id.isString())
            forgetTurn(*threadID_, id.toString());
        else
            forgotten();
        return;
    }
    settleRetries();
    turnID_.reset();
    stopAsked_ = false;
    // The server may have renewed its sign-in while the turn ran.
    signIn_.note();
    const QJsonValue status = turn.value(QStringLiteral("status"));
    if (status != QJsonValue(QStringLiteral("failed"))) {
        if (status == QJsonValue(QStringLiteral("completed")) && id.isString())
            lastAnswered_ = id.toString();
        // What a broken-off attempt left stays, marked.
        for (const QUuid& line : std::exchange(brokenOff_, {}))
            if (ai_)
                ai_->markUnfinished(line);
        if (ai_)
            ai_->setRunning(false);
        return;
    }
    if (threadID_ && id.isString())
        forgetTurn(*threadID_, id.toString());
    if (ai_)
        ai_->setRunning(false);
    const QJsonValue message = turn.value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
    if (ai_) {
        // Answers whose item never completed were cut off by the failure.
        markCutOff();
        ai_->turnFailed((message.isString() ? ToolWords::codexError(message.toString(), account_.peek().signIn())
                                            : FailureText(QStringLiteral("실패")))
                            .prefixed(QStringLiteral("ChatGPT")));
    }
    readAccount();
}

void CodexEngine::errorNotice(const QJsonObject& params)
{
    const QJsonValue message = params.value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
    if (params.value(QStringLiteral("willRetry")) == QJsonValue(true)) {
        retrying(message.isString() ? message.toString() : QString());
        return;
    }
    if (message.isString() && ai_)
        ai_->turnFailed(ToolWords::codexError(message.toString(), account_.peek().signIn()).prefixed(QStringLiteral("ChatGPT")));
}

// ---- retries ------------------------------------------------------------------

void CodexEngine::retrying(const QString& message)
{
    if (!ai_ || !ai_->running())
        return;
    flushDeltas();
    // The server tries the whole answer again: what the broken attempt
    // streamed stays until the new attempt's answer comes.
    for (const QUuid& line : std::as_const(streamed_))
        brokenOff_.push_back(line);
    streamed_.clear();
    retryText_ = message;
    // The latest try shows on the working line and goes with the retries:
    // nothing of it stays in the transcript.
    ai_->setTurnNote(message.isEmpty() ? L10n::text(QStringLiteral("ChatGPT 다시 연결 중")) : ToolWords::codexRetry(message));
    if (retryWatched_)
        return;
    retryWatched_ = true;
    const int watch = ++retryWatch_;
    followUps_.after(retryLimit, [this, watch] { giveUpRetrying(watch); });
}

void CodexEngine::giveUpRetrying(int watch)
{
    if (watch != retryWatch_ || !retryWatched_)
        return;
    const QString last = retryText_;
    settleRetries();
    if (!ai_ || !ai_->running())
        return;
    flushDeltas();
    // The server keeps the turn waiting for the network: it is interrupted,
    // and the request ends here rather than when (if ever) the turn ends.
    if (turnID_) {
        interrupt();
        abandoned_ = turnID_;
        turnID_.reset();
        stopAsked_ = false;
        // The interrupted turn stays in the thread: it is taken out once
        // it has ended, and the next request waits for that.
        forgetting_ = true;
        const QString abandoned = *abandoned_;
        followUps_.after(forgetLimit, [this, abandoned] {
            // Its end never came: the conversation goes on without the thread.
            if (abandoned_ != abandoned)
                return;
            abandoned_.reset();
            if (threadID_)
                forkWithout(*threadID_);
            else
                forgotten();
        });
    } else {
        stopAsked_ = true; // interrupted once its id comes
    }
    ai_->setRunning(false);
    markCutOff();
    FailureText gaveUp(QStringLiteral("ChatGPT 에 연결하지 못해 요청을 멈춤"));
    if (!last.isEmpty())
        gaveUp.append(QStringLiteral(": "), ToolWords::codexRetryText(last));
    ai_->turnFailed(gaveUp);
}

void CodexEngine::settleRetries()
{
    ++retryWatch_;
    retryWatched_ = false;
    if (ai_ && ai_->turnNote())
        ai_->setTurnNote(std::nullopt);
    retryText_.clear();
}

void CodexEngine::dropBrokenOff()
{
    for (const QUuid& line : std::exchange(brokenOff_, {}))
        if (ai_)
            ai_->removeMessage(line);
}

void CodexEngine::markCutOff()
{
    std::vector<QUuid> lines = std::exchange(brokenOff_, {});
    for (const QUuid& line : std::as_const(streamed_))
        lines.push_back(line);
    streamed_.clear();
    if (!ai_)
        return;
    for (const QUuid& line : lines)
        ai_->markUnfinished(line);
}

// ---- failed turns ---------------------------------------------------------------

void CodexEngine::forgetTurn(const QString& thread, const QString& turn)
{
    forgetting_ = true;
    request(QStringLiteral("thread/revert"),
            QJsonObject { { QStringLiteral("threadId"), thread }, { QStringLiteral("beforeTurnId"), turn } },
            [this, thread](const QJsonValue&, const std::optional<QString>& error) {
                if (error) {
                    forkWithout(thread);
                    return;
                }
                forgotten();
            });
}

void CodexEngine::forkWithout(const QString& thread)
{
    if (threadID_ != thread) {
        forgotten();
        return;
    }
    retired_.insert(thread);
    threadID_.reset();
    // Nothing answered yet: the next request opens a thread of its own.
    if (!lastAnswered_) {
        forgotten();
        return;
    }
    QJsonObject params {
        { QStringLiteral("threadId"), thread },
        { QStringLiteral("lastTurnId"), *lastAnswered_ },
        { QStringLiteral("approvalPolicy"), QStringLiteral("never") },
        { QStringLiteral("sandbox"), QStringLiteral("read-only") },
    };
    request(QStringLiteral("thread/fork"), params, [this](const QJsonValue& result, const std::optional<QString>&) {
        // Without a fork the next request starts a new thread.
        if (!threadID_)
            threadID_ = idOf(result, QStringLiteral("thread"));
        forgotten();
    });
}

void CodexEngine::forgotten()
{
    forgetting_ = false;
    std::vector<std::function<void()>> waiting = std::exchange(afterForget_, {});
    for (const std::function<void()>& work : waiting)
        work();
}
