// Texts in this file are not translated: they are written for the AI tools.
#include "server/ControlServer.h"

#include "assistant/AIAssistant.h"
#include "control/ControlFile.h"
#include "control/ControlInfo.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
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
    wireThread_ = std::make_unique<QThread>();
    wireThread_->setObjectName(QStringLiteral("control server"));
    wire_ = new ControlWire(token_.toUtf8(), clock_);
    // Runs on the wire's thread: the request waits in this thread's queue.
    wire_->onRequest = [this](quint64 connection, QJsonObject request) {
        QMetaObject::invokeMethod(
            this, [this, connection, request = std::move(request)] { answer(connection, request); }, Qt::QueuedConnection);
    };
    wire_->moveToThread(wireThread_.get());
    wireThread_->start();
    std::optional<ControlWire::Listening> bound;
    QMetaObject::invokeMethod(wire_, [this, &bound] { bound = wire_->listen(); }, Qt::BlockingQueuedConnection);
    if (!bound)
        return;
    port_ = bound->port;
    inode_ = bound->inode;
    publish();
    keep_ = new QTimer(this);
    keep_->setInterval(retryInterval);
    connect(keep_, &QTimer::timeout, this, &ControlServer::keepFile);
    keep_->start();
    // Whenever an AI tool is about to start, its folders were just found fit:
    // the file goes there too, so a control folder mended after the start
    // (refused then, so never written) needs no restart.
    if (ai)
        connect(ai, &AIAssistant::foldersTrusted, this, &ControlServer::publish);
    const uint16_t port = bound->port;
    QMetaObject::invokeMethod(this, [this, port] { emit listening(port); }, Qt::QueuedConnection);
}

ControlServer::~ControlServer()
{
    if (!wire_)
        return;
    // The wire never waits for this thread, so waiting for it cannot lock.
    QThread* home = thread();
    QMetaObject::invokeMethod(wire_, [this, home] { wire_->shutdown(home); }, Qt::BlockingQueuedConnection);
    wireThread_->quit();
    wireThread_->wait();
    delete wire_;
}

std::optional<uint16_t> ControlServer::port() const
{
    return port_;
}

void ControlServer::publish()
{
    if (!port_)
        return;
    // The listening socket's inode ties the file to this listener, so a
    // client never sends the token to a program that took the port later.
    controlFileProblem_ = ControlInfo::write(*port_, token_, inode_, publishedPid_);
}

void ControlServer::keepFile()
{
    if (controlFileProblem_ || ControlInfo::abandoned())
        publish();
}

QString ControlServer::makeToken()
{
    return randomUuid() + randomUuid();
}

void ControlServer::setIdleLimit(double seconds)
{
    if (wire_)
        wire_->setIdleLimit(seconds);
}

void ControlServer::closeIdle()
{
    if (wire_)
        QMetaObject::invokeMethod(wire_, [this] { wire_->closeIdle(); }, Qt::BlockingQueuedConnection);
}

void ControlServer::answer(quint64 connection, const QJsonObject& request)
{
    QPointer<ControlServer> self(this);
    const QJsonObject reply = respond(request);
    // An operation may run code that ends this server, and its wire with it.
    if (!self || !wire_)
        return;
    ControlWire* wire = wire_;
    QMetaObject::invokeMethod(wire, [wire, connection, reply] { wire->answer(connection, reply); }, Qt::QueuedConnection);
}

QByteArray ControlServer::encode(const QJsonObject& reply)
{
    // QJsonObject keeps its members sorted by key, which is the wire order.
    QByteArray out = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    out.append('\n');
    return out;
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
