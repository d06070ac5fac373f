// Turns of the Claude engine against a fake `claude`: the exact command line
// and MCP configuration, the event stream, the end of a turn and the ways a
// turn is cut short.
#include "ClaudeFixture.h"

#include "assistant/AIEngines.h"
#include "assistant/AIShared.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace EngineTest;
using namespace std::chrono_literals;

namespace {

class ClaudeTurnTest : public ClaudeFixture {
protected:
    // The end of an error output as a failure line shows it: from the first
    // whole word on.
    static QString tailFromWord(const QString& tail)
    {
        return tail.mid(tail.indexOf(QLatin1Char('\n')) + 1).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

    // The 28 arguments every turn starts with.
    QStringList fixedArgs(const QString& model, const QString& effort) const
    {
        return { QStringLiteral("-p"),
                 QStringLiteral("--output-format"), QStringLiteral("stream-json"),
                 QStringLiteral("--verbose"),
                 QStringLiteral("--mcp-config"), workDir() + QStringLiteral("/mcp.json"),
                 QStringLiteral("--strict-mcp-config"),
                 QStringLiteral("--tools"), QString(),
                 QStringLiteral("--allowedTools"), QStringLiteral("mcp__dorvel"),
                 QStringLiteral("--disallowedTools"), QStringLiteral("Bash"), QStringLiteral("Edit"),
                 QStringLiteral("Write"), QStringLiteral("Read"), QStringLiteral("Glob"), QStringLiteral("Grep"),
                 QStringLiteral("WebFetch"), QStringLiteral("WebSearch"), QStringLiteral("NotebookEdit"),
                 QStringLiteral("Task"),
                 QStringLiteral("--setting-sources"), QStringLiteral("project"),
                 QStringLiteral("--model"), model,
                 QStringLiteral("--effort"), effort };
    }
};

// The configuration and the manual are the program's own files: where the
// user has put links in their place, what the links lead to stays as it was.
TEST_F(ClaudeTurnTest, LinksInPlaceOfItsFilesAreReplacedNotWrittenThrough)
{
    fakeClaude(QStringLiteral("echo '{\"type\":\"system\",\"subtype\":\"init\",\"session_id\":\"s-1\"}'\n"));
    ASSERT_TRUE(QDir().mkpath(workDir()));
    const QStringList names { QStringLiteral("mcp.json"), QStringLiteral("ai-manual-xair.md") };
    for (const QString& name : names) {
        const QString own = dir.filePath(QStringLiteral("own-") + name);
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own\n");
        file.close();
        QFile::remove(workDir() + QLatin1Char('/') + name);
        ASSERT_TRUE(QFile::link(own, workDir() + QLatin1Char('/') + name));
    }
    turn(QStringLiteral("채널 1"));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("own-") + name)), QByteArray("the user's own\n"));
        EXPECT_FALSE(QFileInfo(workDir() + QLatin1Char('/') + name).isSymLink());
    }
}

