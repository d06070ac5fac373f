// Texts in this file are not translated: they are written for the AI tools.
#include "server/ControlServer.h"

#include "assistant/AIAssistant.h"
#include "control/ControlFile.h"
#include "control/ControlInfo.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

QJsonObject failure(const QString& error)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), error } };
}

QString textArg(const QJsonObject& request, const QString& key)
{
    const QJsonValue v = request.value(key);
    return v.isString() ? v.toString() : QString();
}

// A version-4 UUID from the system's cryptographic random source, in the
// canonical upper-case form.
QString randomUuid()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                         reinterpret_cast<quint32*>(bytes.data() + bytes.size()));
    bytes[6] = char((uchar(bytes[6]) & 0x0f) | 0x40);
    bytes[8] = char((uchar(bytes[8]) & 0x3f) | 0x80);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

ControlServer::ControlServer(MixerModel* model, AIAssistant* ai, bool listen, QObject* parent)
    : QObject(parent)
    , token_(makeToken())
    , model_(model)
    , ai_(ai)
    , clock_(model ? &model->clock() : &SystemClock::shared())
{
    if (!listen)
        return;
    idleTimer_ = new QTimer(this);
    idleTimer_->setInterval(500);
    connect(idleTimer_, &QTimer::timeout, this, &ControlServer::closeIdle);
    listener_ = new QTcpServer(this);
    // Only the IPv4 loopback address: no other host, and no other local
    // interface, can reach the console through this door.
    if (!listener_->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        delete listener_;
        listener_ = nullptr;
        return;
    }
    connect(listener_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = listener_->nextPendingConnection())
            serve(socket);
    });
    const uint16_t bound = listener_->serverPort();
    // The listening socket's inode ties the file to this listener, so a
    // client never sends the token to a program that took the port later.
    controlFileProblem_ = ControlInfo::write(bound, token_, ControlInfo::socketInode(listener_->socketDescriptor()));
    QMetaObject::invokeMethod(this, [this, bound] { emit listening(bound); }, Qt::QueuedConnection);
}

ControlServer::~ControlServer() = default;

std::optional<uint16_t> ControlServer::port() const
{
    if (!listener_ || !listener_->isListening())
        return std::nullopt;
    return listener_->serverPort();
}

QString ControlServer::makeToken()
{
    return randomUuid() + randomUuid();
}

bool ControlServer::tokenMatches(const QString& presented) const
{
    // Constant time over the token's length, so timing tells nothing about
    // how much of a guess was right.
    const QByteArray a = presented.toUtf8();
    const QByteArray b = token_.toUtf8();
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= uchar(a[i]) ^ uchar(b[i]);
    return diff == 0;
}

void ControlServer::serve(QTcpSocket* socket)
{
    socket->setParent(this);
    // Qt stops taking bytes off the system's socket when this much is held,
    // so a peer that is not being read is held back by the network itself.
    socket->setReadBufferSize(receiveLimit);
    if (connections_.size() >= connectionLimit) {
        QTcpSocket* oldest = nullptr;
        double oldestAt = 0;
        for (auto it = connections_.cbegin(); it != connections_.cend(); ++it) {
            if (!it->authenticated && (!oldest || it->openedAt < oldestAt)) {
                oldest = it.key();
                oldestAt = it->openedAt;
            }
        }
        if (!oldest) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        drop(oldest);
        oldest->abort();
    }
    const double now = clock_->now();
    Connection connection;
    connection.activeAt = now;
    connection.openedAt = now;
    connections_.insert(socket, connection);
    if (idleTimer_ && !idleTimer_->isActive())
        idleTimer_->start();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { receive(socket); });
    // A peer that takes its replies is active, and reading may go on once
    // the backlog has shrunk.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        auto it = connections_.find(socket);
        if (it == connections_.end())
            return;
        it->activeAt = clock_->now();
        if (!it->closing && socket->bytesToWrite() <= backlogLimit)
            receive(socket);
    });
    // The peer finished (a partial line left behind goes unanswered) or the
    // connection failed: either way it is done.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [socket](QAbstractSocket::SocketError) {
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
    });
    if (socket->bytesAvailable() > 0)
        receive(socket);
}

void ControlServer::drop(QTcpSocket* socket)
{
    if (connections_.remove(socket) > 0)
        socket->deleteLater();
    if (idleTimer_ && connections_.isEmpty())
        idleTimer_->stop();
}

