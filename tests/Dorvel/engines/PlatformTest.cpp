// The process layer the AI engines share: line cutting, running children,
// short commands with a time limit and the sign-in terminal.
#include "EngineTestSupport.h"

#include "assistant/engines/ChildProcess.h"
#include "assistant/engines/LineBuffer.h"
#include "model/OffThread.h"
#include "assistant/engines/ShortCommand.h"
#include "assistant/engines/TerminalLauncher.h"
#include "runtime/LogText.h"

#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

using namespace EngineTest;
using namespace std::chrono_literals;

namespace {

// Drives the engines' process helpers with small shell scripts written into temporary folders, so
// real children, pipes, signals and exit statuses are tested instead of mocks. In the ChildProcess
// tests a script is started, its signals are gathered in a Run, and a wait keeps going until the
// end is recorded. The line cutter is fed plain byte chunks, while short commands hand back one
// result. Waiting matters throughout, because signals, log lines and off-thread results arrive
// after the call that caused them.
struct LineCase {
    const char* name;
    std::vector<QByteArray> chunks;
    std::vector<QByteArray> lines;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in failures
    // instead of the raw chunks.
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class LineBufferTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineBufferTest, CutsAtLineFeeds)
{
    // One buffer takes all chunks of a case, since an unfinished line has to survive from one feed
    // to the next.
    LineBuffer buffer;
    std::vector<QByteArray> got;
    for (const QByteArray& chunk : GetParam().chunks) {
        for (QByteArray& line : buffer.feed(chunk))
            got.push_back(std::move(line));
    }
    EXPECT_EQ(got, GetParam().lines);
}

// A line comes out only once its line feed has arrived, and without it. In splitOverThree the
// first two chunks yield nothing and the third yields {"type":1}. In restWaits "part" stays inside
// the buffer. A carriage return is kept as data, so "x\r\n" gives "x\r", and empty lines count as
// lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBufferTest,
    ::testing::Values(LineCase { "twoInOneChunk", { "a\nb\n" }, { "a", "b" } },
                      LineCase { "splitOverThree", { "{\"ty", "pe\":", "1}\n" }, { "{\"type\":1}" } },
                      LineCase { "emptyLineAndCarriageReturn", { "\n\nx\r\n" }, { "", "", "x\r" } },
                      LineCase { "restWaits", { "done\npart" }, { "done" } },
                      LineCase { "restCompletedLater", { "done\npart", "ial\n" }, { "done", "partial" } }),
    [](const auto& info) { return std::string(info.param.name); });

class ChildProcessTest : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
    // returns the path.
    QString script(const QString& name, const QString& body)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeScript(path, body));
        return path;
    }

    struct Run {
        QByteArray out, err;
        // Empty until the child has ended; then the status and whether a signal ended it. With the
        // flag true, the first number is the signal.
        std::optional<std::pair<int, bool>> end;
    };
    // The lambdas hold a reference to run, so it must outlive the child's last signal. Output is
    // appended, as one text may arrive in several chunks.
    void watch(ChildProcess* child, Run& run)
    {
        QObject::connect(child, &ChildProcess::output, [&run](const QByteArray& c) { run.out += c; });
        QObject::connect(child, &ChildProcess::errorChunk, [&run](const QByteArray& c) { run.err += c; });
        QObject::connect(child, &ChildProcess::ended, [&run](int s, bool sig) { run.end = { s, sig }; });
    }

    QTemporaryDir dir;
};

// Arguments reach the child one by one, untouched by any shell, in the given
// folder; output and error output arrive; the object goes once it ended.
TEST_F(ChildProcessTest, RunsAnArgumentListAndReportsTheEnd)
{
    // Each argument is printed with a NUL after it, so an empty argument, spaces and a line feed
    // inside an argument remain distinguishable. The folder and the variable go to error output,
    // which keeps them apart from the arguments.
    const QString tool = script(QStringLiteral("tool"),
                                QStringLiteral("printf '%s\\0' \"$@\"\npwd >&2\nprintf %s \"$DORVEL_PROBE\" >&2\nexit 7\n"));
    const QStringList args { QStringLiteral("-p"), QStringLiteral("two words; $(echo no) `x` 'q' \"d\""),
                             QStringLiteral(""), QStringLiteral("이름\nline") };
    ChildProcess::Spec spec;
    spec.program = tool;
    spec.arguments = args;
    spec.workingDirectory = dir.path();
    spec.environment.insert(QStringLiteral("DORVEL_PROBE"), QStringLiteral("probe"));

    // The QPointer turns null when the object is deleted, which is how the wait below sees that
    // the child removed itself.
    const QPointer<ChildProcess> child = ChildProcess::start(spec);
    ASSERT_TRUE(child);
    Run run;
    watch(child, run);
    ASSERT_TRUE(waitFor([&] { return run.end.has_value() && !child; }));
    EXPECT_EQ(nulSeparated(run.out), args);
    // The canonical path is compared because the temporary folder may be reached through a
    // symbolic link.
    EXPECT_EQ(run.err, QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath()) + "\nprobe");
    EXPECT_EQ(*run.end, std::make_pair(7, false));
}

