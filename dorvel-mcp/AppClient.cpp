#include "AppClient.h"

#include "control/ControlFile.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>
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

using ControlInfo::Running;

// The Dorvels of this user that run now, by whether their control folder is
// this one (however either spells it) or another.
struct Found {
    std::vector<Running> here;
    std::vector<Running> elsewhere;
};

// Whether a Dorvel on another folder keeps its file there, so that the
// tool reaches it once it looks there too.
bool reachableThere(const Running& dorvel)
{
    const std::optional<ControlInfo::Info> info = ControlInfo::readIn(dorvel.resolved);
    return info && info->pid == dorvel.pid;
}

// Whether a Dorvel on another folder cannot keep its file there either.
bool blockedThere(const Running& dorvel)
{
    return QDir::isRelativePath(dorvel.folder) || ControlInfo::untrustedFolder(::geteuid(), dorvel.resolved, false)
        || ControlInfo::unwritable(dorvel.resolved);
}

Found runningDorvels()
{
    const QString mine = ControlInfo::resolvedFolder(ControlInfo::dir());
    Found found;
    std::vector<Running> blocked;
    for (const Running& dorvel : ControlInfo::runningDorvels(::geteuid())) {
        if (dorvel.resolved == mine)
            found.here.push_back(dorvel);
        else if (reachableThere(dorvel))
            found.elsewhere.push_back(dorvel);
        // One on another folder without its file there that could write it
        // has just started (or its file was taken): nothing to say yet.
        else if (blockedThere(dorvel))
            blocked.push_back(dorvel);
    }
    // Those the tool can reach come first: theirs is the remedy given.
    found.elsewhere.insert(found.elsewhere.end(), blocked.begin(), blocked.end());
    return found;
}

QString pids(const std::vector<Running>& dorvels)
{
    QStringList out;
    for (const Running& dorvel : dorvels)
        out << QString::number(dorvel.pid);
    return out.join(QStringLiteral(", "));
}

// A Dorvel that names its folder relatively refuses it (each program would
// look for it from where it started): given whole, it is taken.
const Running* relativelyNamed(const std::vector<Running>& dorvels)
{
    for (const Running& dorvel : dorvels) {
        if (QDir::isRelativePath(dorvel.folder))
            return &dorvel;
    }
    return nullptr;
}

QString restartRelative(const Running& dorvel)
{
    return QStringLiteral("Dorvel(pid ") + QString::number(dorvel.pid) + QStringLiteral(")은 제어 폴더를 상대 경로(")
        + dorvel.folder + QStringLiteral(")로 받아 제어 파일을 쓰지 않음 — 절대 경로로 지정한 셸에서 Dorvel 과 AI 도구를 다시 시작하세요 (")
        + QStringLiteral("export DORVEL_CONTROL_DIR=") + ControlInfo::shellQuoted(dorvel.resolved) + QLatin1Char(')');
}

// What a folder that cannot be written needs, and whether the running
// program then writes by itself.
QString mend(const ControlInfo::Problem& problem)
{
    return problem.text()
        + (problem.mendedInPlace ? QStringLiteral(" — 고치면 켜져 있는 Dorvel 이 몇 초 안에 제어 파일을 씀")
                                 : QStringLiteral(" — 그 설정으로 Dorvel 과 AI 도구를 다시 시작하세요"));
}

// No Dorvel of this user runs, here or anywhere; when this folder could not
// take a control file either, what stops it is said now, not after a start.
QString notRunning()
{
    if (const std::optional<ControlInfo::Problem> problem = ControlInfo::unwritable(ControlInfo::dir()))
        return QStringLiteral("Dorvel 앱이 켜져 있지 않음. 켜도 이 제어 폴더에는 제어 파일을 남길 수 없음 — ") + problem->text();
    return QStringLiteral("Dorvel 앱이 켜져 있지 않음");
}

// A Dorvel runs with this control folder, but no control file of its is
// here: it could not write the folder (it tries again every few seconds, so
// a mended folder is found soon).
QString runningWithoutFile(const std::vector<Running>& here)
{
    if (const Running* relative = relativelyNamed(here))
        return restartRelative(*relative);
    const QString start = QStringLiteral("Dorvel(pid ") + pids(here) + QStringLiteral(")은 켜져 있지만 이 제어 폴더에 제어 파일을 남기지 못함: ")
        + ControlInfo::dir();
    if (const std::optional<ControlInfo::Problem> problem = ControlInfo::unwritable(ControlInfo::dir()))
        return start + QStringLiteral(" — ") + mend(*problem);
    return start + QStringLiteral(" — 몇 초마다 다시 쓰니 잠시 뒤 다시 시도하고, 그래도 이 말이 계속되면 Dorvel 을 다시 시작하세요");
}

