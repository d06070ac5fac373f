#include "surface/JackMidiOut.h"

#include "surface/JackPorts.h"

#include <QLoggingCategory>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(jackOutLog, "dorvel.xtouch.midi")

// Room for many full refreshes of the surface between two cycles.
constexpr size_t ringBytes = 1 << 16;

jack_ringbuffer_t* asRing(void* ring) { return static_cast<jack_ringbuffer_t*>(ring); }

} // namespace

std::unique_ptr<JackMidiOut> JackMidiOut::open(const QString& clientName, const QString& portName)
{
    jack_status_t status{};
    jack_client_t* client = jack_client_open(clientName.toUtf8().constData(), JackNoStartServer, &status);
    if (!client)
        return nullptr;
    jack_port_t* port = jack_port_register(client, portName.toUtf8().constData(), JACK_DEFAULT_MIDI_TYPE,
                                           JackPortIsOutput, 0);
    jack_ringbuffer_t* ring = port ? jack_ringbuffer_create(ringBytes) : nullptr;
    if (!ring) {
        qCInfo(jackOutLog) << "the JACK MIDI output port could not be made";
        jack_client_close(client);
        return nullptr;
    }
    std::unique_ptr<JackMidiOut> out(new JackMidiOut(client, port, ring));
    jack_set_process_callback(client, &JackMidiOut::process, out.get());
    if (jack_activate(client) != 0) {
        qCInfo(jackOutLog) << "the JACK MIDI output client could not be activated";
        return nullptr; // the destructor closes the client
    }
    return out;
}

JackMidiOut::JackMidiOut(void* client, void* port, void* ring) : client_(client), port_(port), ring_(ring) {}

JackMidiOut::~JackMidiOut()
{
    // Deactivating waits for a running cycle to end: the ring is not read after it.
    jack_deactivate(asClient(client_));
    jack_client_close(asClient(client_));
    jack_ringbuffer_free(asRing(ring_));
}

int JackMidiOut::process(unsigned frames, void* self)
{
    auto* out = static_cast<JackMidiOut*>(self);
    jack_ringbuffer_t* ring = asRing(out->ring_);
    void* buffer = jack_port_get_buffer(asPort(out->port_), frames);
    if (buffer) {
        jack_midi_clear_buffer(buffer);
        uint32_t size = 0;
        bool first = true;
        while (jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&size), sizeof size) == sizeof size) {
            // A message's length and bytes are written one after the other:
            // one whose bytes are not all in yet waits for the next cycle.
            if (jack_ringbuffer_read_space(ring) < sizeof size + size)
                break;
            jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, size);
            if (!event && !first)
                break; // the cycle's buffer is full: the rest goes in the next
            jack_ringbuffer_read_advance(ring, sizeof size);
            // A message too big for even an empty buffer can never go: dropped.
            if (event)
                jack_ringbuffer_read(ring, reinterpret_cast<char*>(event), size);
            else
                jack_ringbuffer_read_advance(ring, size);
            first = false;
        }
    }
    out->cycles_.fetch_add(1, std::memory_order_release);
    return 0;
}

unsigned JackMidiOut::getPortCount() { return JackPorts(client_, JackPortIsInput).count(); }

std::string JackMidiOut::getPortName(unsigned index) { return JackPorts(client_, JackPortIsInput).at(index); }

void JackMidiOut::openPort(unsigned index, const std::string&)
{
    const std::string wanted = getPortName(index);
    if (wanted != destination_)
        closePort();
    if (wanted.empty())
        return;
    // Asked for again before it was let go: its connection simply stays.
    leaving_.erase(std::remove(leaving_.begin(), leaving_.end(), wanted), leaving_.end());
    destination_ = wanted;
    // Connected again even when it looks connected: a port that left and
    // came back under its name lost the connection.
    connected_ = false;
    letGoThenConnect();
}

void JackMidiOut::closePort()
{
    if (connected_)
        leaving_.push_back(destination_);
    destination_.clear();
    connected_ = false;
    letGoThenConnect();
}

void JackMidiOut::sendMessage(const unsigned char* bytes, size_t size)
{
    jack_ringbuffer_t* ring = asRing(ring_);
    const auto length = uint32_t(size);
    if (size == 0 || jack_ringbuffer_write_space(ring) < sizeof length + size) {
        qCInfo(jackOutLog) << "JACK took no MIDI for a while; a message of" << size << "bytes is dropped";
        return;
    }
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&length), sizeof length);
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(bytes), size);
    // The cycle running now may have read the ring already; the one after
    // it surely takes the message. One cycle more is a margin for the
    // destination's reading of it before its connection goes.
    sentBy_ = cycles_.load(std::memory_order_acquire) + 3;
}

bool JackMidiOut::drained() const
{
    return jack_ringbuffer_read_space(asRing(ring_)) == 0 && cycles_.load(std::memory_order_acquire) >= sentBy_;
}

bool JackMidiOut::letGoThenConnect()
{
    if (!leaving_.empty()) {
        if (!drained())
            return false;
        const char* own = jack_port_name(asPort(port_));
        for (const std::string& destination : std::exchange(leaving_, {}))
            jack_disconnect(asClient(client_), own, destination.c_str());
    }
    if (!destination_.empty() && !connected_) {
        const int result = jack_connect(asClient(client_), jack_port_name(asPort(port_)), destination_.c_str());
        connected_ = result == 0 || result == EEXIST;
        connectedAt_ = std::chrono::steady_clock::now();
        if (!connected_) {
            qCInfo(jackOutLog) << "JACK refused to connect" << QString::fromStdString(destination_);
            destination_.clear();
        }
    }
    return true;
}
