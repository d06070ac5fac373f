// The Gemini engine's sign-in state: what a probe's exit and error output
// mean, the probe run against a fake `gemini` with its time limit, and
// signing out.
#include "GeminiFixture.h"

#include "l10n/L10n.h"

#include <QDir>
#include <QThreadPool>

using namespace EngineTest;
using namespace std::chrono_literals;
using State = AIAccount::State;

namespace {

AIAccount account(State state, std::optional<QString> note = {})
{
    return AIAccount { state, {}, {}, std::move(note), {} };
}

const QString unsupported = QStringLiteral(
    "Google 이 개인 계정의 Gemini CLI 사용을 막았습니다 (Antigravity 로 옮기라는 안내). 로그인은 됐지만 쓸 수 없음. Claude · ChatGPT 를 쓰세요");
const QByteArray done = "Error: The command /quit is not supported in non-interactive mode.\n";

struct MeaningCase {
    const char* name;
    int exit;
    QByteArray errors;
    AIAccount want;
    friend void PrintTo(const MeaningCase& c, std::ostream* os) { *os << c.name; }
};

class GeminiProbeMeaningTest : public ::testing::TestWithParam<MeaningCase> {};

TEST_P(GeminiProbeMeaningTest, ExitAndErrorOutputGiveTheState)
{
    EXPECT_EQ(GeminiEngine::account(GetParam().exit, QString::fromUtf8(GetParam().errors)), GetParam().want);
}

QByteArray repeated(char c, int n)
{
    return QByteArray(n, c);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeminiProbeMeaningTest,
    ::testing::Values(
        MeaningCase { "success", 0, "", account(State::signedIn) },
        MeaningCase { "commandDone", 42, "Loaded cached credentials.\n" + done, account(State::signedIn) },
        // What Gemini CLI 0.61.0 wrote (tests/support/recorded/gemini-0.61.0-quit.txt).
        MeaningCase { "commandDoneRecorded", 42,
                      "Warning: 256-color support not detected. Using a terminal with at least 256-color support is "
                      "recommended for a better visual experience.\nRipgrep is not available. Falling back to GrepTool.\n"
                      "Exiting due to command result that is not supported in non-interactive mode.\n",
                      account(State::signedIn) },
        MeaningCase { "exit42WithoutTheText", 42, "Error: bad flag\n",
                      account(State::signedOut, QStringLiteral("로그인 상태 확인 못 함 (종료 42: Error: bad flag). 창을 다시 열어 확인")) },
        MeaningCase { "signedOutWithReason", 41, "at x\n\x1b[31mAuth failed: token expired\x1b[0m\n    at y\n",
                      account(State::signedOut, QStringLiteral("Auth failed: token expired")) },
        MeaningCase { "signedOutReasonCut", 41, "E" + repeated('x', 300) + "\n",
                      account(State::signedOut, QString::fromLatin1("E" + repeated('x', 159))) },
        MeaningCase { "manualAuthorization", 41, "Manual authorization is required but the current session is non-interactive\n",
                      account(State::signedOut) },
        MeaningCase { "interactiveTerminal", 41, "Please run in an interactive terminal to sign in\n", account(State::signedOut) },
        MeaningCase { "signedOutQuietly", 41, "", account(State::signedOut) },
        MeaningCase { "unsupportedOver41", 41, "UNSUPPORTED_CLIENT\n", account(State::signedOut, unsupported) },
        MeaningCase { "unsupportedOver42", 42, "IneligibleTierError\n" + done, account(State::signedOut, unsupported) },
        MeaningCase { "noLongerSupported", 1, "This client is no longer supported for Gemini Code Assist\n",
                      account(State::signedOut, unsupported) },
        MeaningCase { "timedOut", -2, "", account(State::signedOut, QStringLiteral("로그인 상태 확인 못 함 (시간 초과). 창을 다시 열어 확인")) },
        MeaningCase { "notStarted", -1, "", account(State::noCLI, QStringLiteral("gemini 를 실행 못 함")) },
        MeaningCase { "otherQuiet", 1, "", account(State::signedOut, QStringLiteral("로그인 상태 확인 못 함 (종료 1). 창을 다시 열어 확인")) },
        MeaningCase { "otherCut", 3, "E" + repeated('y', 200) + "\n",
                      account(State::signedOut, QStringLiteral("로그인 상태 확인 못 함 (종료 3: E") + QString(99, QLatin1Char('y'))
                                                    + QStringLiteral("). 창을 다시 열어 확인")) }),
    [](const auto& info) { return std::string(info.param.name); });

class GeminiAccountTest : public GeminiFixture {
protected:
    void refreshed()
    {
        const int before = probes("quit");
        engine->refresh();
        ASSERT_TRUE(waitFor([&] { return probes("quit") > before && engine->account().state != State::checking; }));
        watchFor(20);
    }
};

// The probe runs "/quit" with no MCP server, in the work folder, with the
// fenced environment; the fence is written first, without the manual.
TEST_F(GeminiAccountTest, ProbeCommandLineAndEnvironment)
{
    probe("quit", done, 42);
    refreshed();
    EXPECT_EQ(engine->account(), account(State::signedIn));
    EXPECT_EQ(args(QStringLiteral("quit.args")),
              (QStringList { QStringLiteral("-p"), QStringLiteral("/quit"), QStringLiteral("--admin-policy"), paths().policy,
                             QStringLiteral("--allowed-mcp-server-names"), QStringLiteral("dorvel-none") }));
    EXPECT_EQ(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("quit.cwd")))).trimmed(),
              QFileInfo(paths().work).canonicalFilePath());
    const QHash<QString, QString> e = env(QStringLiteral("quit.env"));
    EXPECT_EQ(e.value(QStringLiteral("DORVEL_CONTROL_DIR")), dir.filePath(QStringLiteral("control")));
    EXPECT_EQ(e.value(QStringLiteral("GEMINI_CLI_HOME")), paths().home);
    EXPECT_EQ(e.value(QStringLiteral("NO_COLOR")), QStringLiteral("1"));
    EXPECT_EQ(readAll(paths().settings), GeminiEngine::settingsData(mcp));
    EXPECT_FALSE(QFileInfo::exists(paths().manual));
}

