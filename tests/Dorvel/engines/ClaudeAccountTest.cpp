// The Claude engine's sign-in side against a fake `claude`: the status
// table, the sign-in script and terminal, polling on the driven clock, and
// signing out.
#include "ClaudeFixture.h"

#include <QDir>

#include <sys/stat.h>

using namespace EngineTest;
using State = AIAccount::State;

namespace {

AIAccount account(State state, std::optional<QString> email = {}, std::optional<QString> plan = {},
                  std::optional<QString> note = {})
{
    return AIAccount { state, std::move(email), std::move(plan), std::move(note), {} };
}

struct StatusCase {
    const char* name;
    QByteArray output;
    int exit;
    AIAccount want;
    friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
};

class ClaudeStatusTest : public ClaudeFixture, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ClaudeStatusTest, StatusOutputSetsTheAccount)
{
    setStatus(GetParam().output, GetParam().exit);
    engine->refresh();
    ASSERT_TRUE(waitFor([&] { return engine->account().state != State::checking; }));
    EXPECT_EQ(engine->account(), GetParam().want);
    EXPECT_EQ(authCalls(), QStringList { QStringLiteral("auth status --json") });
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClaudeStatusTest,
    ::testing::Values(
        StatusCase { "emailAndSubscription", R"({"loggedIn":true,"email":"pa@hall.kr","subscriptionType":"max","authMethod":"claude.ai"})", 0,
                     account(State::signedIn, QStringLiteral("pa@hall.kr"), QStringLiteral("max")) },
        StatusCase { "authMethodOnly", R"({"loggedIn":true,"email":5,"subscriptionType":null,"authMethod":"api_key"})", 0,
                     account(State::signedIn, std::nullopt, QStringLiteral("api_key")) },
        StatusCase { "neither", R"({"loggedIn":true})", 0, account(State::signedIn) },
        StatusCase { "signedOut", R"({"loggedIn":false,"email":"pa@hall.kr"})", 0, account(State::signedOut) },
        StatusCase { "notABoolean", R"({"loggedIn":"true"})", 0, account(State::signedOut) },
        StatusCase { "missing", R"({"email":"pa@hall.kr"})", 0, account(State::signedOut) },
        // An unreadable status counts as signed in, with a note.
        StatusCase { "plainText", "Not logged in\n", 1,
                     account(State::signedIn, {}, {}, QStringLiteral("로그인 상태를 못 읽음 (종료 1)")) },
        StatusCase { "array", "[]", 0, account(State::signedIn, {}, {}, QStringLiteral("로그인 상태를 못 읽음 (종료 0)")) }),
    [](const auto& info) { return std::string(info.param.name); });

class ClaudeAccountTest : public ClaudeFixture {
protected:
    void refreshed()
    {
        const int before = statusReads();
        engine->refresh();
        ASSERT_TRUE(waitFor([&] { return statusReads() > before && engine->account().state != State::checking; }));
        watchFor(20);
    }

    // A terminal that records how it was run and, with `run`, runs the script.
    void fakeTerminal(bool run)
    {
        const QString bin = dir.filePath(QStringLiteral("terminal"));
        ASSERT_TRUE(writeScript(bin + QStringLiteral("/x-terminal-emulator"),
                                QStringLiteral("printf '%s\\0' \"$@\" > ")
                                    + shellQuoted(dir.filePath(QStringLiteral("terminal-args")))
                                    + (run ? QStringLiteral("\nexec \"$2\" >/dev/null 2>&1\n") : QStringLiteral("\n"))));
        options.terminal.searchPaths = { bin };
        makeEngine();
    }

    QString script() const { return workDir() + QStringLiteral("/claude-login.command"); }

    // Moves the clock to the next poll and waits for its status read.
    void poll()
    {
        const int before = statusReads();
        clock.advance(3.0);
        engine->runDue();
        ASSERT_TRUE(waitFor([&] { return statusReads() == before + 1 && (engine->pendingSteps() > 0 || !engine->polling()); }));
    }
};

