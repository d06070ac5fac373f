#pragma once

#include "osc/OSC.h"
#include "osc/UDPSocket.h"
#include "sim/FakeXAir.h"
#include "x32/X32Address.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <utility>

// Stands between the program and a console on loopback and forwards each
// datagram, unless the link is cut or a seeded draw loses it (each way its
// own draw, so a run repeats). A watcher sees every datagram the program
// sends and whether it was lost.
class LossyRelay {
public:
    using Watcher = std::function<void(const QByteArray& datagram, bool lost)>;

    explicit LossyRelay(uint16_t consolePort, uint32_t seed = 167)
        : consolePort_(consolePort), toConsole_(seed), toProgram_(seed ^ 0x9e3779b9u)
    {
        front_ = UDPSocket::create(0, true, QStringLiteral("relay.front"),
                                   [this](const QByteArray& d, const QString& host, uint16_t port) {
                                       fromProgram(d, host, port);
                                   })
                     .socket;
        back_ = UDPSocket::create(0, true, QStringLiteral("relay.back"),
                                  [this](const QByteArray& d, const QString&, uint16_t) { fromConsole(d); })
                    .socket;
        if (front_ && back_) {
            front_->start();
            back_->start();
        }
    }
    ~LossyRelay()
    {
        if (front_)
            front_->close();
        if (back_)
            back_->close();
    }
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    bool ok() const { return front_ && back_; }
    uint16_t port() const { return front_->localPort(); }
    // What it took in and sent on, each side: what reached it from the
    // program and the console, and what it passed to each.
    const UDPSocket& programSide() const { return *front_; }
    const UDPSocket& consoleSide() const { return *back_; }

    // Every datagram lost, both ways.
    void cut(bool cut)
    {
        std::lock_guard l(lock_);
        cut_ = cut;
    }
    // Forwards to another console from now on.
    void retarget(uint16_t consolePort)
    {
        std::lock_guard l(lock_);
        consolePort_ = consolePort;
    }
    // The share of datagrams lost, each way.
    void setLoss(double share)
    {
        std::lock_guard l(lock_);
        loss_ = share;
    }
    // Called on the relay's thread, outside its lock; set before traffic.
    void setWatcher(Watcher watcher)
    {
        std::lock_guard l(lock_);
        watcher_ = std::move(watcher);
    }

private:
    void fromProgram(const QByteArray& d, const QString& host, uint16_t port)
    {
        bool lost;
        uint16_t to;
        Watcher watcher;
        {
            std::lock_guard l(lock_);
            program_ = std::make_pair(host, port);
            to = consolePort_;
            lost = cut_ || (loss_ > 0 && draw_(toConsole_) < loss_);
            watcher = watcher_;
        }
        if (watcher)
            watcher(d, lost);
        if (!lost)
            back_->send(d, QStringLiteral("127.0.0.1"), to);
    }
    void fromConsole(const QByteArray& d)
    {
        std::optional<std::pair<QString, uint16_t>> to;
        bool lost;
        {
            std::lock_guard l(lock_);
            to = program_;
            lost = cut_ || (loss_ > 0 && draw_(toProgram_) < loss_);
        }
        if (to && !lost)
            front_->send(d, to->first, to->second);
    }

    uint16_t consolePort_;
    std::unique_ptr<UDPSocket> front_;
    std::unique_ptr<UDPSocket> back_;
    std::mutex lock_;
    bool cut_ = false;
    double loss_ = 0;
    std::mt19937 toConsole_;
    std::mt19937 toProgram_;
    std::uniform_real_distribution<double> draw_ { 0.0, 1.0 };
    std::optional<std::pair<QString, uint16_t>> program_;
    Watcher watcher_;
};

inline void relaySpin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Another client of the same console, as a tablet or the desk itself: its
// writes reach the console without passing the relay.
class OtherClient {
public:
    OtherClient() : sock_(UDPSocket::create(0, true, QStringLiteral("other.client"), [](auto&&...) {}).socket)
    {
        if (sock_)
            sock_->start();
    }
    bool ok() const { return sock_ != nullptr; }
    const UDPSocket& socket() const { return *sock_; }
    // True once the console holds the value (it takes it within
    // milliseconds of real time on loopback).
    bool write(const FakeXAir& console, const QString& address, const OSC::Arg& value)
    {
        const QString wire = console.profile().isX32() ? X32::wire(address) : address;
        sock_->send(OSC::encode(wire, { value }), QStringLiteral("127.0.0.1"), console.port());
        for (int k = 0; k < 2000; ++k) {
            if (console.appValue(address) == value)
                return true;
            relaySpin(1);
        }
        return false;
    }

private:
    std::unique_ptr<UDPSocket> sock_;
};
