#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The bridge's MIDI output under JACK, made on JACK itself rather than
// through RtMidi. RtMidi's JACK output only queues a message for its process
// callback, and closing it unregisters the port after waiting at most a
// second for a cycle: on a busy machine the cycle came later and the last
// words to a device being let go (putting it dark) were lost.
//
// Here the port is registered once with the client and stays for its life;
// opening connects one destination to it. A destination given up (by
// opening another, or closing) stays connected until everything written
// before has gone out in a completed cycle, and the one asked for next is
// connected only then, so it never hears the other's last words:
// `letGoThenConnect`, asked again from a timer, does both. Messages are
// written on the GUI thread and sent on JACK's process thread through a
// lock-free ring.
class JackMidiOut {
public:
    // None when no server answers or the client cannot be made active.
    static std::unique_ptr<JackMidiOut> open(const QString& clientName, const QString& portName);
    ~JackMidiOut();
    JackMidiOut(const JackMidiOut&) = delete;
    JackMidiOut& operator=(const JackMidiOut&) = delete;

    // The system's MIDI destinations (other clients' input ports), full names.
    unsigned getPortCount();
    std::string getPortName(unsigned index);
    // Connects the destination at `index` once the one connected before is
    // let go (`portName` is taken for the RtMidi call's sake).
    void openPort(unsigned index, const std::string& portName);
    void closePort();
    // A destination was asked for and JACK accepted the connection.
    bool isPortOpen() const { return connected_; }
    // A destination asked for waits for the one let go.
    bool waiting() const { return !leaving_.empty() && !destination_.empty(); }
    std::chrono::steady_clock::time_point connectedAt() const { return connectedAt_; }
    void sendMessage(const unsigned char* bytes, size_t size);

    // Disconnects the destinations let go once what was written before has
    // gone out, then connects the one asked for; false while that waits.
    bool letGoThenConnect();
    // Everything written went out in a cycle that has completed.
    bool drained() const;

private:
    JackMidiOut(void* client, void* port, void* ring);
    static int process(unsigned frames, void* self);

    void* client_;
    void* port_;
    void* ring_; // size, then the bytes, of each message
    std::string destination_; // asked for
    bool connected_ = false;
    std::chrono::steady_clock::time_point connectedAt_;
    std::vector<std::string> leaving_;
    // Cycles completed (counted on JACK's thread), and the count after which
    // the last message written has surely gone out.
    std::atomic<uint64_t> cycles_ = 0;
    uint64_t sentBy_ = 0;
};
