// The Claude engine's turns: finding `claude`, one child per request, its
// event stream, the end of a turn and the ways a turn is cut short.
#include "assistant/AIProvider.h"
#include "assistant/engines/ClaudeEngine.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "assistant/ErrTail.h"
#include "assistant/engines/LineBuffer.h"
#include "model/OffThread.h"
#include "assistant/engines/ToolWords.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "runtime/FileReplace.h"
#include "assistant/engines/ToolEnvironment.h"
#include "assistant/FailureWords.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {

const QString modelKey = QStringLiteral("aiModel");
const QString effortKey = QStringLiteral("aiEffort");

// The error output a turn keeps.
constexpr int errorKept = 1024;

} // namespace

ClaudeEngine::ClaudeEngine(AIAssistant* ai)
    : ClaudeEngine(ai, Options {})
{
}

ClaudeEngine::ClaudeEngine(AIAssistant* ai, Options options)
    : ai_(ai)
    , options_(std::move(options))
    , followUps_(options_.clock ? *options_.clock : SystemClock::shared(), options_.timers ? this : nullptr)
    , account_(AIAccount { AIAccount::State::checking, {}, {}, {}, {} })
    , models_ { { QStringLiteral("sonnet"), L10n::text(QStringLiteral("Sonnet (빠름)")) },
                { QStringLiteral("opus"), QStringLiteral("Opus") },
                { QStringLiteral("haiku"), QStringLiteral("Haiku") } }
    , model_(options_.settings ? options_.settings->value(modelKey, QStringLiteral("sonnet")).toString()
                               : QStringLiteral("sonnet"))
    , installHint_(QStringLiteral("Claude Code 설치: 터미널에서  curl -fsSL https://claude.ai/install.sh | bash  "
                                  "→ 설치 후 여기서 로그인"))
    , signIn_(AccountWait::Steps { [] { return signInFiles(); }, [this] { return account_.peek(); },
                                   [this](AIAccount account) { setAccount(std::move(account)); },
                                   [this] { return !process_.isNull(); } })
    , poll_(followUps_,
            SignInPoll::Steps {
                [this] { return account_.peek().state == AIAccount::State::signingIn; },
                [this](const QString& path, std::function<void()> then) { readStatus(path, std::move(then)); },
                [this] { cancelLogin(); } })
{
}

ClaudeEngine::~ClaudeEngine() = default;

void ClaudeEngine::setModel(const QString& id)
{
    model_.set(id);
    if (options_.settings)
        options_.settings->setValue(modelKey, id);
}

std::function<std::optional<QString>()> ClaudeEngine::search() const
{
    if (options_.search)
        return options_.search;
    return [] {
        return AIShared::findExecutable(QStringLiteral("claude"),
                                        { QDir::homePath() + QStringLiteral("/.local/bin/claude"),
                                          QStringLiteral("/opt/homebrew/bin/claude"),
                                          QStringLiteral("/usr/local/bin/claude") });
    };
}

std::optional<QString> ClaudeEngine::findClaude()
{
    if (!claudePath_)
        claudePath_ = search()();
    return claudePath_;
}

void ClaudeEngine::locate(std::function<void(std::optional<QString>)> then)
{
    // Judged at every step, also where it was found before: its folders
    // may have changed since.
    auto judged = [this, then = std::move(then)](std::optional<QString> path) {
        if (path && !mayRun(*path))
            return;
        then(std::move(path));
    };
    if (claudePath_) {
        judged(claudePath_);
        return;
    }
    OffThread::run(
        this, search(),
        [this, judged = std::move(judged)](std::optional<QString> path) {
            claudePath_ = path;
            judged(std::move(path));
        });
}

bool ClaudeEngine::mayRun(const QString& path)
{
    if (trust_.judge(path)) {
        if (account_.peek().state == AIAccount::State::refused)
            setAccount(AIAccount { AIAccount::State::checking, {}, {}, {}, {} });
        return true;
    }
    // Looked for afresh next time: the user may install it elsewhere.
    claudePath_.reset();
    setAccount(AIAccount { AIAccount::State::refused, {}, {}, {}, {} });
    return false;
}

