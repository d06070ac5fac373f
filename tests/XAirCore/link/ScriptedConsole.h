#pragma once

#include "Patience.h"

#include "osc/OSC.h"
#include "osc/UDPSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <functional>
#include <mutex>
#include <vector>

// A minimal console on loopback for link tests: it answers "/xinfo", answers
// reads from its value table, stores and echoes writes, and logs everything.
class ScriptedConsole {
public:
    struct Heard {
        QString address;
        OSC::Args args;
    };

    explicit ScriptedConsole(QString model = "XR18", QString name = "Desk")
        : model_(std::move(model)), name_(std::move(name))
    {
        auto created = UDPSocket::create(0, true, "test.console",
                                         [this](const QByteArray& d, const QString& h, uint16_t p) { onPacket(d, h, p); });
        sock_ = std::move(created.socket);
        if (sock_)
            sock_->start();
    }

    // The socket closes first, on its own thread: once that returns no
    // onPacket runs, and onPacket uses the members below and the socket
    // itself (resetting the pointer first would leave it null under a
    // running handler).
    ~ScriptedConsole()
    {
        if (sock_)
            sock_->close();
        sock_.reset();
    }

    uint16_t port() const { return sock_->localPort(); }
    UDPSocket& socket() { return *sock_; }

    void setValue(const QString& a, const OSC::Arg& v)
    {
        std::lock_guard l(m_);
        values_.insert(a, v);
    }
    void setValues(const QStringList& addresses, const OSC::Arg& v)
    {
        std::lock_guard l(m_);
        for (const QString& a : addresses)
            values_.insert(a, v);
    }
    void setSilent(const QSet<QString>& s)
    {
        std::lock_guard l(m_);
        silent_ = s;
    }
    void setMuted(bool m)
    {
        std::lock_guard l(m_);
        muted_ = m;
    }
    void setEcho(bool e)
    {
        std::lock_guard l(m_);
        echo_ = e;
    }
    void setName(const QString& n)
    {
        std::lock_guard l(m_);
        name_ = n;
    }
    std::vector<Heard> heard()
    {
        std::lock_guard l(m_);
        return heard_;
    }
    std::vector<Heard> writes(const QString& address)
    {
        std::vector<Heard> out;
        for (auto& h : heard())
            if (h.address == address && !h.args.empty())
                out.push_back(h);
        return out;
    }
    int count(const QString& address, bool withArgs)
    {
        std::lock_guard l(m_);
        return (withArgs ? writesHeard_ : readsHeard_).value(address, 0);
    }
    void clearHeard()
    {
        std::lock_guard l(m_);
        heard_.clear();
        readsHeard_.clear();
        writesHeard_.clear();
    }
    // Sends a datagram to whoever last spoke to us (the link).
    void push(const QString& address, const OSC::Args& args)
    {
        std::lock_guard l(m_);
        if (!lastPeerPort_)
            return;
        sock_->send(OSC::encode(address, args), "127.0.0.1", lastPeerPort_);
    }
    // Sends bytes as they are, as a broken console might.
    void pushRaw(const QByteArray& datagram)
    {
        std::lock_guard l(m_);
        if (lastPeerPort_)
            sock_->send(datagram, "127.0.0.1", lastPeerPort_);
    }
    uint16_t peerPort()
    {
        std::lock_guard l(m_);
        return lastPeerPort_;
    }

private:
    void onPacket(const QByteArray& d, const QString& host, uint16_t port)
    {
        auto m = OSC::decode(d);
        if (!m)
            return;
        std::lock_guard l(m_);
        heard_.push_back({ m->address, m->args });
        (m->args.empty() ? readsHeard_ : writesHeard_)[m->address] += 1;
        lastPeerPort_ = port;
        if (muted_)
            return;
        if (m->address == "/xinfo") {
            sock_->send(OSC::encode("/xinfo", { OSC::Arg::s("127.0.0.1"), OSC::Arg::s(name_), OSC::Arg::s(model_),
                                                OSC::Arg::s("1.0") }),
                        host, port);
            return;
        }
        if (m->address.startsWith("/meters") || m->address == "/xremote")
            return;
        if (m->args.empty()) {
            auto it = values_.constFind(m->address);
            if (it != values_.constEnd() && !silent_.contains(m->address))
                sock_->send(OSC::encode(m->address, { *it }), host, port);
            return;
        }
        values_.insert(m->address, m->args.front());
        if (echo_)
            sock_->send(OSC::encode(m->address, { m->args.front() }), host, port);
    }

    std::mutex m_;
    std::unique_ptr<UDPSocket> sock_;
    QString model_;
    QString name_;
    QHash<QString, OSC::Arg> values_;
    QSet<QString> silent_;
    bool muted_ = false;
    bool echo_ = true;
    uint16_t lastPeerPort_ = 0;
    std::vector<Heard> heard_;
    QHash<QString, int> readsHeard_;  // per address, datagrams without arguments
    QHash<QString, int> writesHeard_; // per address, datagrams with arguments
};

// Runs the GUI thread's event loop until `done` holds, at most until the
// test's time runs out (Patience.h).
template <class Pred>
Waited spinUntil(Pred done)
{
    const patience::Deadline deadline;
    while (!done() && !deadline.over())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    return { done(), deadline };
}

// Runs the event loop for `ms` of real time, and at least once: a process
// put aside by a busy machine for longer than `ms` still lets what arrived
// meanwhile through.
inline void spinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    while (t.elapsed() < ms);
}