TEST_F(GeminiAccountTest, RefreshShowsCheckingOnlyOutsideASignIn)
{
    probe("quit", "", 0);
    refreshed();
    ASSERT_EQ(engine->account().state, State::signedIn);

    probe("quit", "", 41);
    engine->refresh();
    EXPECT_EQ(engine->account().state, State::signedIn); // until the probe answers
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::signedOut; }));

    engine->refresh();
    EXPECT_EQ(engine->account().state, State::checking);
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::signedOut; }));
}

TEST_F(GeminiAccountTest, WithoutGemini)
{
    geminiFound = false;
    makeEngine();
    engine->refresh();
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::noCLI; }));
    EXPECT_EQ(engine->account(), account(State::noCLI, QStringLiteral("Gemini CLI(gemini) 를 못 찾음")));

    makeEngine();
    engine->logout();
    watchFor(100);
    EXPECT_EQ(engine->account(), account(State::checking));
    EXPECT_TRUE(log("probes.log").isEmpty());
}

// A probe that never ends is ended after the time limit.
TEST_F(GeminiAccountTest, AHangingProbeTimesOut)
{
    options.commandLimit = 1s;
    makeEngine();
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("quit.hang")), ""));
    engine->refresh();
    ASSERT_TRUE(waitFor([&] { return engine->account().startFailed; }));
    // Nothing is known of the sign-in: the row says the check failed, with
    // Try again, and a request may start the tool.
    AIAccount failed = account(State::checking, QStringLiteral("로그인 상태 확인이 1초 안에 끝나지 않음"));
    failed.startFailed = true;
    EXPECT_EQ(engine->account(), failed);
}

// After a sign-out the state the tool then reports shows; a sign-out the
// tool did not confirm is said in the note and as the assistant's error.
TEST_F(GeminiAccountTest, Logout)
{
    const QString notConfirmed = QStringLiteral("Gemini 로그아웃을 확인 못 함 ({0}). 다시 시도하세요");
    struct Case {
        const char* name;
        QByteArray errors;
        int exit;
        bool hang;
        std::optional<QString> message;
    };
    const Case cases[] = {
        { "done", "", 0, false, std::nullopt },
        { "commandDone", done, 42, false, std::nullopt },
        { "failed", "Loaded cached credentials.\nError: \x1b[1mno network\x1b[0m\n", 1, false,
          L10n::render(notConfirmed, { QStringLiteral("종료 1: Error: no network") }) },
        { "quietFailure", "", 42, false, L10n::render(notConfirmed, { QStringLiteral("종료 42") }) },
        { "hang", "", 0, true, L10n::render(notConfirmed, { QStringLiteral("시간 초과") }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath(QStringLiteral("probes.log")));
        QFile::remove(dir.filePath(QStringLiteral("signout.hang")));
        if (c.hang) {
            ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("signout.hang")), ""));
        }
        ai->setLastError(std::nullopt);
        // Only a hanging tool meets the time limit, however busy the machine.
        options.commandLimit = c.hang ? 1s : 40s;
        makeEngine();
        probe("signout", c.errors, c.exit);
        probe("quit", "", 41);
        engine->logout();
        ASSERT_TRUE(waitFor([&] { return probes("quit") == 1 && engine->account().state == State::signedOut; }));
        watchFor(50);
        EXPECT_EQ(log("probes.log"), (QStringList { QStringLiteral("signout"), QStringLiteral("quit") }));
        EXPECT_EQ(args(QStringLiteral("signout.args")).at(1), QStringLiteral("/auth signout"));
        EXPECT_EQ(engine->account(), account(State::signedOut, c.message));
        EXPECT_EQ(ai->lastError(), c.message);
    }
}

