#include "WaitFor.h"

#include "osc/OSC.h"
#include "osc/UDPSocket.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {
struct Received {
    QByteArray payload;
    QString host;
    uint16_t port;
    bool onQueue;
};

struct Inbox {
    std::mutex m;
    std::vector<Received> items;
    size_t size()
    {
        std::lock_guard l(m);
        return items.size();
    }
};

// Waits until `n` datagrams are in, at most until the test's time runs out.
Waited received(Inbox& in, size_t n)
{
    return waitFor([&] { return in.size() >= n; });
}
} // namespace

TEST(UDPSocket, DatagramReachesHandlerWithSenderHostAndPort)
{
    Inbox inbox;
    UDPSocket* self = nullptr;
    auto rx = UDPSocket::create(0, true, "test.rx", [&](const QByteArray& p, const QString& h, uint16_t port) {
        std::lock_guard l(inbox.m);
        inbox.items.push_back({ p, h, port, self && self->queue().isCurrent() });
    });
    ASSERT_TRUE(rx.socket) << rx.error;
    auto tx = UDPSocket::create(0, false, "test.tx", {});
    ASSERT_TRUE(tx.socket);
    const uint16_t rxPort = rx.socket->localPort();
    ASSERT_NE(rxPort, 0);

    // Datagrams that arrive before the owner starts the socket wait for it:
    // the handler never runs before the owner is ready, and nothing is lost.
    const QByteArray msg = OSC::encode("/xinfo");
    tx.socket->send(msg, "127.0.0.1", rxPort);
    EXPECT_FALSE(watchFor(100, [&] { return inbox.size() >= 1; }));
    self = rx.socket.get();
    rx.socket->start();
    tx.socket->send(QByteArray("second"), "127.0.0.1", rxPort);
    ASSERT_TRUE(received(inbox, 2));
    std::lock_guard l(inbox.m);
    EXPECT_EQ(inbox.items[0].payload, msg);
    EXPECT_EQ(inbox.items[0].host, "127.0.0.1");
    EXPECT_EQ(inbox.items[0].port, tx.socket->localPort());
    EXPECT_TRUE(inbox.items[0].onQueue);
    EXPECT_EQ(inbox.items[1].payload, QByteArray("second"));
}

TEST(UDPSocket, SendToInvalidHostsPassesSilentlyAndEmptyDatagramsAreSkipped)
{
    Inbox inbox;
    auto rx = UDPSocket::create(0, true, "test.rx2", [&](const QByteArray& p, const QString& h, uint16_t port) {
        std::lock_guard l(inbox.m);
        inbox.items.push_back({ p, h, port, false });
    });
    ASSERT_TRUE(rx.socket);
    rx.socket->start();
    auto tx = UDPSocket::create(0, true, "test.tx2", {});
    ASSERT_TRUE(tx.socket);
    const uint16_t port = rx.socket->localPort();
    for (const char* host : { "localhost", "", "127.0.0.256", "1.2.3" })
        tx.socket->send(QByteArray("x"), host, port);
    tx.socket->send(QByteArray(), "127.0.0.1", port); // an empty datagram: no callback
    tx.socket->send(QByteArray("marker"), "127.0.0.1", port);
    ASSERT_TRUE(received(inbox, 1));
    QCoreApplication::processEvents();
    std::lock_guard l(inbox.m);
    ASSERT_EQ(inbox.items.size(), 1u);
    EXPECT_EQ(inbox.items[0].payload, QByteArray("marker"));
}

TEST(UDPSocket, BindFailureReportsThePlatformError)
{
    auto a = UDPSocket::create(0, true, "test.a", {});
    ASSERT_TRUE(a.socket);
    // SO_REUSEADDR lets UDP sockets share a port on Linux only with the option
    // on both; binding a privileged port as non-root, or an in-use one, fails.
    // Use a port bound without the option by another descriptor.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    auto b = UDPSocket::create(ntohs(addr.sin_port), true, "test.b", {});
    ::close(fd);
    EXPECT_FALSE(b.socket);
    EXPECT_EQ(b.error, EADDRINUSE);
}

// Descriptors this process holds open now.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Raises the soft limit of open files towards the hard one for its life.
class MoreOpenFiles {
public:
    explicit MoreOpenFiles(rlim_t wanted)
    {
        ::getrlimit(RLIMIT_NOFILE, &before_);
        rlimit raised = before_;
        raised.rlim_cur = std::max(before_.rlim_cur, std::min(wanted, before_.rlim_max));
        ::setrlimit(RLIMIT_NOFILE, &raised);
    }
    ~MoreOpenFiles() { ::setrlimit(RLIMIT_NOFILE, &before_); }
    MoreOpenFiles(const MoreOpenFiles&) = delete;
    MoreOpenFiles& operator=(const MoreOpenFiles&) = delete;
    static rlim_t now()
    {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        return limit.rlim_cur;
    }

private:
    rlimit before_{};
};

