// The Codex engine's client side: the server's launch with its home folder
// and "config.toml", the handshake, queued work, numbered requests and their
// replies, answers to the server's own requests, routing of notifications
// and what happens when the server stops.
#include "assistant/engines/CodexEngine.h"

#include "assistant/AIAssistant.h"
#include "assistant/ErrTail.h"
#include "assistant/AIShared.h"
#include "model/OffThread.h"
#include "control/ControlFile.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "runtime/FileReplace.h"
#include "assistant/FailureWords.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaObject>
#include <QSettings>

#include <cerrno>
#include <cmath>

#include <sys/stat.h>

namespace {

const QString modelKey = QStringLiteral("aiCodexModel");


// A TOML basic string: backslash, double quote and every control character
// escaped, the whole in double quotes.
QString tomlString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\b': out += QStringLiteral("\\b"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\f': out += QStringLiteral("\\f"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default:
            if (u < 0x20 || u == 0x7f)
                out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// The server's request id as the key of a waiting request; none for
// anything but a whole number.
std::optional<qint64> requestKey(const QJsonValue& id)
{
    if (!id.isDouble())
        return std::nullopt;
    const double d = id.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

} // namespace

CodexEngine::CodexEngine(AIAssistant* ai, QString home)
    : CodexEngine(ai, std::move(home), Options {})
{
}

CodexEngine::CodexEngine(AIAssistant* ai, QString home, Options options)
    : ai_(ai)
    , home_(std::move(home))
    , options_(std::move(options))
    , followUps_(options_.clock ? *options_.clock : SystemClock::shared(), options_.timers ? this : nullptr)
    , watches_(options_.clock ? *options_.clock : SystemClock::shared(), options_.timers ? this : nullptr)
    , account_(AIAccount { AIAccount::State::checking, {}, {}, {}, {} })
    , models_(std::vector<AIModelChoice> { { QString(), QStringLiteral("기본") } })
    , installHint_(QStringLiteral("Codex 설치: 터미널에서  npm i -g @openai/codex  (또는 brew install --cask codex) "
                                  "→ AI 창을 다시 열기"))
    , signIn_([home = home_] { return QStringList { home + QStringLiteral("/auth.json") }; })
{
    if (options_.settings) {
        const QVariant saved = options_.settings->value(modelKey);
        if (saved.typeId() == QMetaType::QString)
            model_.set(saved.toString());
    }
    if (!options_.openURL)
        options_.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

CodexEngine::~CodexEngine()
{
    if (transport_)
        transport_->close();
}

void CodexEngine::setModel(const QString& id)
{
    model_.set(id);
    if (options_.settings)
        options_.settings->setValue(modelKey, id);
}

std::optional<QString> CodexEngine::mcpPath() const
{
    return options_.mcpPathOverride ? options_.mcpPathOverride : AIShared::mcpPath();
}

QString CodexEngine::configTOML(const std::optional<QString>& mcp)
{
    QStringList lines {
        QStringLiteral("# Dorvel 가 씀 (앱이 켤 때마다 덮어씀). 사용자 ~/.codex 와 별개."), // not translated: a file the tool reads
        QStringLiteral("cli_auth_credentials_store = \"file\""),
        QStringLiteral("approval_policy = \"never\""),
        QStringLiteral("sandbox_mode = \"read-only\""),
        QStringLiteral("web_search = \"disabled\""),
        QStringLiteral("check_for_update_on_startup = false"),
        QString(),
        QStringLiteral("[features]"),
    };
    for (const char* feature : { "shell_tool", "apps", "plugins", "browser_use", "computer_use", "image_generation",
                                 "memories", "view_image", "tool_suggest", "hooks", "goals" })
        lines << QString::fromLatin1(feature) + QStringLiteral(" = false");
    // Sub-agents are switched off here; the older feature flag for them is
    // only warned about and leaves the agent tools on.
    lines << QString() << QStringLiteral("[agents]") << QStringLiteral("enabled = false");
    if (mcp) {
        // The tool starts its MCP servers with only a few variables of its
        // own environment: a control folder the user moved
        // (DORVEL_CONTROL_DIR) is passed on by name, or dorvel-mcp would
        // look for Dorvel in the usual one.
        lines << QString() << QStringLiteral("[mcp_servers.dorvel]")
              << QStringLiteral("command = ") + tomlString(*mcp)
              << QStringLiteral("env_vars = [\"DORVEL_CONTROL_DIR\"]")
              << QStringLiteral("default_tools_approval_mode = \"approve\"");
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// ---- the server -------------------------------------------------------------

void CodexEngine::withServer(std::function<void()> work)
{
    if (ready_) {
        work();
        return;
    }
    queue_.push_back(std::move(work));
    if (transport_ || launching_)
        return;
    launching_ = true;
    // A new server says afresh who is signed in: until it has, the row
    // shows no sign-in it has not read (a server that is gone read the last
    // one, and this one may never start).
    AIAccount known = account_.peek();
    if (known.state == AIAccount::State::signedIn || known.state == AIAccount::State::signedOut) {
        known.rechecking = true;
        setAccount(std::move(known));
    }
    const int generation = ++launches_;
    QMetaObject::invokeMethod(this, [this, generation] { launch(generation); }, Qt::QueuedConnection);
}

void CodexEngine::launch(int generation, bool lookedAgain)
{
    if (generation != launches_)
        return;
    if (options_.makeTransport) {
        QString error;
        std::shared_ptr<CodexTransport> transport = options_.makeTransport(&error);
        if (!transport)
            startFailed(error);
        else
            attach(std::move(transport));
        return;
    }
    locate([this, generation, lookedAgain](std::optional<QString> path) {
        if (generation != launches_)
            return;
        if (!path) {
            launchFailed(AIAccount { AIAccount::State::noCLI, {}, {}, L10n::text(QStringLiteral("Codex(codex) 를 못 찾음")), {} });
            return;
        }
        if (const std::optional<QString> error = prepareHome(mcpPath())) {
            startFailed(*error);
            return;
        }
        QString error;
        std::shared_ptr<CodexProcessTransport> transport = CodexProcessTransport::start(*path, home_, &error, options_.timing);
        if (transport) {
            attach(std::move(transport));
            return;
        }
        if (QFileInfo(*path).isExecutable() || lookedAgain) {
            startFailed(error);
            return;
        }
        // The tool is gone from where it was found (reinstalled elsewhere,
        // or removed): forget the place and look for it as at first.
        codexPath_.reset();
        launch(generation, true);
    });
}

void CodexEngine::locate(std::function<void(std::optional<QString>)> found)
{
    // Judged at every start, also where it was found before: its folders
    // may have changed since.
    auto then = [this, found = std::move(found)](std::optional<QString> path) {
        if (path && !mayRun(*path))
            return;
        found(std::move(path));
    };
    if (codexPath_) {
        then(codexPath_);
        return;
    }
    std::function<std::optional<QString>()> search = options_.search;
    if (!search) {
        search = [] {
            return AIShared::findExecutable(QStringLiteral("codex"),
                                            { QDir::homePath() + QStringLiteral("/.npm-global/bin/codex"),
                                              QStringLiteral("/opt/homebrew/bin/codex"),
                                              QStringLiteral("/usr/local/bin/codex") });
        };
    }
    OffThread::run(
        this,
        [search] {
            std::optional<QString> path = search();
            // The server's PATH asks the login shell once; ask it here, off
            // the GUI thread, rather than when the server starts.
            AIShared::loginPATH();
            return path;
        },
        [this, then = std::move(then)](std::optional<QString> path) {
            codexPath_ = path;
            then(std::move(path));
        });
}

bool CodexEngine::mayRun(const QString& path)
{
    if (trust_.judge(path)) {
        if (account_.peek().state == AIAccount::State::refused)
            setAccount(AIAccount { AIAccount::State::checking, {}, {}, {}, {} });
        return true;
    }
    // Looked for afresh next time: the user may install it elsewhere.
    codexPath_.reset();
    launching_ = false;
    queue_.clear();
    setAccount(AIAccount { AIAccount::State::refused, {}, {}, {}, {} });
    if (ai_ && ai_->running()) {
        ai_->setRunning(false);
        // The request stays, to be sent again once the tool's place is mended.
        ai_->turnFailed(trust_.line());
    }
    return false;
}

void CodexEngine::watchAnswer()
{
    if (!transport_)
        return;
    const qint64 id = nextID_ - 1;
    const CodexTransport* raw = transport_.get();
    const QPointer<CodexEngine> self(this);
    watches_.after(double(AIShared::toolAnswerLimit.count()), [self, id, raw] {
        if (self && self->transport_.get() == raw && self->waiting_.count(id) > 0)
            self->noAnswer();
    });
}

void CodexEngine::noAnswer()
{
    // Ended with everything it started; what waited for it is given up
    // without an answer (a missing answer says nothing of the sign-in).
    const std::shared_ptr<CodexTransport> hung = std::move(transport_);
    transport_.reset();
    ++launches_;
    ready_ = false;
    waiting_.clear();
    threadID_.reset();
    turnID_.reset();
    lastAnswered_.reset();
    loginID_.reset();
    settleRetries();
    if (hung)
        hung->kill();
    setAccount(AIAccount { AIAccount::State::checking, {}, {}, {}, {} });
    startFailed(L10n::text(TranslationText { QStringLiteral("{0}초 안에 답하지 않아 끝냄"),
                                             { QString::number(AIShared::toolAnswerLimit.count()) } }));
}

bool CodexEngine::restartIfSignInChanged()
{
    // A running turn went out already; it is looked at after it.
    if (!transport_ || !ready_ || (ai_ && ai_->running()) || loginID_ || !signIn_.changed())
        return false;
    dropServer();
    threadID_.reset();
    turnID_.reset();
    lastAnswered_.reset();
    // The row waits for the new server's word rather than show an account
    // the user may have left.
    if (account_.peek().state != AIAccount::State::signingIn)
        setAccount(AIAccount { AIAccount::State::checking, {}, {}, {}, {} });
    return true;
}

std::optional<QString> CodexEngine::prepareHome(const std::optional<QString>& mcp)
{
    // The tool keeps the user's sign-in in this folder: owner only, also
    // when it was made looser before (but never inside a folder the user
    // named, which is refused instead when others may write it).
    ControlInfo::makeFolders(QDir::cleanPath(home_ + QStringLiteral("/.."))); // a failure shows in the next step
    const QByteArray path = QFile::encodeName(home_);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return qt_error_string(errno);
    if (!ControlInfo::userNamed(home_) && ::chmod(path.constData(), 0700) != 0)
        return qt_error_string(errno);

    const QDir dir(home_);
    return FileReplace::write(dir.filePath(QStringLiteral("config.toml")), configTOML(mcp).toUtf8());
}

void CodexEngine::attach(std::shared_ptr<CodexTransport> transport)
{
    CodexTransport* raw = transport.get();
    transport_ = std::move(transport);
    toolsFamily_ = ai_ ? ai_->manualFamily() : MixerFamily::xair;
    const QPointer<CodexEngine> self(this);
    raw->onLine = [self, raw](const QByteArray& line) {
        if (self && self->transport_.get() == raw)
            self->receive(line);
    };
    raw->onExit = [self, raw](const QString& errors, std::optional<int> crash) {
        if (self && self->transport_.get() == raw)
            self->serverExited(errors, crash);
    };

    const QString version = QCoreApplication::applicationVersion();
    const QJsonObject clientInfo { { QStringLiteral("name"), QStringLiteral("dorvel") },
                                   { QStringLiteral("title"), QStringLiteral("Dorvel") },
                                   { QStringLiteral("version"), version.isEmpty() ? QStringLiteral("dev") : version } };
    request(QStringLiteral("initialize"), QJsonObject { { QStringLiteral("clientInfo"), clientInfo } },
            [this, raw](const QJsonValue&, const std::optional<QString>& error) {
                launching_ = false;
                signIn_.note();
                if (error) {
                    if (transport_.get() == raw) {
                        const std::shared_ptr<CodexTransport> failed = std::move(transport_);
                        failed->close();
                    }
                    startFailed(*error);
                    return;
                }
                notify(QStringLiteral("initialized"));
                ready_ = true;
                // Started at last: what the account is comes first, also
                // where the row waited for this server's word.
                if (account_.peek().startFailed || account_.peek().rechecking) {
                    startRead_ = nextID_;
                    readAccount();
                }
                std::vector<std::function<void()>> work = std::move(queue_);
                queue_.clear();
                for (std::function<void()>& item : work)
                    item();
            });
    // A server that never answers its start is ended.
    watchAnswer();
}

void CodexEngine::startFailed(const QString& why)
{
    // A server that did not start says nothing of the sign-in: the account
    // stays as it was known (a sign-in under way is over), with the reason.
    AIAccount account = account_.peek();
    if (account.state == AIAccount::State::signingIn)
        account = AIAccount { AIAccount::State::signedOut, {}, {}, {}, {} };
    account.rechecking = false;
    account.loginURL.reset();
    const QString note = L10n::text(TranslationText { QStringLiteral("Codex 를 시작하지 못함: {0}"), { why } });
    account.note = note;
    // Never read: the row stops waiting and says why instead.
    account.startFailed = account.state == AIAccount::State::checking;
    const bool running = ai_ && ai_->running();
    launchFailed(std::move(account));
    // Said where the user looks also when no turn was waiting (a refresh).
    if (ai_ && !running)
        ai_->setLastError(note);
}

void CodexEngine::launchFailed(AIAccount account)
{
    launching_ = false;
    queue_.clear();
    const std::optional<QString> note = account.note;
    setAccount(std::move(account));
    if (ai_ && ai_->running()) {
        ai_->setRunning(false);
        // The request stays, to be sent again.
        if (note)
            ai_->turnFailed(*note);
        else
            ai_->setLastError(note);
    }
}

void CodexEngine::dropServer()
{
    ++launches_;
    startRead_.reset();
    if (const std::shared_ptr<CodexTransport> transport = std::move(transport_))
        transport->close();
    transport_.reset();
    ready_ = false;
    launching_ = false;
    queue_.clear();
}

// ---- messages -----------------------------------------------------------------

void CodexEngine::sendMessage(const QJsonObject& message)
{
    // The transport may be dropped while it writes (a fake answering at once).
    if (const std::shared_ptr<CodexTransport> transport = transport_)
        transport->send(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void CodexEngine::request(const QString& method, const std::optional<QJsonObject>& params, Completion completion)
{
    if (!transport_) {
        completion(QJsonValue::Undefined, L10n::text(QStringLiteral("Codex 앱 서버가 안 떠 있음")));
        return;
    }
    const qint64 id = nextID_++;
    QJsonObject message { { QStringLiteral("id"), id }, { QStringLiteral("method"), method } };
    if (params)
        message.insert(QStringLiteral("params"), *params);
    waiting_[id] = std::move(completion);
    sendMessage(message);
}

void CodexEngine::notify(const QString& method, const std::optional<QJsonObject>& params)
{
    QJsonObject message { { QStringLiteral("method"), method } };
    if (params)
        message.insert(QStringLiteral("params"), *params);
    sendMessage(message);
}

void CodexEngine::reply(const QJsonValue& id, const QJsonObject& result)
{
    sendMessage(QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("result"), result } });
}

void CodexEngine::replyError(const QJsonValue& id, const QString& message)
{
    const QJsonObject error { { QStringLiteral("code"), -32601 }, { QStringLiteral("message"), message } };
    sendMessage(QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("error"), error } });
}

void CodexEngine::receive(const QByteArray& line)
{
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    if (!doc.isObject())
        return;
    const QJsonObject object = doc.object();
    const QJsonValue methodValue = object.value(QStringLiteral("method"));
    const std::optional<QString> method = methodValue.isString() ? std::optional(methodValue.toString()) : std::nullopt;
    const QJsonObject params = object.value(QStringLiteral("params")).toObject();
    const bool hasID = object.contains(QStringLiteral("id"));

    if (hasID && method) {
        serverRequest(object.value(QStringLiteral("id")), *method, params);
        return;
    }
    if (hasID && object.value(QStringLiteral("id")).isDouble()) {
        const std::optional<qint64> key = requestKey(object.value(QStringLiteral("id")));
        const auto found = key ? waiting_.find(*key) : waiting_.end();
        if (found == waiting_.end())
            return;
        const Completion completion = std::move(found->second);
        waiting_.erase(found);
        const QJsonValue error = object.value(QStringLiteral("error"));
        if (error.isObject()) {
            const QJsonValue message = error.toObject().value(QStringLiteral("message"));
            completion(QJsonValue::Undefined, message.isString() ? message.toString() : L10n::text(QStringLiteral("오류")));
        } else {
            completion(object.value(QStringLiteral("result")), std::nullopt);
        }
        return;
    }
    if (method && !hasID)
        notification(*method, params);
}

void CodexEngine::serverRequest(const QJsonValue& id, const QString& method, const QJsonObject& params)
{
    // Nothing is granted: no command, no file change, no extra permission,
    // no answers for the user; only Dorvel's own MCP server is accepted.
    if (method == QLatin1String("item/commandExecution/requestApproval")
        || method == QLatin1String("item/fileChange/requestApproval")) {
        reply(id, { { QStringLiteral("decision"), QStringLiteral("decline") } });
    } else if (method == QLatin1String("execCommandApproval") || method == QLatin1String("applyPatchApproval")) {
        // The one refusal of these older requests the server takes as it is.
        reply(id, { { QStringLiteral("decision"), QStringLiteral("abort") } });
    } else if (method == QLatin1String("mcpServer/elicitation/request")) {
        if (params.value(QStringLiteral("serverName")) == QJsonValue(QStringLiteral("dorvel")))
            reply(id, { { QStringLiteral("action"), QStringLiteral("accept") }, { QStringLiteral("content"), QJsonObject() } });
        else
            reply(id, { { QStringLiteral("action"), QStringLiteral("decline") } });
    } else if (method == QLatin1String("item/permissions/requestApproval")) {
        reply(id, { { QStringLiteral("permissions"), QJsonObject() }, { QStringLiteral("scope"), QStringLiteral("turn") } });
    } else if (method == QLatin1String("item/tool/requestUserInput")) {
        reply(id, { { QStringLiteral("answers"), QJsonObject() } });
    } else {
        replyError(id, L10n::text(TranslationText { QStringLiteral("Dorvel 에서 지원 안 함: {0}"), { method } }));
    }
}

void CodexEngine::notification(const QString& method, const QJsonObject& params)
{
    const QJsonValue thread = params.value(QStringLiteral("threadId"));
    if (thread.isString()) {
        // A conversation the user has left: only the end of its turn counts.
        if (retired_.contains(thread.toString())) {
            if (method == QLatin1String("turn/completed")) {
                settleRetries();
                turnID_.reset();
                stopAsked_ = false;
                if (ai_)
                    ai_->setRunning(false);
            }
            return;
        }
        if (threadID_ && *threadID_ != thread.toString())
            return;
    }

    if (method == QLatin1String("account/login/completed")) {
        loginCompleted(params);
    } else if (method == QLatin1String("account/updated")) {
        readAccount();
    } else if (method == QLatin1String("turn/started")) {
        const QJsonValue id = params.value(QStringLiteral("turn")).toObject().value(QStringLiteral("id"));
        if (id.isString())
            turnStarted(id.toString());
    } else if (method == QLatin1String("item/started")) {
        itemStarted(params);
    } else if (method == QLatin1String("item/agentMessage/delta")) {
        delta(params);
    } else if (method == QLatin1String("item/completed")) {
        itemCompleted(params);
    } else if (method == QLatin1String("turn/completed")) {
        turnCompleted(params);
    } else if (method == QLatin1String("error")) {
        errorNotice(params);
    }
}

void CodexEngine::serverExited(const QString& errors, std::optional<int> crash)
{
    // A server that ends before it is ready fails its start (the
    // handshake's reply says so), not a turn.
    const bool inUse = transport_ && ready_ && ai_ && ai_->running();
    transport_.reset();
    ready_ = false;
    launching_ = false;
    queue_.clear();

    // Only what the server said since this turn (or its start) began, as
    // plain text.
    const FailureText reason = crash ? FailureWords::crashLine(QStringLiteral("Codex"), *crash, errors)
                                     : FailureText(QStringLiteral("Codex 앱 서버가 멈춤")).said(shownErrors(errors));

    std::map<qint64, Completion> pending = std::move(waiting_);
    waiting_.clear();
    for (auto& [id, completion] : pending)
        completion(QJsonValue::Undefined, reason.shown());

    threadID_.reset();
    turnID_.reset();
    lastAnswered_.reset();
    loginID_.reset();
    forgetting_ = false;
    afterForget_.clear();
    if (inUse)
        markCutOff();
    streamed_.clear();
    brokenOff_.clear();
    deltaBuf_.clear();
    settleRetries();

    // A sign-in under way ended with its server; whether the user is signed
    // in is not known from a server that stopped.
    if (account_.peek().state == AIAccount::State::signingIn)
        setAccount(AIAccount { AIAccount::State::signedOut, {}, {}, {}, {} });

    if (inUse && ai_) {
        ai_->setRunning(false);
        ai_->turnFailed(reason);
    }
}
