#pragma once

#include "console/MixerProfile.h"
#include "control/ControlFile.h"
#include "console/Strip.h"
#include "fx/FXType.h"
#include "server/ControlWire.h"
#include "server/OverviewPlan.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class AIAssistant;
class Clock;
class MixerModel;
class QThread;

// The loopback door through which the AI tools (via dorvel-mcp) reach the
// program: JSON objects one per line, each carrying the server's token,
// answered at once from the mixer model; "propose" hands changes to the
// assistant. The sockets, the framing and the token check run on a thread
// of their own (ControlWire); only requests with the token come to the
// window's thread, where the operations read the model. Used on the GUI
// thread. The model and the assistant are watched, not owned, so the server
// never keeps them alive.
//
// The operations are split by concern: ControlServer.cpp (the wire's
// thread, envelope, propose), ControlServerRead.cpp (status, overview,
// strip detail, meters), ControlServerFX.cpp, ControlServerScenes.cpp and
// ControlServerSignal.cpp.
class ControlServer final : public QObject {
    Q_OBJECT

public:
    // The bounds and limits of the connections, kept by the wire.
    static constexpr qsizetype lineLimit = ControlWire::lineLimit;
    static constexpr qsizetype receiveLimit = ControlWire::receiveLimit;
    static constexpr int linesPerTurn = ControlWire::linesPerTurn;
    static constexpr qint64 backlogLimit = ControlWire::backlogLimit;
    static constexpr int connectionLimit = ControlWire::connectionLimit;
    static constexpr double defaultIdleLimit = ControlWire::defaultIdleLimit;
    static constexpr double unauthenticatedLimit = ControlWire::unauthenticatedLimit;

    ControlServer(MixerModel* model, AIAssistant* ai, bool listen, QObject* parent = nullptr);
    ~ControlServer() override;

    const QString& token() const { return token_; }
    // The port the listener got; none when it is not listening.
    std::optional<uint16_t> port() const;
    // Why the control file could not be written (dorvel-mcp then cannot
    // find this program); none when it was, or when nothing listens.
    const std::optional<ControlInfo::Problem>& controlFileProblem() const { return controlFileProblem_; }

    // An authenticated request (one the wire's ControlWire::inspect passed).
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
    int connectionCount() const { return wire_ ? wire_->connectionCount() : 0; }
    // Seconds on the model's clock a connection may stay quiet.
    void setIdleLimit(double seconds);
    // Closes every connection quiet for longer than the idle limit, and
    // every one that has not shown the token within unauthenticatedLimit
    // (ControlWire::closeIdle); returns once that is done.
    void closeIdle();

    // Writes the control file again (a folder refused at the start may
    // have been mended since); none when nothing listens. The file's
    // problem, if any, is kept as `controlFileProblem`.
    void publish();
    // Looked at every few seconds (retryInterval) while listening: writes
    // the file again while it could not be written, so a folder mended
    // while Dorvel runs makes it reachable without a restart, and when the
    // file is gone or names a Dorvel that has quit (a later one started on
    // the same folder took the file and quit since), so the one still
    // running is reachable again. A file of another running Dorvel stays:
    // the later started wins.
    void keepFile();
    static constexpr int retryInterval = 2000; // milliseconds
    // The process id the control file names from the next publish on: a
    // test program, which is not called Dorvel, lends a stand-in's so that
    // dorvel-mcp hands it the token. This process's id when 0.
    void setPublishedPid(int32_t pid) { publishedPid_ = pid; }

signals:
    // The listener is ready and the control file names this port.
    void listening(quint16 port);

private:
    // A request from the wire, answered on this thread and handed back.
    void answer(quint64 connection, const QJsonObject& request);
    QJsonObject propose(MixerModel& model, AIAssistant& ai, const QJsonObject& request);
    static QString makeToken();

    QString token_;
    std::optional<ControlInfo::Problem> controlFileProblem_;
    QTimer* keep_ = nullptr;
    QPointer<MixerModel> model_;
    QPointer<AIAssistant> ai_;
    double scenesAskedAt_ = 0;
    OverviewPlan overviewPlan_;
    const Clock* clock_;
    std::optional<uint16_t> port_;
    uint64_t inode_ = 0; // the listening socket's
    int32_t publishedPid_ = 0;
    std::unique_ptr<QThread> wireThread_;
    ControlWire* wire_ = nullptr; // lives on wireThread_
};