TEST_F(ClaudeAccountTest, RefreshShowsCheckingOnlyOutsideASignIn)
{
    setStatus(R"({"loggedIn":true})");
    refreshed();
    ASSERT_EQ(engine->account().state, State::signedIn);

    setStatus(R"({"loggedIn":false})");
    engine->refresh();
    EXPECT_EQ(engine->account().state, State::signedIn); // until the new status arrives
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::signedOut; }));

    engine->refresh();
    EXPECT_EQ(engine->account().state, State::checking);
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::signedOut; }));
}

TEST_F(ClaudeAccountTest, WithoutClaude)
{
    claudeFound = false;
    makeEngine();
    engine->refresh();
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::noCLI; }));
    EXPECT_EQ(engine->account(), account(State::noCLI, {}, {}, QStringLiteral("Claude Code(claude) 를 못 찾음")));

    makeEngine();
    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::noCLI; }));
    EXPECT_EQ(engine->account(), account(State::noCLI));

    makeEngine();
    engine->logout();
    watchFor(100);
    EXPECT_EQ(engine->account(), account(State::checking));
    EXPECT_TRUE(authCalls().isEmpty());
}

// The script runs `claude auth login` in a bash login shell; a quote in the
// tool's path is escaped so the shell still runs the right file. The script
// replaces an earlier one and only its owner may read, change or run it.
TEST_F(ClaudeAccountTest, LoginWritesTheScriptAndRunsItInATerminal)
{
    claude = dir.filePath(QStringLiteral("it's tools/claude"));
    fakeClaude(QString());
    fakeTerminal(true);
    ASSERT_TRUE(QDir().mkpath(workDir()));
    ASSERT_TRUE(writeAll(script(), "old"));

    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::signingIn; }));
    EXPECT_EQ(engine->account(), account(State::signingIn, {}, {}, QStringLiteral("터미널 창에서 로그인을 마치세요")));
    EXPECT_TRUE(engine->polling());

    const QString path = dir.filePath(QStringLiteral("it")) + QStringLiteral("'\\''s tools/claude");
    EXPECT_EQ(QString::fromUtf8(readAll(script())),
              QStringLiteral("#!/bin/bash -l\n"
                             "clear\n"
                             "echo \"Dorvel · Claude 로그인 (이 컴퓨터의 Claude Code 로그인을 씁니다)\"\n"
                             "echo\n"
                             "'") + path + QStringLiteral("' auth login\n"
                             "echo\n"
                             "echo \"끝났습니다. 이 창을 닫고 Dorvel 로 돌아가세요.\"\n"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(script()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    ASSERT_TRUE(waitFor([&] { return authCalls().contains(QStringLiteral("auth login")); }));
    EXPECT_EQ(nulSeparated(readAll(dir.filePath(QStringLiteral("terminal-args")))),
              (QStringList { QStringLiteral("-e"), script() }));
}

TEST_F(ClaudeAccountTest, LoginRefusals)
{
    // No terminal: the user is told the command to run; nothing polls.
    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().note.has_value(); }));
    EXPECT_EQ(engine->account(), account(State::checking, {}, {}, QStringLiteral("터미널을 못 엶. 터미널에서 claude auth login")));
    EXPECT_FALSE(engine->polling());

    // The script cannot be written.
    fakeTerminal(false);
    QFile::remove(script());
    ASSERT_TRUE(QDir().mkpath(script()));
    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().note.has_value(); }));
    EXPECT_EQ(engine->account().state, State::checking);
    EXPECT_TRUE(engine->account().note->startsWith(QStringLiteral("로그인 창을 못 만듦: "))) << engine->account().note->toStdString();
    EXPECT_FALSE(engine->polling());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("terminal-args"))));
}

