// The Gemini sign-in window: its script (byte for byte, then really run by
// bash through a fake terminal), closing the window by its recorded process
// id, polling on the driven clock, cancelling and shutting down.
#include "Patience.h"

#include "GeminiFixture.h"

#include "l10n/L10n.h"

#include <QProcess>
#include <QThreadPool>

#include <csignal>
#include <sys/stat.h>

using namespace EngineTest;
using State = AIAccount::State;

namespace {

// True once the process is gone or only a zombie waiting for its parent.
bool ended(qint64 pid)
{
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return true;
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && stat.mid(close + 2, 1) == "Z";
}

TEST(GeminiLoginScriptTest, ScriptText)
{
    const GeminiEngine::Paths paths(QStringLiteral("/b/it's"));
    EXPECT_EQ(GeminiEngine::loginScript(QStringLiteral("/opt/it's/gemini"), paths, QStringLiteral("/p:/usr/bin"),
                                        QStringLiteral("/c d")),
              QStringLiteral(
                  "#!/bin/bash -p\n"
                  "clear\n"
                  "echo \"Dorvel · Gemini 로그인 (자기 Google 계정)\"\n"
                  "echo\n"
                  "echo \"· 브라우저가 열리면 자기 Google 계정으로 로그인하세요. 로그인 방법을 물으면 'Sign in with Google' 을 고르세요.\"\n"
                  "echo \"· 로그인이 끝나면 이 창에서 /quit 를 치거나 창을 닫으세요. Dorvel 가 알아서 확인합니다.\"\n"
                  "echo \"· 이 로그인은 Dorvel 전용입니다 (터미널에서 쓰는 gemini 로그인과 별개).\"\n"
                  "echo\n"
                  "cd '/b/it'\\''s/work' || exit 1\n"
                  "keep=()\n"
                  "for k in HOME USER LOGNAME SHELL TMPDIR LANG TERM COLORTERM LC_ALL LC_CTYPE LC_MESSAGES LC_COLLATE "
                  "LC_NUMERIC LC_TIME LC_MONETARY; do [[ -n \"${!k}\" ]] && keep+=(\"$k=${!k}\"); done\n"
                  "echo $$ > '/b/it'\\''s/login.pid'\n"
                  "exec /usr/bin/env -i \"${keep[@]}\" PATH='/p:/usr/bin' GEMINI_CLI_HOME='/b/it'\\''s/home' "
                  "GEMINI_CLI_TRUST_WORKSPACE='true' GEMINI_CLI_NO_RELAUNCH='true' GEMINI_FORCE_ENCRYPTED_FILE_STORAGE='false' "
                  "GEMINI_FORCE_FILE_STORAGE='true' DORVEL_CONTROL_DIR='/c d' '/opt/it'\\''s/gemini' "
                  "--admin-policy '/b/it'\\''s/dorvel-policy.toml' --allowed-mcp-server-names dorvel\n"));
    // Without a control folder of Dorvel's own, none is named.
    EXPECT_FALSE(GeminiEngine::loginScript(QStringLiteral("/g"), paths, QStringLiteral("/p"), std::nullopt)
                     .contains(QStringLiteral("DORVEL_CONTROL_DIR")));
}

TEST(GeminiLoginScriptTest, LoginCommandRecognition)
{
    const GeminiEngine::Paths paths(QStringLiteral("/b"));
    const std::pair<const char*, bool> cases[] = {
        { "node /usr/lib/gemini --admin-policy /b/dorvel-policy.toml --allowed-mcp-server-names dorvel ", true },
        { "/bin/bash /x/gemini --admin-policy /b/dorvel-policy.toml --allowed-mcp-server-names dorvel", true },
        { "node /usr/lib/gemini --admin-policy /c/dorvel-policy.toml --allowed-mcp-server-names dorvel", false },
        { "node /usr/lib/gemini --admin-policy /b/dorvel-policy.toml", false },
        { "vim /b/dorvel-policy.toml", false },
        { "", false },
    };
    for (const auto& [command, want] : cases)
        EXPECT_EQ(GeminiEngine::isLoginCommand(QString::fromLatin1(command), paths), want) << command;
}

class GeminiLoginTest : public GeminiFixture {
protected:
    void SetUp() override
    {
        GeminiFixture::SetUp();
        // A login window's `gemini` stays until it is ended.
        fakeGemini(QStringLiteral("touch \"$log/ready\"\nwhile :; do sleep 0.02; done\n"));
    }

