// The Codex server as a real child: the transport against fake `codex`
// scripts (command line, environment, line framing, the error tail, the
// end of the child after close) and the engine's launch with its home
// folder and "config.toml".
#include "CodexFixture.h"

#include "assistant/AIShared.h"
#include "assistant/engines/CodexProcessTransport.h"

#include <csignal>
#include <sys/stat.h>

using namespace EngineTest;
using namespace std::chrono_literals;

namespace {

// Runs a shell script named `codex` as the child. `codex()` writes the script, `start()` launches
// it and collects its reports in a Run, and whatever the script saves under "$log" is read back
// with `logged()`.
class CodexProcessTest : public ::testing::Test {
protected:
    QString codex(const QString& body)
    {
        const QString path = dir.filePath(QStringLiteral("bin/codex"));
        // The first line of the script sets `log` to the quoted temporary folder, so a body can
        // write to "$log/args" without knowing the path. A second call with another body replaces
        // the script.
        EXPECT_TRUE(writeScript(path, QStringLiteral("log=") + shellQuoted(dir.path()) + QLatin1Char('\n') + body));
        return path;
    }

    // The transport's callbacks hold a reference to this, so it has to outlive them; the tests
    // declare it before the transport. `exit` stays unset until the end is reported, which keeps
    // "not ended" apart from "ended with no error output".
    struct Run {
        std::vector<QByteArray> lines;
        std::optional<QString> exit;
        std::optional<int> crash;
    };
    std::shared_ptr<CodexProcessTransport> start(const QString& body, Run& run,
                                                 CodexProcessTransport::Timing timing = {})
    {
        QString error;
        std::shared_ptr<CodexProcessTransport> t = CodexProcessTransport::start(codex(body), home(), &error, timing);
        // A failed start is recorded here but still returns null, so callers stop with their own
        // ASSERT before using the transport.
        EXPECT_TRUE(t) << error.toStdString();
        if (t) {
            t->onLine = [&run](const QByteArray& line) { run.lines.push_back(line); };
            t->onExit = [&run](const QString& errors, std::optional<int> crash) {
                run.exit = errors;
                run.crash = crash;
            };
        }
        return t;
    }
    // The space in the name makes a path that gets split at blanks fail the comparisons.
    QString home() const { return dir.filePath(QStringLiteral("codex home")); }
    QByteArray logged(const char* name) const { return readAll(dir.filePath(QString::fromLatin1(name))); }

    QTemporaryDir dir;
    ScopedEnv controlDir { "DORVEL_CONTROL_DIR", QFile::encodeName(dir.filePath(QStringLiteral("control"))) };
    // Set in the test's own environment; the child script logs it to show that the environment is
    // inherited.
    ScopedEnv probe { "DORVEL_PROBE", QByteArray("passed on") };
};

TEST_F(CodexProcessTest, StartsAppServerWithItsHomeAndPath)
{
    // The script ends by itself, so its log files are complete once the exit is reported. A NUL
    // follows each argument, which keeps an argument with blanks in one piece.
    Run run;
    const auto t = start(QStringLiteral("printf '%s\\0' \"$@\" > \"$log/args\"\n"
                                        "printf '%s' \"$CODEX_HOME\" > \"$log/home\"\n"
                                        "printf '%s' \"$PATH\" > \"$log/path\"\n"
                                        "printf '%s' \"$DORVEL_PROBE\" > \"$log/probe\"\n"
                                        "pwd > \"$log/cwd\"\n"),
                         run);
    ASSERT_TRUE(t);
    ASSERT_TRUE(waitFor([&] { return run.exit.has_value(); }));
    EXPECT_EQ(nulSeparated(logged("args")), QStringList { QStringLiteral("app-server") });
    EXPECT_EQ(QString::fromUtf8(logged("home")), home());
    // The folder `codex` was found in has to be on the child's PATH; its position there is not
    // checked.
    EXPECT_TRUE(QString::fromUtf8(logged("path")).split(QLatin1Char(':')).contains(dir.filePath(QStringLiteral("bin"))));
    EXPECT_EQ(logged("probe"), "passed on");
    // `pwd` ends with a line feed, hence the trim, and the canonical path lets a working folder
    // reached through a symbolic link compare equal.
    EXPECT_EQ(QString::fromUtf8(logged("cwd")).trimmed(), QFileInfo(AIShared::workDir()).canonicalFilePath());

    QString error;
    // A program that does not exist is reported by `start` itself, through a null result and an
    // error text, and not as an exit.
    EXPECT_FALSE(CodexProcessTransport::start(dir.filePath(QStringLiteral("missing")), home(), &error));
    EXPECT_FALSE(error.isEmpty());
}

struct FramingCase {
    const char* name;
    const char* body;
    std::vector<QByteArray> lines;
    friend void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }
};

// CodexProcessTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CodexFramingTest : public CodexProcessTest, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(CodexFramingTest, OutputBecomesLines)
{
    Run run;
    const auto t = start(QString::fromLatin1(GetParam().body), run);
    ASSERT_TRUE(t);
    ASSERT_TRUE(waitFor([&] { return run.exit.has_value(); }));
    // Checked right after the exit report, so complete lines have to be delivered before it. For
    // 'done\npartial' only "done" may arrive: the rest has no line feed and is dropped at the end.
    EXPECT_EQ(run.lines, GetParam().lines);
}

// The last argument names each instance after its case, so case names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CodexFramingTest,
    ::testing::Values(
        FramingCase { "twoInOneChunk", R"(printf '{"a":1}\n{"b":2}\n')", { R"({"a":1})", R"({"b":2})" } },
        FramingCase { "splitOverThreeChunks", "printf '{\"a\"'; sleep 0.05; printf ':'; sleep 0.05; printf '1}\\n'", { R"({"a":1})" } },
        FramingCase { "emptyLinesDroppedCarriageReturnKept", R"(printf 'x\n\n\ny\r\n')", { "x", "y\r" } },
        FramingCase { "tailWithoutLineFeedNeverComes", R"(printf 'done\npartial')", { "done" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodexProcessTest, ExitReportKeepsTheLast2048BytesOfErrors)
{
    Run run;
    // Each of the 1000 lines has nine digits and a line feed, 10000 bytes in all, well over the
    // kept tail.
    const auto t = start(QStringLiteral("for i in $(seq 0 999); do printf '%09d\\n' $i; done >&2\nexit 3\n"), run);
    ASSERT_TRUE(t);
    ASSERT_TRUE(waitFor([&] { return run.exit.has_value(); }));
    QByteArray numbered;
    for (int i = 0; i < 1000; ++i)
        numbered += QByteArray::number(i).rightJustified(9, '0') + '\n';
    ASSERT_EQ(numbered.size(), 10000);
    EXPECT_EQ(*run.exit, QString::fromLatin1(numbered.right(2048)));
}

TEST_F(CodexProcessTest, SendWritesLinesWhileTheChildRuns)
{
    Run run;
    // `read` returns at a line feed, so `send` has to add one to each message. The script echoes
    // "bye" before it exits, so both echoes are out when the exit is reported.
    const auto t = start(QStringLiteral("while IFS= read -r l; do printf 'got %s\\n' \"$l\"; [ \"$l\" = bye ] && exit 0; done\n"), run);
    ASSERT_TRUE(t);
    t->send(R"({"id":1,"method":"x y"})");
    t->send("bye");
    ASSERT_TRUE(waitFor([&] { return run.exit.has_value(); }));
    EXPECT_EQ(run.lines, (std::vector<QByteArray> { R"(got {"id":1,"method":"x y"})", "got bye" }));
    t->send("late"); // the child has ended: nothing happens
    // A line that wrongly still came would need time to arrive; checking at once would pass either
    // way.
    watchFor(20);
    EXPECT_EQ(run.lines.size(), 2u);
}

// After close nothing is reported. The child sees the end of its input; one
// that goes on is asked to end after the delay, and killed after the grace
// time when it ignores that too. The transport itself may be gone by then.
TEST_F(CodexProcessTest, CloseEndsTheChildQuietly)
{
    struct Case {
        const char* name;
        const char* body;
        std::optional<int> signal; // how the child ends; none: by itself
        bool termSeen;
    };
    // Each script prints "ready" once it is set up. The first ends when `read` meets the end of
    // its input. The other two take their input from /dev/null and loop, so they do not notice the
    // closed pipe and need a signal.
    const Case cases[] = {
        { "endsAtEndOfInput", "echo ready\nwhile read -r l; do :; done\nexit 0\n", std::nullopt, false },
        { "endsOnTerm", "echo ready\nexec 0</dev/null\nwhile :; do sleep 0.02; done\n", SIGTERM, false },
        // `wait` returns as soon as a trapped signal comes, so the trap runs at once.
        { "ignoresTerm",
          "trap 'echo term > \"$log/term\"' TERM\necho ready\nexec 0</dev/null\nwhile :; do sleep 0.05 & wait $!; done\n",
          SIGKILL, true },
    };
    for (const Case& c : cases) {
        // The cases share one folder, and a marker left by an earlier one would count as a TERM
        // seen here.
        QFile::remove(dir.filePath(QStringLiteral("term")));
        Run run;
        // A delay of 300 ms and a grace time of 1000 ms: a stubborn child gets SIGTERM no sooner
        // than 300 ms after close and SIGKILL no sooner than 1300 ms.
        std::shared_ptr<CodexProcessTransport> t = start(QString::fromLatin1(c.body), run, { 300ms, 1000ms });
        ASSERT_TRUE(t) << c.name;
        ASSERT_TRUE(waitFor([&] { return !run.lines.empty(); })) << c.name; // its trap is set
        // Fetched before the transport goes, because its callbacks are silent after close and the
        // end can then be seen only on the child itself.
        const QPointer<ChildProcess> child = t->process();
        std::optional<std::pair<int, bool>> end;
        QElapsedTimer sinceClose;
        qint64 endedAfter = 0;
        QObject::connect(child, &ChildProcess::ended, [&](int status, bool bySignal) {
            end = { status, bySignal };
            endedAfter = sinceClose.elapsed();
        });

        // Started just before close, so the measured time cannot be shorter than the transport's
        // own delay and the lower bounds below hold.
        sinceClose.start();
        t->close();
        // Gives up the test's share during the delay; the signals still have to follow without it.
        t.reset();
        ASSERT_TRUE(waitFor([&] { return end.has_value(); })) << c.name;
        if (c.signal) {
            EXPECT_GE(endedAfter, 300) << c.name << ": signalled before the delay";
        }
        if (c.signal == SIGKILL) {
            EXPECT_GE(endedAfter, 1300) << c.name << ": killed before the grace time";
        }
        // A signalled child reports the signal number and true, one that ended by itself its exit
        // status 0 and false.
        EXPECT_EQ(*end, c.signal ? std::make_pair(*c.signal, true) : std::make_pair(0, false)) << c.name;
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("term"))), c.termSeen) << c.name;
        watchFor(20);
        EXPECT_FALSE(run.exit) << c.name;
    }
}