QStringList ClaudeEngine::arguments(const QString& mcpConfig) const
{
    const QString effort = options_.settings ? options_.settings->value(effortKey, QStringLiteral("low")).toString()
                                             : QStringLiteral("low");
    // The request itself goes on standard input (see `send`).
    QStringList args {
        QStringLiteral("-p"),
        QStringLiteral("--output-format"), QStringLiteral("stream-json"),
        QStringLiteral("--verbose"),
        QStringLiteral("--mcp-config"), mcpConfig,
        QStringLiteral("--strict-mcp-config"),
        // None of the tool's own tools: without this its agent, scheduling
        // and search tools stay on beside the allowed ones.
        QStringLiteral("--tools"), QString(),
        QStringLiteral("--allowedTools"), QStringLiteral("mcp__dorvel"),
        QStringLiteral("--disallowedTools"),
        QStringLiteral("Bash"), QStringLiteral("Edit"), QStringLiteral("Write"), QStringLiteral("Read"),
        QStringLiteral("Glob"), QStringLiteral("Grep"), QStringLiteral("WebFetch"), QStringLiteral("WebSearch"),
        QStringLiteral("NotebookEdit"), QStringLiteral("Task"),
        QStringLiteral("--setting-sources"), QStringLiteral("project"),
        QStringLiteral("--model"), model_.peek(),
        QStringLiteral("--effort"), effort,
    };
    const MixerFamily family = ai_ ? ai_->manualFamily() : MixerFamily::xair;
    // The manual is compiled into the program, so no file of it exists to
    // fall back on: without the written copy the brief goes as text.
    if (const std::optional<QString> manual = AIShared::manualFile(family))
        args << QStringLiteral("--append-system-prompt-file") << *manual;
    else
        args << QStringLiteral("--append-system-prompt") << AIShared::fallbackManual();
    // Each turn continues a copy of the session: a request that fails stays
    // in its own copy and never rides along with the next one.
    if (sessionID_)
        args << QStringLiteral("--resume") << *sessionID_ << QStringLiteral("--fork-session");
    return args;
}

void ClaudeEngine::send(const QString& prompt)
{
    const QPointer<AIAssistant> ai = ai_;
    if (!ai)
        return;
    const std::optional<QString> path = findClaude();
    if (!path) {
        toolMissing();
        // The request stays, to be sent again once the tool is found.
        ai->turnFailed(L10n::text(QStringLiteral("Claude Code(claude) 를 못 찾음. 터미널에서 claude 로그인 확인")));
        return;
    }
    if (!mayRun(*path)) {
        // The request stays, to be sent again once the tool's place is mended.
        ai->turnFailed(trust_.line());
        return;
    }
    // A sign-out (or a sign-in as someone else) made elsewhere since the
    // account was read is read before the request goes out.
    signIn_.request(
        ai, [this, path = *path](std::function<void()> then) { readStatus(path, std::move(then)); },
        [this, prompt] { startTurn(prompt); },
        [](const AIAccount& now) {
            return now.state == AIAccount::State::signedOut || !now.note ? L10n::text(QStringLiteral("Claude 로그인이 필요합니다"))
                                                                          : *now.note;
        });
}

void ClaudeEngine::startTurn(const QString& prompt)
{
    const QPointer<AIAssistant> ai = ai_;
    const std::optional<QString> path = claudePath_;
    if (!ai || !path)
        return;
    const std::optional<QString> mcp = options_.mcpPath ? options_.mcpPath() : AIShared::mcpPath();
    if (!mcp) {
        ai->setLastError(L10n::text(QStringLiteral("dorvel-mcp 를 못 찾음")));
        return;
    }

    const QString work = AIShared::workDir();
    const QString config = work + QStringLiteral("/mcp.json");
    {
        const QJsonObject dorvel { { QStringLiteral("command"), *mcp }, { QStringLiteral("args"), QJsonArray() } };
        const QJsonObject root { { QStringLiteral("mcpServers"), QJsonObject { { QStringLiteral("dorvel"), dorvel } } } };
        // A failed write shows as the tool's own error; the turn goes on.
        FileReplace::write(config, QJsonDocument(root).toJson(QJsonDocument::Compact));
    }

    ChildProcess::Spec spec;
    spec.environment = ToolEnvironment::forTool(AIProvider::claude);
    spec.arguments = arguments(config);
    spec.workingDirectory = work;
    // The request goes on standard input, which the tool reads whole in
    // this mode: on the command line any local user could read it, and a
    // long one would pass the system's limit for one argument.
    spec.writableInput = true;

    const int generation = ++conversationGeneration_;
    QString error;
    QPointer<ChildProcess> child = launch(*path, spec, &error);
    if (!child) {
        // The tool may have moved since it was found (reinstalled elsewhere):
        // look for it once more.
        claudePath_.reset();
        if (const std::optional<QString> again = findClaude()) {
            if (!mayRun(*again)) {
                ai->turnFailed(trust_.line());
                return;
            }
            child = launch(*again, spec, &error);
        }
    }
    if (!child) {
        claudePath_.reset();
        // The request stays, to be sent again once the tool is found.
        if (!QFileInfo::exists(*path)) {
            toolMissing();
            // Where it was gives way where the line must stay short (the
            // log keeps it); what mends it is said whole.
            ai->turnFailed(FailureText(QStringLiteral("Claude Code(claude) 가 있던 곳에 없습니다"))
                               .said(*path)
                               .then(QStringLiteral("다시 찾기로 찾으면 요청을 다시 보낼 수 있습니다.")));
            return;
        }
        toolMissing();
        ai->turnFailed(L10n::text(TranslationText { QStringLiteral("실행 실패: {0}"), { error } }));
        return;
    }

    child->write(prompt.toUtf8());
    child->closeInput();

    auto lines = std::make_shared<LineBuffer>();
    auto errors = std::make_shared<ErrTail>(errorKept);
    ChildProcess* raw = child.data();
    connect(child, &ChildProcess::output, this, [this, generation, lines, raw](const QByteArray& chunk) {
        for (const QByteArray& line : lines->feed(chunk)) {
            // Output of a superseded turn, and whatever follows a turn's
            // result, is dropped.
            if (generation != conversationGeneration_ || process_.data() != raw)
                return;
            event(line);
        }
    });
    connect(child, &ChildProcess::errorChunk, this, [errors](const QByteArray& chunk) { errors->append(chunk); });
    connect(child, &ChildProcess::ended, this, [this, raw, errors](int code, bool bySignal) {
        turnEnded(raw, code, bySignal, errors->text());
    });

    process_ = child;
    lastAnswer_ = QUuid();
    answerBefore_ = QUuid();
    turnSession_.reset();
    ai->setRunning(true);
}