TEST_F(ClaudeTurnTest, CommandLineConfigurationFolderAndPath)
{
    fakeClaude(QStringLiteral("echo '{\"type\":\"system\",\"subtype\":\"init\",\"session_id\":\"s-1\"}'\n"));

    // First turn: defaults, no session yet; the request goes on standard
    // input as it is, never on the command line (where other users read it).
    turn(QStringLiteral("--help 채널 1\n줄 둘"));
    EXPECT_EQ(input(), QStringLiteral("--help 채널 1\n줄 둘"));
    const QStringList firstArgs = fixedArgs(QStringLiteral("sonnet"), QStringLiteral("low"))
        + QStringList { QStringLiteral("--append-system-prompt-file"), workDir() + QStringLiteral("/ai-manual-xair.md") };
    EXPECT_EQ(args(), firstArgs);
    EXPECT_EQ(QJsonDocument::fromJson(readAll(workDir() + QStringLiteral("/mcp.json"))).object(),
              QJsonDocument::fromJson(QStringLiteral("{\"mcpServers\":{\"dorvel\":{\"command\":%1,\"args\":[]}}}")
                                          .arg(AIShared::quoted(mcp))
                                          .toUtf8())
                  .object());
    EXPECT_EQ(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("cwd")))).trimmed(),
              QFileInfo(workDir()).canonicalFilePath());
    EXPECT_TRUE(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("path")))).endsWith(QLatin1Char(':') + dir.filePath(QStringLiteral("bin"))));
    EXPECT_EQ(engine->sessionID(), QStringLiteral("s-1"));
    EXPECT_FALSE(ai->lastError());

    // Second turn: a saved effort, a model outside the menu, the session
    // resumed as a fork, and no manual file to write (a folder is in its place).
    settings->setValue(QStringLiteral("aiEffort"), QStringLiteral("high"));
    engine->setModel(QStringLiteral("claude-next"));
    EXPECT_EQ(settings->value(QStringLiteral("aiModel")).toString(), QStringLiteral("claude-next"));
    ASSERT_TRUE(QFile::remove(workDir() + QStringLiteral("/ai-manual-xair.md")));
    ASSERT_TRUE(QDir().mkpath(workDir() + QStringLiteral("/ai-manual-xair.md")));
    // A request past the system's limit for one argument (128 KiB) goes
    // whole.
    const QString longRequest = QStringLiteral("-") + QString(200 * 1024, QLatin1Char('x'));
    turn(longRequest);
    EXPECT_EQ(input(), longRequest);
    const QStringList secondArgs = fixedArgs(QStringLiteral("claude-next"), QStringLiteral("high"))
        + QStringList { QStringLiteral("--append-system-prompt"), AIShared::fallbackManual(), QStringLiteral("--resume"),
                        QStringLiteral("s-1"), QStringLiteral("--fork-session") };
    EXPECT_EQ(args(), secondArgs);
}

TEST_F(ClaudeTurnTest, ModelMenuSavedModelAndFactory)
{
    const std::vector<AIModelChoice> menu { { QStringLiteral("sonnet"), QStringLiteral("Sonnet (빠름)") },
                                            { QStringLiteral("opus"), QStringLiteral("Opus") },
                                            { QStringLiteral("haiku"), QStringLiteral("Haiku") } };
    EXPECT_EQ(engine->models(), menu);
    EXPECT_EQ(engine->model(), QStringLiteral("sonnet"));
    EXPECT_EQ(engine->account().state, AIAccount::State::checking);

    settings->setValue(QStringLiteral("aiModel"), QStringLiteral("not-in-menu"));
    const std::unique_ptr<AIEngine> made = AIEngines::tool(AIProvider::claude, *ai);
    ASSERT_TRUE(dynamic_cast<ClaudeEngine*>(made.get()));
    EXPECT_EQ(made->model(), QStringLiteral("not-in-menu"));
    EXPECT_TRUE(made->installHint().contains(QStringLiteral("curl -fsSL https://claude.ai/install.sh | bash")));
}

