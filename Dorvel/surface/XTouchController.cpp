#include "surface/XTouchController.h"

#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "surface/MIDIIO.h"
#include "surface/MixerSurfaceHost.h"
#include "surface/RtMidiBackend.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimer>

#include <algorithm>

namespace {

// The two virtual ports a test run may use; any other port, and any port of
// a device, stays out of automated runs.
bool testPortName(const QString& name)
{
    return name == QStringLiteral("X-TOUCH COMPACT (시험)") // not translated
        || name == QStringLiteral("X-TOUCH COMPACT (가짜)"); // not translated
}

} // namespace

XTouchController::XTouchController(Options options, QObject* parent)
    : QObject(parent),
      settings_(options.settings),
      backend_(options.backend ? std::move(options.backend) : std::make_unique<RtMidiBackend>()),
      clock_(options.clock ? options.clock : &SystemClock::shared()),
      highlightTimer_(options.highlightTimer ? options.highlightTimer : &TaskTimer::qt()),
      testRun_(options.testRun.value_or(MixerModel::testMode())),
      timers_(options.timers)
{
    loadSettings();
}

XTouchController::~XTouchController()
{
    putDark();
    // No MIDI callback may post here once destruction has begun.
    backend_.reset();
}

// ---- attaching ------------------------------------------------------------------

void XTouchController::attach(MixerModel& model)
{
    if (!host_ || host_->model() != &model) {
        auto* existing = model.findChild<MixerSurfaceHost*>(QString(), Qt::FindDirectChildrenOnly);
        host_ = existing ? existing : new MixerSurfaceHost(model);
    }
    surface_.setHost(host_.data());
    applyConfiguration(false);
    if (started_)
        return;
    started_ = true;
    if (!backend_->start([this](const MIDIBytes& bytes) { post(bytes); })) {
        publishMissing();
        return;
    }
    // While the event loop still turns and the MIDI client still stands.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &XTouchController::putDark);
    if (timers_) {
        // The system's MIDI layer has no set-up notification here: compare the port lists.
        setupPoll_ = new QTimer(this);
        setupPoll_->setInterval(setupPollMilliseconds);
        connect(setupPoll_, &QTimer::timeout, this, &XTouchController::checkSetup);
        setupPoll_->start();
    }
    rescan();
}

void XTouchController::post(const MIDIBytes& bytes)
{
    // Runs on the backend's thread.
    if (bytes.empty())
        return;
    const uint64_t generation = generation_.load();
    QMetaObject::invokeMethod(
        this,
        [this, generation, bytes] {
            if (generation == generation_.load())
                received(bytes);
        },
        Qt::QueuedConnection);
}

// ---- choosing the device ----------------------------------------------------------

bool XTouchController::endpointAllowed(const MidiEndpoint& endpoint) const
{
    if (!testRun_)
        return true;
    return !endpoint.hardware.value_or(false) && testPortName(endpoint.name);
}

void XTouchController::checkSetup()
{
    if (!started_)
        return;
    // Asked first: the backend may notice a server that went away here.
    const bool lost = backend_->connectionsLost();
    if (!lost && backend_->sources() == seenSources_ && backend_->destinations() == seenDestinations_) {
        // A connection JACK made after the last look holds now: say so.
        publishDevice(true);
        publishMissing();
        sync();
        return;
    }
    rescan(lost);
}

void XTouchController::rescan() { rescan(false); }

