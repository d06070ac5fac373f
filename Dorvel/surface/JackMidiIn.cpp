/*
 * Receives MIDI through the one input port of a JACK client of its own. open() makes the client,
 * the port and the object, sets the callback and activates last; from then on process() passes
 * each event to receive_. openPort() chooses which output port feeds the input.
 */
#include "surface/JackMidiIn.h"

#include "surface/JackPorts.h"

#include <QLoggingCategory>

#include <jack/jack.h>
#include <jack/midiport.h>

#include <cerrno>

namespace {

Q_LOGGING_CATEGORY(jackInLog, "dorvel.xtouch.midi")

} // namespace

std::unique_ptr<JackMidiIn> JackMidiIn::open(const QString& clientName, const QString& portName, Receive receive)
{
    jack_status_t status{};
    // With JackNoStartServer a server that is not running is not launched: the call fails and
    // open() returns null.
    jack_client_t* client = jack_client_open(clientName.toUtf8().constData(), JackNoStartServer, &status);
    if (!client)
        return nullptr;
    jack_port_t* port = jack_port_register(client, portName.toUtf8().constData(), JACK_DEFAULT_MIDI_TYPE,
                                           JackPortIsInput, 0);
    if (!port) {
        qCInfo(jackInLog) << "the JACK MIDI input port could not be made";
        jack_client_close(client);
        return nullptr;
    }
    std::unique_ptr<JackMidiIn> in(new JackMidiIn(client, port, std::move(receive)));
    // JACK keeps this raw pointer. Moving the unique_ptr out to the caller does not move the
    // object, so the pointer holds until the destructor.
    jack_set_process_callback(client, &JackMidiIn::process, in.get());
    if (jack_activate(client) != 0) {
        qCInfo(jackInLog) << "the JACK MIDI input client could not be activated";
        return nullptr; // the destructor closes the client
    }
    return in;
}

JackMidiIn::JackMidiIn(void* client, void* port, Receive receive)
    : client_(client), port_(port), receive_(std::move(receive))
{
}

JackMidiIn::~JackMidiIn()
{
    // Deactivating waits for a running cycle to end: no event arrives after it.
    jack_deactivate(asClient(client_));
    jack_client_close(asClient(client_));
}

// JACK calls this on its realtime thread, so receive_ runs there too and must not block.
int JackMidiIn::process(unsigned frames, void* self)
{
    auto* in = static_cast<JackMidiIn*>(self);
    void* buffer = jack_port_get_buffer(asPort(in->port_), frames);
    if (!buffer || !in->receive_)
        return 0;
    const uint32_t count = jack_midi_get_event_count(buffer);
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event{};
        // The bytes are copied because the event's buffer belongs to JACK and is valid for this
        // cycle only.
        if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
            in->receive_(MIDIBytes(event.buffer, event.buffer + event.size));
    }
    return 0;
}

// Other clients' outputs are what an input can connect to. The list is fetched at each call, so an
// index may shift when ports come or go.
unsigned JackMidiIn::getPortCount() { return JackPorts(client_, JackPortIsOutput).count(); }

std::string JackMidiIn::getPortName(unsigned index)
{
    return JackPorts(client_, JackPortIsOutput).at(index);
}

void JackMidiIn::openPort(unsigned index, const std::string&)
{
    // Dropping the old connection first keeps to one source at a time; if the new one fails, the
    // port stays unconnected.
    closePort();
    const std::string source = getPortName(index);
    if (source.empty())
        return;
    const int result = jack_connect(asClient(client_), source.c_str(), jack_port_name(asPort(port_)));
    // EEXIST means the two ports are connected already, which counts as success.
    connected_ = result == 0 || result == EEXIST;
    if (!connected_)
        qCInfo(jackInLog) << "JACK refused to connect" << QString::fromStdString(source);
}

void JackMidiIn::closePort()
{
    jack_port_disconnect(asClient(client_), asPort(port_));
    connected_ = false;
}