// Polls every 3 s on the driven clock; a sign-in that shows ends the loop.
// A second login replaces the first loop.
TEST_F(ClaudeAccountTest, PollingEndsWhenTheSignInShows)
{
    fakeTerminal(false);
    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::signingIn; }));
    engine->login();
    ASSERT_EQ(engine->account().state, State::signingIn);

    clock.advance(2.9);
    engine->runDue();
    watchFor(50);
    EXPECT_EQ(statusReads(), 0);

    for (int i = 0; i < 4; ++i) {
        poll();
        EXPECT_EQ(statusReads(), i + 1); // one loop only
        EXPECT_EQ(engine->account().state, State::signingIn); // a signed-out read does not end a sign-in
    }
    setStatus(R"({"loggedIn":true,"email":"pa@hall.kr"})");
    poll();
    EXPECT_EQ(engine->account(), account(State::signedIn, QStringLiteral("pa@hall.kr")));
    EXPECT_FALSE(engine->polling());

    clock.advance(30);
    engine->runDue();
    watchFor(50);
    EXPECT_EQ(statusReads(), 5);
}

// After 200 reads without a sign-in it is given up: signed out, then a
// fresh status read.
TEST_F(ClaudeAccountTest, PollingGivesUpAfter200Reads)
{
    fakeTerminal(false);
    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::signingIn; }));
    for (int i = 0; i < 199; ++i) {
        poll();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(engine->account().state, State::signingIn) << "read " << i + 1;
    }
    clock.advance(3.0);
    engine->runDue();
    ASSERT_TRUE(waitFor([&] { return statusReads() == 201 && engine->account().state == State::signedOut; }));
    EXPECT_FALSE(engine->polling());
    EXPECT_EQ(engine->pendingSteps(), 0);
}

TEST_F(ClaudeAccountTest, CancelLoginAndLogout)
{
    fakeTerminal(false);
    engine->login();
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::signingIn; }));
    engine->cancelLogin();
    EXPECT_FALSE(engine->polling());
    EXPECT_EQ(engine->account().state, State::checking); // signed out, then refreshing
    ASSERT_TRUE(waitFor([&] { return statusReads() == 1 && engine->account().state == State::signedOut; }));

    setStatus(R"({"loggedIn":true})");
    refreshed();
    ASSERT_EQ(engine->account().state, State::signedIn);
    // The tool decides: its status after the sign-out is what shows.
    engine->logout();
    ASSERT_TRUE(waitFor([&] { return statusReads() == 3; }));
    ASSERT_TRUE(waitFor([&] { return engine->account().state == State::signedIn; }));
    EXPECT_EQ(authCalls().mid(2), (QStringList { QStringLiteral("auth logout"), QStringLiteral("auth status --json") }));

    setStatus(R"({"loggedIn":false})");
    engine->logout();
    ASSERT_TRUE(waitFor([&] { return statusReads() == 4 && engine->account().state == State::signedOut; }));
}

TEST_F(ClaudeAccountTest, ScreenshotRunsTouchNothing)
{
    const ScopedEnv snapshot("DORVEL_SNAPSHOT", QByteArray());
    fakeTerminal(false);
    engine->refresh();
    engine->login();
    engine->logout();
    watchFor(100);
    EXPECT_EQ(engine->account(), account(State::checking));
    EXPECT_TRUE(authCalls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(script()));
}

} // namespace