void XTouchController::rescan(bool reconnect)
{
    if (!started_)
        return;
    seenSources_ = backend_->sources();
    seenDestinations_ = backend_->destinations();
    publishMissing();
    std::vector<MidiEndpoint> sources;
    std::vector<MidiEndpoint> destinations;
    std::copy_if(seenSources_.begin(), seenSources_.end(), std::back_inserter(sources),
                 [this](const MidiEndpoint& e) { return endpointAllowed(e); });
    std::copy_if(seenDestinations_.begin(), seenDestinations_.end(), std::back_inserter(destinations),
                 [this](const MidiEndpoint& e) { return endpointAllowed(e); });

    QStringList own;
    for (const MidiEndpoint& e : sources)
        own << e.name;
    // A second device of a name is listed as "name (2)", a third as "name (3)":
    // each can be told apart and chosen.
    const QStringList names = XTouchDeviceChoice::listed(own);
    sourceNames_.set(own);
    assign(available_, names, &XTouchController::availableChanged);

    const XTouchDeviceChoice wanted = preferred_.peek();
    const auto qualifies = [&wanted](const MidiEndpoint& e) {
        return wanted.name.isEmpty() ? e.name.toUpper().contains(QLatin1String("X-TOUCH")) : e.name == wanted.name;
    };
    std::optional<size_t> chosenAt;
    if (enabled_.peek()) {
        // The device in use stays while it is there and the user has not
        // picked another: a second device coming back does not take the
        // surface away from it.
        if (source_ && choiceFor_ == wanted) {
            for (size_t i = 0; i < sources.size() && !chosenAt; ++i)
                if (sources[i].id == source_->id)
                    chosenAt = i;
        }
        if (wanted.name.isEmpty()) {
            for (size_t i = 0; i < sources.size() && !chosenAt; ++i)
                if (qualifies(sources[i]))
                    chosenAt = i;
        } else if (!chosenAt) {
            if (const std::optional<qsizetype> at = wanted.pick(own))
                chosenAt = size_t(*at);
        }
    }
    const std::optional<MidiEndpoint> chosen = chosenAt ? std::optional(sources[*chosenAt]) : std::nullopt;
    std::optional<MidiEndpoint> chosenDest;
    if (chosen) {
        // The destination of the same device: the same port, else the one of
        // the same name in the same place among its namesakes, else the first
        // of that name, else the first that qualifies.
        const auto rank = [](const std::vector<MidiEndpoint>& list, size_t at) {
            return std::count_if(list.begin(), list.begin() + qsizetype(at),
                                 [&](const MidiEndpoint& e) { return e.name == list[at].name; });
        };
        const auto sourceRank = rank(sources, *chosenAt);
        std::optional<size_t> at;
        const auto pick = [&](auto&& test) {
            for (size_t i = 0; i < destinations.size() && !at; ++i)
                if (test(i))
                    at = i;
        };
        if (dest_ && source_ && source_->id == chosen->id)
            pick([&](size_t i) { return destinations[i].id == dest_->id; });
        pick([&](size_t i) { return destinations[i].id == chosen->id; });
        pick([&](size_t i) { return destinations[i].name == chosen->name && rank(destinations, i) == sourceRank; });
        pick([&](size_t i) { return destinations[i].name == chosen->name; });
        pick([&](size_t i) { return qualifies(destinations[i]); });
        if (at)
            chosenDest = destinations[*at];
    }

    // A unit the bridge stops driving (switched off, or another chosen) is
    // put dark first, as at quit, while it is still connected; one that was
    // unplugged has nobody to hear it.
    if (dest_ && dest_ != chosenDest
        && std::find(destinations.begin(), destinations.end(), *dest_) != destinations.end())
        send(surface_.darkness());
    if (source_ && source_ != chosen)
        backend_->connectSource(std::nullopt);
    const bool other = source_ != chosen || dest_ != chosenDest;
    const bool changed = reconnect || other;
    source_ = chosen;
    dest_ = chosenDest;
    sourceName_ = chosenAt ? std::optional(names[qsizetype(*chosenAt)]) : std::nullopt;
    choiceFor_ = wanted;

    if (changed) {
        ++generation_;
        nextFullFrame_.reset();
        // Both sides, whichever changed: a device replugged with one port
        // under a new name has lost the connection of its unchanged other port too.
        if (source_)
            backend_->connectSource(source_);
        backend_->connectDestination(dest_);
        // A device is shown connected only once the system holds the
        // connection; one that refuses it is tried again at the next look.
        publishDevice(!backend_->connectionsLost());
        // The console's undo history belongs to the device that made it; a
        // mere reconnection of the same device keeps it.
        if (other)
            clearUndo();
        assign(mcState_, MCState::unknown, &XTouchController::mcStateChanged);
        surface_.configure(protocolMode_.peek(), library_.peek().active(), channel_.peek());
        if (dest_)
            send(surface_.initialization());
    } else {
        publishDevice(!backend_->connectionsLost());
    }
    updateFeedbackTimer();
    sync();
}

void XTouchController::publishDevice(bool holds)
{
    assign(device_, holds ? sourceName_ : std::nullopt, &XTouchController::deviceChanged);
}

void XTouchController::publishMissing()
{
    assign(midiMissing_, backend_->missing(), &XTouchController::midiMissingChanged);
}

// ---- input and output ---------------------------------------------------------------

void XTouchController::received(const MIDIBytes& bytes)
{
    if (!source_ || (testRun_ && !endpointAllowed(*source_)))
        return;
    const double now = clock_->now();
    surface_.receive(bytes, now);
    if (protocolMode_.peek() == XTouchProtocol::standard && surface_.sawStandard())
        assign(mcState_, MCState::standard, &XTouchController::mcStateChanged);
    else if (surface_.sawMC())
        assign(mcState_, MCState::mc, &XTouchController::mcStateChanged);
    // A released fader goes back to the console's value without waiting for the tick.
    if (surface_.releaseFeedbackPending())
        send(surface_.output(now));
    sync();
}

void XTouchController::send(const MIDIBytes& bytes)
{
    if (dark_ || bytes.empty() || !dest_ || !endpointAllowed(*dest_))
        return;
    MIDIIO::eachMessage(bytes, [this](const MIDIBytes& message) { backend_->send(message); });
}

void XTouchController::sendLayer(int layer)
{
    const auto status = uint8_t(0xC0 | std::clamp(channel_.peek(), 0, 15));
    send({status, uint8_t(layer)});
}

