// The server on a real loopback socket: framing, several connections, the
// line bound, the control file and the address it binds.
#include "ServerFixture.h"
#include "StandInDorvel.h"
#include "WaitFor.h"

#include "control/ControlFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

class ControlServerNet : public ServerFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("DORVEL_CONTROL_DIR", (dir.path() + QStringLiteral("/control")).toUtf8());
        ServerFixture::SetUp();
        live = std::make_unique<ControlServer>(m.get(), ai.get(), true);
        ASSERT_TRUE(live->port());
    }
    void TearDown() override
    {
        live.reset();
        qunsetenv("DORVEL_CONTROL_DIR");
    }

    std::unique_ptr<QTcpSocket> open(const QHostAddress& host = QHostAddress(QHostAddress::LocalHost))
    {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(host, *live->port());
        waitFor([&] { return s->state() == QAbstractSocket::ConnectedState || s->state() == QAbstractSocket::UnconnectedState; });
        return s;
    }
    QByteArray line(const QString& op)
    {
        return "{\"op\":\"" + op.toUtf8() + "\",\"token\":\"" + live->token().toUtf8() + "\"}\n";
    }
    // Reads whole reply lines until `count` arrived, at most until the
    // test's time runs out.
    static QList<QByteArray> replies(QTcpSocket& s, int count)
    {
        QByteArray data;
        waitFor([&] { return read(s, data) >= count; });
        return lines(data);
    }
    // The whole reply lines that came within a window of `ms`: for a
    // request that is not to be answered yet.
    static QList<QByteArray> repliesWithin(QTcpSocket& s, int ms)
    {
        QByteArray data;
        watchFor(ms, [&] { return read(s, data) >= 1; });
        return lines(data);
    }
    static qsizetype read(QTcpSocket& s, QByteArray& data)
    {
        data += s.readAll();
        return data.count('\n');
    }
    static QList<QByteArray> lines(const QByteArray& data)
    {
        QList<QByteArray> out = data.split('\n');
        out.removeLast();
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<ControlServer> live;
};

TEST_F(ControlServerNet, PublishesPortAndTokenOwnerOnly)
{
    const auto info = ControlInfo::read();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->port, *live->port());
    EXPECT_EQ(info->token, live->token());
    // Tied to the server's own listening socket.
    EXPECT_NE(info->listener, 0u);
    EXPECT_EQ(ControlInfo::listenerInode(info->port), std::optional<uint64_t>(info->listener));
    EXPECT_EQ(ControlInfo::check(info), ControlInfo::Check::notDorvel); // the test program is not named Dorvel
    struct stat st {};
    ASSERT_EQ(::stat(ControlInfo::file().toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A client that only knows the control file gets in.
    QTcpSocket s;
    s.connectToHost(QHostAddress(QHostAddress::LocalHost), info->port);
    ASSERT_TRUE(waitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }));
    s.write("{\"op\":\"status\",\"token\":\"" + info->token.toUtf8() + "\"}\n");
    const auto got = replies(s, 1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].contains("\"ok\":true"));
}

// A control folder others may write (a shared sticky folder, where someone
// else may have put their control.json first) gets no file, and the server
// says why so the program can tell the user.
TEST_F(ControlServerNet, AControlFileItCannotWriteIsReported)
{
    EXPECT_FALSE(live->controlFileProblem());
    live.reset();
    const QString shared = dir.path() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    qputenv("DORVEL_CONTROL_DIR", shared.toUtf8());
    live = std::make_unique<ControlServer>(m.get(), ai.get(), true);
    ASSERT_TRUE(live->port());
    ASSERT_TRUE(live->controlFileProblem());
    EXPECT_EQ(live->controlFileProblem()->path, shared);
    EXPECT_FALSE(QFile::exists(shared + QStringLiteral("/control.json")));

    // Mended while the program runs: the file is written within a few
    // seconds, with no restart and nothing else asking.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0700), 0);
    EXPECT_TRUE(waitFor([&] { return QFile::exists(shared + QStringLiteral("/control.json")); }));
    EXPECT_FALSE(live->controlFileProblem());
    const std::optional<ControlInfo::Info> info = ControlInfo::read();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->port, *live->port());
}