TEST_F(ClaudeTurnTest, StreamBecomesTranscriptLines)
{
    fakeClaude(QStringLiteral(
        "cat <<'EOF'\n"
        "{\"type\":\"system\",\"session_id\":\"s-2\"}\n"
        "not json\n"
        "[1,2]\n"
        "\n"
        "{\"session_id\":\"s-3\"}\n"
        "{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"첫 답\"},"
        "{\"type\":\"text\",\"text\":\"\"},{\"type\":\"tool_use\",\"name\":\"mcp__dorvel__scene_list\"},"
        "{\"type\":\"tool_use\",\"name\":\"ToolSearch\"},{\"type\":\"tool_use\",\"name\":\"mcp__dorvel__mystery\"},"
        "{\"type\":\"tool_use\",\"name\":7},{\"type\":\"thinking\",\"thinking\":\"hm\"}]}}\n"
        "{\"type\":\"assistant\",\"message\":{\"content\":\"not a list\"}}\n"
        "EOF\n"
        "printf '{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"te'\n"
        "sleep 0.05\n"
        "printf 'xt\",\"text\":\"split\"}]}}\\n{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"two\"}]}}\\n'\n"
        "printf '{\"type\":\"result\",\"is_error\":false,\"result\":\"final\"}\\n'\n"
        "printf '{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"no line feed\"}]}}'\n"));
    turn(QStringLiteral("hi"));

    std::vector<std::pair<QString, QString>> got;
    for (const AIMessage& m : ai->messages())
        got.emplace_back(m.role, AIAssistant::shownText(m));
    const std::vector<std::pair<QString, QString>> want {
        { QStringLiteral("assistant"), QStringLiteral("첫 답") },
        { QStringLiteral("tool"), AIShared::toolLabel().value(QStringLiteral("scene_list")) },
        { QStringLiteral("tool"), QStringLiteral("mystery") },
        { QStringLiteral("assistant"), QStringLiteral("split") },
        { QStringLiteral("assistant"), QStringLiteral("two") },
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(engine->sessionID(), QStringLiteral("s-3"));
    EXPECT_FALSE(ai->lastError());
}

TEST_F(ClaudeTurnTest, ErrorResults)
{
    struct Case {
        const char* line;
        std::optional<QString> error;
    };
    const Case cases[] = {
        { R"({"type":"result","is_error":true,"result":"Credit balance is too low"})", QStringLiteral("Credit balance is too low") },
        { R"({"type":"result","is_error":true})", QStringLiteral("오류") },
        { R"({"type":"result","is_error":true,"result":{"text":"x"}})", QStringLiteral("오류") },
        { R"({"type":"result","is_error":"true","result":"no"})", std::nullopt },
        { R"({"type":"result","is_error":false,"result":"fine"})", std::nullopt },
    };
    for (const Case& c : cases) {
        ai->setLastError(std::nullopt);
        makeEngine();
        fakeClaude(QStringLiteral("echo ") + shellQuoted(QString::fromUtf8(c.line)) + QLatin1Char('\n'));
        turn(QStringLiteral("hi"));
        EXPECT_EQ(ai->lastError(), c.error) << c.line;
        EXPECT_TRUE(ai->messages().empty());
        // A failed turn reads the sign-in state; the fake is rewritten only
        // once that read has ended.
        if (c.error) {
            EXPECT_TRUE(waitFor([&] { return engine->account().state != AIAccount::State::checking; }));
        }
    }
}

TEST_F(ClaudeTurnTest, ExitMessages)
{
    QByteArray numbered; // what "noisy" writes: 2000 bytes
    for (int i = 0; i < 200; ++i)
        numbered += QByteArray::number(i).rightJustified(9, '0') + '\n';
    const QString noisy = QStringLiteral("for i in $(seq 0 199); do printf '%09d\\n' $i; done >&2\n");

    struct Case {
        const char* name;
        QString body;
        std::optional<QString> error;
        bool refreshes;
    };
    const Case cases[] = {
        { "success", QStringLiteral("echo noise >&2\nexit 0\n"), std::nullopt, false },
        { "failureQuiet", QStringLiteral("exit 1\n"), QStringLiteral("Claude 종료 1"), true },
        { "failureNoisy", noisy + QStringLiteral("exit 3\n"),
          QStringLiteral("Claude 종료 3: …") + tailFromWord(QString::fromLatin1(numbered.right(1024).chopped(1).right(240))), true },
        // Killed by a signal nobody here sent: a crash, said as one, with
        // what the tool wrote as plain text.
        { "killedFromOutside", QStringLiteral("kill -KILL $$\n"), QStringLiteral("Claude 가 예기치 않게 멈춤 (신호 9)"), true },
        { "crashInColour",
          QStringLiteral("printf '\\033[1;31mError:\\033[0m \\033]0;title\\007bad \\033[2mstate\\033[0m\\r\\n\\n' >&2\nkill -SEGV $$\n"),
          QStringLiteral("Claude 가 예기치 않게 멈춤 (신호 11): Error: bad state"), true },
        // A runtime's crash report: the tool's last words stay, the banner,
        // registers and code bytes go.
        { "crashWithRegisterDump",
          QStringLiteral("printf 'Error: settings file is unreadable\n"
                         "============================================================\n"
                         "panic(main thread): Segmentation fault at address 0x82\n"
                         "oh no: the runtime has crashed. This indicates a bug, not your code.\n"
                         "rax=0x0000000000000000 rbx=0x00007ffd5a1c rcx=0x3 rdx=0x82\n"
                         "rsi=address..130 rdi=0x3 rbp=0x7ffd5a1c0a10 rsp=0x7ffd5a1c09f0\n"
                         "Code at rip: 8d 48 26 48 89 c7 e8 11 22 33\n"
                         "Segmentation fault (core dumped)\n' >&2\nkill -SEGV $$\n"),
          QStringLiteral("Claude 가 예기치 않게 멈춤 (신호 11): Error: settings file is unreadable"),
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath(QStringLiteral("auth.log")));
        ai->setLastError(std::nullopt);
        makeEngine();
        fakeClaude(c.body);
        turn(QStringLiteral("hi"));
        EXPECT_EQ(ai->lastError(), c.error);
        EXPECT_FALSE(engine->process());
        if (c.refreshes) {
            EXPECT_TRUE(waitFor([&] { return engine->account().state == AIAccount::State::signedOut; }));
            EXPECT_EQ(statusReads(), 1);
        } else {
            watchFor(100);
            EXPECT_EQ(statusReads(), 0);
            EXPECT_EQ(engine->account().state, AIAccount::State::checking);
        }
    }
}

// Streams as the real tool writes them. Its result ends the turn even when
// the tool stays alive afterwards (a wake-up it scheduled); the child is
// stopped then, killed when it ignores that. An error result is shown as the
// tool wrote it, once: not also as the answer line that repeats it, and not
// replaced by the exit status that follows.
TEST_F(ClaudeTurnTest, TheToolsOwnStreams)
{
    options.resultGrace = 50ms;
    options.killGrace = 200ms;
    const QString notLoggedIn = QStringLiteral("Not logged in · Please run /login");
    const QString offline = QStringLiteral("API Error: Can't reach the API server (ECONNREFUSED)");
    const auto answer = [](const QString& text) {
        return QStringLiteral("echo ") + shellQuoted(QStringLiteral(R"({"type":"assistant","message":{"model":"<synthetic>","content":[{"type":"text","text":"%1"}]}})").arg(text)) + QLatin1Char('\n');
    };
    const auto errorResult = [](const QString& text) {
        return QStringLiteral("echo ") + shellQuoted(QStringLiteral(R"({"type":"result","subtype":"success","is_error":true,"result":"%1"})").arg(text)) + QLatin1Char('\n');
    };
    const QString init = QStringLiteral("echo '{\"type\":\"system\",\"subtype\":\"init\",\"session_id\":\"s-r\"}'\n");
    const QString wakeUp = init
        + QStringLiteral("echo '{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"곧 다시 볼게요\"},"
                         "{\"type\":\"tool_use\",\"name\":\"ScheduleWakeup\"}]}}'\n"
                         "echo '{\"type\":\"result\",\"subtype\":\"success\",\"is_error\":false,\"result\":\"곧 다시 볼게요\"}'\n"
                         "echo '{\"type\":\"assistant\",\"session_id\":\"s-late\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"wake-up\"}]}}'\n"
                         "while :; do sleep 0.02; done\n");
    using Lines = std::vector<std::pair<QString, QString>>;
    struct Case {
        const char* name;
        QString body;
        std::optional<QString> error;
        Lines lines;
        bool refreshes;
    };
    const Case cases[] = {
        { "resultThenStaysAlive", wakeUp, std::nullopt,
          { { QStringLiteral("assistant"), QStringLiteral("곧 다시 볼게요") }, { QStringLiteral("tool"), QStringLiteral("ScheduleWakeup") } },
          false },
        { "resultThenIgnoresTerm", QStringLiteral("trap '' TERM\n") + wakeUp, std::nullopt,
          { { QStringLiteral("assistant"), QStringLiteral("곧 다시 볼게요") }, { QStringLiteral("tool"), QStringLiteral("ScheduleWakeup") } },
          false },
        // The tool's sign-in failure reads in the screen's language.
        { "notLoggedInThenExit1", init + answer(notLoggedIn) + errorResult(notLoggedIn) + QStringLiteral("exit 1\n"),
          QStringLiteral("로그인되어 있지 않음. 위에서 로그인하세요"), {}, true },
        { "offlineRetriesThenExit1",
          init + QStringLiteral("for i in 1 2 3; do echo '{\"type\":\"system\",\"subtype\":\"api_retry\",\"attempt\":'$i',\"error\":\"connection_error\"}'; done\n")
              + answer(offline) + errorResult(offline) + QStringLiteral("echo 'network down' >&2\nexit 1\n"),
          QStringLiteral("서비스에 연결하지 못함 (ECONNREFUSED)"), {}, true },
        { "answerThenAnotherError", init + answer(QStringLiteral("반쯤 답")) + errorResult(QStringLiteral("Credit balance is too low")) + QStringLiteral("exit 1\n"),
          QStringLiteral("Credit balance is too low"),
          { { QStringLiteral("assistant"), QStringLiteral("반쯤 답") + AIAssistant::unfinishedMark() } }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath(QStringLiteral("auth.log")));
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), {} });
        makeEngine();
        fakeClaude(c.body);
        engine->send(QStringLiteral("hi"));
        const QPointer<ChildProcess> child = engine->process();
        ASSERT_TRUE(child);
        ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
        EXPECT_FALSE(engine->process());
        std::vector<std::pair<QString, QString>> got;
        for (const AIMessage& m : ai->messages())
            got.emplace_back(m.role, AIAssistant::shownText(m));
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(ai->lastError(), c.error);
        // A failed turn's session holds the failed request: not carried on.
        EXPECT_EQ(engine->sessionID(), c.error ? std::nullopt : std::optional(QStringLiteral("s-r")));
        EXPECT_TRUE(waitFor([&] { return !child; })); // stopped, or ended by itself
        if (c.refreshes) {
            EXPECT_TRUE(waitFor([&] { return statusReads() == 1; }));
        }
        watchFor(100);
        EXPECT_EQ(ai->lastError(), c.error);
        EXPECT_EQ(statusReads(), c.refreshes ? 1 : 0);
    }
}