    // A terminal that records how it was run and, with `run`, runs the script.
    void fakeTerminal(bool run)
    {
        const QString bin = dir.filePath(QStringLiteral("terminal"));
        ASSERT_TRUE(writeScript(bin + QStringLiteral("/x-terminal-emulator"),
                                QStringLiteral("printf '%s\\0' \"$@\" > ") + shellQuoted(dir.filePath(QStringLiteral("terminal-args")))
                                    + (run ? QStringLiteral("\nexec \"$2\" >/dev/null 2>&1\n") : QStringLiteral("\n"))));
        options.terminal.searchPaths = { bin };
        makeEngine();
    }

    // A process that looks like the sign-in window of this layout, once it
    // runs its loop (a shell still starting up may miss a signal).
    std::unique_ptr<QProcess> window()
    {
        QFile::remove(dir.filePath(QStringLiteral("ready")));
        auto p = std::make_unique<QProcess>();
        p->start(gemini, { QStringLiteral("--admin-policy"), paths().policy, QStringLiteral("--allowed-mcp-server-names"),
                           QStringLiteral("dorvel") });
        EXPECT_TRUE(p->waitForStarted(remainingMs()));
        p->closeWriteChannel(); // what the stand-in reads as a turn's request
        EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(dir.filePath(QStringLiteral("ready"))); }));
        return p;
    }

    static bool stillRuns(QProcess& p)
    {
        watchFor(100);
        return p.state() == QProcess::Running;
    }
    static bool endsBySignal(QProcess& p)
    {
        return waitFor([&] { return p.state() == QProcess::NotRunning; }) && p.exitStatus() == QProcess::CrashExit;
    }

    // Moves the clock to the next poll and waits for its probe.
    void poll()
    {
        const int before = probes("quit");
        clock.advance(3.0);
        engine->runDue();
        ASSERT_TRUE(waitFor([&] { return probes("quit") == before + 1 && (engine->pendingSteps() > 0 || !engine->polling()); }));
    }

    void signingIn()
    {
        fakeTerminal(false);
        engine->login();
        ASSERT_TRUE(waitFor([&] { return engine->account().state == State::signingIn; }));
    }
};

