// Turns of the Gemini engine against a fake `gemini`: the command line and
// environment, the stream into the transcript, the end of a turn with its
// resume retry, sign-in and error cases, the ignored-policy watch, and the
// ways a turn is cut short.
#include "GeminiFixture.h"

#include "assistant/AIShared.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"

using namespace EngineTest;
using namespace std::chrono_literals;

namespace {

TEST(GeminiChatArgsTest, ArgumentListsAndInput)
{
    const QString policy = QStringLiteral("/b/dorvel-policy.toml");
    const QStringList head { QStringLiteral("--output-format"), QStringLiteral("stream-json") };
    const QStringList fence { QStringLiteral("--admin-policy"), policy, QStringLiteral("--allowed-mcp-server-names"),
                              QStringLiteral("dorvel") };
    const QStringList flash { QStringLiteral("--model"), QStringLiteral("flash") };
    const QStringList pro { QStringLiteral("--model"), QStringLiteral("pro") };
    const QStringList resume { QStringLiteral("--resume"), QStringLiteral("s-1") };
    EXPECT_EQ(GeminiEngine::chatArgs(QStringLiteral("flash"), std::nullopt, policy), head + flash + fence);
    EXPECT_EQ(GeminiEngine::chatArgs(QString(), std::nullopt, policy), head + fence);
    EXPECT_EQ(GeminiEngine::chatArgs(QStringLiteral("pro"), QStringLiteral("s-1"), policy), head + pro + fence + resume);

    const std::pair<const char*, const char*> inputs[] = {
        { "채널 1 @file 과 a@b", "채널 1 \\@file 과 a\\@b" },
        { "/quit", " /quit" },
        { "--help", "--help" },
        { "@/etc/passwd", "\\@/etc/passwd" },
        { "이어서", "이어서" },
    };
    for (const auto& [prompt, want] : inputs)
        EXPECT_EQ(GeminiEngine::chatInput(QString::fromUtf8(prompt)), QString::fromUtf8(want)) << prompt;
}

TEST(GeminiLastLineTest, LastMeaningfulLine)
{
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "\n  \n\t\n", "" },
        { "first\nsecond\n", "second" },
        { "\x1b[31mError: quota exceeded\x1b[0m\n    at run (cli.js:1:2)\n    at main (cli.js:3:4)\n}\n", "Error: quota exceeded" },
        { "Error {\n  exitCode: 1,\n}\n", "Error {" },
        { "one\r\ntwo\rthree\xe2\x80\xa8  four\t \n", "four" },
        { "\x1b[1;33mwarn\x1b[0m\n", "warn" },
        // The notices the tool writes at every start say nothing of an end.
        { "Warning: 256-color support not detected. Using a terminal with at least 256-color support is recommended for a "
          "better visual experience.\nRipgrep is not available. Falling back to GrepTool.\n",
          "" },
        { "Error: socket hang up\nRipgrep is not available. Falling back to GrepTool.\n", "Error: socket hang up" },
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(GeminiEngine::lastLine(QString::fromUtf8(text)), QString::fromUtf8(want)) << text;
}

class GeminiTurnTest : public GeminiFixture {};

