/*
 * Drives callApp from end to end and compares its whole JSON answer, including the wording of the
 * messages. A call finds the folder through DORVEL_CONTROL_DIR, reads the control file there,
 * checks who may write it, which process it names and which listener holds the port, and then
 * sends one line of JSON and reads one back. The tests spoil one link of that path at a time.
 * FakeControlServer plays the app's listener and StandInDorvel its process, and the server's
 * connection count shows whether a call stopped before contacting anything.
 */
#include "AppClient.h"
#include "FakeControlServer.h"
#include "Patience.h"

#include "ScopedEnv.h"

#include <QDir>
#include <QFileInfo>
#include "RunningDorvels.h"
#include "StandInDorvel.h"

#include "control/ControlFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixed text that the server side can compare with what arrives.
const QString kToken = QStringLiteral("TOKEN-0123456789");

// Text that is no JSON object gives an empty object instead of an error, so a typing mistake in a
// literal shows up as a comparison with {}.
QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// The answer callApp gives when something is wrong. It is compared as a whole object, so an extra
// key in the answer fails the test as well as a different message.
QJsonObject failure(const char* error)
{
    return QJsonObject { { "ok", false }, { "error", QString::fromUtf8(error) } };
}

// A loopback port that nobody listens on any more.
uint16_t closedPort()
{
    // The address is zeroed, so the port is 0 and the system picks a free one at bind. getsockname
    // then tells which one it was. listen is not called, and closing the socket gives the port up
    // again.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // getsockname reads this as the room available and writes back the size it used, so it has to
    // be set beforehand.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class AppClientTest : public ::testing::Test {
protected:
    // A failed assertion or a skip in here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(running.held());
        if (const QString others = RunningDorvelsLock::others(); !others.isEmpty())
            GTEST_SKIP() << "a Dorvel of this user runs, and the answers name it: " << others.toStdString();
    }

    RunningDorvelsLock running;
    QTemporaryDir temp;
    ScopedEnv env { "DORVEL_CONTROL_DIR", QFile::encodeName(temp.path()) };
    StandInDorvel dorvel;
};

} // namespace