// The script really runs: it changes into a work folder whose path holds a
// quote, passes only the kept variables that are set and not empty plus the
// engine's own, records its process id, and becomes `gemini`. Quitting
// then closes that window.
TEST_F(GeminiLoginTest, TheWindowRunsFencedAndShutdownClosesIt)
{
    base = dir.filePath(QStringLiteral("it's base/gemini"));
    const ScopedEnv editor("EDITOR", QByteArray("vi"));
    const ScopedEnv emptyLC("LC_TIME", QByteArray(""));
    const ScopedEnv lang("LANG", QByteArray("C.UTF-8"));
    const ScopedEnv term("TERM", QByteArray("xterm-256color"));
    const ScopedEnv shell("SHELL", QByteArray("/bin/bash")); // bash would fill in an unset one
    fakeTerminal(true);

    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::signingIn; }));
    EXPECT_EQ(engine->account(), (AIAccount { State::signingIn, {}, {}, QStringLiteral("터미널 창에서 Google 로그인을 마치세요"), {} }));
    EXPECT_TRUE(engine->polling());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(GeminiEngine::loginScriptPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // The fence was written, with the manual.
    EXPECT_EQ(readAll(paths().settings), GeminiEngine::settingsData(mcp));
    EXPECT_TRUE(QFileInfo(paths().manual).size() > 0);

    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(dir.filePath(QStringLiteral("ready"))); }));
    EXPECT_EQ(nulSeparated(readAll(dir.filePath(QStringLiteral("terminal-args")))),
              (QStringList { QStringLiteral("-e"), GeminiEngine::loginScriptPath() }));
    EXPECT_EQ(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("cwd")))).trimmed(), QFileInfo(paths().work).canonicalFilePath());
    EXPECT_EQ(args(), (QStringList { QStringLiteral("--admin-policy"), paths().policy, QStringLiteral("--allowed-mcp-server-names"),
                                     QStringLiteral("dorvel") }));
    QHash<QString, QString> want;
    for (const QStringList* names : { &GeminiEngine::passEnv(), &GeminiEngine::passEnvInteractive(), &GeminiEngine::passLC() }) {
        for (const QString& name : *names) {
            if (!qEnvironmentVariable(name.toLatin1().constData()).isEmpty())
                want.insert(name, qEnvironmentVariable(name.toLatin1().constData()));
        }
    }
    const QHash<QString, QString> e = env();
    const QString path = e.value(QStringLiteral("PATH"));
    EXPECT_TRUE(path.split(QLatin1Char(':')).contains(dir.filePath(QStringLiteral("bin")))) << path.toStdString();
    for (const auto& [key, value] : GeminiEngine::appEnv(paths().home, path, true))
        want.insert(key, value);
    want.insert(QStringLiteral("DORVEL_CONTROL_DIR"), dir.filePath(QStringLiteral("control")));
    EXPECT_EQ(e, want);
    EXPECT_EQ(e.value(QStringLiteral("LANG")), QStringLiteral("C.UTF-8"));
    EXPECT_FALSE(e.contains(QStringLiteral("LC_TIME")));

    const qint64 pid = readAll(paths().loginPID).trimmed().toLongLong();
    ASSERT_GT(pid, 1);
    engine->shutdown();
    EXPECT_EQ(engine->account(), (AIAccount { State::signedOut, {}, {}, {}, {} }));
    EXPECT_FALSE(engine->polling());
    ASSERT_TRUE(waitFor([&] { return ended(pid); }));
    EXPECT_FALSE(QFileInfo::exists(paths().loginPID));
}

// Only a process whose command line is this layout's sign-in window gets
// the signal; a file that names no usable process id stays.
TEST_F(GeminiLoginTest, StopLoginWindow)
{
    ASSERT_TRUE(QDir().mkpath(base));
    for (const char* text : { "0", "1", "abc", "", "-7", "99999999999" }) {
        ASSERT_TRUE(writeAll(paths().loginPID, QByteArray(text) + "\n"));
        GeminiEngine::stopLoginWindow(paths());
        EXPECT_TRUE(QFileInfo::exists(paths().loginPID)) << text;
    }

    QProcess other;
    other.start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") });
    ASSERT_TRUE(other.waitForStarted(remainingMs()));
    ASSERT_TRUE(writeAll(paths().loginPID, QByteArray::number(other.processId()) + "\n"));
    GeminiEngine::stopLoginWindow(paths());
    EXPECT_FALSE(QFileInfo::exists(paths().loginPID));
    EXPECT_TRUE(stillRuns(other));
    other.kill();
    other.waitForFinished(remainingMs());

    const std::unique_ptr<QProcess> login = window();
    ASSERT_TRUE(writeAll(paths().loginPID, " +" + QByteArray::number(login->processId()) + "\n"));
    GeminiEngine::stopLoginWindow(paths());
    EXPECT_TRUE(endsBySignal(*login));
    EXPECT_FALSE(QFileInfo::exists(paths().loginPID));
}

// Polls every 3 s on the driven clock; failing probes do not end a sign-in,
// a successful one does. A second login replaces the first loop.
TEST_F(GeminiLoginTest, PollingEndsWhenTheSignInShows)
{
    signingIn();
    engine->login();
    ASSERT_EQ(engine->account().state, State::signingIn);

    clock.advance(2.9);
    engine->runDue();
    watchFor(50);
    EXPECT_EQ(probes("quit"), 0);

    for (int i = 0; i < 3; ++i) {
        poll();
        EXPECT_EQ(probes("quit"), i + 1); // one loop only
        EXPECT_EQ(engine->account().state, State::signingIn);
    }
    probe("quit", "Error: The command /quit is not supported in non-interactive mode.\n", 42);
    poll();
    EXPECT_EQ(engine->account(), (AIAccount { State::signedIn, {}, {}, {}, {} }));
    EXPECT_FALSE(engine->polling());

    clock.advance(30);
    engine->runDue();
    watchFor(50);
    EXPECT_EQ(probes("quit"), 4);
}

