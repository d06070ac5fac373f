#include "AppClient.h"
#include "FakeControlServer.h"
#include "Patience.h"

#include "ScopedEnv.h"

#include <QDir>
#include <QFileInfo>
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

const QString kToken = QStringLiteral("TOKEN-0123456789");

QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

QJsonObject failure(const char* error)
{
    return QJsonObject { { "ok", false }, { "error", QString::fromUtf8(error) } };
}

// A loopback port that nobody listens on any more.
uint16_t closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class AppClientTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    ScopedEnv env { "DORVEL_CONTROL_DIR", QFile::encodeName(temp.path()) };
    StandInDorvel dorvel;
};

} // namespace

// A Dorvel that runs with this control folder but left no file in it (the
// folder was refused when it started) is not called "not running": the
// answer says it runs and what to do. One with a folder of its own is no
// Dorvel of this folder.
TEST_F(AppClientTest, ARunningDorvelWithoutItsFileIsNotCalledNotRunning)
{
    const QString notRunning = QStringLiteral("Dorvel 앱이 켜져 있지 않음");
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")), failure("Dorvel 앱이 켜져 있지 않음"));
    StandInDorvel here(StandInDorvel::Folder::inThisControlFolder);
    ASSERT_GT(here.pid(), 0);
    EXPECT_TRUE(ControlInfo::dorvelRunning(::geteuid(), ControlInfo::dir()));
    const QString said = callApp(parse(R"({"op":"status"})")).value(QStringLiteral("error")).toString();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Dorvel 은 켜져 있지만 이 제어 폴더에 제어 파일을 남기지 못함: ") + ControlInfo::dir()))
        << said.toStdString();
    EXPECT_FALSE(said.contains(notRunning));
}

TEST_F(AppClientTest, WithoutAControlFileNothingIsContacted)
{
    FakeControlServer server(FakeControlServer::json([](const QJsonObject&) { return parse(R"({"ok":true})"); }));
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")), failure("Dorvel 앱이 켜져 있지 않음"));
    QFile broken(ControlInfo::file());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(R"({"port":)") + QByteArray::number(server.port()) + R"(,"token":"t"})");
    broken.close();
    // Dorvel may well run: the broken file is named, not the app.
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")),
              QJsonObject({ { "ok", false },
                            { "error", QStringLiteral("제어 파일을 읽을 수 없음 (손상됨): ") + ControlInfo::file()
                                           + QStringLiteral(" — Dorvel 을 다시 시작하면 새로 씀") } }));
    EXPECT_EQ(server.connections(), 0);
}

