#include "surface/RtMidiBackend.h"

#include "surface/JackMidiIn.h"
#include "surface/JackMidiOut.h"
#include "surface/JackWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

#include <RtMidi.h>

#include <algorithm>
#include <utility>

#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(midiLog, "dorvel.xtouch.midi")

std::string utf8(const QString& text) { return text.toStdString(); }

RtMidi::Api rtApi(MidiPortName::System system)
{
    return system == MidiPortName::System::alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

} // namespace

RtMidiBackend::RtMidiBackend(Choice choice, const QString& clientName, MidiSystemPlaces places)
    : choice_(choice), clientName_(clientName), places_(std::move(places)), timers_(std::make_unique<QObject>())
{
}

RtMidiBackend::~RtMidiBackend()
{
    // What is still held back goes out now (the surface's last words at
    // quit); closing the output waits for the system to take it, under
    // JACK for at most `quitDrain`.
    holdUntil_.reset();
    for (const MIDIBytes& message : std::exchange(held_, {}))
        write(message);
    if (jackOut_) {
        jackOut_->closePort();
        const auto until = std::chrono::steady_clock::now() + quitDrain;
        while (!jackOut_->letGoThenConnect() && std::chrono::steady_clock::now() < until)
            QThread::msleep(2);
    }
    // Closing the input stops its thread before anything else goes.
    close();
}

QString RtMidiBackend::defaultClientName() { return QStringLiteral("Dorvel X-Touch"); }

bool RtMidiBackend::open(MidiPortName::System system)
{
    try {
        std::unique_ptr<RtMidiIn> in;
        std::unique_ptr<RtMidiOut> out;
        std::unique_ptr<JackMidiIn> jackIn;
        std::unique_ptr<JackMidiOut> jackOut;
        if (system == MidiPortName::System::jack) {
            jackIn = JackMidiIn::open(clientName_, clientName_ + QStringLiteral(" In"), receive_);
            jackOut = jackIn ? JackMidiOut::open(clientName_, clientName_ + QStringLiteral(" Out")) : nullptr;
            if (!jackOut)
                return false;
        } else {
            in = std::make_unique<RtMidiIn>(rtApi(system), utf8(clientName_));
            out = std::make_unique<RtMidiOut>(rtApi(system), utf8(clientName_));
            const RtMidiErrorCallback errors = [](RtMidiError::Type type, const std::string& text, void* self) {
                RtMidiBackend::onError(type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING, text,
                                       self);
            };
            out->setErrorCallback(errors, this);
            in->setErrorCallback(errors, this);
            in->setCallback(&RtMidiBackend::onMessage, this);
        }
        in_ = std::move(in);
        out_ = std::move(out);
        jackIn_ = std::move(jackIn);
        jackOut_ = std::move(jackOut);
        system_ = system;
        return true;
    } catch (const RtMidiError& e) {
        qCInfo(midiLog) << "MIDI system not available:" << e.what();
        return false;
    }
}

void RtMidiBackend::close()
{
    if (in_)
        in_->cancelCallback();
    in_.reset();
    jackIn_.reset();
    out_.reset();
    jackOut_.reset();
    watch_.reset();
    held_.clear();
    holdUntil_.reset();
}

bool RtMidiBackend::start(Receive receive)
{
    if (started_)
        return true;
    started_ = true;
    receive_ = std::move(receive);
    using S = MidiPortName::System;
    // Without its device ALSA is not asked: it would only print its failure.
    alsaTried_ = choice_ != Choice::jack && QFileInfo::exists(places_.alsaSequencer);
    if (alsaTried_ && open(S::alsa))
        return true;
    if (choice_ == Choice::alsa) {
        sayMissing(MidiMissing::Jack::notLookedFor);
        return false;
    }
    // JACK: the clients are made once a server answers, now or at a later look.
    system_ = S::jack;
    jackReady();
    return true;
}

