#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class AIAssistant;
class MixerModel;
class QTcpServer;
class QTcpSocket;

// The loopback door through which the AI tools (via dorvel-mcp) reach the
// program: JSON objects one per line, each carrying the server's token,
// answered at once from the mixer model; "propose" hands changes to the
// assistant. GUI thread only. The model and the assistant are watched, not
// owned, so the server never keeps them alive.
//
// The operations are split by concern: ControlServer.cpp (listener,
// framing, envelope, propose), ControlServerRead.cpp (status, overview,
// strip detail, meters), ControlServerFX.cpp, ControlServerScenes.cpp and
// ControlServerSignal.cpp.
class ControlServer final : public QObject {
    Q_OBJECT

public:
    // A partial line a connection may hold before it is cut off: a local
    // process must not be able to make the program buffer without bound.
    static constexpr qsizetype lineLimit = 4 * 1024 * 1024;
    // Each read off a connection takes at most this much.
    static constexpr qsizetype receiveLimit = 1024 * 1024;

    ControlServer(MixerModel* model, AIAssistant* ai, bool listen, QObject* parent = nullptr);
    ~ControlServer() override;

    const QString& token() const { return token_; }
    // The port the listener got; none when it is not listening.
    std::optional<uint16_t> port() const;

    // One request line: authenticated, then dispatched.
    QJsonObject handle(const QByteArray& line);
    // An authenticated request.
    QJsonObject respond(const QJsonObject& request);
    // Compact JSON with sorted keys and a line feed; a lone line feed when
    // the reply cannot be written.
    static QByteArray encode(const QJsonObject& reply);

    // ---- the operations' payloads ------------------------------------------
    // A value in human units, "?" when the model holds none.
    static QString d(MixerModel& model, const QString& address);
    // The strip's main meter level in dBFS, -128 when no fresh frame is held;
    // none for a strip without a place in the main meter stream.
    static std::optional<float> currentLevel(MixerModel& model, const Strip& strip);
    QJsonObject status(MixerModel& model);
    static QJsonObject structure(const MixerProfile& profile);
    QJsonObject overview(MixerModel& model);
    QJsonObject stripDetail(MixerModel& model, const Strip& strip);
    QJsonObject fxDetail(MixerModel& model, int slot);
    QJsonObject fxCatalog(const QStringList& types, MixerModel& model);
    QJsonObject scenes(MixerModel& model);
    static QString ranges(const std::vector<int>& numbers);
    static QJsonObject meters(MixerModel& model);
    static QJsonObject signalCheck(MixerModel& model, const Strip& strip);

    double scenesAskedAt() const { return scenesAskedAt_; }

signals:
    // The listener is ready and the control file names this port.
    void listening(quint16 port);

private:
    struct Connection {
        QByteArray buffer;
    };

    void serve(QTcpSocket* socket);
    void receive(QTcpSocket* socket);
    QJsonObject propose(MixerModel& model, AIAssistant& ai, const QJsonObject& request);
    static QString makeToken();
    bool tokenMatches(const QString& presented) const;

    QString token_;
    QPointer<MixerModel> model_;
    QPointer<AIAssistant> ai_;
    QTcpServer* listener_ = nullptr;
    QHash<QTcpSocket*, Connection> connections_;
    double scenesAskedAt_ = 0;
};
