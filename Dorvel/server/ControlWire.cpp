// Texts in this file are not translated: they are written for the AI tools.
#include "server/ControlWire.h"

#include "control/ControlFile.h"
#include "runtime/Clock.h"
#include "server/ControlServer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <cctype>
#include <cerrno>
#include <sys/socket.h>

namespace {

QJsonObject errorReply(const QString& error)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), error } };
}

// Constant time over the token's length, so timing tells nothing about how
// much of a guess was right.
bool tokenMatches(const QString& presented, const QByteArray& token)
{
    const QByteArray a = presented.toUtf8();
    if (a.size() != token.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= uchar(a[i]) ^ uchar(token[i]);
    return diff == 0;
}

// Whether the line holds NaN or an infinity written as a bare word outside
// any text ("NaN", "Infinity", "-Infinity", as some writers give them), the
// numbers JSON has no spelling for.
bool holdsNonNumber(const QByteArray& line)
{
    bool inText = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
            continue;
        }
        if (c == '"') {
            inText = true;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(c)))
            continue;
        qsizetype end = i;
        while (end < line.size() && std::isalnum(static_cast<unsigned char>(line[end])))
            ++end;
        const QByteArray word = line.mid(i, end - i).toLower();
        if (word == "nan" || word == "infinity" || word == "inf")
            return true;
        i = end - 1;
    }
    return false;
}

} // namespace

ControlWire::Verdict ControlWire::inspect(const QByteArray& line, const QByteArray& token)
{
    // The token is long and random and dorvel-mcp writes it as it is, so a
    // line without its bytes is refused on a byte search alone: a stranger's
    // line is never parsed. Only a line that holds them learns more than
    // "인증 실패", even where the JSON around them is broken.
    if (token.isEmpty() || !line.contains(token))
        return { Verdict::Kind::refused, errorReply(QStringLiteral("인증 실패")) };
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError) {
        QString why = QStringLiteral("JSON 이 아님 (") + QString::number(error.offset) + QStringLiteral("번째 바이트: ")
            + error.errorString() + QLatin1Char(')');
        // Said only where it is the cause: a line without such a word is
        // broken otherwise, and the hint would send the tool looking for a
        // number that is not there.
        if (holdsNonNumber(line))
            why += QStringLiteral(" — NaN · Infinity 는 JSON 숫자가 아님");
        return { Verdict::Kind::answered, errorReply(why) };
    }
    if (!doc.isObject())
        return { Verdict::Kind::answered, errorReply(QStringLiteral("요청은 JSON 객체 한 줄이어야 함")) };
    QJsonObject request = doc.object();
    const QJsonValue presented = request.value(QStringLiteral("token"));
    if (!presented.isString())
        return { Verdict::Kind::answered, errorReply(QStringLiteral("\"token\" 은 문자열 멤버여야 함")) };
    if (!tokenMatches(presented.toString(), token))
        return { Verdict::Kind::answered, errorReply(QStringLiteral("인증 실패")) };
    return { Verdict::Kind::request, std::move(request) };
}

ControlWire::ControlWire(QByteArray token, const Clock* clock)
    : token_(std::move(token))
    , clock_(clock)
{
}

ControlWire::~ControlWire() = default;

std::optional<ControlWire::Listening> ControlWire::listen()
{
    idleTimer_ = new QTimer(this);
    idleTimer_->setInterval(500);
    connect(idleTimer_, &QTimer::timeout, this, &ControlWire::closeIdle);
    listener_ = new QTcpServer(this);
    // Room for a burst of connections while the thread reads others.
    listener_->setListenBacklogSize(128);
    // Only the IPv4 loopback address: no other host, and no other local
    // interface, can reach the console through this door.
    if (!listener_->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        delete listener_;
        listener_ = nullptr;
        return std::nullopt;
    }
    // Taken a pass of the event loop later, so the listener stops at its
    // pending bound and the connections already held are read in between:
    // a crowd of new connections never keeps the thread from the lines of
    // those it holds.
    connect(listener_, &QTcpServer::newConnection, this, [this] {
        if (takeQueued_)
            return;
        takeQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                takeQueued_ = false;
                while (listener_ && listener_->hasPendingConnections())
                    serve(listener_->nextPendingConnection());
            },
            Qt::QueuedConnection);
    });
    return Listening { listener_->serverPort(), ControlInfo::socketInode(listener_->socketDescriptor()) };
}

