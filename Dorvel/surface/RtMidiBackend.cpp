#include "surface/RtMidiBackend.h"

#include <QLoggingCategory>
#include <QTimer>

#include <RtMidi.h>

namespace {

Q_LOGGING_CATEGORY(midiLog, "dorvel.xtouch.midi")

std::string utf8(const QString& text) { return text.toStdString(); }

RtMidi::Api rtApi(MidiPortName::System system)
{
    return system == MidiPortName::System::alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

} // namespace

RtMidiBackend::RtMidiBackend(Choice choice, const QString& clientName)
    : choice_(choice), clientName_(clientName), timers_(std::make_unique<QObject>())
{
}

RtMidiBackend::~RtMidiBackend()
{
    // Closing the input stops its thread before anything else goes.
    in_.reset();
    out_.reset();
}

QString RtMidiBackend::defaultClientName() { return QStringLiteral("Dorvel X-Touch"); }

bool RtMidiBackend::open(MidiPortName::System system)
{
    try {
        auto in = std::make_unique<RtMidiIn>(rtApi(system), utf8(clientName_));
        auto out = std::make_unique<RtMidiOut>(rtApi(system), utf8(clientName_));
        const RtMidiErrorCallback errors = [](RtMidiError::Type type, const std::string& text, void* self) {
            RtMidiBackend::onError(type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING, text, self);
        };
        in->setErrorCallback(errors, this);
        out->setErrorCallback(errors, this);
        in->setCallback(&RtMidiBackend::onMessage, this);
        in_ = std::move(in);
        out_ = std::move(out);
        system_ = system;
        return true;
    } catch (const RtMidiError& e) {
        qCInfo(midiLog) << "MIDI system not available:" << e.what();
        return false;
    }
}

bool RtMidiBackend::start(Receive receive)
{
    if (in_)
        return true;
    receive_ = std::move(receive);
    using S = MidiPortName::System;
    switch (choice_) {
    case Choice::alsa: return open(S::alsa);
    case Choice::jack: return open(S::jack);
    case Choice::automatic: break;
    }
    return open(S::alsa) || open(S::jack);
}

void RtMidiBackend::onMessage(double, std::vector<unsigned char>* message, void* self)
{
    auto* backend = static_cast<RtMidiBackend*>(self);
    if (message && !message->empty() && backend->receive_)
        backend->receive_(MIDIBytes(message->begin(), message->end()));
}

void RtMidiBackend::onError(bool warning, const std::string& text, void* self)
{
    auto* backend = static_cast<RtMidiBackend*>(self);
    const QString message = QString::fromStdString(text);
    if (message.contains(QLatin1String("server not running")))
        backend->serverMissing_ = true;
    // Repeats of one complaint (a missing server asked every poll) are logged once.
    {
        const std::lock_guard lock(backend->errorMutex_);
        if (message == backend->lastError_)
            return;
        backend->lastError_ = message;
    }
    if (warning)
        qCInfo(midiLog) << message;
    else
        qCWarning(midiLog) << message;
}

bool RtMidiBackend::offline()
{
    if (system_ != MidiPortName::System::jack || !offlineSince_)
        return false;
    if (std::chrono::steady_clock::now() - *offlineSince_ < offlineRetry)
        return true;
    offlineSince_.reset();
    return false;
}

template<class Port>
std::vector<MidiEndpoint> RtMidiBackend::list(Port& port)
{
    std::vector<MidiEndpoint> out;
    if (!system_ || offline())
        return out;
    try {
        serverMissing_ = false;
        const unsigned count = port.getPortCount();
        if (serverMissing_) {
            offlineSince_ = std::chrono::steady_clock::now();
            return out;
        }
        for (unsigned i = 0; i < count; ++i) {
            const QString raw = QString::fromStdString(port.getPortName(i));
            if (raw.isEmpty() || MidiPortName::ownedBy(raw, clientName_))
                continue;
            const MidiPortName::Parsed parsed = MidiPortName::parse(raw, *system_);
            out.push_back({raw, parsed.name, parsed.hardware});
        }
    } catch (const RtMidiError& e) {
        qCInfo(midiLog) << "listing MIDI ports failed:" << e.what();
    }
    return out;
}

std::vector<MidiEndpoint> RtMidiBackend::sources() { return in_ ? list(*in_) : std::vector<MidiEndpoint>{}; }

std::vector<MidiEndpoint> RtMidiBackend::destinations() { return out_ ? list(*out_) : std::vector<MidiEndpoint>{}; }

namespace {

// Opens `port` on the system port whose full name is `id`; the index of a
// port is only good until the next change, so it is looked up afresh.
template<class Port>
void openNamed(Port& port, const QString& id, const std::string& ownName)
{
    const std::string wanted = utf8(id);
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        if (port.getPortName(i) == wanted) {
            port.openPort(i, ownName);
            return;
        }
    }
}

} // namespace

void RtMidiBackend::connectSource(const std::optional<MidiEndpoint>& source)
{
    if (!in_)
        return;
    try {
        if (in_->isPortOpen())
            in_->closePort();
        if (source)
            openNamed(*in_, source->id, utf8(clientName_ + QStringLiteral(" In")));
    } catch (const RtMidiError& e) {
        qCInfo(midiLog) << "connecting the MIDI source failed:" << e.what();
    }
}

void RtMidiBackend::connectDestination(const std::optional<MidiEndpoint>& destination)
{
    if (!out_)
        return;
    held_.clear();
    holdUntil_.reset();
    try {
        if (out_->isPortOpen())
            out_->closePort();
        if (destination)
            openNamed(*out_, destination->id, utf8(clientName_ + QStringLiteral(" Out")));
    } catch (const RtMidiError& e) {
        qCInfo(midiLog) << "connecting the MIDI destination failed:" << e.what();
    }
    if (system_ == MidiPortName::System::jack && out_->isPortOpen()) {
        holdUntil_ = std::chrono::steady_clock::now() + connectionSettle;
        QTimer::singleShot(connectionSettle, timers_.get(), [this] { flushHeld(); });
    }
}

void RtMidiBackend::send(const MIDIBytes& message)
{
    if (message.empty())
        return;
    if (holdUntil_) {
        if (std::chrono::steady_clock::now() < *holdUntil_) {
            held_.push_back(message);
            return;
        }
        flushHeld();
    }
    write(message);
}

void RtMidiBackend::flushHeld()
{
    if (!holdUntil_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < *holdUntil_) {
        // A timer that fired early, or one of an earlier connection: wait out the rest.
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(*holdUntil_ - now);
        QTimer::singleShot(rest, timers_.get(), [this] { flushHeld(); });
        return;
    }
    holdUntil_.reset();
    const std::vector<MIDIBytes> held = std::move(held_);
    held_.clear();
    for (const MIDIBytes& message : held)
        write(message);
}

void RtMidiBackend::write(const MIDIBytes& message)
{
    if (!out_)
        return;
    try {
        if (out_->isPortOpen())
            out_->sendMessage(message.data(), message.size());
    } catch (const RtMidiError& e) {
        qCInfo(midiLog) << "sending MIDI failed:" << e.what();
    }
}
