#pragma once

#include <jack/jack.h>

// The bridge's JACK classes keep the library's types out of their headers.
inline jack_client_t* asClient(void* client) { return static_cast<jack_client_t*>(client); }
inline jack_port_t* asPort(void* port) { return static_cast<jack_port_t*>(port); }

// The MIDI ports of other JACK clients that take `flags` (JackPortIsOutput:
// sources; JackPortIsInput: destinations), full names in the server's order;
// the list is only good until the next change.
struct JackPorts {
    JackPorts(void* client, unsigned long flags)
        : names(jack_get_ports(asClient(client), nullptr, JACK_DEFAULT_MIDI_TYPE, flags))
    {
    }
    ~JackPorts() { jack_free(names); }
    JackPorts(const JackPorts&) = delete;
    JackPorts& operator=(const JackPorts&) = delete;
    unsigned count() const
    {
        unsigned n = 0;
        while (names && names[n])
            ++n;
        return n;
    }
    const char* at(unsigned index) const { return index < count() ? names[index] : ""; }
    const char** names;
};