// Two Dorvels started on one control folder: the later one's file wins and
// stays while it runs. Once it has quit, the earlier one, still running,
// writes its own file again and is reachable with no restart; a file that
// goes missing comes back the same way, within a few seconds.
TEST_F(ControlServerNet, TheEarlierOfTwoOnOneFolderTakesTheFileBackOnceTheLaterQuits)
{
    StandInDorvel earlier;
    std::optional<StandInDorvel> later(std::in_place);
    live->setPublishedPid(earlier.pid());
    live->publish();
    auto second = std::make_unique<ControlServer>(m.get(), ai.get(), true);
    ASSERT_TRUE(second->port());
    second->setPublishedPid(later->pid());
    second->publish();
    const auto named = [] { return ControlInfo::read().value_or(ControlInfo::Info {}); };
    ASSERT_EQ(named().port, *second->port());

    live->keepFile();
    EXPECT_EQ(named().port, *second->port()) << "the later one's file stays while it runs";

    second.reset();
    later.reset();
    ASSERT_EQ(ControlInfo::check(ControlInfo::read()), ControlInfo::Check::notDorvel);
    live->keepFile();
    EXPECT_EQ(named(), (ControlInfo::Info { *live->port(), live->token(), earlier.pid(), *ControlInfo::listenerInode(*live->port()) }));
    EXPECT_EQ(ControlInfo::check(ControlInfo::read()), ControlInfo::Check::ok);

    ASSERT_TRUE(QFile::remove(ControlInfo::file()));
    EXPECT_TRUE(waitFor([&] { return named().port == *live->port(); }));
}

TEST_F(ControlServerNet, FramesLinesAcrossAndWithinSegments)
{
    auto a = open();
    ASSERT_EQ(a->state(), QAbstractSocket::ConnectedState);
    auto b = open();
    ASSERT_EQ(b->state(), QAbstractSocket::ConnectedState);

    // Two requests in one segment: two replies, in order.
    a->write(line(QStringLiteral("meters")) + line(QStringLiteral("nope")));
    const auto two = replies(*a, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two[0].contains("\"meters\":"));
    EXPECT_TRUE(two[1].contains("모르는 요청 nope"));

    // One request in two pieces on the second connection: answered once.
    const QByteArray req = line(QStringLiteral("status"));
    b->write(req.left(10));
    b->flush();
    EXPECT_TRUE(repliesWithin(*b, 150).isEmpty());
    // Its rest comes with a line shorter than the piece searched before,
    // which is still found: what was searched of a line goes with it.
    b->write(req.mid(10) + "{}\n");
    const auto both = replies(*b, 2);
    ASSERT_EQ(both.size(), 2);
    EXPECT_TRUE(both[0].contains("\"status\":"));
    EXPECT_TRUE(both[1].contains("인증 실패"));
}

