#pragma once

#include "surface/MCU.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

// The bridge's MIDI input under JACK, made on JACK itself rather than through
// RtMidi. RtMidi's JACK input treats every event after a System Exclusive
// start as part of it until some event ends with the end byte, so a single
// unterminated message from the device (f0 7f 7f 06 01, say) swallowed all of
// its later input. Here each event goes on exactly as it came, and the
// surface's own parser, which ends a System Exclusive at the next status
// byte, decides what it means.
//
// The calls mirror the RtMidi input's, so the backend drives both alike. The
// input port is registered once with the client and stays for its life;
// opening connects one source to it and closing disconnects it. Events are
// handed to `receive` on JACK's process thread.
class JackMidiIn {
public:
    using Receive = std::function<void(const MIDIBytes&)>;

    // None when no server answers or the client cannot be made active.
    static std::unique_ptr<JackMidiIn> open(const QString& clientName, const QString& portName, Receive receive);
    ~JackMidiIn();
    JackMidiIn(const JackMidiIn&) = delete;
    JackMidiIn& operator=(const JackMidiIn&) = delete;

    // The system's MIDI sources (other clients' output ports), full names.
    unsigned getPortCount();
    std::string getPortName(unsigned index);
    // Connects the source at `index` alone to the input port (whose name
    // was given at `open`; `portName` is taken for the RtMidi call's sake).
    void openPort(unsigned index, const std::string& portName);
    void closePort();
    // A source was asked for and JACK accepted the connection.
    bool isPortOpen() const { return connected_; }

private:
    JackMidiIn(void* client, void* port, Receive receive);
    static int process(unsigned frames, void* self);

    void* client_;
    void* port_;
    Receive receive_;
    bool connected_ = false;
};
