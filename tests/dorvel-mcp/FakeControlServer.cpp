/*
 * Runs a small line-based TCP server on the loopback address, with one thread that accepts,
 * answers and closes connections one after the other. The constructor opens the socket and starts
 * the thread; serve() hands each accepted connection to answer(), which stores the request line
 * and sends the handler's pieces. The stored lines are shared with the test thread under a mutex.
 * A byte in the wake pipe ends the waits in poll, and the destructor writes it before it joins.
 */
#include "FakeControlServer.h"

#include <QJsonDocument>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

FakeControlServer::FakeControlServer(Handler handler) : handler_(std::move(handler))
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    addr.sin_port = 0;
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listenFd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe2(wake_, O_CLOEXEC) != 0)
        wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { serve(); });
}

FakeControlServer::~FakeControlServer()
{
    const char stop = 's';
    // The byte is never read out of the pipe, so it stays visible to the poll in answer() and then
    // again to the one in serve(), and both return.
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &stop, 1);
    thread_.join();
    ::close(listenFd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

FakeControlServer::Handler FakeControlServer::json(std::function<QJsonObject(const QJsonObject&)> reply)
{
    return [reply = std::move(reply)](const QByteArray& line) {
        const QJsonObject answer = reply(QJsonDocument::fromJson(line).object());
        return Answer { { QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n' } };
    };
}

QList<QByteArray> FakeControlServer::lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

QList<QJsonObject> FakeControlServer::requests() const
{
    QList<QJsonObject> out;
    // lines() returns a copy, so the parsing runs without the lock; a line that is not a JSON
    // object gives an empty object.
    for (const QByteArray& line : lines())
        out << QJsonDocument::fromJson(line).object();
    return out;
}

void FakeControlServer::serve()
{
    for (;;) {
        pollfd fds[2] = { { listenFd_, POLLIN, 0 }, { wake_[0], POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++connections_;
        answer(fd);
        ::close(fd);
    }
}

void FakeControlServer::answer(int fd)
{
    // Read up to the first line feed, or until the client gives up.
    QByteArray received;
    while (!received.contains('\n')) {
        pollfd fds[2] = { { fd, POLLIN, 0 }, { wake_[0], POLLIN, 0 } };
        ::poll(fds, 2, -1);
        if (fds[1].revents)
            return;
        char buf[65536];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        received.append(buf, n);
    }
    const QByteArray line = received.left(received.indexOf('\n'));
    {
        std::lock_guard lock(mutex_);
        // Stored before the handler runs, so a client that has its reply finds its line already
        // recorded.
        lines_ << line;
    }
    const Answer a = handler_(line);
    for (qsizetype i = 0; i < a.pieces.size(); ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const QByteArray& piece = a.pieces.at(i);
        for (qsizetype sent = 0; sent < piece.size();) {
            // A send may take only part of the piece, hence the loop; MSG_NOSIGNAL turns a closed
            // peer into an error return instead of a SIGPIPE.
            const ssize_t n = ::send(fd, piece.constData() + sent, size_t(piece.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }
    if (!a.hang)
        return;
    // Silent until the client closes or the server stops.
    for (;;) {
        pollfd fds[2] = { { fd, POLLIN, 0 }, { wake_[0], POLLIN, 0 } };
        ::poll(fds, 2, -1);
        if (fds[1].revents)
            return;
        char buf[256];
        if (::recv(fd, buf, sizeof buf, 0) <= 0)
            return;
    }
}