namespace {

// After the account was read, the tool's sign-in changes in a terminal:
// signed out (its credentials gone), or signed in as someone else. The next
// request reads the account first: signed out, it does not go out and
// fails in words, kept to be sent again; as someone else, it goes out
// under the new account. With nothing changed, a request goes out without
// another read.
TEST_F(ClaudeAccountTest, ASignInChangedElsewhereIsReadBeforeTheRequest)
{
    const QString config = dir.filePath(QStringLiteral("claude-config"));
    const ScopedEnv configDir { "CLAUDE_CONFIG_DIR", QFile::encodeName(config) };
    const QString credentials = config + QStringLiteral("/.credentials.json");
    ASSERT_TRUE(QDir().mkpath(config));
    fakeClaude(QStringLiteral("echo '{\"type\":\"result\",\"is_error\":false,\"result\":\"ok\",\"session_id\":\"s-1\"}'\n"));

    struct Case {
        const char* name;
        QByteArray status;           // what `auth status` says after the change
        std::optional<QByteArray> credentials; // none: the file is deleted
        bool goesOut;
    };
    const Case cases[] = {
        { "signed out", R"({"loggedIn":false})", std::nullopt, false },
        { "another account", R"({"loggedIn":true,"email":"b@example.com"})",
          QByteArray(R"({"claudeAiOauth":{"accessToken":"another-account-token"}})"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai->setLastError(std::nullopt);
        ASSERT_TRUE(writeAll(credentials, R"({"claudeAiOauth":{"accessToken":"a"}})"));
        setStatus(R"({"loggedIn":true,"email":"a@example.com"})");
        // A fresh engine: its first read is over once the row leaves "checking".
        makeEngine();
        ASSERT_NO_FATAL_FAILURE(refreshed());
        ASSERT_EQ(engine->account().email, QStringLiteral("a@example.com"));

        const int reads = statusReads();
        ASSERT_NO_FATAL_FAILURE(turn(QStringLiteral("첫 요청")));
        EXPECT_EQ(statusReads(), reads);
        EXPECT_EQ(input(), QStringLiteral("첫 요청"));

        ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("input"))));
        EXPECT_FALSE(engine->signInChanged());
        setStatus(c.status);
        if (c.credentials)
            ASSERT_TRUE(writeAll(credentials, *c.credentials));
        else
            ASSERT_TRUE(QFile::remove(credentials));
        EXPECT_TRUE(engine->signInChanged()); // what the window's return looks at
        engine->send(QStringLiteral("채널 1 게인 올려줘 🎤"));
        EXPECT_TRUE(ai->running()); // waiting for the account, nothing sent yet
        ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
        EXPECT_EQ(statusReads(), reads + 1);
        if (c.goesOut) {
            EXPECT_EQ(input(), QStringLiteral("채널 1 게인 올려줘 🎤"));
            EXPECT_EQ(ai->lastError(), std::nullopt);
            EXPECT_EQ(engine->account().email, QStringLiteral("b@example.com"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("input"))));
            EXPECT_EQ(ai->lastError(), QStringLiteral("Claude 로그인이 필요합니다"));
            EXPECT_EQ(engine->account(), account(State::signedOut));
        }
    }
}

// `claude auth status` hangs while turns work: the row says the check
// failed (a request may still go out), and the conversation has the last
// word: a turn that completes, after the failed check or while the check
// still hangs, shows the tool signed in.
TEST_F(ClaudeAccountTest, AStatusCheckThatHangsGivesWayToATurnThatWorks)
{
    using namespace std::chrono_literals;
    options.commandLimit = 1s;
    fakeClaude(QStringLiteral("echo '{\"type\":\"result\",\"is_error\":false,\"result\":\"ok\",\"session_id\":\"s-1\"}'\n"));
    AIAccount checkFailed = account(State::checking, {}, {}, QStringLiteral("로그인 상태 확인이 1초 안에 끝나지 않음"));
    checkFailed.startFailed = true;
    struct Case {
        const char* name;
        bool turnWhileChecking;
    };
    for (const Case c : { Case { "turn after the failed check", false }, Case { "turn while the check hangs", true } }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("status.hang")), ""));
        makeEngine();
        const int reads = statusReads();
        engine->refresh();
        ASSERT_TRUE(waitFor([&] { return statusReads() == reads + 1; }));
        if (c.turnWhileChecking) {
            ASSERT_NO_FATAL_FAILURE(turn(QStringLiteral("채널 1 게인 올려줘")));
            EXPECT_EQ(engine->account().state, State::checking);
            ASSERT_TRUE(waitFor([&] { return engine->account().state != State::checking; }));
            EXPECT_EQ(engine->account(), account(State::signedIn));
        } else {
            ASSERT_TRUE(waitFor([&] { return engine->account().startFailed; }));
            EXPECT_EQ(engine->account(), checkFailed);
            ASSERT_NO_FATAL_FAILURE(turn(QStringLiteral("채널 1 게인 올려줘")));
            EXPECT_EQ(engine->account(), account(State::signedIn));
        }
        EXPECT_EQ(ai->lastError(), std::nullopt);
        ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("status.hang"))));
    }
}

} // namespace