void ControlWire::shutdown(QThread* home)
{
    for (const Connection& c : std::as_const(connections_)) {
        c.socket->abort();
        delete c.socket;
    }
    connections_.clear();
    count_.store(0, std::memory_order_release);
    delete listener_;
    listener_ = nullptr;
    delete idleTimer_;
    idleTimer_ = nullptr;
    moveToThread(home);
}

ControlWire::Peer ControlWire::peer(const Connection& c)
{
    if (c.closing || c.socket->state() != QAbstractSocket::ConnectedState)
        return Peer::gone;
    if (!c.buffer.isEmpty() || c.socket->bytesAvailable() > 0)
        return Peer::talking;
    // What the system holds that has not been read yet: a peer that
    // connected and closed (or reset) again shows only the end of its
    // stream, or an error.
    char byte = 0;
    const ssize_t n = ::recv(int(c.socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0)
        return Peer::talking;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return Peer::silent;
    return Peer::gone;
}

std::optional<quint64> ControlWire::evictable() const
{
    // Ids grow with every connection, so the smallest is the one that has
    // waited longest. A peer that has sent something (dorvel-mcp sends its
    // line at once) goes only when no silent one is left.
    std::optional<quint64> silent;
    std::optional<quint64> talking;
    for (auto it = connections_.cbegin(); it != connections_.cend(); ++it) {
        const Connection& c = *it;
        if (c.authenticated)
            continue;
        const Peer p = peer(c);
        if (p == Peer::gone)
            return it.key();
        std::optional<quint64>& oldest = p == Peer::silent ? silent : talking;
        if (!oldest || it.key() < *oldest)
            oldest = it.key();
    }
    return silent ? silent : talking;
}

void ControlWire::serve(QTcpSocket* socket)
{
    socket->setParent(this);
    // Qt stops taking bytes off the system's socket when this much is held,
    // so a peer that is not being read is held back by the network itself.
    socket->setReadBufferSize(receiveLimit);
    Connection connection;
    connection.socket = socket;
    // A peer that connected and went again before it was taken (a crowd of
    // them is cheap to make) takes no place.
    if (peer(connection) == Peer::gone) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (connections_.size() >= connectionLimit) {
        const std::optional<quint64> victim = evictable();
        if (!victim) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        QTcpSocket* old = connections_.value(*victim).socket;
        drop(*victim);
        old->abort();
    }
    const double now = clock_->now();
    const quint64 id = nextID_++;
    connection.activeAt = now;
    connection.openedAt = now;
    connections_.insert(id, connection);
    count_.store(int(connections_.size()), std::memory_order_release);
    if (!idleTimer_->isActive())
        idleTimer_->start();
    connect(socket, &QTcpSocket::readyRead, this, [this, id] { receive(id); });
    // A peer that takes a backlog of replies is active, and reading may go
    // on once the backlog has shrunk. A reply that went out whole counts from
    // when it was written (its answer stamped that): the report of its bytes
    // comes later, and may come after the peer has read it and gone quiet.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, id] {
        auto it = connections_.find(id);
        if (it == connections_.end())
            return;
        const bool backlog = it->socket->bytesToWrite() > 0;
        if (backlog || it->draining)
            it->activeAt = clock_->now();
        it->draining = backlog;
        if (it->closing)
            finish(*it);
        else if (it->socket->bytesToWrite() <= backlogLimit)
            receive(id);
    });
    // The peer finished (a partial line left behind goes unanswered) or the
    // connection failed: either way it is done.
    connect(socket, &QTcpSocket::disconnected, this, [this, id] { drop(id); });
    connect(socket, &QTcpSocket::errorOccurred, this, [socket](QAbstractSocket::SocketError) {
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
    });
    if (socket->bytesAvailable() > 0)
        receive(id);
}

void ControlWire::finish(Connection& c)
{
    if (c.finished || c.socket->bytesToWrite() > 0 || c.socket->state() != QAbstractSocket::ConnectedState)
        return;
    c.finished = true;
    ::shutdown(int(c.socket->socketDescriptor()), SHUT_WR);
}