void ControlServer::closeIdle()
{
    const double now = clock_->now();
    QList<QTcpSocket*> quiet;
    for (auto it = connections_.cbegin(); it != connections_.cend(); ++it) {
        if (now - it->activeAt > idleLimit_ || (!it->authenticated && now - it->openedAt > unauthenticatedLimit))
            quiet << it.key();
    }
    for (QTcpSocket* socket : quiet) {
        drop(socket);
        socket->abort();
    }
}

void ControlServer::receive(QTcpSocket* socket)
{
    auto it = connections_.find(socket);
    if (it == connections_.end())
        return;
    if (it->closing) {
        // A refused peer's further bytes are not looked at.
        socket->skip(socket->bytesAvailable());
        return;
    }
    QPointer<ControlServer> self(this);
    QPointer<QTcpSocket> guard(socket);
    int answered = 0;
    for (;;) {
        // Replies the peer does not take stop the reading; bytesWritten
        // resumes it.
        if (socket->bytesToWrite() > backlogLimit)
            return;
        const qsizetype nl = it->buffer.indexOf('\n');
        if (nl < 0) {
            if (it->buffer.size() > lineLimit)
                break;
            if (socket->bytesAvailable() <= 0)
                return;
            it->buffer += socket->read(receiveLimit);
            continue;
        }
        if (nl > lineLimit)
            break;
        if (answered == linesPerTurn) {
            // The rest waits for the next turn of the event loop, so other
            // connections and the window are not starved.
            if (!it->turnQueued) {
                it->turnQueued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this, guard] {
                        if (!guard)
                            return;
                        auto again = connections_.find(guard.data());
                        if (again == connections_.end())
                            return;
                        again->turnQueued = false;
                        receive(guard.data());
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
        const QByteArray line = it->buffer.left(nl);
        it->buffer.remove(0, nl + 1);
        it->activeAt = clock_->now();
        ++answered;
        const std::optional<QJsonObject> request = authenticated(line);
        if (!request) {
            if (const std::optional<QJsonObject> error = malformed(line)) {
                // A client that holds the token and sent a broken line is told
                // what is wrong and may go on.
                it->authenticated = true;
                socket->write(encode(*error));
                continue;
            }
            // Whoever does not know the token gets one answer and no more:
            // a flood of bad lines costs one reply, not one per line.
            it->closing = true;
            it->buffer.clear();
            it->buffer.squeeze();
            socket->write(encode(failure(QStringLiteral("인증 실패"))));
            socket->skip(socket->bytesAvailable());
            socket->disconnectFromHost();
            return;
        }
        it->authenticated = true;
        const QByteArray reply = encode(respond(*request));
        // An operation may run code that ends this connection or server.
        if (!self || !guard)
            return;
        it = connections_.find(socket);
        if (it == connections_.end())
            return;
        socket->write(reply);
    }
    // A line past the bound: the peer is not a sane client.
    drop(socket);
    socket->abort();
}

QByteArray ControlServer::encode(const QJsonObject& reply)
{
    // QJsonObject keeps its members sorted by key, which is the wire order.
    QByteArray out = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    out.append('\n');
    return out;
}

std::optional<QJsonObject> ControlServer::authenticated(const QByteArray& line) const
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    QJsonObject request = doc.object();
    const QJsonValue token = request.value(QStringLiteral("token"));
    if (!token.isString() || !tokenMatches(token.toString()))
        return std::nullopt;
    return request;
}

std::optional<QJsonObject> ControlServer::malformed(const QByteArray& line) const
{
    // Only a line that carries the token learns more than "인증 실패": the
    // token is long and random, so its bytes in the line show the sender
    // holds it, even where the JSON around it is broken.
    if (!line.contains(token_.toUtf8()))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError) {
        return failure(QStringLiteral("JSON 이 아님 (") + QString::number(error.offset) + QStringLiteral("번째 바이트: ")
                       + error.errorString() + QStringLiteral(") — NaN · Infinity 는 JSON 숫자가 아님"));
    }
    if (!doc.isObject())
        return failure(QStringLiteral("요청은 JSON 객체 한 줄이어야 함"));
    return failure(QStringLiteral("\"token\" 은 문자열 멤버여야 함"));
}

QJsonObject ControlServer::handle(const QByteArray& line)
{
    if (const std::optional<QJsonObject> request = authenticated(line))
        return respond(*request);
    return malformed(line).value_or(failure(QStringLiteral("인증 실패")));
}

