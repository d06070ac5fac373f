/*
 * Opens a non-blocking IPv4 datagram socket and reads it on the thread of its own serial queue.
 * create() makes the system calls that can fail before any object exists, the constructor sets up
 * a disabled read notifier on the queue, and start() enables it so that drain() can pass datagrams
 * to the handler. The descriptor is an atomic that close() swaps for -1; sending, reading and the
 * port query load it first and give up on a negative value. The address helpers at the end use no
 * socket state.
 */
#include "osc/UDPSocket.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {
// An IPv4 UDP payload is at most 65507 bytes, so a read into this buffer never cuts one short.
constexpr int kBufferSize = 65536;

QString numericHost(const sockaddr* sa)
{
    char host[NI_MAXHOST];
    if (getnameinfo(sa, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    return QString::fromLatin1(host);
}

// The empty text is numericHost()'s failure result, so an address that cannot be printed is left
// out too.
bool skipped(const QString& ip)
{
    return ip.isEmpty() || ip.startsWith(QLatin1String("127.")) || ip.startsWith(QLatin1String("169.254."));
}
} // namespace

UDPSocket::Created UDPSocket::create(uint16_t port, bool loopbackOnly, const QString& label, PacketHandler onPacket)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0)
        return { nullptr, EIO };

    const int one = 1;
    const int rcvbuf = 1 << 20;
    // Sharing an address is asked for only with a chosen port: on a port the
    // system picks, the option lets it hand out one already bound by another
    // socket that set it too, and that socket then hears this one's replies.
    if (port != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = loopbackOnly ? htonl(INADDR_LOOPBACK) : htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // errno is read before close() can overwrite it. The fallback keeps the result non-zero,
        // because 0 in Created means success.
        const int err = errno != 0 ? errno : EADDRINUSE;
        ::close(fd);
        return { nullptr, err };
    }
    // drain() reads until nothing is left. On a blocking descriptor its last recvfrom would hold
    // the queue's thread, and close(), which waits for that queue, with it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);

    return { std::unique_ptr<UDPSocket>(new UDPSocket(fd, label, std::move(onPacket))), 0 };
}

UDPSocket::UDPSocket(int fd, const QString& label, PacketHandler onPacket)
    : queue_(std::make_unique<SerialQueue>(label)), fd_(fd), onPacket_(std::move(onPacket)),
      buf_(kBufferSize, '\0')
{
    // A Qt notifier must be switched on and off from its own thread, so it is made there. It
    // starts out enabled, hence the disabling within the same task.
    queue_->sync([this] {
        notifier_ = new QSocketNotifier(fd_.load(), QSocketNotifier::Read, queue_->context());
        QObject::connect(notifier_, &QSocketNotifier::activated, queue_->context(), [this] { drain(); });
        notifier_->setEnabled(false);
    });
}

void UDPSocket::start()
{
    queue_->async([this] {
        // Null when close() ran before this task; a late start() then does nothing.
        if (notifier_)
            notifier_->setEnabled(true);
    });
}

UDPSocket::~UDPSocket()
{
    // close() does its work on the queue, so the queue may stop only afterwards.
    close();
    queue_->stop();
}

void UDPSocket::close()
{
    queue_->sync([this] {
        // The notifier goes before the descriptor, so it never watches a number the system may
        // already have given to another file.
        if (notifier_) {
            notifier_->setEnabled(false);
            delete notifier_;
            notifier_ = nullptr;
        }
        // The exchange leaves -1 behind, so a second call finds nothing to close.
        const int fd = fd_.exchange(-1);
        if (fd >= 0)
            ::close(fd);
    });
}

void UDPSocket::drain()
{
    for (;;) {
        const int fd = fd_.load();
        if (fd < 0)
            return;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(fd, buf_.data(), size_t(buf_.size()), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        // -1 normally means that nothing is waiting. An empty datagram (0) ends the pass as well,
        // without reaching the handler or the count; the notifier fires again for whatever still
        // waits.
        if (n < 1)
            return;
        if (onPacket_) {
            char host[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
            // The payload is a copy, so a handler may keep it while the next read overwrites buf_.
            onPacket_(QByteArray(buf_.constData(), qsizetype(n)), QString::fromLatin1(host), ntohs(from.sin_port));
        }
        handled_.fetch_add(1);
    }
}

bool UDPSocket::send(const QByteArray& bytes, const QString& host, uint16_t port) const
{
    const int fd = fd_.load();
    if (fd < 0) {
        // No system call has failed here, so errno is set by hand to keep the promise that it
        // explains a refusal.
        errno = EBADF;
        return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    const QByteArray h = host.toLatin1();
    if (::inet_pton(AF_INET, h.constData(), &to.sin_addr) != 1) {
        errno = EINVAL;
        return false;
    }
    const bool took = ::sendto(fd, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                               sizeof to)
        >= 0;
    if (took)
        sent_.fetch_add(1);
    return took;
}

uint16_t UDPSocket::localPort() const
{
    // The system is asked because port 0 in create() leaves the choice to it.
    const int fd = fd_.load();
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

std::vector<UDPSocket::AddressMask> UDPSocket::localIPv4()
{
    std::vector<AddressMask> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_netmask)
            continue;
        const QString ip = numericHost(a->ifa_addr);
        if (skipped(ip))
            continue;
        out.push_back({ ip, numericHost(a->ifa_netmask) });
    }
    ::freeifaddrs(list);
    return out;
}

std::vector<UDPSocket::NamedAddress> UDPSocket::localIPv4Named()
{
    std::vector<NamedAddress> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const QString ip = numericHost(a->ifa_addr);
        if (skipped(ip))
            continue;
        out.push_back({ QString::fromLocal8Bit(a->ifa_name), ip });
    }
    ::freeifaddrs(list);
    return out;
}

std::optional<uint32_t> UDPSocket::v4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    uint32_t result = 0;
    for (const QString& part : parts) {
        // With the checks below this admits one spelling per address: no signs, spaces or leading
        // zeros, so "010" is refused.
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        if (part.size() > 1 && part.startsWith(QLatin1Char('0')))
            return std::nullopt;
        const uint32_t v = part.toUInt();
        if (v > 255)
            return std::nullopt;
        result = (result << 8) | v;
    }
    return result;
}

QString UDPSocket::dotted(uint32_t a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xff).arg((a >> 8) & 0xff).arg(a & 0xff);
}

std::optional<QString> UDPSocket::broadcast(const QString& ip, const QString& mask)
{
    const auto a = v4(ip);
    const auto m = v4(mask);
    // Masks of 31 and 32 bits leave no address over for broadcast, and a zero mask describes no
    // particular network.
    if (!a || !m || *m == 0 || *m == 0xfffffffeu || *m == 0xffffffffu)
        return std::nullopt;
    return dotted(*a | ~*m);
}

bool UDPSocket::sameNet(const QString& address, const QString& other, const QString& mask)
{
    const auto a = v4(address);
    const auto b = v4(other);
    const auto m = v4(mask);
    if (!a || !b || !m)
        return false;
    return (*a & *m) == (*b & *m);
}