// The token goes only to the listener the file names: a stale file under a
// running Dorvel's id, or a file that names no listener, sends nothing to
// whatever holds the port now.
TEST_F(AppClientTest, TheTokenNeverReachesAListenerThatDidNotWriteTheFile)
{
    FakeControlServer impostor([](const QByteArray&) { return FakeControlServer::Answer { { "{\"ok\":true}\n" } }; });
    FakeControlServer elsewhere([](const QByteArray&) { return FakeControlServer::Answer { { "{\"ok\":true}\n" } }; });
    const std::optional<uint64_t> otherInode = ControlInfo::listenerInode(elsewhere.port());
    ASSERT_TRUE(otherInode);
    const auto publish = [&](std::optional<uint64_t> listener) {
        QJsonObject o { { "port", impostor.port() }, { "token", kToken }, { "pid", dorvel.pid() } };
        if (listener)
            o.insert("listener", QString::number(*listener));
        QFile f(ControlInfo::file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    const QJsonObject refused = failure(
        "제어 파일이 지금 그 포트에서 듣는 프로그램과 맞지 않아 토큰을 보내지 않음 — Dorvel 을 다시 시작하세요");
    publish(otherInode); // written by a server whose listener is not the one on the port
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")), refused);
    publish(std::nullopt); // a file that ties itself to no listener
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")), refused);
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
    callApp(parse(R"({"op":"status"})"), std::chrono::milliseconds(100));
    EXPECT_EQ(other.connections(), 1);
}

TEST_F(AppClientTest, ARequestPastTheLineLimitIsRefusedBeforeConnecting)
{
    FakeControlServer server(FakeControlServer::json([](const QJsonObject&) { return parse(R"({"ok":true})"); }));
    dorvel.publish(server.port(), kToken);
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

TEST_F(AppClientTest, SendsOneLineWithTheFilesTokenAndReadsTheReply)
{
    FakeControlServer server(FakeControlServer::json([](const QJsonObject& request) {
        return QJsonObject { { "ok", request.value("token") == QJsonValue(kToken) }, { "echo", request } };
    }));
    dorvel.publish(server.port(), kToken);

    const QJsonObject reply = callApp(parse(R"({"op":"strip","strip":"ch1","token":"forged"})"));

    EXPECT_EQ(reply.value("ok"), QJsonValue(true));
    const QList<QByteArray> lines = server.lines();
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
    const QByteArray folder = QFile::encodeName(ControlInfo::dir());
    const QByteArray file = QFile::encodeName(ControlInfo::file());
    const struct {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        QString error;
    } cases[] = {
        { "shared sticky folder", 01777, 0600,
          QStringLiteral("다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음: ") + QFileInfo(ControlInfo::dir()).canonicalFilePath()
              + QStringLiteral(" (모든 사용자가 함께 쓰는 폴더 — 고치려면: 이 폴더는 바꾸지 말고 이 사용자만 쓰는 폴더를 DORVEL_CONTROL_DIR 로 "
                               "지정 (예: mkdir -p -m 700 ~/.dorvel-control && export DORVEL_CONTROL_DIR=~/.dorvel-control))") },
        { "open folder", 0777, 0600,
          QStringLiteral("다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음: ") + QFileInfo(ControlInfo::dir()).canonicalFilePath()
              + QStringLiteral(" (모든 사용자가 쓸 수 있음 — 고치려면: chmod go-w ") + QFileInfo(ControlInfo::dir()).canonicalFilePath()
              + QStringLiteral(")") },
        { "group-writable file", 0700, 0620,
          QStringLiteral("다른 사용자도 쓸 수 있는 제어 파일이라 믿지 않음: ") + ControlInfo::file() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dorvel.publish(server.port(), kToken);
        ASSERT_EQ(::chmod(file.constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        EXPECT_EQ(callApp(parse(R"({"op":"status"})")),
                  QJsonObject({ { "ok", false }, { "error", c.error + QStringLiteral(" — 제어 폴더는 이 사용자만 쓸 수 있어야 함") } }));
        ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    }
    EXPECT_EQ(server.connections(), 0);

    // The same folder named relatively, from the folder above it: each
    // program would look for it from where it was started, so it is
    // refused with that reason, whoever may write it.
    {
        const QString before = QDir::currentPath();
        const QFileInfo named(ControlInfo::dir());
        ASSERT_TRUE(QDir::setCurrent(named.absolutePath()));
        ScopedEnv relative { "DORVEL_CONTROL_DIR", QFile::encodeName(named.fileName()) };
        const QJsonObject answer = callApp(parse(R"({"op":"status"})"));
        ASSERT_TRUE(QDir::setCurrent(before));
        EXPECT_EQ(answer, QJsonObject({ { "ok", false },
                                        { "error", QStringLiteral("상대 경로인 제어 폴더는 프로그램마다 다른 곳을 가리켜 쓰지 않음: ")
                                                       + named.fileName() + QStringLiteral(" (DORVEL_CONTROL_DIR)") } }));
        EXPECT_EQ(server.connections(), 0);
    }

    // The same file, closed to others again, is followed.
    ASSERT_EQ(::chmod(file.constData(), 0600), 0);
    EXPECT_EQ(callApp(parse(R"({"op":"status"})")), parse(R"({"ok":true})"));
}

TEST_F(AppClientTest, RepliesOfAnyShape)
{
    const QByteArray big = R"({"ok":true,"overview":")" + QByteArray(300000, 'x') + "\"}\n";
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
        FakeControlServer server([&](const QByteArray&) { return FakeControlServer::Answer { c.pieces }; });
        dorvel.publish(server.port(), kToken);
        EXPECT_EQ(callApp(parse(R"({"op":"overview"})")), c.expected) << c.what;
    }
}

TEST_F(AppClientTest, ASilentServerIsGivenUpAfterTheReceiveTimeout)
{
    FakeControlServer server([](const QByteArray&) { return FakeControlServer::Answer { { R"({"ok":)" }, true }; });
    dorvel.publish(server.port(), kToken);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(callApp(parse(R"({"op":"status"})"), std::chrono::milliseconds(300)), failure("앱 답을 못 읽음"));
    // It waited for an answer before it gave up (a busy machine only makes
    // that longer).
    EXPECT_GE(timer.elapsed(), 250);
}