TEST_F(ControlServerNet, APartialLineIsDroppedWhenThePeerCloses)
{
    auto a = open();
    a->write(line(QStringLiteral("status")).chopped(1));
    a->disconnectFromHost();
    EXPECT_TRUE(waitFor([&] { return a->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(a->readAll().isEmpty());
}

// A line past the bound, endless or a whole proposal of 9 MiB, is cut off
// before any token check, and the peer is told the bound before the close.
TEST_F(ControlServerNet, AnEndlessLineIsCutOffBeforeAnyTokenCheck)
{
    const QByteArray proposal = "{\"op\":\"propose\",\"token\":\"" + live->token().toUtf8() + "\",\"changes\":["
        + QByteArray(9 * 1024 * 1024, ' ') + "]}\n";
    for (const QByteArray& sent : { QByteArray(6 * 1024 * 1024, 'x'), proposal }) {
        SCOPED_TRACE(sent.size());
        auto a = open();
        bool closed = false;
        QByteArray said;
        QObject::connect(a.get(), &QTcpSocket::disconnected, [&] { closed = true; });
        for (qsizetype at = 0; at < sent.size() && !closed; at += 256 * 1024) {
            a->write(sent.mid(at, 256 * 1024));
            waitFor([&] { return a->bytesToWrite() == 0 || closed; });
            said += a->readAll();
        }
        EXPECT_TRUE(waitFor([&] {
            said += a->readAll();
            return closed;
        }));
        said += a->readAll();
        EXPECT_EQ(said.count('\n'), 1) << said.left(200).toStdString();
        EXPECT_TRUE(QString::fromUtf8(said).contains(QStringLiteral("요청 줄이 너무 김: 한 줄에 4194304바이트까지"))) << said.left(200).toStdString();
    }
}

TEST_F(ControlServerNet, HostileAndCarelessClients)
{
    const double limit = ControlServer::defaultIdleLimit;
    const QByteArray good = line(QStringLiteral("status"));
    const QByteArray badChanges =
        "{\"changes\":\"x\",\"op\":\"propose\",\"token\":\"" + live->token().toUtf8() + "\"}\n";
    const struct {
        const char* what;
        QByteArray send;
        double quietFor;    // clock seconds that pass after sending
        int replies;        // reply lines expected
        const char* first;  // text the first reply holds
        bool closed;        // the server ends the connection
    } cases[] = {
        // One answer at the first failed authentication, then the door shuts:
        // a flood of empty lines costs one reply, not one per line.
        { "newline flood", QByteArray(1024 * 1024, '\n'), 0, -1, "인증 실패", true },
        { "wrong token, then a good line", "{\"token\":\"guess\"}\n" + good, 0, 1, "인증 실패", true },
        { "a good request", good, 0, 1, "\"status\":", false },
        { "changes that are not a list", badChanges, 0, 1, "must be a list", false },
        { "quiet, but within the limit since its last line", good, limit - 0.5, 1, "\"status\":", false },
        { "quiet past the limit after its last line", good, limit + 0.5, 1, "\"status\":", true },
        { "silent from the start", {}, limit + 0.5, 0, nullptr, true },
        { "a line never finished", "{\"op\":\"status\"", limit + 0.5, 0, nullptr, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = open();
        ASSERT_EQ(s->state(), QAbstractSocket::ConnectedState);
        ASSERT_TRUE(waitFor([&] { return live->connectionCount() == 1; }));
        bool closed = false;
        QObject::connect(s.get(), &QTcpSocket::disconnected, [&] { closed = true; });
        QByteArray data;
        const auto take = [&] {
            data += s->readAll();
            return data;
        };
        s->write(c.send);
        if (c.replies > 0) {
            EXPECT_TRUE(waitFor([&] { return take().count('\n') >= c.replies; }));
        }
        if (c.quietFor > 0) {
            clock.advance(c.quietFor);
            live->closeIdle();
        }
        if (c.closed) {
            EXPECT_TRUE(waitFor([&] { return closed || s->state() == QAbstractSocket::UnconnectedState; }));
            EXPECT_TRUE(waitFor([&] { return live->connectionCount() == 0; }));
        } else {
            // Give a wrongly closing server the chance to show it.
            watchFor(100, [&] { return closed; });
            EXPECT_FALSE(closed);
            EXPECT_EQ(live->connectionCount(), 1);
        }
        take();
        if (c.replies >= 0) {
            EXPECT_EQ(data.count('\n'), c.replies) << data.left(200).toStdString();
        } else {
            EXPECT_LE(data.count('\n'), 1);
        }
        if (c.first && !data.isEmpty()) {
            EXPECT_TRUE(data.left(data.indexOf('\n')).contains(c.first)) << data.left(200).toStdString();
        }
        s.reset();
        ASSERT_TRUE(waitFor([&] { return live->connectionCount() == 0; }));
    }
}

TEST_F(ControlServerNet, PastTheConnectionCapTheQuietestIsClosed)
{
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < ControlServer::connectionLimit; ++i) {
        held.push_back(open());
        ASSERT_TRUE(waitFor([&] { return live->connectionCount() == i + 1; }));
        clock.advance(0.01);
    }
    // The oldest one keeps talking, so the second is now the quietest.
    held[0]->write(line(QStringLiteral("status")));
    ASSERT_EQ(replies(*held[0], 1).size(), 1);

    auto late = open();
    late->write(line(QStringLiteral("status")));
    EXPECT_EQ(replies(*late, 1).size(), 1);
    EXPECT_TRUE(waitFor([&] { return held[1]->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(held[0]->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(held[2]->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(live->connectionCount(), ControlServer::connectionLimit);
}

// Silent connections from a local process that does not know the token:
// they never push out a client that has shown it, a new client is answered
// every time, and they are closed soon after they opened.
TEST_F(ControlServerNet, SilentConnectionsNeverCrowdOutAClientWithTheToken)
{
    auto held = open();
    held->write(line(QStringLiteral("status")));
    ASSERT_EQ(replies(*held, 1).size(), 1);

    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < 64; ++i) {
        silent.push_back(open());
        clock.advance(0.001);
    }
    ASSERT_TRUE(waitFor([&] { return live->connectionCount() == ControlServer::connectionLimit; }));

    // The way dorvel-mcp calls: one connection a request.
    for (int call = 0; call < 20; ++call) {
        SCOPED_TRACE(call);
        auto client = open();
        client->write(line(QStringLiteral("status")));
        const QList<QByteArray> answer = replies(*client, 1);
        ASSERT_EQ(answer.size(), 1);
        EXPECT_TRUE(answer[0].contains("\"ok\":true"));
        silent.push_back(open());
    }
    EXPECT_EQ(held->state(), QAbstractSocket::ConnectedState);
    held->write(line(QStringLiteral("status")));
    EXPECT_EQ(replies(*held, 1).size(), 1);

    // Past the short deadline every silent connection is closed; the client
    // that showed the token stays within its own idle limit.
    clock.advance(ControlServer::unauthenticatedLimit + 0.1);
    live->closeIdle();
    EXPECT_TRUE(waitFor([&] { return live->connectionCount() == 1; }));
    EXPECT_EQ(held->state(), QAbstractSocket::ConnectedState);
}

// Another local user churns connections as fast as they can (connect and
// close at once, or send a line without the token and go) while the user's
// own dorvel-mcp makes its calls, one connection each: every call is
// answered.
TEST_F(ControlServerNet, EveryOwnCallIsAnsweredUnderConnectionChurn)
{
    const uint16_t port = *live->port();
    const QByteArray good = line(QStringLiteral("status"));
    const QByteArray stranger = "{\"op\":\"status\",\"token\":\"guess\"}\n";
    std::atomic<bool> churning { true };
    const auto churn = [&](int kind) {
        while (churning) {
            QTcpSocket s;
            s.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
            if (!s.waitForConnected(1000))
                continue;
            if (kind == 1) {
                s.write(stranger);
                s.waitForBytesWritten(1000);
            }
            s.abort();
        }
    };
    std::vector<std::thread> churners;
    for (int kind : { 0, 0, 1, 1 })
        churners.emplace_back(churn, kind);

    constexpr int calls = 60;
    QStringList failed; // how each call that was not answered ended
    std::atomic<bool> done { false };
    // The way dorvel-mcp calls: one connection a request, off this thread,
    // which answers the requests.
    std::thread caller([&] {
        for (int call = 0; call < calls; ++call) {
            QTcpSocket s;
            s.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
            if (!s.waitForConnected(remainingMs())) {
                failed << QStringLiteral("connect: ") + s.errorString();
                continue;
            }
            s.write(good);
            QByteArray reply;
            while (!reply.contains('\n') && s.waitForReadyRead(remainingMs()))
                reply += s.readAll();
            if (!reply.contains("\"ok\":true"))
                failed << QStringLiteral("reply: ") + QString::fromUtf8(reply.left(80)) + QStringLiteral(" / ") + s.errorString();
        }
        done = true;
    });
    waitFor([&] { return done.load(); });
    churning = false;
    caller.join();
    for (std::thread& t : churners)
        t.join();
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " of " << calls << " calls: " << failed.join(QStringLiteral("; ")).toStdString();
}

TEST_F(ControlServerNet, ListensOnTheLoopbackAddressOnly)
{
    // 127.0.0.2 reaches this host too, but not a socket bound to 127.0.0.1.
    auto other = open(QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_NE(other->state(), QAbstractSocket::ConnectedState);
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
            continue;
        auto external = open(address);
        EXPECT_NE(external->state(), QAbstractSocket::ConnectedState) << address.toString().toStdString();
    }
}

} // namespace