// The whole expected file when there is no MCP server, compared character by character, so any
// change of order or blank lines in `configTOML` has to be made here too. The plain keys must stay
// above "[features]", since TOML counts a key below a table header as part of that table.
const QString configHead = QStringLiteral(
    "# Dorvel 가 씀 (앱이 켤 때마다 덮어씀). 사용자 ~/.codex 와 별개.\n"
    "cli_auth_credentials_store = \"file\"\n"
    "approval_policy = \"never\"\n"
    "sandbox_mode = \"read-only\"\n"
    "web_search = \"disabled\"\n"
    "check_for_update_on_startup = false\n"
    "\n"
    "[features]\n"
    "shell_tool = false\n"
    "apps = false\n"
    "plugins = false\n"
    "browser_use = false\n"
    "computer_use = false\n"
    "image_generation = false\n"
    "memories = false\n"
    "view_image = false\n"
    "tool_suggest = false\n"
    "hooks = false\n"
    "goals = false\n"
    "\n"
    "[agents]\n"
    "enabled = false\n");

// The command must come in already quoted and escaped. The leading line feed makes the blank line
// after the head.
QString mcpTable(const QString& command)
{
    return QStringLiteral("\n[mcp_servers.dorvel]\ncommand = ") + command
        + QStringLiteral("\nenv_vars = [\"DORVEL_CONTROL_DIR\"]\ndefault_tools_approval_mode = \"approve\"\n");
}

