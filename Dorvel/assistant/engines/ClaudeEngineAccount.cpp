// The Claude engine's sign-in side: the status command, the sign-in script
// in a terminal window with its polling, and signing out.
#include "assistant/AIProvider.h"
#include "assistant/engines/ClaudeEngine.h"

#include "assistant/AIShared.h"
#include "model/OffThread.h"
#include "assistant/engines/ShortCommand.h"
#include "l10n/L10n.h"
#include "assistant/engines/ToolEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An absent key and a value of another type, null included, both give nullopt. An empty string is
// still a value, so a caller's fallback does not step in for it.
std::optional<QString> stringField(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

void ClaudeEngine::setState(AIAccount::State state)
{
    AIAccount account = account_.peek();
    account.state = state;
    setAccount(std::move(account));
}

// Only the note changes: a sign-in window that could not be made or opened leaves the state, and
// so what the account allows, as it was.
void ClaudeEngine::setNote(const QString& note)
{
    AIAccount account = account_.peek();
    account.note = note;
    setAccount(std::move(account));
}

QString ClaudeEngine::loginScript(const QString& path)
{
    QString quoted = path;
    // The path stands between single quotes in the script, so a quote inside it has to close them,
    // add an escaped quote and open them again: /a/it's/claude becomes '/a/it'\''s/claude'.
    // Without this the shell would split or run parts of the path.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QStringList {
        QStringLiteral("#!/bin/bash -l"),
        QStringLiteral("clear"),
        QStringLiteral("echo \"Dorvel · Claude 로그인 (이 컴퓨터의 Claude Code 로그인을 씁니다)\""), // not translated: the script is fixed text
        QStringLiteral("echo"),
        QLatin1Char('\'') + quoted + QStringLiteral("' auth login"),
        QStringLiteral("echo"),
        QStringLiteral("echo \"끝났습니다. 이 창을 닫고 Dorvel 로 돌아가세요.\""), // not translated: the script is fixed text
        QString(),
    }.join(QLatin1Char('\n'));
}

// The spec is filled in here and copied into the job, which touches nothing of the engine because
// it runs on another thread. `then` is also called after a time-out, with `timedOut` as the
// status, so a caller that cares has to check for it.
void ClaudeEngine::runCommand(const QString& path, const QStringList& args,
                              std::function<void(int status, const QByteArray& output)> then)
{
    ShortCommand::Spec spec;
    spec.environment = ToolEnvironment::forTool(AIProvider::claude);
    spec.program = path;
    spec.tool = AIProviders::rawValue(AIProvider::claude);
    spec.arguments = args;
    spec.workingDirectory = AIShared::workDir();
    spec.limit = options_.commandLimit;
    const QString folder = QFileInfo(path).absolutePath();
    OffThread::run(
        this,
        [spec, folder]() mutable {
            // The login shell's PATH may take a moment the first time.
            spec.environment.insert(QStringLiteral("PATH"), AIShared::childPATH(folder));
            return ShortCommand::run(spec);
        },
        [then = std::move(then)](const ShortCommand::Result& result) { then(result.status, result.output); });
}

// The answer falls into one of four cases: timed out, unreadable, not signed in, signed in. The
// check is opened with `checkBegins` before the command starts, and its value goes back to
// `checkFailed` on a time-out.
void ClaudeEngine::readStatus(const QString& path, std::function<void()> then)
{
    runCommand(path, { QStringLiteral("auth"), QStringLiteral("status"), QStringLiteral("--json") },
               [this, then = std::move(then), begun = signIn_.checkBegins()](int status, const QByteArray& output) {
                   // Read when the answer arrives, since a sign-in may have begun or been
                   // cancelled while the command ran. During a sign-in only a positive answer
                   // changes the account; the others would overwrite `signingIn`, the state the
                   // polling goes by.
                   const bool signingIn = account_.peek().state == AIAccount::State::signingIn;
                   // Output that is not JSON gives a null document, which is no object. Apart from
                   // a time-out the exit status decides nothing: exit 1 with {"loggedIn":false}
                   // still reads as signed out.
                   const QJsonDocument doc = QJsonDocument::fromJson(output);
                   // What the tool has just read is what it goes by (the
                   // status command itself rewrites its settings file).
                   if (status != ShortCommand::Result::timedOut)
                       signIn_.files().note();
                   if (status == ShortCommand::Result::timedOut) {
                       // It did not answer in time and was ended: nothing is
                       // known of the sign-in, and a request may try again.
                       signIn_.checkFailed(begun, options_.commandLimit);
                   } else if (!doc.isObject()) {
                       // The tool answers but not in a form we read: it runs,
                       // so let the user try rather than lock them out.
                       if (!signingIn) {
                           // Exit 127 without JSON, for example, reads as signed in, with 127 in
                           // the note.
                           setAccount(AIAccount { AIAccount::State::signedIn, {}, {},
                                                  L10n::text(TranslationText { QStringLiteral("로그인 상태를 못 읽음 (종료 {0})"),
                                                                               { QString::number(status) } }),
                                                  {} });
                       }
                   } else if (doc.object().value(QStringLiteral("loggedIn")) != QJsonValue(true)) {
                       // Only a JSON true counts: a missing key or the text "true" means signed
                       // out.
                       if (!signingIn)
                           setAccount(AIAccount { AIAccount::State::signedOut, {}, {}, {}, {} });
                   } else {
                       cancelPoll();
                       const QJsonObject reply = doc.object();
                       std::optional<QString> plan = stringField(reply, QStringLiteral("subscriptionType"));
                       // With "subscriptionType" null and "authMethod" a string, the plan shows
                       // the latter.
                       if (!plan)
                           plan = stringField(reply, QStringLiteral("authMethod"));
                       setAccount(AIAccount { AIAccount::State::signedIn, stringField(reply, QStringLiteral("email")),
                                              plan, {}, {} });
                   }
                   // Runs in all four cases, after the account is set, so a waiting caller sees
                   // the new state. Calling an empty std::function would throw, hence the test.
                   if (then)
                       then();
               });
}