// Why no Dorvel answers, told apart with what mends each: none runs (and
// whether one could leave its file in this folder if it did); one runs on
// this folder, however it spells it, but could not leave its file here; the
// file names one that has quit while another runs on this folder (two were
// started on it, and the later one quit); one runs on another folder. Where
// the answer gives the folder to follow, following it as printed reaches
// that Dorvel.
TEST_F(AppClientTest, SaysWhichDorvelRunsWhereAndWhatMendsIt)
{
    enum class Shape { absent, fine, file, readOnly, shared };
    enum class Runs { none, here, throughALink, relatively, byItsDataFolder, elsewhere, elsewhereShared };
    // A row combines a folder, a running Dorvel and perhaps a stale file with the message they
    // must lead to. Paths and process ids are known only at run time, so the messages carry
    // placeholders such as {dir} and {pid}, which are filled in just before the comparison.
    const struct {
        const char* what;
        Shape shape;
        Runs runs;
        bool staleFile; // the file names a Dorvel that has quit
        const char* said;
        bool rootWrites = false; // root may write the folder all the same
    } cases[] = {
        { "none runs", Shape::absent, Runs::none, false, "Dorvel 앱이 켜져 있지 않음" },
        { "none runs, and the folder is a file", Shape::file, Runs::none, false,
          "Dorvel 앱이 켜져 있지 않음. 켜도 이 제어 폴더에는 제어 파일을 남길 수 없음 — 제어 폴더 자리에 폴더가 아닌 것이 있어 쓸 수 "
          "없음: {dir} (폴더가 아니라 파일임 — 고치려면: 그것을 다른 곳으로 옮기기)" },
        { "none runs, and the folder is read-only", Shape::readOnly, Runs::none, false,
          "Dorvel 앱이 켜져 있지 않음. 켜도 이 제어 폴더에는 제어 파일을 남길 수 없음 — 제어 폴더에 쓸 수 없음: {dir} (이 사용자에게 "
          "쓰기 권한이 없음 — 고치려면: chmod u+rwx {dir})", true },
        { "one runs here without its file", Shape::fine, Runs::here, false,
          "Dorvel(pid {pid})은 켜져 있지만 이 제어 폴더에 제어 파일을 남기지 못함: {dir} — 몇 초마다 다시 쓰니 잠시 뒤 다시 시도하고, "
          "그래도 이 말이 계속되면 Dorvel 을 다시 시작하세요" },
        { "one runs here, and the folder is a file", Shape::file, Runs::here, false,
          "Dorvel(pid {pid})은 켜져 있지만 이 제어 폴더에 제어 파일을 남기지 못함: {dir} — 제어 폴더 자리에 폴더가 아닌 것이 있어 쓸 수 "
          "없음: {dir} (폴더가 아니라 파일임 — 고치려면: 그것을 다른 곳으로 옮기기) — 고치면 켜져 있는 Dorvel 이 몇 초 안에 제어 파일을 씀" },
        { "one runs here through a link", Shape::fine, Runs::throughALink, false,
          "Dorvel(pid {pid})은 켜져 있지만 이 제어 폴더에 제어 파일을 남기지 못함: {dir} — 몇 초마다 다시 쓰니 잠시 뒤 다시 시도하고, "
          "그래도 이 말이 계속되면 Dorvel 을 다시 시작하세요" },
        { "one runs here by its data folder", Shape::fine, Runs::byItsDataFolder, false,
          "Dorvel(pid {pid})은 켜져 있지만 이 제어 폴더에 제어 파일을 남기지 못함: {dir} — 몇 초마다 다시 쓰니 잠시 뒤 다시 시도하고, "
          "그래도 이 말이 계속되면 Dorvel 을 다시 시작하세요" },
        { "one runs here, named relatively", Shape::fine, Runs::relatively, false,
          "Dorvel(pid {pid})은 제어 폴더를 상대 경로(Dorvel)로 받아 제어 파일을 쓰지 않음 — 절대 경로로 지정한 셸에서 Dorvel 과 AI "
          "도구를 다시 시작하세요 (export DORVEL_CONTROL_DIR={dir})" },
        { "the file's Dorvel quit, another runs here", Shape::fine, Runs::here, true,
          "제어 파일이 가리키는 Dorvel(pid {quit})은 이미 끝났고, 이 제어 폴더를 쓰는 다른 Dorvel(pid {pid})이 켜져 있음: {dir} — 켜져 "
          "있는 Dorvel 이 몇 초 안에 제어 파일을 다시 쓰니 잠시 뒤 다시 시도하고, 그래도 이 말이 계속되면 그 Dorvel 을 다시 시작하세요" },
        { "one runs on another folder", Shape::absent, Runs::elsewhere, false,
          "Dorvel 은 다른 제어 폴더로 켜져 있음 (pid {pid}: {other}), AI 도구의 제어 폴더는 {dir} — 그 폴더로 AI 도구를 다시 시작하세요 "
          "(export DORVEL_CONTROL_DIR={other})" },
        { "one runs on another folder, the file here names one that quit", Shape::fine, Runs::elsewhere, true,
          "Dorvel 은 다른 제어 폴더로 켜져 있음 (pid {pid}: {other}), AI 도구의 제어 폴더는 {dir} — 그 폴더로 AI 도구를 다시 시작하세요 "
          "(export DORVEL_CONTROL_DIR={other})" },
        { "one runs on another folder, and this one is shared", Shape::shared, Runs::elsewhere, false,
          "Dorvel 은 다른 제어 폴더로 켜져 있음 (pid {pid}: {other}), AI 도구의 제어 폴더는 {dir} — 그 폴더로 AI 도구를 다시 시작하세요 "
          "(export DORVEL_CONTROL_DIR={other})" },
        { "one runs on another folder it cannot write either", Shape::fine, Runs::elsewhereShared, false,
          "Dorvel 은 다른 제어 폴더로 켜져 있음 (pid {pid}: {shared}), AI 도구의 제어 폴더는 {dir} — 그 Dorvel 도 그 폴더에 제어 파일을 "
          "남기지 못함: 다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음: {shared} (모든 사용자가 함께 쓰는 폴더 — 고치려면: {elsewhere}) — "
          "그 설정으로 Dorvel 과 AI 도구를 다시 시작하세요" },
    };
    // One server serves all the rows. It is reached in the rows where the printed folder is
    // followed, at the end of the loop.
    FakeControlServer server(FakeControlServer::json([](const QJsonObject&) { return parse(R"({"ok":true})"); }));
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(gone.waitForFinished(remainingMs()));
    const bool root = ::geteuid() == 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Root is not held back by mode 0500, so the folder would be writable and the expected
        // message would not come.
        if (root && c.rootWrites)
            continue;
        // A new parent folder for each row, so no file, link or mode carries over to the next one.
        QTemporaryDir places;
        // The messages print resolved paths, so the expected ones start from the resolved form
        // too. The link and data folder rows use places.path() as it was given, which may be spelt
        // differently.
        const QString top = QFileInfo(places.path()).canonicalFilePath();
        // The last part of this name is not free to change. With DORVEL_CONTROL_DIR unset, the
        // folder is Dorvel under XDG_DATA_HOME, and the data folder and relative rows both count
        // on arriving here.
        const QString control = top + QStringLiteral("/Dorvel");
        const QString other = top + QStringLiteral("/other");
        const QString shared = top + QStringLiteral("/shared");
        ASSERT_TRUE(QDir().mkpath(other));
        ASSERT_TRUE(QDir().mkpath(shared));
        // Open to everybody with the sticky bit, like /tmp. The mode is set separately because the
        // umask would take bits away when the folder is made.
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        // Replaces the fixture's folder for this row. It has to be in place before the stale file
        // is published, since that goes to whatever folder the variable names.
        ScopedEnv named { "DORVEL_CONTROL_DIR", QFile::encodeName(control) };
        switch (c.shape) {
        case Shape::absent:
            break;
        case Shape::file: {
            // Opening for writing is enough to create the empty file, and it is closed at the end
            // of this block.
            QFile file(control);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            break;
        }
        case Shape::fine:
        case Shape::readOnly:
        case Shape::shared:
            ASSERT_TRUE(QDir().mkpath(control));
            // 0700 leaves the folder to its owner, 0500 lets the owner read and enter but not
            // create files, and 01777 opens it to everybody.
            ASSERT_EQ(::chmod(QFile::encodeName(control).constData(),
                              c.shape == Shape::fine ? 0700 : c.shape == Shape::readOnly ? 0500 : 01777), 0);
            break;
        }
        if (c.staleFile)
            StandInDorvel::publishAs(server.port(), kToken, int32_t(gone.processId()));
        // Hides the fixture's member of the same name, so the calls below use this one. It stays
        // empty in the rows where none runs and goes out of scope with its row.
        std::optional<StandInDorvel> dorvel;
        switch (c.runs) {
        case Runs::none:
            break;
        case Runs::here:
            dorvel.emplace(std::vector<std::pair<QString, std::optional<QString>>> { { "DORVEL_CONTROL_DIR", control } }, QString());
            break;
        case Runs::throughALink:
            ASSERT_TRUE(QFile::link(control, top + QStringLiteral("/link")));
            dorvel.emplace(std::vector<std::pair<QString, std::optional<QString>>> {
                               { "DORVEL_CONTROL_DIR", places.path() + QStringLiteral("/link") } },
                           QString());
            break;
        case Runs::relatively:
            // The name Dorvel means the control folder only when it is taken from the parent,
            // which is passed as the second argument.
            dorvel.emplace(std::vector<std::pair<QString, std::optional<QString>>> { { "DORVEL_CONTROL_DIR", QStringLiteral("Dorvel") } },
                           places.path());
            break;
        case Runs::byItsDataFolder:
            // The variable is removed and not just left empty, so that the data folder decides.
            dorvel.emplace(std::vector<std::pair<QString, std::optional<QString>>> {
                               { "DORVEL_CONTROL_DIR", std::nullopt }, { "XDG_DATA_HOME", places.path() } },
                           QString());
            break;
        case Runs::elsewhere:
            dorvel.emplace(std::vector<std::pair<QString, std::optional<QString>>> { { "DORVEL_CONTROL_DIR", other } }, QString());
            {
                // Its own file, in its own folder, for the server it runs.
                const ScopedEnv there { "DORVEL_CONTROL_DIR", QFile::encodeName(other) };
                dorvel->publish(server.port(), kToken);
            }
            break;
        case Runs::elsewhereShared:
            // Nothing is published here, because the message has to say that this Dorvel cannot
            // leave its file in the shared folder either.
            dorvel.emplace(std::vector<std::pair<QString, std::optional<QString>>> { { "DORVEL_CONTROL_DIR", shared } }, QString());
            break;
        }
        // The 0 stands in for a process id when none runs; the messages of those rows have no
        // {pid} to fill.
        QString said = QString::fromUtf8(c.said);
        said.replace(QStringLiteral("{dir}"), control)
            .replace(QStringLiteral("{pid}"), QString::number(dorvel ? dorvel->pid() : 0))
            .replace(QStringLiteral("{quit}"), QString::number(gone.processId()))
            .replace(QStringLiteral("{other}"), other)
            .replace(QStringLiteral("{shared}"), shared)
            .replace(QStringLiteral("{elsewhere}"), ControlInfo::controlFolderElsewhere());
        // Compares the full text, so the folder, the process id and the remedy all have to be
        // right.
        EXPECT_EQ(callApp(parse(R"({"op":"status"})")), failure(said.toUtf8().constData()));

        // The folder to follow, set as printed: that Dorvel answers.
        if (c.runs == Runs::elsewhere) {
            // Takes what follows the last opening bracket and drops the closing one: "… (export
            // DORVEL_CONTROL_DIR=/tmp/a/other)" becomes "export DORVEL_CONTROL_DIR=/tmp/a/other".
            // A message that ended in anything else would break this.
            const QString command = said.section(QStringLiteral("("), -1).chopped(1);
            QProcess shell;
            // A real shell runs the printed command, so its quoting is tested too. printf %s adds
            // no line feed, and the output can be used as the folder without trimming.
            shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), command + QStringLiteral("; printf %s \"$DORVEL_CONTROL_DIR\"") });
            ASSERT_TRUE(shell.waitForFinished(remainingMs()));
            // Laid over the row's own setting until the end of this block, so the second call
            // looks in the other folder and finds the file published there.
            const ScopedEnv followed { "DORVEL_CONTROL_DIR", shell.readAllStandardOutput() };
            EXPECT_EQ(callApp(parse(R"({"op":"status"})")), parse(R"({"ok":true})")) << command.toStdString();
        }
        ::chmod(QFile::encodeName(control).constData(), 0700);
    }
}