// A stopped turn ends without a message or a status read: when the signal
// ends the child, when the tool catches it and leaves with its own status
// (the real tool's 143), and when the child ignores the request to end.
TEST_F(ClaudeTurnTest, StopIsQuietHoweverTheChildEnds)
{
    options.killGrace = 200ms;
    makeEngine();
    for (const char* trap : { "", "trap 'exit 143' TERM\n", "trap '' TERM\n" }) {
        SCOPED_TRACE(trap);
        QFile::remove(dir.filePath(QStringLiteral("ready")));
        fakeClaude(QString::fromLatin1(trap) + QStringLiteral("touch \"$log/ready\"\nwhile :; do sleep 0.02; done\n"));
        engine->send(QStringLiteral("hi"));
        ASSERT_TRUE(ai->running());
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(dir.filePath(QStringLiteral("ready"))); }));
        engine->stop();
        ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
        EXPECT_FALSE(engine->process());
        EXPECT_FALSE(ai->lastError());
        watchFor(100);
        EXPECT_EQ(statusReads(), 0);
    }
}

class ClaudeSupersededTest : public ClaudeTurnTest {
protected:
    void SetUp() override
    {
        ClaudeTurnTest::SetUp();
        options.killGrace = 200ms;
        makeEngine();
        // "first" waits for the file "go", then talks and names a session;
        // any other prompt answers at once.
        fakeClaude(QStringLiteral(
            "if [ \"$(cat \"$log/input\")\" = first ]; then\n"
            "  trap '' TERM\n"
            "  touch \"$log/started\"\n"
            "  while [ ! -e \"$log/go\" ]; do sleep 0.02; done\n"
            "  echo '{\"type\":\"assistant\",\"session_id\":\"old\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"late\"}]}}'\n"
            "  exit 1\n"
            "fi\n"
            "echo '{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"fresh\"}]}}'\n"));
        engine->send(QStringLiteral("first"));
        first = engine->process();
        ASSERT_TRUE(first);
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(dir.filePath(QStringLiteral("started"))); }));
    }

    void release()
    {
        ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("go")), ""));
        ASSERT_TRUE(waitFor([&] { return !first; }));
    }

    QPointer<ChildProcess> first;
};

