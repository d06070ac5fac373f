#pragma once

#include <QString>

#include <atomic>
#include <memory>

// A JACK client of its own, with no ports, that tells what RtMidi does not:
// whether the server it was opened on has gone away, and whether a port is
// still connected to a port of ours. A device that leaves and comes back
// between two looks has the same port names, but JACK dropped its
// connections; a restarted server leaves every client of the old one dead.
//
// JACK's own messages (it prints on every failed attempt to reach a server)
// go to the "dorvel.xtouch.jack" log category instead of the terminal, each
// text once.
class JackWatch {
public:
    // None when no server answers; asks the server named by
    // JACK_DEFAULT_SERVER and never starts one.
    static std::unique_ptr<JackWatch> open(const QString& clientName);
    ~JackWatch();
    JackWatch(const JackWatch&) = delete;
    JackWatch& operator=(const JackWatch&) = delete;

    // The server shut down after this watch was opened (told on JACK's thread).
    bool serverGone() const { return gone_.load(); }
    // The port named `portId` exists and is connected to a port of a client
    // named `clientName` (or a copy JACK renamed with a number).
    bool linked(const QString& portId, const QString& clientName) const;

private:
    explicit JackWatch(void* client);
    static void onShutdown(void* self);

    void* client_;
    std::atomic<bool> gone_ = false;
};
