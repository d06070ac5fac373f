#include "AppClient.h"

#include "control/ControlFile.h"

#include <QByteArray>
#include <QFileInfo>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Replies are read in pieces of this size, so any length is accepted up to
// the bound below, past which the peer is not a sane control server.
constexpr size_t kReadPiece = 65536;
constexpr qsizetype kMaxReply = 64 * 1024 * 1024;

QJsonObject failure(const QString& error)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), error } };
}

class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool connectLoopback(int fd, uint16_t port)
{
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

void sendAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::send(fd, p, size_t(left), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the missing reply says the rest
        p += n;
        left -= n;
    }
}

QByteArray receiveLine(int fd)
{
    QByteArray received;
    char piece[kReadPiece];
    while (received.isEmpty() || !received.endsWith('\n')) {
        const ssize_t n = ::recv(fd, piece, sizeof piece, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // closed, error or receive timeout
        received.append(piece, n);
        if (received.size() > kMaxReply)
            return {};
    }
    return received;
}

// A Dorvel runs, but no control file of its is here: it could not write
// the folder when it started (it tries again every few seconds, so a
// mended folder is found soon), or it uses another control folder.
QString runningWithoutFile()
{
    return QStringLiteral("Dorvel 은 켜져 있지만 이 제어 폴더에 제어 파일을 남기지 못함: ") + ControlInfo::dir()
        + QStringLiteral(" — 폴더를 이 사용자만 쓰도록 고치면 몇 초 안에 다시 쓰고, 그래도 이 말이 계속되면 Dorvel 을 다시 시작하거나 "
                         "Dorvel 과 같은 DORVEL_CONTROL_DIR 로 AI 도구를 시작하세요");
}

} // namespace

QJsonObject callApp(const QJsonObject& request, std::chrono::milliseconds receiveTimeout)
{
    // A file that someone else wrote, or could have, names their server:
    // it is not followed at all.
    if (const std::optional<ControlInfo::Problem> problem = ControlInfo::untrusted(::geteuid())) {
        // A relative folder needs no word about who may write it.
        if (ControlInfo::relativeFolder())
            return failure(problem->text());
        return failure(problem->text() + QStringLiteral(" — 제어 폴더는 이 사용자만 쓸 수 있어야 함"));
    }
    const std::optional<ControlInfo::Info> info = ControlInfo::read();
    // A file left by a Dorvel that has quit may name a port another program
    // holds now: that program must see neither the token nor the request.
    // Only the listener the file names, of a running Dorvel, is trusted.
    switch (ControlInfo::check(info)) {
    case ControlInfo::Check::ok:
        break;
    case ControlInfo::Check::noFile: {
        const QFileInfo folder(ControlInfo::dir());
        if (folder.exists() && (!folder.isDir() || !folder.isWritable()))
            return failure(QStringLiteral("제어 폴더에 쓸 수 없어 Dorvel 이 제어 파일을 남기지 못함: ") + ControlInfo::dir());
        if (ControlInfo::dorvelRunning(::geteuid(), ControlInfo::dir()))
            return failure(runningWithoutFile());
        return failure(QStringLiteral("Dorvel 앱이 켜져 있지 않음"));
    }
    case ControlInfo::Check::damaged:
        return failure(QStringLiteral("제어 파일을 읽을 수 없음 (손상됨): ") + ControlInfo::file()
                       + QStringLiteral(" — Dorvel 을 다시 시작하면 새로 씀"));
    case ControlInfo::Check::notDorvel:
        if (ControlInfo::dorvelRunning(::geteuid(), ControlInfo::dir()))
            return failure(runningWithoutFile());
        return failure(QStringLiteral("Dorvel 앱이 켜져 있지 않음"));
    case ControlInfo::Check::nobody:
        return failure(QStringLiteral("Dorvel 앱에 붙을 수 없음 (앱이 켜져 있나?)"));
    case ControlInfo::Check::otherListener:
        return failure(QStringLiteral("제어 파일이 지금 그 포트에서 듣는 프로그램과 맞지 않아 토큰을 보내지 않음 — Dorvel 을 다시 시작하세요"));
    }

    QJsonObject withToken = request;
    withToken.insert(QStringLiteral("token"), info->token);
    QByteArray line = QJsonDocument(withToken).toJson(QJsonDocument::Compact);
    if (line.isEmpty())
        return QJsonObject { { QStringLiteral("ok"), false } };
    // The server would cut such a line off unanswered; say why instead, and
    // before any connection is made.
    if (line.size() > ControlInfo::lineLimit)
        return failure(QStringLiteral("요청이 너무 큼: 한 줄에 ") + QString::number(ControlInfo::lineLimit)
                       + QStringLiteral("바이트까지"));
    line.append('\n');

    Socket socket;
    if (socket.fd() < 0)
        return failure(QStringLiteral("소켓 실패"));
    if (!connectLoopback(socket.fd(), info->port))
        return failure(QStringLiteral("Dorvel 앱에 붙을 수 없음 (앱이 켜져 있나?)"));

    timeval tv {};
    tv.tv_sec = time_t(receiveTimeout.count() / 1000);
    tv.tv_usec = suseconds_t((receiveTimeout.count() % 1000) * 1000);
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // A server that stops reading must not hold the program forever either.
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sendAll(socket.fd(), line);

    const QByteArray reply = receiveLine(socket.fd());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return failure(QStringLiteral("앱 답을 못 읽음"));
    return doc.object();
}
