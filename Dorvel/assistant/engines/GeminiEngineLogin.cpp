// The Gemini engine's sign-in window: `gemini` run interactively in a
// terminal under the same fence as every other run, so the sign-in it keeps
// belongs to Dorvel's private home; the polling of the sign-in state while
// it is open; and closing the window again, after making sure by its command
// line that the recorded process is still that window.
#include "assistant/engines/GeminiEngine.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "model/OffThread.h"
#include "runtime/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/types.h>

namespace {

// A shell word that reads back as `text`.
QString quote(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

QString GeminiEngine::loginScriptPath()
{
    return AIShared::workDir() + QStringLiteral("/gemini-login.command");
}

QString GeminiEngine::loginScript(const QString& gemini, const Paths& paths, const QString& path,
                                  const std::optional<QString>& controlDir)
{
    QStringList pairs;
    for (const auto& [key, value] : appEnv(paths.home, path, true))
        pairs << key + QLatin1Char('=') + quote(value);
    // The terminal may not hand Dorvel's environment on, so the control
    // folder that dorvel-mcp must find is written in.
    if (controlDir)
        pairs << QStringLiteral("DORVEL_CONTROL_DIR=") + quote(*controlDir);
    const QStringList kept = passEnv() + passEnvInteractive() + passLC();
    return QStringList {
        // -p: no BASH_ENV file and no functions from the environment; the
        // script reads nothing of the user's shell setup.
        QStringLiteral("#!/bin/bash -p"),
        QStringLiteral("clear"),
        QStringLiteral("echo \"Dorvel · Gemini 로그인 (자기 Google 계정)\""), // not translated: the script is fixed text
        QStringLiteral("echo"),
        QStringLiteral("echo \"· 브라우저가 열리면 자기 Google 계정으로 로그인하세요. 로그인 방법을 물으면 'Sign in with Google' 을 고르세요.\""), // not translated: the script is fixed text
        QStringLiteral("echo \"· 로그인이 끝나면 이 창에서 /quit 를 치거나 창을 닫으세요. Dorvel 가 알아서 확인합니다.\""), // not translated: the script is fixed text
        QStringLiteral("echo \"· 이 로그인은 Dorvel 전용입니다 (터미널에서 쓰는 gemini 로그인과 별개).\""), // not translated: the script is fixed text
        QStringLiteral("echo"),
        QStringLiteral("cd ") + quote(paths.work) + QStringLiteral(" || exit 1"),
        QStringLiteral("keep=()"),
        QStringLiteral("for k in ") + kept.join(QLatin1Char(' '))
            + QStringLiteral("; do [[ -n \"${!k}\" ]] && keep+=(\"$k=${!k}\"); done"),
        QStringLiteral("echo $$ > ") + quote(paths.loginPID),
        QStringLiteral("exec /usr/bin/env -i \"${keep[@]}\" ") + pairs.join(QLatin1Char(' ')) + QLatin1Char(' ')
            + quote(gemini) + QStringLiteral(" --admin-policy ") + quote(paths.policy)
            + QStringLiteral(" --allowed-mcp-server-names dorvel"),
        QString(),
    }.join(QLatin1Char('\n'));
}

bool GeminiEngine::isLoginCommand(const QString& command, const Paths& paths)
{
    return command.contains(QStringLiteral("--admin-policy ") + paths.policy + QStringLiteral(" --allowed-mcp-server-names dorvel"));
}

void GeminiEngine::stopLoginWindow(const Paths& paths)
{
    const RegularFile::Read file = RegularFile::read(paths.loginPID, 64);
    if (!file.ok())
        return;
    const QString text = QString::fromUtf8(file.bytes).trimmed();
    bool ok = false;
    const int pid = text.toInt(&ok, 10);
    if (!ok || pid <= 1)
        return;
    QFile::remove(paths.loginPID);

    // The process's own argument list, NULs read as spaces: the same text
    // "ps -o command=" shows.
    const RegularFile::Read cmdline = RegularFile::read(QStringLiteral("/proc/%1/cmdline").arg(pid), 1024 * 1024);
    if (!cmdline.ok())
        return;
    QByteArray bytes = cmdline.bytes;
    bytes.replace('\0', ' ');
    // An id that now belongs to another program gets no signal.
    if (isLoginCommand(QString::fromUtf8(bytes), paths))
        ::kill(pid_t(pid), SIGTERM);
}

void GeminiEngine::closeLoginWindowLater() const
{
    OffThread::start([paths = Paths(base_)] { stopLoginWindow(paths); });
}

void GeminiEngine::login()
{
    if (AIShared::snapshot())
        return;
    locate([this](std::optional<QString> gemini) {
        if (!gemini) {
            setAccount(AIAccount { AIAccount::State::noCLI, {}, {}, {}, {} });
            return;
        }
        if (const std::optional<QString> conflict = policyConflict(options_.systemPolicies)) {
            setNote(*conflict);
            return;
        }
        const std::optional<QString> manual = ai_ ? std::optional(AIShared::manualText(ai_->manualFamily())) : std::nullopt;
        prepare(mcp(), manual); // a failure shows in the window
        const QString controlDir = qEnvironmentVariable("DORVEL_CONTROL_DIR");
        const QString script = loginScriptPath();
        const QString text = loginScript(*gemini, Paths(base_), AIShared::childPATH(QFileInfo(*gemini).absolutePath()),
                                         controlDir.isEmpty() ? std::nullopt : std::optional(controlDir));
        if (const std::optional<QString> error = TerminalLauncher::writeScript(script, text)) {
            setNote(L10n::text(TranslationText { QStringLiteral("로그인 창을 못 만듦: {0}"), { *error } }));
            return;
        }
        if (!options_.terminal.open(script)) {
            // Only the script signs in to Dorvel's own home: a plain
            // `gemini` would sign in the user's own setup.
            setNote(L10n::text(TranslationText { QStringLiteral("터미널을 못 엶. 터미널에서 {0} 실행"), { script } }));
            return;
        }
        setAccount(AIAccount { AIAccount::State::signingIn, {}, {}, L10n::text(QStringLiteral("터미널 창에서 Google 로그인을 마치세요")), {} });
        cancelPoll();
        poll_.start(*gemini);
    });
}


void GeminiEngine::cancelLogin()
{
    ++statusGen_;
    cancelPoll();
    if (account_.peek().state == AIAccount::State::signingIn) {
        setAccount(AIAccount { AIAccount::State::signedOut, {}, {}, {}, {} });
        closeLoginWindowLater();
    }
    refresh();
}

void GeminiEngine::shutdown()
{
    signIn_.cancel();
    abandonRun();
    ++statusGen_;
    cancelPoll();
    if (account_.peek().state == AIAccount::State::signingIn) {
        setAccount(AIAccount { AIAccount::State::signedOut, {}, {}, {}, {} });
        closeLoginWindowLater();
    }
}