// Covers a folder with no control file and then one whose file cannot be used. The two need
// different messages, because in the second case the app may be running.
TEST_F(AppClientTest, WithoutAControlFileNothingIsContacted)
{
    FakeControlServer server(FakeControlServer::json([](const QJsonObject&) { return parse(R"({"ok":true})"); }));
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")), failure("Dorvel 앱이 켜져 있지 않음"));
    QFile broken(ControlInfo::file());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // This is well-formed JSON with a working port, but it names no process, and that is enough to
    // count as damaged. As the port is real, a call that went ahead would be seen by the server.
    broken.write(QByteArray(R"({"port":)") + QByteArray::number(server.port()) + R"(,"token":"t"})");
    // The text may still sit in the buffer until the file is closed, and callApp opens the file by
    // itself.
    broken.close();
    // Dorvel may well run: the broken file is named, not the app.
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")),
              QJsonObject({ { "ok", false },
                            { "error", QStringLiteral("제어 파일을 읽을 수 없음 (손상됨): ") + ControlInfo::file()
                                           + QStringLiteral(" — Dorvel 을 다시 시작하면 새로 씀") } }));
    // Holds for both calls above, the one without a file and the one with the broken file.
    EXPECT_EQ(server.connections(), 0);
}

// The token goes only to the listener the file names: a stale file under a
// running Dorvel's id, or a file that names no listener, sends nothing to
// whatever holds the port now.
TEST_F(AppClientTest, TheTokenNeverReachesAListenerThatDidNotWriteTheFile)
{
    // It would answer with success, so a call that got through would show in the reply as well as
    // in the connection count.
    FakeControlServer impostor([](const QByteArray&) { return FakeControlServer::Answer { { "{\"ok\":true}\n" } }; });
    // Serves only to provide the inode of a real listener on some other port.
    FakeControlServer elsewhere([](const QByteArray&) { return FakeControlServer::Answer { { "{\"ok\":true}\n" } }; });
    const std::optional<uint64_t> otherInode = ControlInfo::listenerInode(elsewhere.port());
    ASSERT_TRUE(otherInode);
    const auto publish = [&](std::optional<uint64_t> listener) {
        QJsonObject o { { "port", impostor.port() }, { "token", kToken }, { "pid", dorvel.pid() } };
        if (listener)
            o.insert("listener", QString::number(*listener));
        QFile f(ControlInfo::file());
        // The file is written again for each step, so the earlier content is cut off first. It is
        // closed when the lambda returns, before the next call reads it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    const QJsonObject refused = failure(
        "제어 파일이 지금 그 포트에서 듣는 프로그램과 맞지 않아 토큰을 보내지 않음 — Dorvel 을 다시 시작하세요");
    publish(otherInode); // written by a server whose listener is not the one on the port
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")), refused);
    publish(std::nullopt); // a file that ties itself to no listener
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")), refused);
    // The listener is checked before connecting: both refused calls left no connection behind, let
    // alone a line with the token.
    EXPECT_EQ(impostor.connections(), 0);
    EXPECT_TRUE(impostor.lines().isEmpty());

    // Named by the file, the same listener is reached.
    publish(ControlInfo::listenerInode(impostor.port()));
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")), parse(R"({"ok":true})"));
    EXPECT_EQ(impostor.connections(), 1);
}