bool RtMidiBackend::jackReady()
{
    if (system_ != MidiPortName::System::jack)
        return true;
    if (watch_ && watch_->serverGone()) {
        // Closed before any new client is asked for: JACK's library frees
        // the clients of a vanished server when the process next opens one,
        // and closing them after that would touch freed memory.
        qCInfo(midiLog) << "the JACK server went away; its MIDI clients are dropped";
        close();
    }
    if (watch_)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (lastServerTry_ && now - *lastServerTry_ < serverRetry)
        return false;
    lastServerTry_ = now;
    // JACK's library is not even asked without a folder it can use: it
    // would print its complaint about it on every attempt.
    const QFileInfo folder(places_.jackFolder);
    if (!folder.isDir() || ::access(QFile::encodeName(places_.jackFolder).constData(), W_OK | X_OK) != 0) {
        sayMissing(MidiMissing::Jack::folderLocked);
        return false;
    }
    watch_ = JackWatch::open(clientName_);
    if (!watch_ || !open(MidiPortName::System::jack)) {
        watch_.reset();
        sayMissing(MidiMissing::Jack::absent);
        return false;
    }
    missing_.reset();
    qCInfo(midiLog) << "JACK server found; MIDI clients made";
    return true;
}

void RtMidiBackend::sayMissing(MidiMissing::Jack jack)
{
    MidiMissing now;
    if (choice_ != Choice::jack)
        now.alsa = alsaTried_ ? MidiMissing::Alsa::didNotOpen : MidiMissing::Alsa::absent;
    now.jack = jack;
    if (jack == MidiMissing::Jack::folderLocked)
        now.jackFolder = places_.jackFolder;
    if (missing_ == now)
        return;
    missing_ = now;
    // The log's own words, in English.
    QStringList causes;
    if (now.alsa != MidiMissing::Alsa::notLookedFor)
        causes << (alsaTried_ ? QStringLiteral("the ALSA sequencer did not open") : QStringLiteral("no ALSA sequencer"));
    if (jack == MidiMissing::Jack::folderLocked)
        causes << QStringLiteral("no JACK server (%1 cannot be written)").arg(places_.jackFolder);
    else if (jack == MidiMissing::Jack::absent)
        causes << QStringLiteral("no JACK server");
    QString text = causes.join(QStringLiteral(", "));
    if (choice_ != Choice::alsa)
        text += QStringLiteral("; a JACK server started later is found");
    qCInfo(midiLog).noquote() << QStringLiteral("no MIDI system for the X-Touch: ") + text;
}

std::optional<MidiMissing> RtMidiBackend::missing() const { return missing_; }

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