TEST(CodexConfigTest, ConfigTOML)
{
    EXPECT_EQ(CodexEngine::configTOML(std::nullopt), configHead);
    struct Case {
        QString path;
        QString written;
    };
    // Quotes and backslashes get a backslash, letters outside ASCII stay as they are, and control
    // characters take their short escape where there is one, else four hex digits, as 0x7f does.
    const Case cases[] = {
        { QStringLiteral("/opt/Dorvel/dorvel-mcp"), QStringLiteral("\"/opt/Dorvel/dorvel-mcp\"") },
        { QStringLiteral("/a \"b\"\\c/무대/dorvel-mcp"), QStringLiteral("\"/a \\\"b\\\"\\\\c/무대/dorvel-mcp\"") },
        { QStringLiteral("/x\ny\tz\r\b\f") + QChar(0x01) + QChar(0x1b) + QChar(0x7f),
          QStringLiteral("\"/x\\ny\\tz\\r\\b\\f\\u0001\\u001b\\u007f\"") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodexEngine::configTOML(c.path), configHead + mcpTable(c.written)) << c.path.toStdString();
}

// The engine's own launch: `codex` found, its home folder made owner-only,
// "config.toml" written, the server spoken to over its pipes.
class CodexLaunchTest : public CodexProcessTest {
protected:
    // No `makeTransport` is given, so the engine starts a real child. An empty `found` stands for
    // no `codex` installed; an empty `mcp` sets no override and leaves the engine to its own
    // lookup.
    std::unique_ptr<CodexEngine> engine(std::optional<QString> found, std::optional<QString> mcp)
    {
        CodexEngine::Options o;
        o.clock = &clock;
        o.timers = false;
        o.search = [found] { return found; };
        o.mcpPathOverride = std::move(mcp);
        return std::make_unique<CodexEngine>(ai.get(), home(), std::move(o));
    }

    // Declared before the assistant, whose initializer takes its address and which must not
    // outlive it.
    ManualClock clock;
    std::unique_ptr<AIAssistant> ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, nullptr, {} });
};