// The command line, folder and environment of a turn; the next turn resumes
// the session the first one reported.
TEST_F(GeminiTurnTest, CommandLineFolderAndEnvironment)
{
    const ScopedEnv editor("EDITOR", QByteArray("vi"));
    const ScopedEnv lc("LC_TIME", QByteArray("C"));
    const ScopedEnv key("GEMINI_API_KEY", QByteArray("secret"));
    fakeGemini(QStringLiteral("echo '{\"type\":\"init\",\"session_id\":\"s-1\"}'\n"));

    turn(QStringLiteral("-v 보컬"));
    const QString policy = paths().policy;
    EXPECT_EQ(args(), GeminiEngine::chatArgs(QStringLiteral("flash"), std::nullopt, policy));
    // The request goes on standard input, never on the command line.
    EXPECT_EQ(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("input")))), QStringLiteral("-v 보컬"));
    EXPECT_EQ(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("cwd")))).trimmed(), QFileInfo(paths().work).canonicalFilePath());
    const QHash<QString, QString> e = env();
    EXPECT_EQ(e.value(QStringLiteral("DORVEL_CONTROL_DIR")), dir.filePath(QStringLiteral("control")));
    EXPECT_EQ(e.value(QStringLiteral("GEMINI_CLI_HOME")), paths().home);
    EXPECT_EQ(e.value(QStringLiteral("NO_BROWSER")), QStringLiteral("true"));
    EXPECT_EQ(e.value(QStringLiteral("HOME")), qEnvironmentVariable("HOME"));
    EXPECT_EQ(e.value(QStringLiteral("LC_TIME")), QStringLiteral("C"));
    EXPECT_FALSE(e.contains(QStringLiteral("EDITOR")));
    EXPECT_FALSE(e.contains(QStringLiteral("GEMINI_API_KEY")));
    EXPECT_TRUE(e.value(QStringLiteral("PATH")).split(QLatin1Char(':')).contains(dir.filePath(QStringLiteral("bin"))));
    // The turn wrote the fence and the manual first.
    EXPECT_EQ(readAll(paths().settings), GeminiEngine::settingsData(mcp));
    EXPECT_EQ(QString::fromUtf8(readAll(paths().manual)), AIShared::manualText(MixerFamily::xair));
    EXPECT_EQ(engine->sessionID(), QStringLiteral("s-1"));
    EXPECT_FALSE(ai->lastError());

    engine->setModel(QString());
    turn(QStringLiteral("다음"));
    EXPECT_EQ(args(), GeminiEngine::chatArgs(QString(), QStringLiteral("s-1"), policy));
}

// Text pieces extend one answer until a tool call or a result closes it; a
// line split over two writes and a last line without line feed still count.
TEST_F(GeminiTurnTest, StreamBecomesTranscriptLines)
{
    fakeGemini(QStringLiteral(
        "cat <<'EOF'\n"
        "Loaded cached credentials.\n"
        "{\"type\":\"init\",\"session_id\":\"s-9\",\"model\":\"flash\"}\n"
        "{\"type\":\"message\",\"role\":\"user\",\"content\":\"hi\"}\n"
        "{\"type\":\"message\",\"role\":\"assistant\",\"content\":\"Hel\",\"delta\":true}\n"
        "{\"type\":\"message\",\"role\":\"assistant\",\"content\":\"lo\",\"delta\":true}\n"
        "{\"type\":\"tool_use\",\"tool_name\":\"mcp_dorvel_scene_list\",\"tool_id\":\"t1\"}\n"
        "{\"type\":\"tool_result\",\"tool_id\":\"t1\",\"status\":\"success\"}\n"
        "{\"type\":\"tool_use\",\"tool_name\":\"mystery\"}\n"
        "{\"type\":\"error\",\"severity\":\"warning\",\"message\":\"slow\"}\n"
        "{\"type\":\"message\",\"role\":\"assistant\",\"content\":\"Done\"}\n"
        "{\"type\":\"result\",\"status\":\"success\"}\n"
        "EOF\n"
        "printf '{\"type\":\"message\",\"role\":\"ass'\n"
        "sleep 0.05\n"
        "printf 'istant\",\"content\":\"split\"}\\n'\n"
        "printf '{\"type\":\"message\",\"role\":\"assistant\",\"content\":\" tail\"}'\n"));
    turn(QStringLiteral("hi"));

    const std::vector<std::pair<QString, QString>> want {
        { QStringLiteral("assistant"), QStringLiteral("Hello") },
        { QStringLiteral("tool"), AIShared::toolLabel().value(QStringLiteral("scene_list")) },
        { QStringLiteral("tool"), QStringLiteral("mystery") },
        { QStringLiteral("assistant"), QStringLiteral("Done") },
        { QStringLiteral("assistant"), QStringLiteral("split tail") },
    };
    EXPECT_EQ(transcript(), want);
    EXPECT_EQ(engine->sessionID(), QStringLiteral("s-9"));
    EXPECT_FALSE(ai->lastError()); // a warning shows nothing
}