TEST_F(ChildProcessTest, StartFailureGivesNoChildAndTheReason)
{
    const QString notRunnable = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(writeAll(notRunnable, "#!/bin/sh\n"));
    // Two different failures: no file at the path, and a file that exists but cannot be run.
    for (const QString& program : { dir.filePath(QStringLiteral("missing")), notRunnable }) {
        QString error;
        EXPECT_FALSE(ChildProcess::start(ChildProcess::Spec { program, {}, {}, QProcessEnvironment::systemEnvironment(), false, true }, &error))
            << program.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// A child that fails leaves its whole error output in the log, far past
// what any engine keeps for the panel, with its terminal codes made
// visible; one that succeeds, or was asked to end, leaves nothing there.
// The log line is written on a pool thread, a moment after the end.
TEST_F(ChildProcessTest, AFailedChildsWholeErrorOutputGoesToTheLogVisibly)
{
    // Static because a message handler is a plain function pointer and its lambda cannot capture.
    // The mutex is needed since messages also come from a pool thread.
    static QMutex lock;
    static QStringList logged;
    const auto loggedText = [] {
        QMutexLocker hold(&lock);
        return logged.join(QLatin1Char('\n'));
    };
    {
        QMutexLocker hold(&lock);
        logged.clear();
    }
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        QMutexLocker hold(&lock);
        logged << message;
    });
    LogText::install();
    struct Case {
        const char* name;
        int status;
        bool logged;
    };
    for (const Case& c : { Case { "fails", 3, true }, Case { "succeeds", 0, false } }) {
        SCOPED_TRACE(c.name);
        {
            QMutexLocker hold(&lock);
            logged.clear();
        }
        ChildProcess::Spec spec;
        // A title and a colour code, then 6000 bytes, then the last words.
        spec.program = script(QString::fromLatin1(c.name),
                              QStringLiteral("printf '\\033]0;owned\\007\\033[31mred\\n' >&2\n"
                                             "head -c 6000 /dev/zero | tr '\\0' x >&2\n"
                                             "printf '\\nthe end\\n' >&2\nexit %1\n").arg(c.status));
        const QPointer<ChildProcess> child = ChildProcess::start(spec);
        ASSERT_TRUE(child);
        Run run;
        watch(child, run);
        ASSERT_TRUE(waitFor([&] { return run.end.has_value() && !child; }));
        if (c.logged) {
            // "the end" is the last text the script writes, so finding it means the message has
            // reached the handler.
            EXPECT_TRUE(waitFor([&] { return loggedText().contains(QStringLiteral("the end")); }));
        }
        const QString all = loggedText();
        if (!c.logged) {
            EXPECT_TRUE(all.isEmpty()) << all.toStdString();
            continue;
        }
        // Escape and bell become the visible texts \x1B and \x07, while the line feed stays a real
        // one.
        EXPECT_TRUE(all.contains(QStringLiteral("\\x1B]0;owned\\x07\\x1B[31mred\n"))) << all.left(300).toStdString();
        EXPECT_TRUE(all.contains(QString(6000, QLatin1Char('x')) + QStringLiteral("\nthe end")));
        EXPECT_FALSE(all.contains(QChar(0x1B)));
    }
    qInstallMessageHandler(before);
}

// A child that ignores SIGTERM is killed once the grace time has passed.
TEST_F(ChildProcessTest, TerminateKillsAChildThatIgnoresTheRequest)
{
    struct Case {
        const char* body;
        int signal;
    };
    // The first loop has no trap and dies of SIGTERM itself. The second ignores it, so only the
    // SIGKILL after 200 ms ends it.
    for (const Case& c : { Case { "while :; do sleep 0.02; done\n", SIGTERM },
                           Case { "trap '' TERM\necho ready\nwhile :; do sleep 0.02; done\n", SIGKILL } }) {
        ChildProcess::Spec spec;
        spec.program = script(QStringLiteral("loop"), QString::fromLatin1(c.body));
        const QPointer<ChildProcess> child = ChildProcess::start(spec);
        ASSERT_TRUE(child);
        Run run;
        watch(child, run);
        if (c.signal == SIGKILL) { // the trap must be set before the request comes
            ASSERT_TRUE(waitFor([&] { return run.out.contains("ready"); }));
        }
        child->terminate(200ms);
        ASSERT_TRUE(waitFor([&] { return run.end.has_value(); }));
        EXPECT_EQ(*run.end, std::make_pair(c.signal, true)) << c.body;
    }
}

