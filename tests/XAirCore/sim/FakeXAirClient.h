#pragma once

#include "Patience.h"

#include "osc/OSC.h"
#include "osc/UDPSocket.h"
#include "sim/FakeXAir.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A plain OSC client on loopback for driving the simulated console: it sends
// messages and collects every decoded reply, which arrive on its own queue.
class FakeXAirClient {
public:
    explicit FakeXAirClient(uint16_t serverPort) : serverPort_(serverPort)
    {
        auto made = UDPSocket::create(0, true, QStringLiteral("test.fake.client"),
            [this](const QByteArray& bytes, const QString&, uint16_t) {
                if (auto m = OSC::decode(bytes)) {
                    std::lock_guard lock(mutex_);
                    inbox_.push_back(std::move(*m));
                }
            });
        socket_ = std::move(made.socket);
        if (socket_)
            socket_->start();
    }

    // The socket goes first: its thread may be inside the handler, which
    // uses the members below.
    ~FakeXAirClient() { socket_.reset(); }

    bool ok() const { return socket_ != nullptr; }
    uint16_t port() const { return socket_->localPort(); }
    QString key() const { return QStringLiteral("127.0.0.1:") + QString::number(port()); }

    void send(const QString& address, const OSC::Args& args = {})
    {
        socket_->send(OSC::encode(address, args), QStringLiteral("127.0.0.1"), serverPort_);
    }
    void sendRaw(const QByteArray& bytes) { socket_->send(bytes, QStringLiteral("127.0.0.1"), serverPort_); }

    std::vector<OSC::Message> messages()
    {
        std::lock_guard lock(mutex_);
        return inbox_;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        inbox_.clear();
    }

    // Spins the event loop until a received message satisfies the test, at
    // most until the test's time runs out (Patience.h).
    std::optional<OSC::Message> waitFor(const std::function<bool(const OSC::Message&)>& test)
    {
        const patience::Deadline deadline;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                for (const OSC::Message& m : inbox_) {
                    if (test(m))
                        return m;
                }
            }
            if (deadline.over())
                return std::nullopt;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
    }
    std::optional<OSC::Message> waitFor(const QString& address)
    {
        return waitFor([&](const OSC::Message& m) { return m.address == address; });
    }

    // Spins the event loop until the condition holds (it must not hold the
    // client's lock, so it may call messages() or all()).
    Waited waitUntil(const std::function<bool()>& condition)
    {
        const patience::Deadline deadline;
        while (!condition()) {
            if (deadline.over())
                return { false, deadline };
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        return { true, deadline };
    }

    // Sends a query and waits for its answer.
    std::optional<OSC::Message> ask(const QString& address)
    {
        clear();
        send(address);
        return waitFor(address);
    }

    // The server answers in arrival order, so once the answer to a fresh
    // "/xinfo" is in, every reply to what was sent before it is in as well.
    Waited barrier()
    {
        const size_t before = all(QStringLiteral("/xinfo")).size();
        send(QStringLiteral("/xinfo"));
        return waitUntil([&] { return all(QStringLiteral("/xinfo")).size() > before; });
    }

    // Every message received with this address (in arrival order).
    std::vector<OSC::Message> all(const QString& address)
    {
        std::vector<OSC::Message> out;
        std::lock_guard lock(mutex_);
        for (const OSC::Message& m : inbox_) {
            if (m.address == address)
                out.push_back(m);
        }
        return out;
    }

private:
    uint16_t serverPort_;
    std::unique_ptr<UDPSocket> socket_;
    std::mutex mutex_;
    std::vector<OSC::Message> inbox_;
};

// A server for tests: no meters unless asked, a driven clock.
inline std::unique_ptr<FakeXAir> makeFake(const QString& model, bool demo = false, bool meters = false,
                                          const Clock* clock = nullptr, bool stereoLink = false)
{
    FakeXAir::Options o;
    o.model = model;
    o.demo = demo;
    o.meters = meters;
    o.clock = clock;
    o.emulateXAirStereoLink = stereoLink;
    return FakeXAir::create(o).server;
}