// Errors the stream reports show while the turn goes on; the tool's own
// words are kept over the generic exit message.
TEST_F(GeminiTurnTest, ErrorsReportedDuringATurn)
{
    fakeGemini(QStringLiteral(
        "echo '{\"type\":\"error\",\"severity\":\"error\",\"message\":\"Quota exceeded\"}'\n"
        "touch \"$log/reported\"\n"
        "while [ ! -e \"$log/go\" ]; do sleep 0.02; done\n"
        "echo '{\"type\":\"message\",\"role\":\"assistant\",\"content\":\"still here\"}'\n"
        "echo 'fatal' >&2\n"
        "exit 1\n"));
    engine->send(QStringLiteral("hi"));
    ASSERT_TRUE(waitFor([&] { return ai->lastError().has_value(); }));
    EXPECT_EQ(ai->lastError(), QStringLiteral("Quota exceeded"));
    EXPECT_TRUE(ai->running());
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("go")), ""));
    ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
    // The answer still open when the run failed is marked as cut off.
    EXPECT_EQ(transcript(), (std::vector<std::pair<QString, QString>> {
                                { QStringLiteral("assistant"), QStringLiteral("still here") + AIAssistant::unfinishedMark() } }));
    EXPECT_EQ(ai->lastError(), QStringLiteral("Quota exceeded"));
    // The failed turn's sign-in check runs the fake too: let it finish first.
    ASSERT_TRUE(waitFor([&] { return engine->account().state == AIAccount::State::signedOut; }));

    // The error result that ends a failed run: its own message is shown; a
    // bare one keeps the specific message reported before it.
    const QString severe = QStringLiteral("echo '{\"type\":\"error\",\"severity\":\"error\",\"message\":\"[API Error: fetch failed]\"}'\n");
    struct Case {
        const char* name;
        QString body;
        QString error;
    };
    const Case cases[] = {
        { "namedResult", QStringLiteral("echo '{\"type\":\"result\",\"status\":\"error\",\"error\":{\"message\":\"Model overloaded\"}}'\n"),
          QStringLiteral("Model overloaded") },
        { "bareResultAlone", QStringLiteral("echo '{\"type\":\"result\",\"status\":\"error\"}'\n"), QStringLiteral("오류") },
        { "errorThenBareResult", severe + QStringLiteral("echo '{\"type\":\"result\",\"status\":\"error\",\"error\":{}}'\nexit 1\n"),
          QStringLiteral("Gemini 서비스 오류: fetch failed") },
        { "errorThenNamedResult", severe + QStringLiteral("echo '{\"type\":\"result\",\"status\":\"error\",\"error\":{\"message\":\"Quota\"}}'\nexit 1\n"),
          QStringLiteral("Quota") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai->setLastError(std::nullopt);
        fakeGemini(c.body);
        turn(QStringLiteral("hi"));
        EXPECT_EQ(ai->lastError(), c.error);
    }
}