// Writing reaches the child's standard input; closing it ends a reader.
TEST_F(ChildProcessTest, WritableInput)
{
    ChildProcess::Spec spec;
    spec.program = script(QStringLiteral("echo-lines"), QStringLiteral("while read -r l; do echo \"got $l\"; done\n"));
    spec.writableInput = true;
    const QPointer<ChildProcess> child = ChildProcess::start(spec);
    ASSERT_TRUE(child);
    Run run;
    watch(child, run);
    child->write("one\ntwo\n");
    // The read loop ends only at end of input, so without this the child would wait forever. Both
    // lines written just before must still arrive.
    child->closeInput();
    ASSERT_TRUE(waitFor([&] { return run.end.has_value(); }));
    EXPECT_EQ(run.out, "got one\ngot two\n");
    EXPECT_EQ(*run.end, std::make_pair(0, false));
}

TEST(ShortCommandTest, StatusOutputErrorTailAndLimits)
{
    QTemporaryDir dir;
    const QString tool = dir.filePath(QStringLiteral("tool"));
    // 2000 bytes of numbered error lines, then the output and the status.
    ASSERT_TRUE(writeScript(tool, QStringLiteral("case \"$1\" in\n"
                                                 "ok) printf 'out\\n'; for i in $(seq 0 199); do printf '%09d\\n' $i; done >&2; exit 3;;\n"
                                                 "hang) exec sleep 30;;\n"
                                                 "esac\n")));
    QByteArray numbered;
    for (int i = 0; i < 200; ++i)
        numbered += QByteArray::number(i).rightJustified(9, '0') + '\n';

    ShortCommand::Spec spec { tool, { QStringLiteral("ok") }, dir.path() };
    spec.errorLimit = 1024;
    ShortCommand::Result r = ShortCommand::run(spec);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.output, "out\n");
    EXPECT_EQ(r.errorTail, QString::fromLatin1(numbered.right(1024)));

    spec.errorLimit = 0; // error output not kept
    EXPECT_TRUE(ShortCommand::run(spec).errorTail.isEmpty());

    // The script uses exec, so sleep replaces the shell and stopping that one process leaves no
    // sleeping child behind.
    spec.arguments = { QStringLiteral("hang") };
    // The program would sleep 30 s: ending as timed out is ending at the limit.
    spec.limit = 200ms;
    r = ShortCommand::run(spec);
    EXPECT_EQ(r.status, ShortCommand::Result::timedOut);

    spec.program = dir.filePath(QStringLiteral("missing"));
    EXPECT_EQ(ShortCommand::run(spec).status, ShortCommand::Result::notStarted);
}

// The result comes back on the GUI thread, and not at all once the context
// is gone.
TEST(OffThreadTest, DeliversToALiveContextOnly)
{
    QObject alive;
    auto gone = std::make_unique<QObject>();
    std::optional<int> got;
    bool late = false;
    OffThread::run(&alive, [] { return 42; }, [&](int v) { got = v; });
    OffThread::run(gone.get(), [] { return 1; }, [&](int) { late = true; });
    // The context goes before this thread returns to its event loop, so the second result cannot
    // have been delivered yet, even if its work is already done.
    gone.reset();
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    // First the pool finishes its work, then the event loop runs for a while, so a wrongly queued
    // delivery would have its chance to set late.
    QThreadPool::globalInstance()->waitForDone();
    watchFor(50);
    EXPECT_EQ(got, 42);
    EXPECT_FALSE(late);
}

TEST(TerminalLauncherTest, RunsTheTerminalWithTheScriptOrRefuses)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString record = dir.filePath(QStringLiteral("terminal-args"));
    ASSERT_TRUE(writeScript(bin + QStringLiteral("/x-terminal-emulator"),
                            QStringLiteral("printf '%s\\0' \"$@\" > ") + shellQuoted(record) + QLatin1Char('\n')));
    // The space checks that the path stays one argument. The file is never created, as the fake
    // terminal only records what it is given.
    const QString script = dir.filePath(QStringLiteral("a dir/claude-login.command"));

    EXPECT_TRUE(TerminalLauncher { { bin } }.open(script));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(record); }));
    // The shell creates the record before printf fills it, so its existence alone does not mean
    // both arguments are there.
    ASSERT_TRUE(waitFor([&] { return nulSeparated(readAll(record)).size() == 2; }));
    EXPECT_EQ(nulSeparated(readAll(record)), (QStringList { QStringLiteral("-e"), script }));

    // No terminal program is found in the given folder, so open refuses instead of reporting a
    // start.
    EXPECT_FALSE(TerminalLauncher { { dir.filePath(QStringLiteral("empty")) } }.open(script));
}

} // namespace