// The file names a Dorvel that has quit, and another one runs with this
// folder: two were started on it, and the later one, whose file it was, has
// quit. The one left writes its file again when it sees that.
QString fileOfAQuitDorvel(int32_t named, const std::vector<Running>& here)
{
    return QStringLiteral("제어 파일이 가리키는 Dorvel(pid ") + QString::number(named)
        + QStringLiteral(")은 이미 끝났고, 이 제어 폴더를 쓰는 다른 Dorvel(pid ") + pids(here) + QStringLiteral(")이 켜져 있음: ")
        + ControlInfo::dir()
        + QStringLiteral(" — 켜져 있는 Dorvel 이 몇 초 안에 제어 파일을 다시 쓰니 잠시 뒤 다시 시도하고, 그래도 이 말이 계속되면 그 Dorvel 을 "
                         "다시 시작하세요");
}

// Dorvels run, each with a control folder that is not this one.
QString runningElsewhere(const std::vector<Running>& elsewhere)
{
    QStringList where;
    for (const Running& dorvel : elsewhere)
        where << QStringLiteral("pid ") + QString::number(dorvel.pid) + QStringLiteral(": ") + dorvel.resolved;
    const QString start = QStringLiteral("Dorvel 은 다른 제어 폴더로 켜져 있음 (") + where.join(QStringLiteral(", "))
        + QStringLiteral("), AI 도구의 제어 폴더는 ") + ControlInfo::dir();
    // Where that Dorvel keeps its file, the tool follows it there; where it
    // cannot, the folder is mended first, or both move to one of the user's.
    const Running& first = elsewhere.front();
    const QString follow = QStringLiteral("그 폴더로 AI 도구를 다시 시작하세요 (export DORVEL_CONTROL_DIR=")
        + ControlInfo::shellQuoted(first.resolved) + QLatin1Char(')');
    if (reachableThere(first))
        return start + QStringLiteral(" — ") + follow;
    if (QDir::isRelativePath(first.folder))
        return start + QStringLiteral(" — ") + restartRelative(first);
    std::optional<ControlInfo::Problem> problem = ControlInfo::untrustedFolder(::geteuid(), first.resolved, false);
    if (!problem)
        problem = ControlInfo::unwritable(first.resolved);
    if (!problem)
        return start;
    QString said = start + QStringLiteral(" — 그 Dorvel 도 그 폴더에 제어 파일을 남기지 못함: ") + problem->text();
    if (problem->mendedInPlace)
        return said + QStringLiteral(" — 고치면 그 Dorvel 이 몇 초 안에 제어 파일을 쓰니, ") + follow;
    return said + QStringLiteral(" — 그 설정으로 Dorvel 과 AI 도구를 다시 시작하세요");
}

} // namespace

QJsonObject callApp(const QJsonObject& request, std::chrono::milliseconds receiveTimeout)
{
    // A file that someone else wrote, or could have, names their server:
    // it is not followed at all.
    if (const std::optional<ControlInfo::Problem> problem = ControlInfo::untrusted(::geteuid())) {
        // The folder is not followed; a Dorvel on a folder of its own is
        // where the tool should look instead.
        const Found found = runningDorvels();
        if (found.here.empty() && !found.elsewhere.empty())
            return failure(runningElsewhere(found.elsewhere));
        // A relative folder needs no word about who may write it.
        QString said = problem->text();
        if (!ControlInfo::relativeFolder())
            said += QStringLiteral(" — 제어 폴더는 이 사용자만 쓸 수 있어야 함");
        // A variable set in a shell reaches only what starts after it.
        if (!problem->mendedInPlace && !problem->remedy.isEmpty())
            said += QStringLiteral(" — 그 설정으로 Dorvel 과 AI 도구를 다시 시작하세요");
        return failure(said);
    }
    const std::optional<ControlInfo::Info> info = ControlInfo::read();
    // A file left by a Dorvel that has quit may name a port another program
    // holds now: that program must see neither the token nor the request.
    // Only the listener the file names, of a running Dorvel, is trusted.
    const ControlInfo::Check check = ControlInfo::check(info);
    switch (check) {
    case ControlInfo::Check::ok:
        break;
    case ControlInfo::Check::noFile:
    case ControlInfo::Check::notDorvel: {
        const Found found = runningDorvels();
        if (!found.here.empty()) {
            if (check == ControlInfo::Check::notDorvel && !relativelyNamed(found.here)
                && !ControlInfo::unwritable(ControlInfo::dir()))
                return failure(fileOfAQuitDorvel(info->pid, found.here));
            return failure(runningWithoutFile(found.here));
        }
        if (!found.elsewhere.empty())
            return failure(runningElsewhere(found.elsewhere));
        return failure(notRunning());
    }
    case ControlInfo::Check::damaged:
        return failure(QStringLiteral("제어 파일을 읽을 수 없음 (손상됨): ") + ControlInfo::file()
                       + QStringLiteral(" — Dorvel 을 다시 시작하면 새로 씀"));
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