// The end of a turn by exit status and error output.
TEST_F(GeminiTurnTest, ExitStatuses)
{
    QString longLine;
    for (int i = 0; i < 80; ++i)
        longLine += QStringLiteral("오류%1 ").arg(i, 2, 10, QLatin1Char('0'));
    struct Case {
        const char* name;
        QString body;
        std::optional<QString> error;
        bool refreshes;
    };
    const Case cases[] = {
        { "success", QStringLiteral("echo noise >&2\nexit 0\n"), std::nullopt, false },
        { "killedFromOutside", QStringLiteral("kill -KILL $$\n"), QStringLiteral("Gemini 가 예기치 않게 멈춤 (신호 9)"), true },
        { "quiet", QStringLiteral("exit 3\n"), QStringLiteral("Gemini 종료 3"), true },
        { "colouredStack",
          QStringLiteral("printf '\\033[31mError: quota exceeded\\033[0m\\n    at run (cli.js:1:2)\\n    at main (cli.js:3:4)\\n}\\n' >&2\nexit 1\n"),
          QStringLiteral("Gemini 종료 1: Error: quota exceeded"), true },
        { "longLine", QStringLiteral("printf '%s\\n' ") + shellQuoted(longLine) + QStringLiteral(" >&2\nexit 2\n"),
          QStringLiteral("Gemini 종료 2: …") + longLine.trimmed().right(240).section(QLatin1Char(' '), 1), true },
        { "signInNeeded", QStringLiteral("echo 'Please sign in' >&2\nexit 41\n"),
          QStringLiteral("Gemini 로그인이 필요합니다. 위에서 다시 로그인하세요"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath(QStringLiteral("probes.log")));
        ai->setLastError(std::nullopt);
        makeEngine();
        fakeGemini(c.body);
        turn(QStringLiteral("hi"));
        EXPECT_EQ(ai->lastError(), c.error);
        EXPECT_FALSE(engine->process());
        if (c.refreshes) {
            EXPECT_TRUE(waitFor([&] { return engine->account().state == AIAccount::State::signedOut; }));
            EXPECT_EQ(probes("quit"), 1);
        } else {
            watchFor(100);
            EXPECT_EQ(probes("quit"), 0);
        }
    }
}

class GeminiResumeTest : public GeminiTurnTest {
protected:
    // A resumed run cannot find its session; a fresh run names "s-2" and
    // ends with the status in the file "fresh.exit".
    void SetUp() override
    {
        GeminiTurnTest::SetUp();
        fakeGemini(QStringLiteral(
            "if [ \"$(cat \"$log/input\")\" = first ]; then echo '{\"type\":\"init\",\"session_id\":\"s-1\"}'; exit 0; fi\n"
            "for a in \"$@\"; do if [ \"$a\" = --resume ]; then\n"
            "  [ -e \"$log/resume.exit\" ] && { read -r code < \"$log/resume.exit\"; exit \"$code\"; }\n"
            "  echo 'Error resuming session: no session found' >&2; exit 1\n"
            "fi; done\n"
            "echo '{\"type\":\"init\",\"session_id\":\"s-2\"}'\n"
            "echo '{\"type\":\"message\",\"role\":\"assistant\",\"content\":\"새로\"}'\n"
            "read -r code < \"$log/fresh.exit\"; exit \"$code\"\n"));
        ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("fresh.exit")), "0"));
        turn(QStringLiteral("first"));
        ASSERT_EQ(engine->sessionID(), QStringLiteral("s-1"));
        QFile::remove(dir.filePath(QStringLiteral("turns.log")));
    }
};

TEST_F(GeminiResumeTest, ALostSessionStartsANewConversationWithTheSamePrompt)
{
    turn(QStringLiteral("again"));
    EXPECT_EQ(turns(), 2);
    EXPECT_EQ(args(), GeminiEngine::chatArgs(QStringLiteral("flash"), std::nullopt, paths().policy));
    EXPECT_EQ(transcript(), (std::vector<std::pair<QString, QString>> {
                                { QStringLiteral("tool"), QStringLiteral("이어갈 대화를 못 찾아 새 대화로") },
                                { QStringLiteral("assistant"), QStringLiteral("새로") } }));
    EXPECT_EQ(engine->sessionID(), QStringLiteral("s-2"));
    EXPECT_FALSE(ai->lastError());
    EXPECT_EQ(probes("quit"), 0);
}