TEST_F(AppClientTest, AControlFileOfAQuitDorvelCannotBeReached)
{
    dorvel.publish(closedPort(), kToken);
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")), failure("Dorvel 앱에 붙을 수 없음 (앱이 켜져 있나?)"));
}

TEST_F(AppClientTest, AFileWhosePidIsNoRunningDorvelIsNotFollowed)
{
    // Another program now listens on the port the file names; it must see
    // neither the token nor the request, and nobody waits for it.
    FakeControlServer other([](const QByteArray&) { return FakeControlServer::Answer { {}, true }; });
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(gone.waitForFinished(remainingMs()));
    const struct {
        const char* what;
        // The test program's own id stands for a process that exists but is not Dorvel, and 0 for
        // a file that names none. An id that is merely in use is therefore not enough.
        int32_t pid;
    } cases[] = {
        { "a running program that is not Dorvel", int32_t(::getpid()) },
        { "a process that has ended", int32_t(gone.processId()) },
        { "no process at all", 0 },
    };
    for (const auto& c : cases) {
        StandInDorvel::publishAs(other.port(), kToken, c.pid);
        EXPECT_EQ(callApp(parse(R"({"op":"status"})")), failure("Dorvel 앱이 켜져 있지 않음")) << c.what;
    }
    EXPECT_EQ(other.connections(), 0);
    // The same file under a running Dorvel's id is followed.
    dorvel.publish(other.port(), kToken);
    // The short timeout keeps the test quick, as this server does not answer. The reply is of no
    // interest; the connection count tells whether the file was followed.
    callApp(parse(R"({"op":"status"})"), std::chrono::milliseconds(100));
    EXPECT_EQ(other.connections(), 1);
}

