#pragma once

#include "surface/MidiBackend.h"
#include "surface/MidiPortName.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

class JackMidiIn;
class JackMidiOut;
class JackWatch;
class RtMidiIn;
class RtMidiOut;

// Where the two MIDI systems live on this machine. Without the sequencer's
// device there is no ALSA MIDI; without a JACK folder this user can write
// into, no JACK server can be reached (the server keeps its sockets there,
// and the library its own data, which it complains about on every attempt).
struct MidiSystemPlaces {
    QString alsaSequencer = QStringLiteral("/dev/snd/seq");
    QString jackFolder = QStringLiteral("/dev/shm");
};

// The system's MIDI: the ALSA sequencer through RtMidi where it opens, else
// JACK. Each RtMidi object is one client of the system ("Dorvel X-Touch");
// under ALSA the input port "Dorvel X-Touch In" and the output port "Dorvel
// X-Touch Out" exist while they are connected. RtMidi's errors are caught and
// logged here. Under JACK the input and output are the bridge's own
// (JackMidiIn, JackMidiOut): the input hands every event on as it came, the
// output lets a destination go only once its last words went out; their
// ports stay while their clients live.
//
// Under JACK a watch client (JackWatch) stands beside the RtMidi clients.
// When the server goes away the RtMidi clients are dead for good: they are
// dropped, and made again once a server answers (asked at most every
// `serverRetry`). The watch also tells whether the connections made still
// stand, which a port that left and came back under its old name does not.
//
// Where neither system is there the log says so once, and again only when
// the cause changes (a JACK server came and went); the look for a server
// every `serverRetry` stays quiet.
//
// JACK routes a new connection only after a few of its cycles, and on a
// busy machine a message sent in that time can be lost (the greeting of a
// device just plugged in, say). Output to a JACK destination is therefore
// held back for `connectionSettle` after connecting, and while the
// destination let go still has messages on their way, and then sent in
// order. At quit what is on its way is waited for, at most `quitDrain`.
class RtMidiBackend final : public MidiBackend {
public:
    enum class Choice { automatic, alsa, jack };
    static constexpr auto serverRetry = std::chrono::milliseconds(500);
    static constexpr auto connectionSettle = std::chrono::milliseconds(250);
    static constexpr auto drainLook = std::chrono::milliseconds(10);
    static constexpr auto quitDrain = std::chrono::seconds(2);

    explicit RtMidiBackend(Choice choice = Choice::automatic, const QString& clientName = defaultClientName(),
                           MidiSystemPlaces places = {});
    ~RtMidiBackend() override;
    RtMidiBackend(const RtMidiBackend&) = delete;
    RtMidiBackend& operator=(const RtMidiBackend&) = delete;

    static QString defaultClientName();
    // The system in use after start; none before or when nothing opened.
    std::optional<MidiPortName::System> system() const { return system_; }

    bool start(Receive receive) override;
    std::vector<MidiEndpoint> sources() override;
    std::vector<MidiEndpoint> destinations() override;
    void connectSource(const std::optional<MidiEndpoint>& source) override;
    void connectDestination(const std::optional<MidiEndpoint>& destination) override;
    void send(const MIDIBytes& message) override;
    bool connectionsLost() override;
    std::optional<MidiMissing> missing() const override;

private:
    static void onMessage(double stamp, std::vector<unsigned char>* message, void* self);
    static void onError(bool warning, const std::string& text, void* self);
    bool open(MidiPortName::System system);
    void close();
    bool jackReady();
    // Tells the log, once per cause, that no MIDI system is there.
    void sayMissing(MidiMissing::Jack jack);
    template<class Port>
    std::vector<MidiEndpoint> list(Port* port);
    template<class Port>
    bool lost(const std::optional<MidiEndpoint>& wanted, const Port* port) const;
    void write(const MIDIBytes& message);
    void flushHeld();
    // Output is held back: writes what was held once that ends.
    bool holding();
    // Disconnects a destination let go once its messages went out, then
    // connects the one asked for.
    void letGoThenConnectLater();

    Choice choice_;
    QString clientName_;
    MidiSystemPlaces places_;
    bool alsaTried_ = false;
    // What was said last, until a system opens.
    std::optional<MidiMissing> missing_;
    std::optional<MidiPortName::System> system_;
    Receive receive_;
    bool started_ = false;
    // What the bridge asked to be connected to, kept across a server restart.
    std::optional<MidiEndpoint> wantedSource_;
    std::optional<MidiEndpoint> wantedDestination_;
    std::optional<std::chrono::steady_clock::time_point> lastServerTry_;
    std::mutex errorMutex_; // RtMidi may report from its own thread
    QString lastError_;
    std::optional<std::chrono::steady_clock::time_point> holdUntil_;
    std::vector<MIDIBytes> held_;
    // Bounds the flush timer's life to the backend's.
    std::unique_ptr<QObject> timers_;
    // Declared last: destroyed first, so no message arrives during teardown.
    std::unique_ptr<JackWatch> watch_;
    std::unique_ptr<JackMidiIn> jackIn_; // the input under JACK
    std::unique_ptr<JackMidiOut> jackOut_; // the output under JACK
    std::unique_ptr<RtMidiIn> in_;         // the input under ALSA
    std::unique_ptr<RtMidiOut> out_;       // the output under ALSA
};