// After 200 probes without a sign-in it is given up: signed out, the window
// closed, then a fresh probe.
TEST_F(GeminiLoginTest, PollingGivesUpAfter200Probes)
{
    signingIn();
    const std::unique_ptr<QProcess> login = window();
    ASSERT_TRUE(writeAll(paths().loginPID, QByteArray::number(login->processId()) + "\n"));
    for (int i = 0; i < 199; ++i) {
        poll();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(engine->account().state, State::signingIn) << "probe " << i + 1;
    }
    clock.advance(3.0);
    engine->runDue();
    ASSERT_TRUE(waitFor([&] { return probes("quit") == 201 && engine->account().state == State::signedOut; }));
    EXPECT_FALSE(engine->polling());
    EXPECT_EQ(engine->pendingSteps(), 0);
    EXPECT_TRUE(endsBySignal(*login));
}

// Cancelling outside a sign-in only probes again; the window is left alone.
TEST_F(GeminiLoginTest, CancelLogin)
{
    ASSERT_TRUE(QDir().mkpath(base));
    const std::unique_ptr<QProcess> login = window();
    ASSERT_TRUE(writeAll(paths().loginPID, QByteArray::number(login->processId()) + "\n"));
    engine->cancelLogin();
    ASSERT_TRUE(waitFor([&] { return probes("quit") == 1 && engine->account().state == State::signedOut; }));
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(QFileInfo::exists(paths().loginPID));
    EXPECT_TRUE(stillRuns(*login));

    signingIn();
    engine->cancelLogin();
    EXPECT_FALSE(engine->polling());
    EXPECT_EQ(engine->account().state, State::checking); // signed out, then probing
    EXPECT_TRUE(endsBySignal(*login));
    ASSERT_TRUE(waitFor([&] { return probes("quit") == 2 && engine->account().state == State::signedOut; }));
}

TEST_F(GeminiLoginTest, LoginRefusals)
{
    // No terminal: the note names the script, the one way to sign in to
    // Dorvel's own home; nothing polls.
    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().note.has_value(); }));
    EXPECT_EQ(engine->account(), (AIAccount { State::checking, {}, {},
                                              L10n::text(TranslationText { QStringLiteral("터미널을 못 엶. 터미널에서 {0} 실행"),
                                                                           { GeminiEngine::loginScriptPath() } }),
                                              {} }));
    EXPECT_FALSE(engine->polling());

    // The script cannot be written.
    fakeTerminal(false);
    QFile::remove(GeminiEngine::loginScriptPath());
    ASSERT_TRUE(QDir().mkpath(GeminiEngine::loginScriptPath()));
    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().note.has_value(); }));
    EXPECT_TRUE(engine->account().note->startsWith(QStringLiteral("로그인 창을 못 만듦: "))) << engine->account().note->toStdString();
    EXPECT_FALSE(engine->polling());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("terminal-args"))));
    ASSERT_TRUE(QDir(GeminiEngine::loginScriptPath()).removeRecursively());

    // A machine-wide policy: no window at all.
    ASSERT_TRUE(QDir().mkpath(policies()));
    ASSERT_TRUE(writeAll(policies() + QStringLiteral("/site.toml"), ""));
    makeEngine();
    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().note.has_value(); }));
    EXPECT_EQ(engine->account(), (AIAccount { State::checking, {}, {}, GeminiEngine::policyIgnoredError(policies()), {} }));
    EXPECT_FALSE(QFileInfo::exists(GeminiEngine::loginScriptPath()));

    // No tool.
    geminiFound = false;
    makeEngine();
    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::noCLI; }));
    EXPECT_EQ(engine->account(), (AIAccount { State::noCLI, {}, {}, {}, {} }));
}

} // namespace