// The length is checked on the client's side, so the long request gets its own message and the
// server sees just the short one.
TEST_F(AppClientTest, ARequestPastTheLineLimitIsRefusedBeforeConnecting)
{
    FakeControlServer server(FakeControlServer::json([](const QJsonObject&) { return parse(R"({"ok":true})"); }));
    dorvel.publish(server.port(), kToken);
    // The limit covers the whole line. Besides the reason it holds the operation, the key names
    // and the token, about 55 bytes here, so a reason 200 short of the limit fits. A reason as
    // long as the limit fills it by itself and leaves no room for the rest.
    const struct {
        qsizetype reasonLength;
        bool sent;
    } cases[] = { { ControlInfo::lineLimit - 200, true }, { ControlInfo::lineLimit, false } };
    for (const auto& c : cases) {
        const QJsonObject reply =
            callApp(QJsonObject { { "op", "propose" }, { "reason", QString(c.reasonLength, QLatin1Char('x')) } });
        const QJsonObject expected = c.sent ? parse(R"({"ok":true})") : failure("요청이 너무 큼: 한 줄에 4194304바이트까지");
        EXPECT_EQ(reply, expected) << c.reasonLength;
    }
    EXPECT_EQ(server.connections(), 1);
}

// The caller's request carries a token of its own, and the one from the control file must replace
// it before the line goes out.
TEST_F(AppClientTest, SendsOneLineWithTheFilesTokenAndReadsTheReply)
{
    // Says ok only if the token is the file's, and sends the request back. The lines the server
    // keeps then show exactly what was sent.
    FakeControlServer server(FakeControlServer::json([](const QJsonObject& request) {
        return QJsonObject { { "ok", request.value("token") == QJsonValue(kToken) }, { "echo", request } };
    }));
    dorvel.publish(server.port(), kToken);

    const QJsonObject reply = callApp(parse(R"({"op":"strip","strip":"ch1","token":"forged"})"));

    EXPECT_EQ(reply.value("ok"), QJsonValue(true));
    const QList<QByteArray> lines = server.lines();
    // More than one line would mean that the JSON was written with line breaks. Stopping here also
    // guards the access to the first line.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(parse(lines.at(0)),
              (QJsonObject { { "op", "strip" }, { "strip", "ch1" }, { "token", kToken } }));
    EXPECT_FALSE(lines.at(0).contains('\n'));
}

