#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// A stand-in for Dorvel's control server on 127.0.0.1 and a free port, served
// from its own thread so a test can block on a child process or a socket
// meanwhile. Each connection gets one request line and the scripted answer.
class FakeControlServer {
public:
    struct Answer {
        QList<QByteArray> pieces; // sent one after the other, a little apart
        bool hang = false;        // after the pieces, keep the connection open and silent
    };
    using Handler = std::function<Answer(const QByteArray& line)>;

    explicit FakeControlServer(Handler handler);
    ~FakeControlServer();
    FakeControlServer(const FakeControlServer&) = delete;
    FakeControlServer& operator=(const FakeControlServer&) = delete;

    // A handler answering JSON requests with JSON replies, one line each.
    static Handler json(std::function<QJsonObject(const QJsonObject& request)> reply);

    uint16_t port() const { return port_; }
    int connections() const { return connections_.load(); }
    QList<QByteArray> lines() const;
    QList<QJsonObject> requests() const;

private:
    void serve();
    void answer(int fd);

    Handler handler_;
    int listenFd_ = -1;
    int wake_[2] = { -1, -1 };
    uint16_t port_ = 0;
    std::atomic<int> connections_ { 0 };
    mutable std::mutex mutex_;
    QList<QByteArray> lines_;
    std::thread thread_;
};