template<class Port>
std::vector<MidiEndpoint> RtMidiBackend::list(Port* port)
{
    std::vector<MidiEndpoint> out;
    if (!system_ || !port)
        return out;
    try {
        const unsigned count = port->getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            const QString raw = QString::fromStdString(port->getPortName(i));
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

// The port object is looked up after `jackReady`, which may make it afresh.
std::vector<MidiEndpoint> RtMidiBackend::sources()
{
    if (!jackReady())
        return {};
    return jackIn_ ? list(jackIn_.get()) : list(in_.get());
}

std::vector<MidiEndpoint> RtMidiBackend::destinations()
{
    if (!jackReady())
        return {};
    return jackOut_ ? list(jackOut_.get()) : list(out_.get());
}

template<class Port>
bool RtMidiBackend::lost(const std::optional<MidiEndpoint>& wanted, const Port* port) const
{
    if (!wanted)
        return false;
    if (!port || !port->isPortOpen())
        return true;
    // ALSA offers no look at the connections through RtMidi: trusted as made.
    return watch_ && !watch_->linked(wanted->id, clientName_);
}

bool RtMidiBackend::connectionsLost()
{
    jackReady();
    const bool sourceLost = jackIn_ ? lost(wantedSource_, jackIn_.get()) : lost(wantedSource_, in_.get());
    if (!jackOut_)
        return sourceLost || lost(wantedDestination_, out_.get());
    // A destination waiting for the one let go is not lost; it is connected soon.
    return sourceLost || (!jackOut_->waiting() && lost(wantedDestination_, jackOut_.get()));
}

namespace {

// Opens `port` on the system port whose full name is `id`; the index of a
// port is only good until the next change, so it is looked up afresh.
// False when there is no such port.
template<class Port>
bool openNamed(Port& port, const QString& id, const std::string& ownName)
{
    const std::string wanted = utf8(id);
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        if (port.getPortName(i) == wanted) {
            port.openPort(i, ownName);
            return true;
        }
    }
    return false;
}

} // namespace

void RtMidiBackend::connectSource(const std::optional<MidiEndpoint>& source)
{
    wantedSource_ = source;
    if (jackIn_) {
        jackIn_->closePort();
        if (source)
            openNamed(*jackIn_, source->id, utf8(clientName_ + QStringLiteral(" In")));
        return;
    }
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
    wantedDestination_ = destination;
    if (!out_ && !jackOut_)
        return;
    // What is still held back was meant for the destination being let go
    // (its last words, putting it dark): it goes out before the port closes.
    // Under JACK one still waiting for its predecessor was never connected:
    // its words would reach that predecessor instead, and are dropped.
    holdUntil_.reset();
    const std::vector<MIDIBytes> held = std::exchange(held_, {});
    if (!jackOut_ || !jackOut_->waiting()) {
        for (const MIDIBytes& message : held)
            write(message);
    }
    if (jackOut_) {
        // The destination let go keeps its connection until those words
        // went out; the new one is connected, and sent to, only after.
        if (!destination || !openNamed(*jackOut_, destination->id, utf8(clientName_ + QStringLiteral(" Out"))))
            jackOut_->closePort();
        if (jackOut_->isPortOpen() || jackOut_->waiting()) {
            holdUntil_ = std::chrono::steady_clock::now() + connectionSettle;
            QTimer::singleShot(jackOut_->waiting() ? drainLook : connectionSettle, timers_.get(),
                               [this] { flushHeld(); });
        } else {
            letGoThenConnectLater();
        }
        return;
    }
    try {
        if (out_->isPortOpen())
            out_->closePort();
        if (destination)
            openNamed(*out_, destination->id, utf8(clientName_ + QStringLiteral(" Out")));
    } catch (const RtMidiError& e) {
        qCInfo(midiLog) << "connecting the MIDI destination failed:" << e.what();
    }
}

void RtMidiBackend::letGoThenConnectLater()
{
    if (jackOut_ && !jackOut_->letGoThenConnect())
        QTimer::singleShot(drainLook, timers_.get(), [this] { letGoThenConnectLater(); });
}

void RtMidiBackend::send(const MIDIBytes& message)
{
    if (message.empty())
        return;
    if (holding()) {
        held_.push_back(message);
        return;
    }
    write(message);
}

bool RtMidiBackend::holding()
{
    if (!holdUntil_)
        return false;
    if (jackOut_) {
        if (!jackOut_->letGoThenConnect())
            return true;
        // The settling counts from the moment the connection was made.
        holdUntil_ = std::max(*holdUntil_, jackOut_->connectedAt() + connectionSettle);
    }
    if (std::chrono::steady_clock::now() < *holdUntil_)
        return true;
    holdUntil_.reset();
    const std::vector<MIDIBytes> held = std::move(held_);
    held_.clear();
    for (const MIDIBytes& message : held)
        write(message);
    return false;
}

void RtMidiBackend::flushHeld()
{
    if (!holding())
        return;
    // A timer that fired early, one of an earlier connection, or the
    // destination let go still waiting for its messages: look again later.
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(*holdUntil_ - std::chrono::steady_clock::now());
    const bool waiting = jackOut_ && jackOut_->waiting();
    QTimer::singleShot(waiting ? drainLook : std::max(rest, drainLook), timers_.get(), [this] { flushHeld(); });
}

void RtMidiBackend::write(const MIDIBytes& message)
{
    if (jackOut_) {
        jackOut_->sendMessage(message.data(), message.size());
        return;
    }
    if (!out_)
        return;
    try {
        if (out_->isPortOpen())
            out_->sendMessage(message.data(), message.size());
    } catch (const RtMidiError& e) {
        qCInfo(midiLog) << "sending MIDI failed:" << e.what();
    }
}