TEST_F(ClaudeSupersededTest, ResetDropsTheRunningChildsOutput)
{
    engine->reset();
    release();
    EXPECT_TRUE(ai->messages().empty());
    EXPECT_FALSE(engine->sessionID());
    // The child was still the turn's: its end ends the turn as usual.
    EXPECT_FALSE(ai->running());
    EXPECT_EQ(ai->lastError(), QStringLiteral("Claude 종료 1"));
}

TEST_F(ClaudeSupersededTest, ANewerTurnDropsTheOlderChild)
{
    engine->send(QStringLiteral("second"));
    ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
    release();
    EXPECT_EQ(lines(QStringLiteral("assistant")), QStringList { QStringLiteral("fresh") });
    EXPECT_FALSE(engine->sessionID());
    EXPECT_FALSE(ai->running());
    EXPECT_FALSE(ai->lastError());
}

// Shutdown forgets the child and ends it, even one that ignores SIGTERM;
// its end changes nothing.
TEST_F(ClaudeSupersededTest, ShutdownForgetsAndEndsTheChild)
{
    engine->shutdown();
    EXPECT_FALSE(engine->process());
    ASSERT_TRUE(waitFor([&] { return !first; }));
    EXPECT_TRUE(ai->messages().empty());
    EXPECT_FALSE(ai->lastError());
    EXPECT_TRUE(ai->running()); // the assistant clears it itself on a provider change or quit
}

TEST_F(ClaudeTurnTest, TurnsThatCannotStart)
{
    const QString plain = dir.filePath(QStringLiteral("bin/plain-file"));
    ASSERT_TRUE(writeAll(plain, "#!/bin/sh\n"));
    struct Case {
        const char* name;
        bool found;
        bool mcp;
        QString path;
        QString error;
    };
    const Case cases[] = {
        { "noClaude", false, true, claude, QStringLiteral("Claude Code(claude) 를 못 찾음. 터미널에서 claude 로그인 확인") },
        { "noMcp", true, false, claude, QStringLiteral("dorvel-mcp 를 못 찾음") },
        { "notRunnable", true, true, plain, QStringLiteral("실행 실패: ") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(workDir() + QStringLiteral("/mcp.json"));
        ai->setLastError(std::nullopt);
        claudeFound = c.found;
        mcpPresent = c.mcp;
        claude = c.path;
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
        EXPECT_EQ(QFileInfo::exists(workDir() + QStringLiteral("/mcp.json")), c.found && c.mcp);
        // A tool that cannot be found or started: the panel offers to look again.
        EXPECT_EQ(engine->account().state == AIAccount::State::noCLI, c.mcp);
    }
}

} // namespace
