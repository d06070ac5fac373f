// One long line without a line feed reaching the control server's wire: a
// local process writes lines of 1, 2 and 4 MiB (4 MiB is the longest a line
// may be) in 64 KiB pieces, each taken off the connection before the next
// comes, so the wire reads every line 64 KiB at a time. Prints the wire
// thread's CPU time for each line (the least of several runs). The aim: the
// 4 MiB line costs under 3 times the 2 MiB one (twice is linear; a wire that
// searched its whole buffer for a line feed after every read costs about
// four times). The 1 MiB line is shown, not judged: it fits in the room the
// first read already made, so it is never moved while it grows and costs
// less than its share.
#include "BenchAims.h"
#include "runtime/Clock.h"
#include "server/ControlWire.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr qsizetype kPiece = 64 * 1024;
constexpr int kRuns = 9;

int connectTo(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Turns the event loop until `done`; false when it does not come.
template<typename Done>
bool turnUntil(Done done)
{
    for (int i = 0; i < 200000; ++i) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return done();
}

// Nothing waits for the wire on its connection: the system's queue and the
// socket's own buffer are both empty.
bool drained(QTcpSocket* socket)
{
    int queued = 0;
    if (::ioctl(int(socket->socketDescriptor()), FIONREAD, &queued) != 0)
        return false;
    return queued == 0 && socket->bytesAvailable() == 0;
}

// The wire's CPU time for one line of `pieces` pieces; none when the wire
// did not take it as expected.
std::optional<double> oneLine(ControlWire& wire, uint16_t port, int pieces)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return std::nullopt;
    QTcpSocket* socket = nullptr;
    const bool served = turnUntil([&] {
        const auto sockets = wire.findChildren<QTcpSocket*>();
        socket = sockets.isEmpty() ? nullptr : sockets.first();
        return socket != nullptr && wire.connectionCount() == 1;
    });
    const std::string piece(size_t(kPiece), 'x');
    double seconds = 0;
    bool ok = served;
    for (int i = 0; ok && i < pieces; ++i) {
        // Written outside the measure: only the wire's side counts.
        ok = ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) == ssize_t(piece.size());
        const double start = BenchAims::threadSeconds();
        ok = ok && turnUntil([&] { return drained(socket); });
        seconds += BenchAims::threadSeconds() - start;
    }
    // Still held: a line of at most the longest length is waited for.
    ok = ok && wire.connectionCount() == 1;
    ::close(fd);
    ok = turnUntil([&] { return wire.connectionCount() == 0; }) && ok;
    if (!ok)
        return std::nullopt;
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A clock that stands still: no connection is closed for being quiet
    // while the line is measured.
    const ManualClock clock;
    // The wire runs on this thread, so this thread's CPU time is the wire's.
    ControlWire wire(QByteArrayLiteral("bench-token"), &clock);
    const std::optional<ControlWire::Listening> listening = wire.listen();
    if (!listening) {
        std::fprintf(stderr, "bench_control_wire_line: the wire did not listen\n");
        return 1;
    }
    static_assert(64 * kPiece <= ControlWire::lineLimit, "the long line is one the wire keeps");
    const int pieces[3] = { 16, 32, 64 };
    double shortest[3] = { 1e9, 1e9, 1e9 };
    for (int run = 0; run < kRuns; ++run) {
        for (int n = 0; n < 3; ++n) {
            const std::optional<double> seconds = oneLine(wire, listening->port, pieces[n]);
            if (!seconds) {
                std::fprintf(stderr, "bench_control_wire_line: the wire did not take a %d KiB line\n",
                             int(pieces[n] * kPiece / 1024));
                return 1;
            }
            shortest[n] = std::min(shortest[n], *seconds);
        }
    }
    wire.shutdown(QThread::currentThread());
    for (int n = 0; n < 3; ++n)
        std::printf("%d MiB line in 64 KiB reads: %.3f ms of the wire's CPU time\n", int(pieces[n] * kPiece >> 20),
                    shortest[n] * 1e3);
    BenchAims::check("4 MiB line against the 2 MiB line", shortest[2] / shortest[1], 3, "x");
    return BenchAims::exitCode();
}