QPointer<ChildProcess> ClaudeEngine::launch(const QString& path, ChildProcess::Spec spec, QString* error)
{
    spec.program = path;
    spec.tool = AIProviders::rawValue(AIProvider::claude);
    const QString own = spec.environment.value(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    spec.environment.insert(QStringLiteral("PATH"), own + QLatin1Char(':') + QFileInfo(path).absolutePath());
    return ChildProcess::start(spec, error);
}

void ClaudeEngine::toolMissing()
{
    setAccount(AIAccount { AIAccount::State::noCLI, {}, {}, L10n::text(QStringLiteral("Claude Code(claude) 를 못 찾음")), {} });
}

namespace {

// The working line's note for a retry the tool reports: which attempt of
// how many, and what the service answered.
QString retryNote(const QJsonObject& event)
{
    const int attempt = event.value(QStringLiteral("attempt")).toInt();
    const int most = event.value(QStringLiteral("max_retries")).toInt();
    QString note = most > 0
        ? L10n::text(TranslationText { QStringLiteral("다시 시도 {0}/{1}"), { QString::number(attempt), QString::number(most) } })
        : L10n::text(TranslationText { QStringLiteral("다시 시도 {0}"), { QString::number(attempt) } });
    const QJsonValue status = event.value(QStringLiteral("error_status"));
    const QJsonValue error = event.value(QStringLiteral("error"));
    if (status.isDouble() && status.toInt() > 0)
        note += QStringLiteral(" · HTTP ") + QString::number(status.toInt());
    else if (error == QJsonValue(QStringLiteral("connection_error")))
        note += QStringLiteral(" · ") + L10n::text(QStringLiteral("서비스 연결이 끊김"));
    // "unknown": the tool could not tell (a stream that broke off).
    else if (error.isString() && !error.toString().isEmpty() && error.toString() != QLatin1String("unknown"))
        note += QStringLiteral(" · ") + error.toString().left(60);
    return note;
}

} // namespace

void ClaudeEngine::event(const QByteArray& line)
{
    if (!ai_)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    if (!doc.isObject())
        return;
    const QJsonObject object = doc.object();
    if (const QJsonValue id = object.value(QStringLiteral("session_id")); id.isString())
        turnSession_ = id.toString();
    const QJsonValue type = object.value(QStringLiteral("type"));
    if (!type.isString())
        return;

    if (type.toString() == QLatin1String("system")
        && object.value(QStringLiteral("subtype")).toString() == QLatin1String("api_retry")) {
        ai_->setTurnNote(retryNote(object));
    } else if (type.toString() == QLatin1String("assistant")) {
        // The service answered: a retry note is over.
        ai_->setTurnNote(std::nullopt);
        // The tool's own error, written as an answer just before the error
        // result that ends the turn: shown once, from the result, in the
        // screen's language, never for a moment as the tool wrote it.
        if (object.value(QStringLiteral("is_api_error_message")) == QJsonValue(true))
            return;
        const QJsonArray content = object.value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toArray();
        for (const QJsonValue& item : content) {
            const QJsonObject block = item.toObject();
            const QString kind = block.value(QStringLiteral("type")).toString();
            if (kind == QLatin1String("text")) {
                const QString text = block.value(QStringLiteral("text")).toString();
                if (!text.isEmpty()) {
                    answerBefore_ = lastAnswer_;
                    lastAnswer_ = ai_->appendMessage(QStringLiteral("assistant"), text);
                }
            } else if (kind == QLatin1String("tool_use") && block.value(QStringLiteral("name")).isString()) {
                QString name = block.value(QStringLiteral("name")).toString();
                name.remove(QStringLiteral("mcp__dorvel__"));
                if (name == QLatin1String("ToolSearch"))
                    continue;
                ai_->appendMessage(QStringLiteral("tool"), AIShared::toolLabel().value(name, name));
            }
        }
    } else if (type.toString() == QLatin1String("result")) {
        const bool failed = object.value(QStringLiteral("is_error")) == QJsonValue(true);
        if (failed) {
            const QJsonValue result = object.value(QStringLiteral("result"));
            const QString error = result.isString() ? result.toString() : QString();
            // A tool that writes its error as an answer without saying so:
            // shown once, as the error. The answer before it, if any, was
            // cut off by the error.
            const std::vector<AIMessage>& lines = ai_->messages();
            if (result.isString() && !lastAnswer_.isNull() && !lines.empty() && lines.back().id == lastAnswer_
                && lines.back().text == error) {
                ai_->removeMessage(lastAnswer_);
                lastAnswer_ = std::exchange(answerBefore_, QUuid());
            }
            // The result names the service's status beside its text.
            const QJsonValue code = object.value(QStringLiteral("api_error_status"));
            const std::optional<int> status = code.isDouble() ? std::optional(code.toInt()) : std::nullopt;
            failTurn(result.isString() ? ToolWords::claudeError(error, account_.peek().signIn(), status)
                                       : FailureText(QStringLiteral("오류")));
        }
        resultArrived(failed);
    }
}

void ClaudeEngine::resultArrived(bool failed)
{
    // The result is the turn's end: the tool may stay alive after it (a
    // wake-up it scheduled for much later), so the turn does not wait for
    // its exit, and a child still there after a grace time is stopped.
    ChildProcess* child = process_.data();
    process_ = nullptr;
    if (child) {
        const std::chrono::milliseconds killGrace = options_.killGrace;
        QTimer::singleShot(options_.resultGrace, child, [child, killGrace] { child->terminate(killGrace); });
    }
    settleSession(failed);
    // The tool may have renewed its sign-in while the turn ran.
    signIn_.files().note();
    if (!failed)
        signIn_.turnWorked();
    if (ai_)
        ai_->setRunning(false);
    // The exit status that follows an error result is not seen: the error
    // is the tool's own words.
    if (failed)
        refresh();
}

void ClaudeEngine::settleSession(bool failed)
{
    if (!failed && turnSession_)
        sessionID_ = turnSession_;
    turnSession_.reset();
}

void ClaudeEngine::failTurn(const FailureText& error)
{
    if (!ai_)
        return;
    // An answer still last in the transcript was cut off by the failure.
    const std::vector<AIMessage>& lines = ai_->messages();
    if (!lastAnswer_.isNull() && !lines.empty() && lines.back().id == lastAnswer_)
        ai_->markUnfinished(lastAnswer_);
    ai_->turnFailed(error);
}

void ClaudeEngine::turnEnded(ChildProcess* child, int code, bool bySignal, const QString& errors)
{
    // A child that a later turn or shutdown replaced ends unnoticed. One
    // that lived on after its result ends now with nothing else running:
    // what it wrote on leaving (its settings file) is its own.
    if (!process_ || process_.data() != child) {
        if (!process_ && !signIn_.waiting())
            signIn_.files().note();
        return;
    }
    const bool failed = child->failed(code, bySignal);
    settleSession(failed);
    signIn_.files().note();
    if (code == 0 && !bySignal)
        signIn_.turnWorked();
    if (ai_)
        ai_->setRunning(false);
    process_ = nullptr;
    // A stopped child ends quietly, however the tool leaves; a crash is
    // said as one.
    if (!failed)
        return;
    const std::optional<int> crash = child->crashSignal(code, bySignal);
    // A crash is told by its signal and the tool's last words, without the
    // runtime's crash report around them.
    failTurn(crash ? FailureWords::crashLine(QStringLiteral("Claude"), *crash, errors)
                   : FailureText(TranslationText { QStringLiteral("Claude 종료 {0}"), { QString::number(code) } })
                         .said(shownErrors(errors)));
    refresh();
}

void ClaudeEngine::stop()
{
    // Stopped while the account was read: nothing went out.
    if (signIn_.cancel() && ai_)
        ai_->setRunning(false);
    if (process_)
        process_->terminate(options_.killGrace);
}

void ClaudeEngine::reset()
{
    ++conversationGeneration_;
    sessionID_.reset();
    turnSession_.reset();
}

void ClaudeEngine::shutdown()
{
    signIn_.cancel();
    ++conversationGeneration_;
    sessionID_.reset();
    turnSession_.reset();
    if (process_)
        process_->terminate(options_.killGrace);
    process_ = nullptr;
    cancelPoll();
}