QStringList ClaudeEngine::signInFiles()
{
    // Set but empty counts as unset. With /x both files lie directly in /x; otherwise the
    // credentials are in ~/.claude and the settings file is in the home folder itself.
    const QString named = qEnvironmentVariable("CLAUDE_CONFIG_DIR");
    if (!named.isEmpty())
        return { named + QStringLiteral("/.credentials.json"), named + QStringLiteral("/.claude.json") };
    const QString home = QDir::homePath();
    return { home + QStringLiteral("/.claude/.credentials.json"), home + QStringLiteral("/.claude.json") };
}

void ClaudeEngine::refresh()
{
    if (AIShared::snapshot())
        return;
    const AIAccount account = account_.peek();
    const AIAccount::State state = account.state;
    // Look again, Try again and Check again look the tool up afresh, as at
    // the first start: another one may come first on the PATH by now.
    if (state == AIAccount::State::noCLI || state == AIAccount::State::refused || account.startFailed)
        claudePath_.reset();
    // A failed start clears the whole account, its flag included, whatever the state. Otherwise
    // `signedIn` and `signingIn` stay until the answer comes, and other states turn to `checking`
    // with their remaining fields kept.
    if (account.startFailed)
        setAccount(AIAccount { AIAccount::State::checking, {}, {}, {}, {} });
    else if (state != AIAccount::State::signingIn && state != AIAccount::State::signedIn)
        setState(AIAccount::State::checking);
    // With a known path the callback runs before `locate` returns, otherwise after the search. For
    // a refused tool it never runs: `mayRun` has already set the account.
    locate([this](std::optional<QString> path) {
        if (!path) {
            setAccount(AIAccount { AIAccount::State::noCLI, {}, {}, L10n::text(QStringLiteral("Claude Code(claude) 를 못 찾음")), {} });
            return;
        }
        readStatus(*path);
    });
}

void ClaudeEngine::login()
{
    if (AIShared::snapshot())
        return;
    locate([this](std::optional<QString> path) {
        if (!path) {
            setAccount(AIAccount { AIAccount::State::noCLI, {}, {}, {}, {} });
            return;
        }
        const QString script = AIShared::workDir() + QStringLiteral("/claude-login.command");
        if (const std::optional<QString> error = TerminalLauncher::writeScript(script, loginScript(*path))) {
            setNote(L10n::text(TranslationText { QStringLiteral("로그인 창을 못 만듦: {0}"), { *error } }));
            return;
        }
        if (!options_.terminal.open(script)) {
            setNote(L10n::text(QStringLiteral("터미널을 못 엶. 터미널에서 claude auth login")));
            return;
        }
        // Set before the polling starts, because the poll's steps ask whether the account is still
        // `signingIn`.
        setAccount(AIAccount { AIAccount::State::signingIn, {}, {}, L10n::text(QStringLiteral("터미널 창에서 로그인을 마치세요")), {} });
        poll_.start(*path);
    });
}


// Also the step the poll is given to give up with. The state must leave `signingIn` before the
// refresh: otherwise `refresh` would keep it and `readStatus` would ignore a negative answer,
// leaving the account stuck there. A sign-in completed in the terminal meanwhile is still found by
// this read.
void ClaudeEngine::cancelLogin()
{
    cancelPoll();
    if (account_.peek().state == AIAccount::State::signingIn)
        setAccount(AIAccount { AIAccount::State::signedOut, {}, {}, {}, {} });
    refresh();
}

void ClaudeEngine::logout()
{
    if (AIShared::snapshot())
        return;
    locate([this](std::optional<QString> path) {
        if (!path)
            return;
        // The command's exit status is ignored. The account reads signed out at once, and the
        // status read after it corrects that if the tool still reports a sign-in.
        runCommand(*path, { QStringLiteral("auth"), QStringLiteral("logout") }, [this, path = *path](int, const QByteArray&) {
            setAccount(AIAccount { AIAccount::State::signedOut, {}, {}, {}, {} });
            readStatus(path);
        });
    });
}