// The retry is not resumed: when it fails too, its own session stays.
TEST_F(GeminiResumeTest, AFailedRetryKeepsItsNewSession)
{
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("fresh.exit")), "1"));
    turn(QStringLiteral("again"));
    EXPECT_EQ(turns(), 2);
    EXPECT_EQ(ai->lastError(), QStringLiteral("Gemini 종료 1"));
    EXPECT_EQ(engine->sessionID(), QStringLiteral("s-2"));
}

TEST_F(GeminiResumeTest, OtherFailuresOfAResumedTurn)
{
    // Sign-in needed: the session is kept for after the sign-in.
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("resume.exit")), "41"));
    turn(QStringLiteral("again"));
    EXPECT_EQ(turns(), 1);
    EXPECT_EQ(ai->lastError(), QStringLiteral("Gemini 로그인이 필요합니다. 위에서 다시 로그인하세요"));
    EXPECT_EQ(engine->sessionID(), QStringLiteral("s-1"));

    // Any other failure forgets it.
    ai->setLastError(std::nullopt);
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("resume.exit")), "7"));
    turn(QStringLiteral("again"));
    EXPECT_EQ(turns(), 2);
    EXPECT_EQ(ai->lastError(), QStringLiteral("Gemini 종료 7"));
    EXPECT_FALSE(engine->sessionID());
}

// The tool says, in two writes, that it ignores the admin policy: the turn
// is abandoned at once and the child asked to end; what it writes and how
// it ends afterwards change nothing.
TEST_F(GeminiTurnTest, AnIgnoredAdminPolicyAbandonsTheTurn)
{
    options.killGrace = 10s; // the child answers the request itself
    makeEngine();
    fakeGemini(QStringLiteral(
        "trap 'touch \"$log/asked\"' TERM\n"
        "printf 'Warning: Ignor' >&2\n"
        "sleep 0.1\n"
        "printf 'ing --admin-policy: system policies present\\n' >&2\n"
        "while [ ! -e \"$log/go\" ]; do sleep 0.02; done\n"
        "echo '{\"type\":\"message\",\"role\":\"assistant\",\"content\":\"unfenced\"}'\n"
        "exit 1\n"));
    engine->send(QStringLiteral("hi"));
    const QPointer<ChildProcess> child = engine->process();
    ASSERT_TRUE(child);
    ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
    EXPECT_EQ(ai->lastError(), GeminiEngine::policyIgnoredError(policies()));
    EXPECT_FALSE(engine->process());
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(dir.filePath(QStringLiteral("asked"))); }));

    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("go")), ""));
    ASSERT_TRUE(waitFor([&] { return !child; }));
    watchFor(50);
    EXPECT_TRUE(transcript().empty());
    EXPECT_EQ(ai->lastError(), GeminiEngine::policyIgnoredError(policies()));
    EXPECT_EQ(probes("quit"), 0);
}

// A stopped turn ends quietly: when the tool catches the request and leaves
// with a status of its own, and when the child ignores the request.
TEST_F(GeminiTurnTest, StopIsQuietHoweverTheChildEnds)
{
    options.killGrace = 200ms;
    makeEngine();
    for (const char* trap : { "trap 'exit 143' TERM\n", "trap '' TERM\n" }) {
        SCOPED_TRACE(trap);
        QFile::remove(dir.filePath(QStringLiteral("ready")));
        fakeGemini(QString::fromLatin1(trap) + QStringLiteral("touch \"$log/ready\"\nwhile :; do sleep 0.02; done\n"));
        engine->send(QStringLiteral("hi"));
        ASSERT_TRUE(ai->running());
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(dir.filePath(QStringLiteral("ready"))); }));
        engine->stop();
        EXPECT_TRUE(ai->running()); // until the child has ended
        ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
        EXPECT_FALSE(engine->process());
        EXPECT_FALSE(ai->lastError());
        watchFor(100);
        EXPECT_EQ(probes("quit"), 0);
    }
}