void XTouchController::updateFeedbackTimer()
{
    if (!dest_ || dark_) {
        feedbackTimer_.reset();
        return;
    }
    if (feedbackTimer_)
        return;
    feedbackTimer_ = std::make_unique<QTimer>();
    feedbackTimer_->setTimerType(Qt::PreciseTimer);
    feedbackTimer_->setInterval(feedbackMilliseconds);
    connect(feedbackTimer_.get(), &QTimer::timeout, this, &XTouchController::tick);
    if (timers_)
        feedbackTimer_->start();
    tick();
}

void XTouchController::tick()
{
    if (!dest_ || dark_)
        return;
    const double now = clock_->now();
    if (!nextFullFrame_ || now >= *nextFullFrame_) {
        // A MIDI message lost on its way (a busy server, a glitch on the
        // cable) would otherwise stay wrong on the device until its value
        // changed; a full frame is a few hundred bytes.
        surface_.resendAll();
        nextFullFrame_ = now + fullFrameSeconds;
    }
    send(surface_.output(now));
    sync();
}

void XTouchController::putDark()
{
    if (dark_)
        return;
    send(surface_.darkness());
    dark_ = true;
    feedbackTimer_.reset();
    if (setupPoll_)
        setupPoll_->stop();
}

// ---- configuration and mirroring -------------------------------------------------------

void XTouchController::clearUndo()
{
    if (host_ && host_->model())
        host_->model()->manualEdits().clear(false);
}

bool XTouchController::anyTouched() const
{
    const auto& touched = surface_.touched();
    return std::any_of(touched.begin(), touched.end(), [](bool t) { return t; });
}

void XTouchController::applyConfiguration(bool initialize)
{
    // A new mode or channel changes what the surface wrote; a layout edit
    // (a name keystroke, a binding) must not throw away the console's undo.
    if (initialize)
        clearUndo();
    surface_.configure(protocolMode_.peek(), library_.peek().active(), channel_.peek());
    assign(mcState_, MCState::unknown, &XTouchController::mcStateChanged);
    if (initialize)
        send(surface_.initialization());
    sync();
}

void XTouchController::sync()
{
    const bool connected = device_.peek().has_value();
    assign(touching_, anyTouched(), &XTouchController::touchingChanged);
    assign(activeLayer_, surface_.layer(), &XTouchController::activeLayerChanged);

    const QString bank = connected ? surface_.bankText() : QString();
    assign(bankText_, bank, &XTouchController::bankTextChanged);

    QString mode;
    if (connected && protocolMode_.peek() == XTouchProtocol::mc) {
        switch (surface_.mode()) {
        case XTouchSurface::VPotMode::pan: mode = QStringLiteral("PAN"); break;
        case XTouchSurface::VPotMode::gain: mode = QStringLiteral("GAIN"); break;
        case XTouchSurface::VPotMode::send: {
            const std::optional<SendTarget> target = surface_.sendTarget();
            mode = QStringLiteral("SEND · ") + (target ? target->label() : QString());
            break;
        }
        }
    } else if (connected) {
        mode = QStringLiteral("Standard · ") + (surface_.layer() == 0 ? QStringLiteral("A") : QStringLiteral("B"));
    }
    assign(modeText_, mode, &XTouchController::modeTextChanged);

    const XTouchSurface::Visible visible = surface_.visible();
    const SurfaceHost* host = surface_.host();
    const std::optional<Strip> master = host ? std::optional(host->surfaceMaster()) : std::nullopt;
    QSet<Strip> strips;
    if (connected) {
        for (const std::optional<Strip>& s : visible)
            if (s)
                strips.insert(*s);
        if (master)
            strips.insert(*master);
    }
    assign(onSurface_, strips, &XTouchController::onSurfaceChanged);
    assign(unknown_, surface_.unknown(), &XTouchController::unknownChanged);

    QStringList bases;
    for (const std::optional<Strip>& s : visible)
        bases << (s ? s->base() : QStringLiteral("-"));
    QString key = bank + mode + bases.join(QLatin1Char(','));
    if (master)
        key += master->base();
    if (host_ && host_->model()) {
        const MixerModel& m = *host_->model();
        const auto truth = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
        key += m.target().label() + truth(m.monoSends()) + truth(m.workspaceBank());
    }
    if (key == contextKey_)
        return;
    contextKey_ = key;
    highlight();
}

void XTouchController::highlight()
{
    if (highlightTask_)
        highlightTask_->cancel();
    assign(highlighted_, device_.peek().has_value(), &XTouchController::highlightedChanged);
    TaskToken token(*highlightTimer_);
    highlightTask_ = token;
    startTask(endHighlight(QPointer<XTouchController>(this), token));
}

GuiTask<void> XTouchController::endHighlight(QPointer<XTouchController> self, TaskToken token)
{
    const bool waited = co_await pause(token, highlightSeconds);
    if (waited && self && !token.cancelled())
        self->assign(self->highlighted_, false, &XTouchController::highlightedChanged);
}