void ControlWire::drop(quint64 id)
{
    const auto it = connections_.find(id);
    if (it == connections_.end())
        return;
    QTcpSocket* socket = it->socket;
    connections_.erase(it);
    count_.store(int(connections_.size()), std::memory_order_release);
    socket->deleteLater();
    if (idleTimer_ && connections_.isEmpty())
        idleTimer_->stop();
}

void ControlWire::closeIdle()
{
    const double now = clock_->now();
    const double idleLimit = idleLimit_.load(std::memory_order_acquire);
    QList<quint64> quiet;
    for (auto it = connections_.cbegin(); it != connections_.cend(); ++it) {
        // A connection whose request is with the window is owed its reply.
        const bool idle = !it->withWindow && now - it->activeAt > idleLimit;
        if (idle || (!it->authenticated && now - it->openedAt > unauthenticatedLimit))
            quiet << it.key();
    }
    for (quint64 id : quiet) {
        QTcpSocket* socket = connections_.value(id).socket;
        drop(id);
        socket->abort();
    }
}

void ControlWire::answer(quint64 id, const QJsonObject& reply)
{
    const auto it = connections_.find(id);
    if (it == connections_.end())
        return;
    it->withWindow = false;
    it->activeAt = clock_->now();
    it->socket->write(ControlServer::encode(reply));
    // Lines that came meanwhile are next.
    receive(id);
}

void ControlWire::receive(quint64 id)
{
    auto it = connections_.find(id);
    if (it == connections_.end())
        return;
    QTcpSocket* socket = it->socket;
    if (it->closing) {
        // A refused peer's further bytes are not looked at.
        socket->skip(socket->bytesAvailable());
        return;
    }
    // The next line waits for the answer to this one; the system holds
    // back what the peer sends meanwhile.
    if (it->withWindow)
        return;
    // One answer and then the connection ends; what the peer sends after it
    // is not looked at. Closing while the peer still sends would reset the
    // connection, and a reset may throw away the answer before the peer
    // reads it: the answer goes out, then only the sending side shuts
    // (finish), and what comes meanwhile is read and dropped until the peer
    // closes or the idle sweep ends it.
    const auto lastWord = [&](const QJsonObject& reply) {
        it->closing = true;
        it->buffer.clear();
        it->buffer.squeeze();
        it->scanned = 0;
        socket->write(ControlServer::encode(reply));
        socket->skip(socket->bytesAvailable());
        socket->flush();
        finish(*it);
    };
    int dealt = 0;
    for (;;) {
        // Replies the peer does not take stop the reading; bytesWritten
        // resumes it.
        if (socket->bytesToWrite() > backlogLimit)
            return;
        const qsizetype nl = it->buffer.indexOf('\n', it->scanned);
        if (nl < 0) {
            it->scanned = it->buffer.size();
            if (it->buffer.size() > lineLimit)
                break;
            if (socket->bytesAvailable() <= 0)
                return;
            it->buffer += socket->read(receiveLimit);
            continue;
        }
        if (nl > lineLimit)
            break;
        if (dealt == linesPerTurn) {
            // The rest waits for the next turn of the thread's event loop,
            // so the other connections are not starved.
            if (!it->turnQueued) {
                it->turnQueued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this, id] {
                        auto again = connections_.find(id);
                        if (again == connections_.end())
                            return;
                        again->turnQueued = false;
                        receive(id);
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
        const QByteArray line = it->buffer.left(nl);
        it->buffer.remove(0, nl + 1);
        it->scanned = 0;
        it->activeAt = clock_->now();
        ++dealt;
        Verdict verdict = inspect(line, token_);
        switch (verdict.kind) {
        case Verdict::Kind::request:
            it->authenticated = true;
            it->withWindow = true;
            if (onRequest)
                onRequest(id, std::move(verdict.object));
            return;
        case Verdict::Kind::answered:
            // A client that holds the token and sent a broken line is told
            // what is wrong and may go on.
            it->authenticated = true;
            socket->write(ControlServer::encode(verdict.object));
            continue;
        case Verdict::Kind::refused:
            // Whoever does not know the token gets one answer and no more:
            // a flood of bad lines costs one reply, not one per line.
            lastWord(verdict.object);
            return;
        }
    }
    // A line past the bound: the peer is told the bound, once, and nothing
    // more it sends is read.
    lastWord(errorReply(QStringLiteral("요청 줄이 너무 김: 한 줄에 %1바이트까지").arg(lineLimit)));
}
