#pragma once

// A stand-in for the vendor's web service on 127.0.0.1 (port 0), for the
// account, updater and device-ping tests and the account screenshot run.
// It speaks just enough HTTP/1.1 (one request per connection), keeps a log
// of every request, and answers from, in this order: a script of answers
// queued per path, the device sign-in flow (start, then "pending" polls
// until it approves or expires), the account's profile and pack list
// (401 for an unknown token), fixed answers per path, and last the
// account's personal preset document (kept here, written by PUT).

#include "HttpRequest.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class FakeVendorServer : public QObject {
public:
    using Request = HttpRequest;
    struct Answer {
        int status = 200;
        QByteArray body = {};
        QList<std::pair<QByteArray, QByteArray>> headers = {};
        bool sendLength = true; // false: no Content-Length, the body ends with the connection
        static Answer json(const QJsonObject& o, int status = 200)
        {
            return Answer { status, QJsonDocument(o).toJson(QJsonDocument::Compact) };
        }
    };

    // Device sign-in.
    QJsonObject startAnswer { { "userCode", "WXYZ-2345" }, { "deviceCode", "device-1" } };
    int approveAfterPolls = 1;      // this poll (1: the first) answers "approved"; 0: never
    int expireAfterPolls = 0;       // this poll answers "expired"; 0: never
    QString issuedToken = QStringLiteral("dvl_fake-token-1");
    int polls = 0;
    // The account behind valid tokens.
    std::set<QString> validTokens { QStringLiteral("dvl_fake-token-1") };
    QJsonObject profile { { "accountId", 42 }, { "email", "ana@example.com" }, { "name", "Ana Kim" },
                          { "nickname", "ana" } };
    QJsonArray packs;
    // The personal preset document of the account behind valid tokens.
    qint64 presetRevision = 0;
    std::optional<QJsonObject> presetPack;
    // Answers queued per path (without the base's path): each request to
    // the path takes the first one.
    std::map<QByteArray, std::deque<Answer>> script;
    // Fixed answers per path (taken when nothing else answers).
    std::map<QByteArray, Answer> routes;
    // Paths whose requests wait until `release()`.
    std::set<QByteArray> held;

    std::vector<Request> log;

    explicit FakeVendorServer(QByteArray prefix = "/") : prefix_(std::move(prefix))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    bool listening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>" + prefix.
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()) + QString::fromLatin1(prefix_)); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()) + path);
    }

    // Requests to `path` (without the prefix), in order.
    std::vector<Request> requests(const QByteArray& path) const
    {
        std::vector<Request> out;
        for (const Request& r : log)
            if (strip(r.path) == path)
                out.push_back(r);
        return out;
    }
    // Answers every held request now.
    void release()
    {
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& [socket, request] : waiting)
            if (socket)
                respond(socket, answerFor(request));
    }
    int waiting() const { return int(waiting_.size()); }

private:
    QByteArray strip(const QByteArray& path) const
    {
        QByteArray p = path;
        const qsizetype q = p.indexOf('?');
        if (q >= 0)
            p.truncate(q);
        return p.startsWith(prefix_) ? p.mid(prefix_.size()) : p;
    }

    QString bearer(const Request& r) const
    {
        const QByteArray auth = r.header("authorization");
        return auth.startsWith("Bearer ") ? QString::fromUtf8(auth.mid(7)) : QString();
    }

    Answer answerFor(const Request& r)
    {
        const QByteArray path = strip(r.path);
        auto queued = script.find(path);
        if (queued != script.end() && !queued->second.empty()) {
            Answer a = queued->second.front();
            queued->second.pop_front();
            return a;
        }
        if (path == "api/app/device/start" && r.method == "POST")
            return Answer::json(startAnswer);
        if (path == "api/app/device/poll" && r.method == "POST") {
            ++polls;
            if (expireAfterPolls > 0 && polls >= expireAfterPolls)
                return Answer::json({ { "status", "expired" } });
            if (approveAfterPolls > 0 && polls >= approveAfterPolls)
                return Answer::json({ { "status", "approved" }, { "token", issuedToken } });
            return Answer::json({ { "status", "pending" } });
        }
        if ((path == "api/app/me" || path == "api/app/dorvel/packs") && !validTokens.count(bearer(r)))
            return Answer { 401, "{}" };
        if (path == "api/app/me")
            return Answer::json(profile);
        if (path == "api/app/dorvel/packs")
            return Answer::json({ { "packs", packs } });
        if (path == "api/app/logout")
            return Answer { 204 };
        const auto fixed = routes.find(path);
        if (fixed != routes.end())
            return fixed->second;
        if (path == "api/app/dorvel/presets")
            return presetDocument(r);
        return Answer { 404, "{}" };
    }

    // GET answers the document; PUT replaces the pack when it names the
    // current revision (409 otherwise) and answers the next revision.
    Answer presetDocument(const Request& r)
    {
        if (!validTokens.count(bearer(r)))
            return Answer { 401, "{}" };
        if (r.method == "PUT") {
            const QJsonObject put = r.json();
            if (put.value("revision").toInteger(-1) != presetRevision)
                return Answer { 409, "{}" };
            presetPack = put.value("pack").toObject();
            ++presetRevision;
        }
        QJsonObject doc { { "ownerId", profile.value("accountId") }, { "revision", presetRevision } };
        if (presetPack)
            doc.insert("pack", *presetPack);
        return Answer::json(doc);
    }

    void read(QTcpSocket* s)
    {
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        const std::optional<Request> read = HttpRequest::read(buffer);
        if (!read)
            return;
        const Request r = *read;
        buffers_.erase(s);
        log.push_back(r);
        if (held.count(strip(r.path))) {
            waiting_.emplace_back(QPointer<QTcpSocket>(s), r);
            return;
        }
        respond(s, answerFor(r));
    }

    void respond(QTcpSocket* s, const Answer& a)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nConnection: close\r\n";
        if (a.sendLength)
            out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
        for (const auto& [name, value] : a.headers)
            out += name + ": " + value + "\r\n";
        s->write(out + "\r\n" + a.body);
        s->disconnectFromHost();
    }

    QByteArray prefix_;
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
    std::vector<std::pair<QPointer<QTcpSocket>, Request>> waiting_;
};
