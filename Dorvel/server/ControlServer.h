#pragma once

#include "console/MixerProfile.h"
#include "control/ControlFile.h"
#include "console/Strip.h"
#include "fx/FXType.h"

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
class Clock;
class MixerModel;
class QTcpServer;
class QTcpSocket;
class QTimer;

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
    // The longest line a connection may send; past it the connection is cut
    // off: a local process must not be able to make the program buffer
    // without bound. dorvel-mcp checks its requests against the same bound.
    static constexpr qsizetype lineLimit = ControlInfo::lineLimit;
    // Each read off a connection takes at most this much.
    static constexpr qsizetype receiveLimit = 1024 * 1024;
    // Lines answered for one connection before the others and the window get
    // their turn.
    static constexpr int linesPerTurn = 16;
    // While more than this waits to be sent to a peer, nothing more is read
    // from it: a client that writes requests and never reads the replies
    // stalls itself, not the program.
    static constexpr qint64 backlogLimit = 1024 * 1024;
    // Connections held at once. A new one past this ends the connection
    // that has waited longest without showing the token; when every held
    // connection has shown it, the new one is closed instead: a crowd of
    // silent connections never costs a client that knows the token its place.
    static constexpr int connectionLimit = 32;
    // A connection that completes no line (and takes no reply) for this long
    // is closed.
    static constexpr double defaultIdleLimit = 5.0;
    // A connection that has not sent a line with the token this long after
    // it opened is closed; dorvel-mcp sends its line at once.
    static constexpr double unauthenticatedLimit = 2.0;

    ControlServer(MixerModel* model, AIAssistant* ai, bool listen, QObject* parent = nullptr);
    ~ControlServer() override;

    const QString& token() const { return token_; }
    // The port the listener got; none when it is not listening.
    std::optional<uint16_t> port() const;
    // Why the control file could not be written (dorvel-mcp then cannot
    // find this program); none when it was, or when nothing listens.
    const std::optional<ControlInfo::Problem>& controlFileProblem() const { return controlFileProblem_; }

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
    // The slot's FX type as the console reported it; none (shown as "?")
    // until the console has sent an integer type for the slot.
    static std::optional<FXType> reportedFXType(MixerModel& model, int slot);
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

    // Connections now open.
    int connectionCount() const { return int(connections_.size()); }
    // Seconds on the model's clock a connection may stay quiet.
    void setIdleLimit(double seconds) { idleLimit_ = seconds; }
    // Closes every connection quiet for longer than the idle limit, and
    // every one that has not shown the token within unauthenticatedLimit; a
    // timer calls it twice a second while connections are open.
    void closeIdle();

signals:
    // The listener is ready and the control file names this port.
    void listening(quint16 port);

private:
    struct Connection {
        QByteArray buffer;
        double activeAt = 0; // the last complete line or sent reply, clock seconds
        double openedAt = 0;
        bool authenticated = false; // a line with the token has come
        bool closing = false; // refused: the reply goes out, nothing more is read
        bool turnQueued = false;
    };

    void serve(QTcpSocket* socket);
    void receive(QTcpSocket* socket);
    void drop(QTcpSocket* socket);
    // The request of a line that carries the server's token; none otherwise.
    std::optional<QJsonObject> authenticated(const QByteArray& line) const;
    // The reply to a line that carries the token but is no request (broken
    // JSON, not an object, the token not a text member); none when the line
    // does not carry the token.
    std::optional<QJsonObject> malformed(const QByteArray& line) const;
    QJsonObject propose(MixerModel& model, AIAssistant& ai, const QJsonObject& request);
    static QString makeToken();
    bool tokenMatches(const QString& presented) const;

    QString token_;
    std::optional<ControlInfo::Problem> controlFileProblem_;
    QPointer<MixerModel> model_;
    QPointer<AIAssistant> ai_;
    QTcpServer* listener_ = nullptr;
    QHash<QTcpSocket*, Connection> connections_;
    double scenesAskedAt_ = 0;
    const Clock* clock_;
    double idleLimit_ = defaultIdleLimit;
    QTimer* idleTimer_ = nullptr;
};
