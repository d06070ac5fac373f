#pragma once

#include "runtime/SerialQueue.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSocketNotifier;

// One IPv4 UDP socket with its own serial queue. Every received datagram is
// handed to the packet handler on that queue with the sender's host and port.
// The handler is fixed at creation, so no datagram can race its installation,
// and reading begins only at start(): a bound port can hear a stray datagram
// at once (a port just freed by another program), and a handler that answers
// through its owner's socket pointer must not run before the owner holds it.
class UDPSocket {
public:
    using PacketHandler = std::function<void(const QByteArray& payload, const QString& host, uint16_t port)>;

    // Creation result: the socket, or the POSIX error code that stopped it.
    struct Created {
        std::unique_ptr<UDPSocket> socket;
        int error = 0;
    };

    // Port 0 lets the system choose. With loopbackOnly the socket binds
    // 127.0.0.1 and never hears other hosts. The handler may be empty
    // (datagrams are read and dropped). It runs on the socket's thread from
    // start() until the socket is closed or destroyed, so an owner destroys
    // (or closes) the socket before anything the handler touches.
    static Created create(uint16_t port, bool loopbackOnly, const QString& label, PacketHandler onPacket);

    // Begins handing datagrams to the handler; what arrived since creation
    // waits in the system's buffer until then. Call it once the owner is
    // ready for the handler to run.
    void start();

    ~UDPSocket();
    UDPSocket(const UDPSocket&) = delete;
    UDPSocket& operator=(const UDPSocket&) = delete;

    SerialQueue& queue() { return *queue_; }
    int fd() const { return fd_.load(); }

    // Sends one datagram to a dotted IPv4 address, on the caller's thread.
    // A host that is not a dotted address, a closed socket and send errors
    // pass silently; the result says whether the system took the datagram
    // (a full send buffer refuses it), and errno says why it did not.
    bool send(const QByteArray& bytes, const QString& host, uint16_t port) const;

    // Datagrams the system took from send(), and datagrams read from the
    // socket (counted once the handler returned). On loopback, sockets that
    // only speak to each other have nothing in flight when their counts
    // agree: a test drives its clock by that.
    uint64_t sentCount() const { return sent_.load(); }
    uint64_t handledCount() const { return handled_.load(); }

    // The bound port in host order; 0 when it cannot be read.
    uint16_t localPort() const;

    // Stops receiving and releases the descriptor; safe to call again.
    void close();

    // Local interfaces (loopback and link-local addresses are left out).
    struct AddressMask {
        QString ip;
        QString mask;
        friend bool operator==(const AddressMask&, const AddressMask&) = default;
    };
    struct NamedAddress {
        QString name;
        QString ip;
        friend bool operator==(const NamedAddress&, const NamedAddress&) = default;
    };
    static std::vector<AddressMask> localIPv4();
    static std::vector<NamedAddress> localIPv4Named();

    static std::optional<uint32_t> v4(const QString& dotted);
    static QString dotted(uint32_t address);
    static std::optional<QString> broadcast(const QString& ip, const QString& mask);
    static bool sameNet(const QString& address, const QString& other, const QString& mask);

private:
    UDPSocket(int fd, const QString& label, PacketHandler onPacket);
    void drain();

    std::unique_ptr<SerialQueue> queue_;
    std::atomic<int> fd_;
    PacketHandler onPacket_;
    QSocketNotifier* notifier_ = nullptr; // lives on the queue's thread
    QByteArray buf_;
    mutable std::atomic<uint64_t> sent_ { 0 };
    std::atomic<uint64_t> handled_ { 0 };
};
