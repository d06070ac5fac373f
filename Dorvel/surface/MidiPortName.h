#pragma once

#include <QString>

#include <optional>

// What a MIDI port's system name says about it. ALSA names come as
// "client:port C:P" (client and port numbers last), JACK names as
// "client:port"; ALSA ports bridged into JACK by a2j read
// "a2j:client [C] (capture): port".
namespace MidiPortName {

enum class System { alsa, jack };

struct Parsed {
    // The port's own name: the client prefix and ALSA's numbers dropped.
    QString name;
    // A port of a hardware device (an ALSA kernel client, JACK's "system"
    // ports); none where the name does not tell.
    std::optional<bool> hardware;
    friend bool operator==(const Parsed&, const Parsed&) = default;
};

Parsed parse(const QString& raw, System system);

// The client part of a full port name (up to the first colon).
QString client(const QString& raw);

// A port of a client named `clientName`, or of a copy that JACK renamed
// with a numeric suffix ("Dorvel X-Touch-01").
bool ownedBy(const QString& raw, const QString& clientName);

} // namespace MidiPortName