// Reset during a turn: not running at once; the child's later output and
// end change nothing; the next turn starts a new conversation.
TEST_F(GeminiTurnTest, ResetAbandonsTheRunningTurn)
{
    options.killGrace = 200ms;
    makeEngine();
    fakeGemini(QStringLiteral(
        "echo '{\"type\":\"init\",\"session_id\":\"s-1\"}'\n"
        "[ \"$(cat \"$log/input\")\" = first ] || exit 0\n"
        "trap '' TERM\n"
        "while [ ! -e \"$log/go\" ]; do sleep 0.02; done\n"
        "echo '{\"type\":\"init\",\"session_id\":\"late\"}'\n"
        "echo '{\"type\":\"message\",\"role\":\"assistant\",\"content\":\"late\"}'\n"
        "exit 1\n"));
    turn(QStringLiteral("second"));
    ASSERT_EQ(engine->sessionID(), QStringLiteral("s-1"));
    engine->send(QStringLiteral("first"));
    const QPointer<ChildProcess> child = engine->process();
    ASSERT_TRUE(child);
    engine->reset();
    EXPECT_FALSE(ai->running());
    EXPECT_FALSE(engine->process());
    EXPECT_FALSE(engine->sessionID());
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("go")), ""));
    ASSERT_TRUE(waitFor([&] { return !child; }));
    watchFor(50);
    EXPECT_TRUE(transcript().empty());
    EXPECT_FALSE(ai->lastError());
    EXPECT_FALSE(engine->sessionID());

    turn(QStringLiteral("second"));
    EXPECT_EQ(args(), GeminiEngine::chatArgs(QStringLiteral("flash"), std::nullopt, paths().policy));
}

TEST_F(GeminiTurnTest, TurnsThatCannotStart)
{
    const QString plain = dir.filePath(QStringLiteral("bin/plain-file"));
    ASSERT_TRUE(writeAll(plain, "#!/bin/sh\n"));
    struct Case {
        const char* name;
        bool found;
        bool mcp;
        QString path;
        bool conflict;
        bool blockedWork;
        QString error;
    };
    const Case cases[] = {
        { "noGemini", false, true, gemini, false, false,
          QStringLiteral("Gemini CLI(gemini) 를 못 찾음. 터미널에서  npm install -g @google/gemini-cli") },
        { "noMcp", true, false, gemini, false, false, QStringLiteral("dorvel-mcp 를 못 찾음") },
        { "systemPolicy", true, true, gemini, true, false, GeminiEngine::policyIgnoredError(policies()) },
        { "folderNotWritable", true, true, gemini, false, true,
          QStringLiteral("Gemini 설정 폴더를 못 씀: ") + paths().work },
        { "notRunnable", true, true, plain, false, false, QStringLiteral("실행 실패: ") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(base).removeRecursively();
        QDir(policies()).removeRecursively();
        if (c.conflict) {
            ASSERT_TRUE(QDir().mkpath(policies()));
            ASSERT_TRUE(writeAll(policies() + QStringLiteral("/admin.toml"), ""));
        }
        if (c.blockedWork) {
            ASSERT_TRUE(QDir().mkpath(base));
            ASSERT_TRUE(writeAll(paths().work, ""));
        }
        ai->setLastError(std::nullopt);
        geminiFound = c.found;
        mcpPresent = c.mcp;
        gemini = c.path;
        makeEngine();
        engine->send(QStringLiteral("hi"));
        EXPECT_FALSE(ai->running());
        EXPECT_FALSE(engine->process());
        ASSERT_TRUE(ai->lastError());
        if (c.error.endsWith(QStringLiteral(": "))) { // the launch error's description follows
            EXPECT_TRUE(ai->lastError()->startsWith(c.error)) << ai->lastError()->toStdString();
            EXPECT_GT(ai->lastError()->size(), c.error.size());
        } else {
            EXPECT_EQ(ai->lastError(), c.error);
        }
        // Nothing is written before the checks pass.
        EXPECT_EQ(QFileInfo::exists(paths().settings), QString::fromLatin1(c.name) == QLatin1String("notRunnable"));
    }
}

} // namespace