// A control file in a folder or file others may write could be theirs:
// it is refused, with a message, before anything is contacted.
TEST_F(AppClientTest, AFileOthersMayWriteIsNotFollowed)
{
    FakeControlServer server(FakeControlServer::json([](const QJsonObject&) { return parse(R"({"ok":true})"); }));
    // chmod takes bytes, so both paths are encoded once. They follow the variable the fixture set.
    const QByteArray folder = QFile::encodeName(ControlInfo::dir());
    const QByteArray file = QFile::encodeName(ControlInfo::file());
    const QString onlyMine = QStringLiteral(" — 제어 폴더는 이 사용자만 쓸 수 있어야 함");
    // The remedy depends on the mode. 01777 and 0777 are both open to everybody, but with the
    // sticky bit the folder is meant to be shared and the advice is to choose another one, while
    // without it the advice is chmod go-w. In the last row the folder is fine and the file alone
    // is writable by the group.
    const struct {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        QString error;
    } cases[] = {
        // Another folder is named: the programs take it when started again.
        { "shared sticky folder", 01777, 0600,
          QStringLiteral("다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음: ") + QFileInfo(ControlInfo::dir()).canonicalFilePath()
              + QStringLiteral(" (모든 사용자가 함께 쓰는 폴더 — 고치려면: 이 폴더는 바꾸지 말고 이 사용자만 쓰는 폴더를 DORVEL_CONTROL_DIR 로 "
                               "지정 (예: mkdir -p -m 700 ~/.dorvel-control && export DORVEL_CONTROL_DIR=~/.dorvel-control))")
              + onlyMine + QStringLiteral(" — 그 설정으로 Dorvel 과 AI 도구를 다시 시작하세요") },
        { "open folder", 0777, 0600,
          QStringLiteral("다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음: ") + QFileInfo(ControlInfo::dir()).canonicalFilePath()
              + QStringLiteral(" (모든 사용자가 쓸 수 있음 — 고치려면: chmod go-w ") + QFileInfo(ControlInfo::dir()).canonicalFilePath()
              + QStringLiteral(")") + onlyMine },
        { "group-writable file", 0700, 0620,
          QStringLiteral("다른 사용자도 쓸 수 있는 제어 파일이라 믿지 않음: ") + ControlInfo::file() + onlyMine },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is published while the folder is still closed to others, and the modes are
        // changed afterwards, so the client meets exactly the state of the row.
        dorvel.publish(server.port(), kToken);
        ASSERT_EQ(::chmod(file.constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        EXPECT_EQ(callApp(parse(R"({"op":"status"})")), QJsonObject({ { "ok", false }, { "error", c.error } }));
        // Closed again before the next row, so that one row's mode does not decide the answer of
        // another.
        ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    }
    EXPECT_EQ(server.connections(), 0);

    // The same folder named relatively, from the folder above it: each
    // program would look for it from where it was started, so it is
    // refused with that reason, whoever may write it.
    {
        const QString before = QDir::currentPath();
        const QFileInfo named(ControlInfo::dir());
        // absolutePath() is the parent folder and fileName() the last part, so from here the bare
        // name does lead to the right folder. The refusal is therefore about the relative name and
        // not about a folder that was not found. The file is still writable by the group from the
        // last row, and the relative name is reported before that.
        ASSERT_TRUE(QDir::setCurrent(named.absolutePath()));
        ScopedEnv relative { "DORVEL_CONTROL_DIR", QFile::encodeName(named.fileName()) };
        const QJsonObject answer = callApp(parse(R"({"op":"status"})"));
        // The current folder belongs to the whole process, so it is put back before the answer is
        // compared.
        ASSERT_TRUE(QDir::setCurrent(before));
        EXPECT_EQ(answer, QJsonObject({ { "ok", false },
                                        { "error", QStringLiteral("상대 경로인 제어 폴더는 프로그램마다 다른 곳을 가리켜 쓰지 않음: ")
                                                       + named.fileName() + QStringLiteral(" (DORVEL_CONTROL_DIR — 고치려면: export DORVEL_CONTROL_DIR=")
                                                       + named.absoluteFilePath()
                                                       + QStringLiteral(") — 그 설정으로 Dorvel 과 AI 도구를 다시 시작하세요") } }));
        EXPECT_EQ(server.connections(), 0);
    }

    // The same file, closed to others again, is followed.
    ASSERT_EQ(::chmod(file.constData(), 0600), 0);
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")), parse(R"({"ok":true})"));
}

TEST_F(AppClientTest, RepliesOfAnyShape)
{
    // More than 300000 bytes, so that the reply has to be put together from several reads.
    const QByteArray big = R"({"ok":true,"overview":")" + QByteArray(300000, 'x') + "\"}\n";
    // A reply ends at its line feed or when the server closes the connection, and what has arrived
    // by then must be a JSON object. That is why a whole object without a line feed is accepted,
    // while an empty line, an array or an object cut short all give the same message.
    const struct {
        const char* what;
        QList<QByteArray> pieces;
        QJsonObject expected;
    } cases[] = {
        { "in pieces", { R"({"ok":tr)", R"(ue,"status":{"fa)", "mily\":\"x32\"}}\n" },
          parse(R"({"ok":true,"status":{"family":"x32"}})") },
        { "longer than one read", { big.left(70000), big.mid(70000) }, parse(big) },
        { "an empty line", { "\n" }, failure("앱 답을 못 읽음") },
        { "not an object", { "[1,2]\n" }, failure("앱 답을 못 읽음") },
        { "cut off by the close", { R"({"ok":true,"sta)" }, failure("앱 답을 못 읽음") },
        { "nothing at all", {}, failure("앱 답을 못 읽음") },
        { "whole but without line feed", { R"({"ok":true})" }, parse(R"({"ok":true})") },
    };
    for (const auto& c : cases) {
        // The pieces are handed over separately, as a stream gives no promise that a reply arrives
        // in one go.
        FakeControlServer server([&](const QByteArray&) { return FakeControlServer::Answer { c.pieces }; });
        // Each row has a new server and so a new port, which the file has to name before the call.
        dorvel.publish(server.port(), kToken);
        EXPECT_EQ(callApp(parse(R"({"op":"overview"})")), c.expected) << c.what;
    }
}

TEST_F(AppClientTest, ASilentServerIsGivenUpAfterTheReceiveTimeout)
{
    // Sends the start of a reply and then keeps the connection open. No close ends the wait here,
    // so only the timeout can.
    FakeControlServer server([](const QByteArray&) { return FakeControlServer::Answer { { R"({"ok":)" }, true }; });
    dorvel.publish(server.port(), kToken);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(callApp(parse(R"({"op":"status"})"), std::chrono::milliseconds(300)), failure("앱 답을 못 읽음"));
    // It waited for an answer before it gave up (a busy machine only makes
    // that longer).
    EXPECT_GE(timer.elapsed(), 250);
}
