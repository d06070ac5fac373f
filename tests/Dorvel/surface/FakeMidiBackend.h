#pragma once

#include "surface/MidiBackend.h"

#include <optional>
#include <vector>

// A MIDI system in memory: the test sets the port lists, plays input from
// "the device" and reads what the bridge sent and to which ports it connected.
class FakeMidiBackend final : public MidiBackend {
public:
    struct State {
        bool canStart = true;
        bool started = false;
        std::vector<MidiEndpoint> sources;
        std::vector<MidiEndpoint> destinations;
        // The connections that stand now; a replug drops them.
        std::optional<MidiEndpoint> source;
        std::optional<MidiEndpoint> destination;
        // The connections the bridge asked for last.
        std::optional<MidiEndpoint> wantedSource;
        std::optional<MidiEndpoint> wantedDestination;
        // False: the system cannot tell whether connections still stand (as
        // through ALSA), so a lost one goes unnoticed until the lists change.
        bool seesConnections = true;
        // True: the device's ports are listed but every connection to them is
        // refused (its client is not active).
        bool refuses = false;
        int sourceConnects = 0;
        // Why the system has no MIDI, as the backend tells it.
        std::optional<MidiMissing> missing;
        std::vector<MIDIBytes> sent; // one message each
        std::vector<MidiEndpoint> sentTo; // the destination of each message in `sent`
        Receive receive;

        // Input from the connected device, as the MIDI thread hands it on.
        void play(const MIDIBytes& bytes) const
        {
            if (receive && source)
                receive(bytes);
        }
        // The port left and came back under its name between two looks:
        // its place in the lists is the same, its connections are gone.
        void replug(const MidiEndpoint& port)
        {
            if (source == port)
                source.reset();
            if (destination == port)
                destination.reset();
        }
        // Everything sent since the last call, as one byte list.
        MIDIBytes take()
        {
            MIDIBytes out;
            for (const MIDIBytes& m : sent)
                out.insert(out.end(), m.begin(), m.end());
            sent.clear();
            sentTo.clear();
            return out;
        }
        // What went to `port` since the last take, as one byte list.
        MIDIBytes sentToPort(const MidiEndpoint& port) const
        {
            MIDIBytes out;
            for (size_t i = 0; i < sent.size(); ++i) {
                if (sentTo[i] == port)
                    out.insert(out.end(), sent[i].begin(), sent[i].end());
            }
            return out;
        }
    };

    explicit FakeMidiBackend(State* state) : s_(state) {}

    bool start(Receive receive) override
    {
        if (!s_->canStart)
            return false;
        s_->started = true;
        s_->receive = std::move(receive);
        return true;
    }
    std::vector<MidiEndpoint> sources() override { return s_->started ? s_->sources : std::vector<MidiEndpoint>{}; }
    std::vector<MidiEndpoint> destinations() override
    {
        return s_->started ? s_->destinations : std::vector<MidiEndpoint>{};
    }
    void connectSource(const std::optional<MidiEndpoint>& source) override
    {
        s_->source = s_->refuses ? std::nullopt : source;
        s_->wantedSource = source;
        if (source)
            ++s_->sourceConnects;
    }
    void connectDestination(const std::optional<MidiEndpoint>& destination) override
    {
        s_->destination = s_->refuses ? std::nullopt : destination;
        s_->wantedDestination = destination;
    }
    void send(const MIDIBytes& message) override
    {
        if (s_->destination) {
            s_->sent.push_back(message);
            s_->sentTo.push_back(*s_->destination);
        }
    }

    bool connectionsLost() override
    {
        return s_->seesConnections && (s_->source != s_->wantedSource || s_->destination != s_->wantedDestination);
    }

    std::optional<MidiMissing> missing() const override { return s_->missing; }

private:
    State* s_;
};

// A port of a program (no device) whose system name is its shown name.
inline MidiEndpoint virtualPort(const QString& name, const QString& client = QStringLiteral("app"))
{
    return {client + QLatin1Char(':') + name, name, false};
}