// The script cuts the id out with two expansions: `{"id":2,"method":"account/read"}` loses the
// part up to the colon, then everything from the first comma, which leaves 2. Other methods get no
// answer.
TEST_F(CodexLaunchTest, RealServerWithHomeFolderAndConfig)
{
    // Answers by method; the id is the first member of what Dorvel writes.
    const QString server = codex(QStringLiteral(
        "printf '%s\\0' \"$@\" > \"$log/args\"\n"
        "while IFS= read -r line; do\n"
        "  id=${line#'{\"id\":'}; id=${id%%,*}\n"
        "  case \"$line\" in\n"
        "    *'\"method\":\"initialize\"'*) printf '{\"id\":%s,\"result\":{}}\\n' \"$id\";;\n"
        "    *'\"method\":\"account/read\"'*) printf '{\"id\":%s,\"result\":{\"account\":{\"type\":\"chatgpt\"}}}\\n' \"$id\";;\n"
        "    *'\"method\":\"model/list\"'*) printf '{\"id\":%s,\"result\":{\"data\":[{\"model\":\"gpt-5\"}]}}\\n' \"$id\";;\n"
        "  esac\n"
        "done\n"));
    // The first round sets no override and expects a missing dorvel-mcp, which a real one beside
    // the test would spoil.
    ASSERT_FALSE(AIShared::mcpPath()) << "a dorvel-mcp beside the test program";
    const QString mcp = dir.filePath(QStringLiteral("app/dorvel-mcp"));
    // The first round has to create the home folder; the second finds it loosened to 0755 and has
    // to tighten it. The dorvel-mcp file itself is not created, just its path is used.
    for (const std::optional<QString>& path : { std::optional<QString>(), std::optional(mcp) }) {
        ai->setLastError(std::nullopt);
        const std::unique_ptr<CodexEngine> e = engine(server, path);
        e->refresh();
        // The script lists one model, so the second entry is the engine's own.
        ASSERT_TRUE(waitFor([&] { return e->models().size() == 2; }));
        EXPECT_EQ(e->account().state, AIAccount::State::signedIn);
        EXPECT_EQ(nulSeparated(logged("args")), QStringList { QStringLiteral("app-server") });
        EXPECT_EQ(QString::fromUtf8(readAll(home() + QStringLiteral("/config.toml"))), CodexEngine::configTOML(path));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(home()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        e->send(QStringLiteral("요청"));
        EXPECT_EQ(ai->lastError(), path ? std::nullopt : std::optional(QStringLiteral("dorvel-mcp 를 못 찾음")));
        e->shutdown();
        // The script does not answer "thread/start", so the request of the second round is still
        // open; the flag is cleared by hand.
        ai->setRunning(false);
        // A folder left looser by someone is made owner-only again.
        ASSERT_EQ(::chmod(QFile::encodeName(home()).constData(), 0755), 0);
    }
}

TEST_F(CodexLaunchTest, NoCodexInstalled)
{
    const std::unique_ptr<CodexEngine> e = engine(std::nullopt, dir.filePath(QStringLiteral("app/dorvel-mcp")));
    // Stands for a request in progress, which the failed search has to end.
    ai->setRunning(true);
    e->refresh();
    ASSERT_TRUE(waitFor([&] { return e->account().state == AIAccount::State::noCLI; }));
    EXPECT_EQ(e->account(), (AIAccount { AIAccount::State::noCLI, {}, {}, QStringLiteral("Codex(codex) 를 못 찾음"), {} }));
    EXPECT_FALSE(ai->running());
    EXPECT_EQ(ai->lastError(), QStringLiteral("Codex(codex) 를 못 찾음"));
    EXPECT_FALSE(QFileInfo::exists(home()));

    // Asking again shows a check first.
    e->refresh();
    // Checked without waiting, which also shows that the wait below cannot be met by the state
    // left from the first search.
    EXPECT_EQ(e->account().state, AIAccount::State::checking);
    ASSERT_TRUE(waitFor([&] { return e->account().state == AIAccount::State::noCLI; }));
}

// Whether the process has ended: gone, or a zombie left to a parent that
// is not this test (what the server started is reaped by the system).
bool ended(pid_t pid)
{
    // Signal 0 delivers nothing and just checks that the process can be reached; any failure
    // counts as ended.
    if (::kill(pid, 0) != 0)
        return true;
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    // The command name stands in parentheses and may contain some itself, so the last one is
    // looked for. The state letter is two characters on: in "42 (a) b) Z 1" that is the Z.
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && stat.mid(close + 2, 1) == "Z";
}

// A server that neither answers its start nor ends, and has started a
// helper of its own: at the answer limit, and not before, it is ended with
// its helper, the row says it did not start (with Try again, the request
// box kept), and a request sent while it starts again gets its failure.
TEST_F(CodexLaunchTest, AServerThatNeverAnswersIsEndedAtTheLimit)
{
    // The script never reads its input. Each process id is written to a side file and moved into
    // place, so the test sees either no file or a complete number.
    const QString server = codex(QStringLiteral(
        "sleep 100000 &\n"
        "echo $! > \"$log/helper.new\" && mv \"$log/helper.new\" \"$log/helper\"\n"
        "echo $$ > \"$log/launcher.new\" && mv \"$log/launcher.new\" \"$log/launcher\"\n"
        "while :; do sleep 100000; done\n"));
    const std::unique_ptr<CodexEngine> e = engine(server, dir.filePath(QStringLiteral("app/dorvel-mcp")));
    // Taken from the engine's own constant, so the times and the expected message follow when the
    // limit changes.
    const double limit = double(AIShared::toolAnswerLimit.count());
    const QString failed = QStringLiteral("Codex 를 시작하지 못함: %1초 안에 답하지 않아 끝냄").arg(limit);
    AIAccount notStarted { AIAccount::State::checking, {}, {}, failed, {} };
    notStarted.startFailed = true;

    for (const bool request : { false, true }) {
        SCOPED_TRACE(request ? "a request sent while it starts" : "the account read at first");
        // Ids left from the first round would satisfy the wait below and point at processes that
        // have already ended.
        QFile::remove(dir.filePath(QStringLiteral("helper")));
        QFile::remove(dir.filePath(QStringLiteral("launcher")));
        ai->setLastError(std::nullopt);
        if (request)
            e->send(QStringLiteral("채널 1 게인 올려줘"));
        else
            e->refresh();
        EXPECT_EQ(ai->running(), request);
        // The driven clock stands still during this wait, so a slow start of the script does not
        // use up the limit.
        ASSERT_TRUE(waitFor([&] { return !logged("helper").isEmpty() && !logged("launcher").isEmpty(); }));
        const pid_t helper = pid_t(logged("helper").trimmed().toInt());
        const pid_t launcher = pid_t(logged("launcher").trimmed().toInt());
        ASSERT_GT(helper, 0);
        ASSERT_GT(launcher, 0);

        // Half a second short of the limit; the later step of 1.0 ends half a second past it. With
        // the timers off, the deadline is acted on when `runDue` is called.
        clock.advance(limit - 0.5);
        e->runDue();
        // Both rounds use one engine, and the second begins with the failure of the first still on
        // the account, so the flag is checked in the first round alone.
        if (!request) {
            EXPECT_FALSE(e->account().startFailed);
        }
        EXPECT_EQ(ai->running(), request);
        EXPECT_FALSE(ended(launcher));

        clock.advance(1.0);
        e->runDue();
        EXPECT_EQ(e->account(), notStarted);
        EXPECT_FALSE(ai->running());
        EXPECT_EQ(ai->lastError(), failed);
        // The helper is a child of the script, so ending the script alone would leave it running.
        ASSERT_TRUE(waitFor([&] { return ended(launcher) && ended(helper); }));
        // Nothing more comes of it.
        clock.advance(limit * 2);
        e->runDue();
        EXPECT_EQ(e->account(), notStarted);
    }
}

// A sign-out made in a terminal (the sign-in file removed from the Codex
// home) while the server runs: the server keeps the sign-in it read at its
// start, so it is started afresh when the window is looked at again and
// before a request, and the request does not go out.
TEST_F(CodexLaunchTest, ASignOutElsewhereRestartsTheServer)
{
    // The script looks for "auth.json" once, at its start, so removing the file does not change
    // what a running server answers. It logs a line for each start and each message it gets.
    const QString server = codex(QStringLiteral(
        "echo start >> \"$log/starts\"\n"
        "signed=; [ -f \"$CODEX_HOME/auth.json\" ] && signed=1\n"
        "while IFS= read -r line; do\n"
        "  printf '%s\\n' \"$line\" >> \"$log/lines\"\n"
        "  id=${line#'{\"id\":'}; id=${id%%,*}\n"
        "  case \"$line\" in\n"
        "    *'\"method\":\"initialize\"'*) printf '{\"id\":%s,\"result\":{}}\\n' \"$id\";;\n"
        "    *'\"method\":\"account/read\"'*)\n"
        "      if [ -n \"$signed\" ]; then printf '{\"id\":%s,\"result\":{\"account\":{\"type\":\"apiKey\"}}}\\n' \"$id\";\n"
        "      else printf '{\"id\":%s,\"result\":{\"account\":null,\"requiresOpenaiAuth\":true}}\\n' \"$id\"; fi;;\n"
        "    *'\"method\":\"model/list\"'*) printf '{\"id\":%s,\"result\":{\"data\":[]}}\\n' \"$id\";;\n"
        "  esac\n"
        "done\n"));
    // No engine has launched yet, so the home folder has to be made here before the file can be
    // put in it.
    ASSERT_TRUE(QDir().mkpath(home()));
    ASSERT_TRUE(writeAll(home() + QStringLiteral("/auth.json"), R"({"OPENAI_API_KEY":"sk-stand-in"})"));
    const std::unique_ptr<CodexEngine> e = engine(server, dir.filePath(QStringLiteral("app/dorvel-mcp")));
    // The log grows over both steps, so the checks compare with the count taken at the start of
    // the step.
    const auto starts = [&] { return logged("starts").count('\n'); };
    const AIAccount apiKey { AIAccount::State::signedIn, {}, QStringLiteral("apiKey"), {}, {} };
    const AIAccount signedOut { AIAccount::State::signedOut, {}, {}, {}, {} };

    struct Step {
        const char* name;
        bool request; // else the window is looked at again
    };
    for (const Step step : { Step { "window activated", false }, Step { "a request", true } }) {
        SCOPED_TRACE(step.name);
        ai->setLastError(std::nullopt);
        ASSERT_TRUE(writeAll(home() + QStringLiteral("/auth.json"), R"({"OPENAI_API_KEY":"sk-stand-in"})"));
        // The file is written before this, so the server started by the next refresh finds it. In
        // the second step this also ends the signed-out server left from the first.
        e->shutdown();
        const qsizetype before = starts();
        e->refresh();
        ASSERT_TRUE(waitFor([&] { return e->account() == apiKey; }));
        EXPECT_EQ(starts(), before + 1);
        // Looked at again with nothing changed: the same server answers.
        const qsizetype reads = logged("lines").count("account/read");
        e->refresh();
        ASSERT_TRUE(waitFor([&] { return logged("lines").count("account/read") > reads; }));
        EXPECT_EQ(starts(), before + 1);

        EXPECT_FALSE(e->signInChanged());
        ASSERT_TRUE(QFile::remove(home() + QStringLiteral("/auth.json")));
        EXPECT_TRUE(e->signInChanged()); // what the window's return looks at
        if (step.request)
            e->send(QStringLiteral("채널 1 게인 올려줘"));
        else
            e->refresh();
        // Waits for the request to end as well, since the restart and the new account read come
        // before it is refused.
        ASSERT_TRUE(waitFor([&] { return e->account() == signedOut && !ai->running(); }));
        EXPECT_EQ(starts(), before + 2);
        // The log covers both steps and both servers of each, so the request reached neither the
        // old server nor the new one.
        EXPECT_FALSE(logged("lines").contains("thread/start"));
        if (step.request) {
            EXPECT_EQ(ai->lastError(), QStringLiteral("ChatGPT 로그인이 필요합니다"));
        }
    }
}

} // namespace
