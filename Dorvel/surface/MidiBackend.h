#pragma once

#include "surface/MCU.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// One MIDI port of the system, as the X-Touch bridge lists it.
struct MidiEndpoint {
    // The backend's own full name of the port: its identity while it exists.
    QString id;
    // The name shown and stored ("xtouchDevice"): the backend's name with
    // its client prefix and numbering dropped, so it survives a replug.
    QString name;
    // The port belongs to a hardware device; none where the backend cannot tell.
    std::optional<bool> hardware;

    friend bool operator==(const MidiEndpoint&, const MidiEndpoint&) = default;
};

// Why there is no MIDI system to find a device in, as the backend found it:
// how each of the two systems it can use failed, or that it did not look
// for one (the other was chosen). The settings window says it in words.
struct MidiMissing {
    enum class Alsa { notLookedFor, absent, didNotOpen };
    enum class Jack { notLookedFor, absent, folderLocked };
    Alsa alsa = Alsa::notLookedFor;
    Jack jack = Jack::notLookedFor;
    // The folder a JACK server keeps its sockets in, when it cannot be written.
    QString jackFolder;

    friend bool operator==(const MidiMissing&, const MidiMissing&) = default;
};

// The system's MIDI ports as seen by one client with one input and one
// output port. The bridge's own ports are never listed. Every call but the
// receive callback is made on the GUI thread; failures of the system's MIDI
// layer are dealt with inside and never reach the caller.
class MidiBackend {
public:
    // Called with each message of the connected source, on any thread.
    using Receive = std::function<void(const MIDIBytes&)>;

    virtual ~MidiBackend() = default;

    // Creates the client and its two ports. False when the client cannot be
    // created; nothing flows then.
    virtual bool start(Receive receive) = 0;
    // Ports the bridge can read from and write to, in the system's order.
    virtual std::vector<MidiEndpoint> sources() = 0;
    virtual std::vector<MidiEndpoint> destinations() = 0;
    // Connects the input port to this source alone (none: to nothing).
    virtual void connectSource(const std::optional<MidiEndpoint>& source) = 0;
    // Points the output port at this destination alone (none: at nothing).
    virtual void connectDestination(const std::optional<MidiEndpoint>& destination) = 0;
    // Sends one complete message to the connected destination.
    virtual void send(const MIDIBytes& message) = 0;
    // A connection asked for above no longer stands: its port left and came
    // back under the same name between two looks, or the system's MIDI
    // server went away. The bridge then connects both sides again.
    virtual bool connectionsLost() = 0;
    // Why there is no MIDI system to find a device in, for the user to
    // read; none while there is one, or where the backend cannot tell.
    virtual std::optional<MidiMissing> missing() const { return std::nullopt; }
};