QJsonObject ControlServer::respond(const QJsonObject& request)
{
    // A vanished model or assistant is the program's own state, not a
    // wrong token: say so, so the tool does not retry with other tokens.
    const QPointer<MixerModel> modelRef = model_;
    const QPointer<AIAssistant> aiRef = ai_;
    if (!modelRef)
        return failure(QStringLiteral("믹서 모델이 없음"));
    if (!aiRef)
        return failure(QStringLiteral("AI 어시스턴트가 없음"));
    MixerModel& model = *modelRef;
    AIAssistant& ai = *aiRef;

    const QString op = textArg(request, QStringLiteral("op"));
    const MixerProfile profile = model.profile();
    const auto ok = [](const QString& key, const QJsonValue& payload) {
        return QJsonObject { { QStringLiteral("ok"), true }, { key, payload } };
    };
    const auto resolve = [&]() { return ControlInfo::strip(textArg(request, QStringLiteral("strip")), profile); };
    const auto badStrip = [&]() {
        return failure(QStringLiteral("스트립 이름: ") + ControlInfo::stripNames(profile));
    };

    if (op == u"status") {
        QJsonObject reply = ok(QStringLiteral("status"), status(model));
        reply.insert(QStringLiteral("autoApply"), ai.autoApply());
        // Applied proposals stay in the list for their checks and undo; only
        // those still waiting for the user are pending.
        const auto& proposals = ai.pending();
        reply.insert(QStringLiteral("pending"),
                     qint64(std::count_if(proposals.begin(), proposals.end(),
                                          [](const AIProposal& p) { return !p.applied; })));
        return reply;
    }
    if (op == u"overview")
        return ok(QStringLiteral("overview"), overview(model));
    if (op == u"strip") {
        const auto strip = resolve();
        return strip ? ok(QStringLiteral("strip"), stripDetail(model, *strip)) : badStrip();
    }
    if (op == u"fx") {
        const QJsonValue slot = request.value(QStringLiteral("slot"));
        const double n = slot.isDouble() ? slot.toDouble() : std::nan("");
        if (!std::isfinite(n) || n != std::floor(n) || n < 1 || n > profile.fxSlots)
            return failure(QStringLiteral("slot 1~") + QString::number(profile.fxSlots));
        return ok(QStringLiteral("fx"), fxDetail(model, int(n)));
    }
    if (op == u"meters")
        return ok(QStringLiteral("meters"), meters(model));
    if (op == u"signal") {
        const auto strip = resolve();
        return strip ? ok(QStringLiteral("signal"), signalCheck(model, *strip)) : badStrip();
    }
    if (op == u"fxcat") {
        const QJsonValue types = request.value(QStringLiteral("types"));
        QStringList list;
        if (types.isString()) {
            list << types.toString();
        } else if (types.isArray()) {
            for (const QJsonValue& t : types.toArray()) {
                if (!t.isString()) {
                    list.clear();
                    break;
                }
                list << t.toString();
            }
        }
        return ok(QStringLiteral("catalog"), fxCatalog(list, model));
    }
    if (op == u"scenes")
        return ok(QStringLiteral("scenes"), scenes(model));
    if (op == u"propose")
        return propose(model, ai, request);
    return failure(QStringLiteral("모르는 요청 ") + op);
}

QJsonObject ControlServer::propose(MixerModel& model, AIAssistant& ai, const QJsonObject& request)
{
    AISessionMemory& memory = ai.contextMemory();
    const QJsonValue requestID = request.value(QStringLiteral("requestID"));
    if (requestID.isString()) {
        if (!memory.turn() || requestID.toString() != memory.turnText())
            return failure(QStringLiteral("AI request changed while reading. No changes were sent."));
    }
    const QJsonValue changesValue = request.value(QStringLiteral("changes"));
    // A missing list proposes nothing (a scene save alone); anything else in
    // its place is a malformed proposal, which must not read as a success.
    if (!changesValue.isUndefined() && !changesValue.isArray())
        return failure(QStringLiteral("\"changes\" must be a list. No changes were sent."));
    const QJsonArray changes = changesValue.toArray();
    const QJsonValue sceneValue = request.value(QStringLiteral("scene_save"));
    const std::optional<QJsonObject> scene =
        sceneValue.isObject() ? std::optional<QJsonObject>(sceneValue.toObject()) : std::nullopt;
    if (auto reply = memory.preflight(changes, scene, model, model.now()))
        return *reply;
    const QString reason = textArg(request, QStringLiteral("reason"));
    return QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("result"), ai.propose(changes, reason, scene) } };
}