// Many sockets on ports the system picks, as parallel runs of the program
// and its simulated consoles make them: no two share a port, or one would
// hear the other's replies. Two sockets that both let their address be
// shared meet on one port once a few hundred are open, so each round holds
// 800 at once, or as many as the open-file limit leaves room for (a socket
// holds a descriptor of its own and one of its receive queue) and never
// fewer than 400; 1,600 are made in all.
TEST(UDPSocket, PortsTheSystemPicksAreNeverShared)
{
    constexpr int wanted = 800;
    constexpr int fewest = 400;
    constexpr int total = 1600;
    const MoreOpenFiles limit(4096);

    const int before = openDescriptors();
    std::vector<std::unique_ptr<UDPSocket>> probes;
    for (int k = 0; k < 4; ++k)
        probes.push_back(UDPSocket::create(0, true, "test.probe", {}).socket);
    const int each = std::max(1, (openDescriptors() - before + 3) / 4);
    probes.clear();
    const long room = (long(MoreOpenFiles::now()) - openDescriptors() - 64) / each;
    const int perRound = int(std::min<long>(wanted, room));
    ASSERT_GE(perRound, fewest) << "the open-file limit (" << MoreOpenFiles::now() << ") leaves room for "
                                << room << " sockets";

    for (int made = 0; made < total; made += perRound) {
        std::vector<std::unique_ptr<UDPSocket>> sockets;
        std::vector<uint16_t> ports;
        for (int k = 0; k < perRound; ++k) {
            auto socket = UDPSocket::create(0, k % 2 == 0, "test.many", {});
            ASSERT_TRUE(socket.socket) << "socket " << made + k << ": error " << socket.error;
            ports.push_back(socket.socket->localPort());
            sockets.push_back(std::move(socket.socket));
        }
        std::sort(ports.begin(), ports.end());
        ASSERT_EQ(std::adjacent_find(ports.begin(), ports.end()), ports.end())
            << "a port handed out twice among " << perRound;
    }
}

TEST(UDPSocket, CloseIsIdempotentAndStopsSending)
{
    auto s = UDPSocket::create(0, true, "test.close", {});
    ASSERT_TRUE(s.socket);
    s.socket->close();
    s.socket->close();
    EXPECT_EQ(s.socket->fd(), -1);
    EXPECT_EQ(s.socket->localPort(), 0);
    s.socket->send(QByteArray("x"), "127.0.0.1", 9); // nothing happens
}

TEST(UDPSocketAddresses, DottedQuadParsing)
{
    struct Case {
        const char* text;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {
        { "192.168.001.1", std::nullopt }, { "1.2.3", std::nullopt },      { "1.2.3.4.5", std::nullopt },
        { "1..3.4", std::nullopt },        { "1.2.3.4 ", std::nullopt },   { "256.1.1.1", std::nullopt },
        { "1.2.3.-4", std::nullopt },      { "1.2.3.1000", std::nullopt }, { "", std::nullopt },
        { "0.0.0.0", 0u },                 { "10.0.0.1", 167772161u },     { "255.255.255.255", 0xffffffffu },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UDPSocket::v4(c.text), c.value);
    }
    EXPECT_EQ(UDPSocket::dotted(3232235777u), "192.168.1.1");
    EXPECT_EQ(UDPSocket::dotted(0), "0.0.0.0");
}

TEST(UDPSocketAddresses, BroadcastAndSameNet)
{
    EXPECT_EQ(UDPSocket::broadcast("192.168.1.20", "255.255.255.0"), QString("192.168.1.255"));
    EXPECT_EQ(UDPSocket::broadcast("10.1.2.3", "255.0.0.0"), QString("10.255.255.255"));
    for (const char* mask : { "255.255.255.255", "255.255.255.254", "0.0.0.0", "bad" })
        EXPECT_FALSE(UDPSocket::broadcast("10.1.2.3", mask)) << mask;
    EXPECT_TRUE(UDPSocket::sameNet("192.168.1.5", "192.168.1.200", "255.255.255.0"));
    EXPECT_FALSE(UDPSocket::sameNet("192.168.1.5", "192.168.2.5", "255.255.255.0"));
    EXPECT_FALSE(UDPSocket::sameNet("192.168.1.5", "192.168.1.5", "255.255.255.000"));
}

TEST(UDPSocketAddresses, LocalInterfacesSkipLoopbackAndLinkLocal)
{
    for (const auto& a : UDPSocket::localIPv4()) {
        EXPECT_FALSE(a.ip.startsWith("127.")) << a.ip.toStdString();
        EXPECT_FALSE(a.ip.startsWith("169.254.")) << a.ip.toStdString();
        EXPECT_TRUE(UDPSocket::v4(a.ip)) << a.ip.toStdString();
        EXPECT_TRUE(UDPSocket::v4(a.mask)) << a.mask.toStdString();
    }
    for (const auto& a : UDPSocket::localIPv4Named()) {
        EXPECT_FALSE(a.ip.startsWith("127."));
        EXPECT_FALSE(a.name.isEmpty());
    }
}