// A probe that was under way when the sign-out began is dropped.
TEST_F(GeminiAccountTest, AProbeOlderThanASignOutChangesNothing)
{
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("quit.hold")), "0")); // would say: signed in
    engine->refresh();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(dir.filePath(QStringLiteral("held"))); }));
    engine->logout();
    ASSERT_TRUE(waitFor([&] { return probes("quit") == 2 && engine->account().state == State::signedOut; }));
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("go")), ""));
    QThreadPool::globalInstance()->waitForDone();
    watchFor(50);
    EXPECT_EQ(engine->account(), account(State::signedOut));
}

TEST_F(GeminiAccountTest, ScreenshotRunsTouchNothing)
{
    const ScopedEnv snapshot("DORVEL_SNAPSHOT", QByteArray());
    engine->refresh();
    engine->login();
    engine->logout();
    watchFor(100);
    EXPECT_EQ(engine->account(), account(State::checking));
    EXPECT_TRUE(log("probes.log").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(GeminiEngine::loginScriptPath()));
}

} // namespace

namespace {

// After the account was read, the tool's sign-in changes in a terminal
// that uses Dorvel's home for it: signed out (its credentials gone), or
// signed in as someone else. The next request reads the account first:
// signed out, it does not go out and fails in words, kept to be sent
// again; as someone else, it goes out. With nothing changed, a request
// goes out without another probe.
TEST_F(GeminiAccountTest, ASignInChangedElsewhereIsReadBeforeTheRequest)
{
    const QString folder = paths().home + QStringLiteral("/.gemini");
    const QString credentials = folder + QStringLiteral("/oauth_creds.json");
    const QString accounts = folder + QStringLiteral("/google_accounts.json");
    fakeGemini(QStringLiteral("echo '{\"type\":\"init\",\"session_id\":\"s-1\"}'\n"));

    struct Case {
        const char* name;
        int probeExit; // what "/quit" says after the change
        bool goesOut;
    };
    for (const Case c : { Case { "signed out", 41, false }, Case { "another account", 0, true } }) {
        SCOPED_TRACE(c.name);
        ai->setLastError(std::nullopt);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeAll(credentials, R"({"access_token":"a","refresh_token":"r"})"));
        ASSERT_TRUE(writeAll(accounts, R"({"active":"a@example.com","old":[]})"));
        probe("quit", "", 0);
        // A fresh engine: its first read is over once the row leaves "checking".
        makeEngine();
        ASSERT_NO_FATAL_FAILURE(refreshed());
        ASSERT_EQ(engine->account().state, State::signedIn);

        const int reads = probes("quit");
        ASSERT_NO_FATAL_FAILURE(turn(QStringLiteral("첫 요청")));
        EXPECT_EQ(probes("quit"), reads);
        const int sent = turns();

        probe("quit", "", c.probeExit);
        if (c.goesOut) {
            ASSERT_TRUE(writeAll(accounts, R"({"active":"b@example.com","old":["a@example.com"]})"));
        } else {
            ASSERT_TRUE(QFile::remove(credentials));
            ASSERT_TRUE(writeAll(accounts, R"({"active":null,"old":["a@example.com"]})"));
        }
        EXPECT_TRUE(engine->signInChanged()); // what the window's return looks at
        engine->send(QStringLiteral("채널 1 게인 올려줘 🎤"));
        EXPECT_TRUE(ai->running()); // waiting for the account, nothing sent yet
        ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
        EXPECT_EQ(probes("quit"), reads + 1);
        if (c.goesOut) {
            EXPECT_EQ(turns(), sent + 1);
            EXPECT_EQ(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("input")))), QStringLiteral("채널 1 게인 올려줘 🎤"));
            EXPECT_EQ(ai->lastError(), std::nullopt);
        } else {
            EXPECT_EQ(turns(), sent);
            EXPECT_EQ(ai->lastError(), QStringLiteral("Gemini 로그인이 필요합니다. 위에서 다시 로그인하세요"));
            EXPECT_EQ(engine->account().state, State::signedOut);
        }
    }
}

} // namespace
