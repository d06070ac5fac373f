#pragma once

#include "control/ControlFile.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

class Clock;
class QTcpServer;
class QTcpSocket;
class QThread;
class QTimer;

// The control server's sockets, on a thread of their own: the listener,
// every connection, the framing of request lines, their bounds and the
// token check. Only a line that carries the token reaches the window's
// thread (through `onRequest`), so a local process that does not know the
// token, however much it sends or however often it connects, costs the
// window nothing. A connection has at most one request with the window at
// a time; its further lines wait, so replies keep the order of the lines.
//
// Made on the window's thread, moved to its own, and used there; the
// ControlServer reaches it only through queued calls (and blocking ones
// that never wait for the window).
class ControlWire final : public QObject {
    Q_OBJECT

public:
    // The longest line a connection may send; past it the connection is cut
    // off: a local process must not be able to make the program buffer
    // without bound. dorvel-mcp checks its requests against the same bound.
    static constexpr qsizetype lineLimit = ControlInfo::lineLimit;
    // Each read off a connection takes at most this much.
    static constexpr qsizetype receiveLimit = 1024 * 1024;
    // Lines dealt with for one connection before the others get their turn.
    static constexpr int linesPerTurn = 16;
    // While more than this waits to be sent to a peer, nothing more is read
    // from it: a client that writes requests and never reads the replies
    // stalls itself, not the program.
    static constexpr qint64 backlogLimit = 1024 * 1024;
    // Connections held at once. A peer that has gone again by the time its
    // connection is taken takes no place. A new one past this ends a
    // connection that has not shown the token: first one whose peer has
    // gone, else the silent one that has waited longest, else the longest
    // waiting one that has sent part of a line (dorvel-mcp sends its line at
    // once, so it is rarely silent for long). When every held connection has
    // shown the token, the new one is closed instead: a crowd of connections
    // from whoever does not know it never costs a client that does its place.
    static constexpr int connectionLimit = 32;
    // A connection that completes no line (and takes no reply) for this long
    // is closed.
    static constexpr double defaultIdleLimit = 5.0;
    // A connection that has not sent a line with the token this long after
    // it opened is closed; dorvel-mcp sends its line at once.
    static constexpr double unauthenticatedLimit = 2.0;

    // What a request line is, judged without the model.
    struct Verdict {
        enum class Kind { request, answered, refused };
        Kind kind = Kind::refused;
        // The request (request), or the reply to a line that carries the
        // token but is no request (answered); "인증 실패" when refused.
        QJsonObject object;
    };
    // A line without the token's bytes is refused before any parsing; one
    // that holds them is parsed, and one that is no request with the token
    // as its "token" member is told what is wrong ("인증 실패" when its
    // "token" is text other than the token).
    static Verdict inspect(const QByteArray& line, const QByteArray& token);

    struct Listening {
        uint16_t port = 0;
        uint64_t inode = 0; // the listening socket's, for the control file
    };

    ControlWire(QByteArray token, const Clock* clock);
    ~ControlWire() override;

    // ---- on the wire's thread ------------------------------------------------
    // Starts the listener on 127.0.0.1; none when it cannot listen.
    std::optional<Listening> listen();
    // Called for every line that carries a request with the token, on the
    // wire's thread; the answer comes back through `answer`.
    std::function<void(quint64 connection, QJsonObject request)> onRequest;
    // The window's reply to the connection's request; nothing when the
    // connection has gone meanwhile.
    void answer(quint64 connection, const QJsonObject& reply);
    // Closes every connection quiet for longer than the idle limit, and
    // every one that has not shown the token within unauthenticatedLimit; a
    // timer calls it twice a second while connections are open.
    void closeIdle();
    // Closes everything and hands the object back to `home`, where it may be
    // deleted once its thread has ended.
    void shutdown(QThread* home);

    // ---- from any thread -----------------------------------------------------
    int connectionCount() const { return count_.load(std::memory_order_acquire); }
    void setIdleLimit(double seconds) { idleLimit_.store(seconds, std::memory_order_release); }

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        QByteArray buffer;
        // The first bytes of the buffer already known to hold no line feed:
        // each read is searched once, however long the line grows.
        qsizetype scanned = 0;
        double activeAt = 0; // the last complete line or sent reply, clock seconds
        double openedAt = 0;
        bool authenticated = false; // a line with the token has come
        bool closing = false; // refused: the reply goes out, nothing more is read
        bool finished = false; // closing, and the reply is out: our side is shut
        bool turnQueued = false;
        bool withWindow = false; // its request waits for the window's answer
        // Replies the system could not take at once are going out as the
        // peer reads them.
        bool draining = false;
    };

    void serve(QTcpSocket* socket);
    // A closing connection whose reply is out shuts its sending side.
    static void finish(Connection& c);
    void receive(quint64 id);
    void drop(quint64 id);
    // The connection a newcomer past the limit ends; none when it is
    // refused instead.
    std::optional<quint64> evictable() const;
    enum class Peer { gone, silent, talking };
    static Peer peer(const Connection& connection);

    const QByteArray token_;
    const Clock* clock_;
    std::atomic<double> idleLimit_ { defaultIdleLimit };
    std::atomic<int> count_ { 0 };
    QTcpServer* listener_ = nullptr;
    QTimer* idleTimer_ = nullptr;
    QHash<quint64, Connection> connections_;
    quint64 nextID_ = 1;
    bool takeQueued_ = false;
};
