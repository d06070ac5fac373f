/*
 * Opens the sockets, follows the connection through its statuses and paces what goes to the
 * console. A connect sends "/xinfo"; the answer reaches packet(), which checks the identity, picks
 * the profile and starts the full read, or declares the link lost. From then on every10ms() shares
 * each tick's budget among writes and reads, renews the subscription and the keep-alive, and
 * notices when the console has gone quiet. Packets and ticks run on the same serial queue, so they
 * change the link's state without a lock, and setStatus() is where one status's leftovers are
 * cleared before the next.
 */
#include "link/XAirLink.h"

#include "console/ChannelIconPolicy.h"
#include "console/ChannelNamePolicy.h"
#include "x32/X32Address.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
// The most sends one tick plans for, shared by writes and reads.
constexpr int kTickBudget = 24;
}

std::unique_ptr<XAirLink> XAirLink::create(int* error, Options options)
{
    std::unique_ptr<XAirLink> link(new XAirLink(options));
    // A constructor cannot return a failure, so it leaves sock_ empty and the half-built link is
    // discarded here; the destructor then has nothing to stop.
    if (!link->sock_) {
        if (error)
            *error = link->socketError_;
        return nullptr;
    }
    return link;
}

XAirLink::XAirLink(Options options)
    : clock_(options.clock ? options.clock : &SystemClock::shared()), autoTick_(options.autoTick),
      mainContext_(std::make_unique<QObject>())
{
    // Reports posted through mainContext_ run on the thread it lives in, so it moves to the
    // application's thread even when the link is created on another one.
    if (auto* app = QCoreApplication::instance())
        mainContext_->moveToThread(app->thread());
    auto created = UDPSocket::create(0, false, QStringLiteral("dorvel.link"),
                                     [this](const QByteArray& d, const QString& h, uint16_t p) { packet(d, h, p); });
    if (!created.socket) {
        socketError_ = created.error;
        return;
    }
    sock_ = std::move(created.socket);
    // Only "/xinfo" answers to the probes are read there, on the link queue.
    auto probe = UDPSocket::create(0, false, QStringLiteral("dorvel.discovery"),
                                   [this](const QByteArray& d, const QString& h, uint16_t p) {
                                       // The literal includes the terminating zero byte, so only
                                       // the whole address matches and not a longer one that
                                       // begins the same way. The answer then moves to the link
                                       // queue, because packet() touches link state.
                                       if (d.startsWith(QByteArrayLiteral("/xinfo\0")))
                                           queue().async([this, d, h, p] { packet(d, h, p); });
                                   });
    // A failure here is not fatal: probeSock_ stays empty, the link works without it, and its
    // users check for that.
    probeSock_ = std::move(probe.socket);
    meterWire_ = meterStreams();
    meterWireSet_ = QSet<QString>(meterWire_.begin(), meterWire_.end());
    if (autoTick_) {
        queue().sync([this] {
            // A QTimer has to be started in the thread it lives in, so it is made on the queue.
            timer_ = new QTimer(queue().context());
            timer_->setTimerType(Qt::PreciseTimer);
            timer_->setInterval(10);
            QObject::connect(timer_, &QTimer::timeout, timer_, [this] { every10ms(); });
            timer_->start();
        });
    }
    // Receiving starts last, once the meter streams and the timer that packets and ticks rely on
    // are set up.
    sock_->start();
    if (probeSock_)
        probeSock_->start();
}

XAirLink::~XAirLink()
{
    if (!sock_)
        return;
    // Stop the timer and the socket on the queue, then the queue itself: no
    // block touches the link after this.
    queue().sync([this] {
        delete timer_;
        timer_ = nullptr;
    });
    // The probe socket's callback posts to the link queue, so it is closed while that queue still
    // runs.
    if (probeSock_)
        probeSock_->close();
    sock_->close();
    queue().stop();
}

void XAirLink::post(std::function<void()> fn)
{
    postToMain(mainContext_.get(), std::move(fn));
}

// ---------------------------------------------------------------- public

void XAirLink::connect(const QString& host, uint16_t port, const std::vector<uint16_t>& probe,
                       const std::optional<MixerInfo>& expected)
{
    queue().async([=, this] {
        ++gen_;
        cancelDiscovery();
        peer_ = std::make_pair(host, port);
        info_.reset();
        expectedIdentity_ = expected;
        // The main port is left out because askInfo() already sends to it; otherwise one connect
        // would ask it twice.
        probePorts_.clear();
        for (uint16_t p : probe)
            if (p != port)
                probePorts_.push_back(p);
        // The model is unknown until "/xinfo" is answered, so an XR18 is assumed; packet() swaps
        // the profile if the answer says otherwise.
        profile_ = MixerProfile::xr18();
        x32Meters_ = X32Meters{};
        heardFXTypes_ = {};
        clearOffList();
        refreshMeterWire();
        reader_.adopt(profile_, syncFocus_);
        reader_.reset(now());
        unanswered_.clear();
        missedOnce_.clear();
        writtenAt_.clear();
        delivered_.clear();
        overtaken_.clear();
        readSentAt_.clear();
        // setStatus() returns at once when the link is already connecting, so a second connect in
        // a row depends on the clearing done here.
        dropAllWrites();
        syncQueue_.clear();
        syncWaiting_.clear();
        clearLate();
        clearReads();
        clearInbox();
        clearMeterBox();
        meterLast_ = 0;
        // Zero means nothing heard yet, which keeps the lost check in every10ms() from firing.
        lastHeard_ = 0;
        setStatus(Status::connecting);
        // A refused send is tried again on the next tick, not a second later.
        nextInfoAsk_ = askInfo() ? now() + 1.0 : now();
        wake();
    });
}

void XAirLink::disconnect()
{
    queue().async([this] {
        ++gen_;
        cancelDiscovery();
        peer_.reset();
        // Cleared before setStatus() takes its copy, so the report of "off" carries no identity.
        info_.reset();
        pending_.clear();
        pendingOrder_.clear();
        {
            std::lock_guard l(queuedLock_);
            queuedMirror_.clear();
        }
        clearInbox();
        clearMeterBox();
        meterLast_ = 0;
        clearReads();
        setStatus(Status::off);
        settle_.clear();
    });
}

void XAirLink::tick()
{
    queue().sync([this] { every10ms(); });
}

XAirLink::Status XAirLink::status()
{
    // These getters wait for the queue, so a status read right after connect() already reflects
    // that connect.
    return queue().sync([this] { return status_; });
}

MixerProfile XAirLink::profile()
{
    return queue().sync([this] { return profile_; });
}

std::optional<MixerInfo> XAirLink::info()
{
    return queue().sync([this] { return info_; });
}

bool XAirLink::fastTimer()
{
    return queue().sync([this] { return fast_; });
}

void XAirLink::setLostAfter(double seconds)
{
    queue().async([this, seconds] { lostAfter_ = seconds; });
}

void XAirLink::setBackgroundPeriod(double seconds)
{
    queue().async([this, seconds] { reader_.setRestPeriod(seconds); });
}

// ---------------------------------------------------------------- status

void XAirLink::setStatus(Status s)
{
    // A repeated status neither reports nor clears anything; callers that need a clean state in
    // that case must clear it themselves.
    if (s == status_)
        return;
    status_ = s;
    // Writes survive only the step into connected. Leaving it for any other status drops them, so
    // they cannot reach a console that is found later.
    if (s != Status::connected)
        dropAllWrites();
    else
        connectedAt_ = now();
    xinfoAwaited_ = false;
    gap_ = Gap::none;
    reread_.clear();
    rereadFirst_.clear();
    heldCommands_.clear();
    heldDatagrams_.clear();
    reader_.reset(now());
    // Posted before the status, so the GUI thread sees the quality warning lifted first.
    if (quality_.reset()) {
        post([this] {
            if (onQuality)
                onQuality(false);
        });
    }
    // The callback runs later on another thread, when info_ may have changed, so it gets a copy.
    const std::optional<MixerInfo> snapshot = info_;
    post([this, s, snapshot] {
        if (onStatus)
            onStatus(s, snapshot);
    });
}

bool XAirLink::askInfo()
{
    bool sent = raw(QStringLiteral("/xinfo"));
    if (!peer_)
        return sent;
    const QByteArray msg = OSC::encode(QStringLiteral("/xinfo"));
    // The send stands before the "&&" so that each port is tried even after an earlier one was
    // refused. The result is true only when all sends were accepted.
    for (uint16_t p : probePorts_)
        sent = sock_->send(msg, peer_->first, p) && sent;
    return sent;
}

bool XAirLink::policyRefuses(const QString& address, const OSC::Arg& arg) const
{
    if (ChannelNamePolicy::error(address, arg, profile_))
        return true;
    // An icon must be a whole number from 1 to 74: 0, 75 or a text is refused.
    if (ChannelIconPolicy::handles(address, profile_)) {
        const auto n = arg.isInt() ? std::optional<int64_t>(arg.intValue()) : std::nullopt;
        if (!n || *n < 1 || *n > 74)
            return true;
    }
    return false;
}

bool XAirLink::raw(const QString& address, const OSC::Args& args)
{
    if (!peer_)
        return false;
    // The policies see the program's own address; the X32 translation comes only at the send
    // below, and the bookkeeping maps use the untranslated address too.
    if (!args.empty() && policyRefuses(address, args.front()))
        return false;
    const double t = now();
    // A message with arguments is a write, one without is a read. A write that follows a read
    // closely is noted as overtaking it, so that the late answer with the old value can be
    // recognised.
    if (!args.empty()) {
        writtenAt_.insert(address, t);
        const bool readOut = reader_.answered(address);
        const auto read = readSentAt_.constFind(address);
        if (readOut || (read != readSentAt_.constEnd() && t - *read <= LinkReader::answerWithin))
            overtaken_.insert(address, Overtaken { args.front(), t });
    } else {
        readSentAt_.insert(address, t);
    }
    const QString wire = profile_.isX32() ? X32::wire(address) : address;
    return sock_->send(OSC::encode(wire, args), peer_->first, peer_->second);
}

// ---------------------------------------------------------------- packets

void XAirLink::packet(const QByteArray& data, const QString& host, uint16_t port)
{
    auto msg = OSC::decode(data);
    if (!msg)
        return;

    if (msg->address == QLatin1String("/xinfo")) {
        QStringList texts;
        for (const OSC::Arg& a : msg->args)
            if (a.isString())
                texts.push_back(a.text());
        // The name, model and version are the second to fourth texts; arguments of other kinds are
        // skipped, and a shorter answer is ignored.
        if (texts.size() < 4)
            return;
        const MixerInfo candidate{ host, port, MixerInfo::reported(texts[1]), MixerInfo::reported(texts[2]),
                                   MixerInfo::reported(texts[3]) };
        // Only a console this program asked, or the one it connects to, is
        // reported: anyone else on the network could answer without end.
        const bool fromPeer = peer_ && host == peer_->first
                              && (port == peer_->second
                                  || std::find(probePorts_.begin(), probePorts_.end(), port) != probePorts_.end());
        if (fromPeer || asked(host, port))
            stageFound(candidate);
        if (!fromPeer)
            return;
        // While connecting, the port that answers first becomes the console's port: with 10024
        // asked and 10023 as a probe port, an answer from 10023 moves the peer there. In any other
        // status such an answer is ignored.
        if (port != peer_->second) {
            if (status_ != Status::connecting)
                return;
            peer_->second = port;
        }
        // The identity last confirmed on this connection counts before the one the caller
        // expected. The model must match in every status, the name only while connecting or lost,
        // so a console renamed during a session is kept.
        const std::optional<MixerInfo>& reference = info_ ? info_ : expectedIdentity_;
        bool mismatch = false;
        if (reference) {
            if (reference->model != candidate.model)
                mismatch = true;
            else if ((status_ == Status::connecting || status_ == Status::lost) && reference->name != candidate.name)
                mismatch = true;
        }
        // The peer is kept, so keep-alives still go out while lost and the right console can be
        // picked up when it answers.
        if (mismatch) {
            clearInbox();
            clearMeterBox();
            meterLast_ = 0;
            setStatus(Status::lost);
            return;
        }
        // The port is settled now, so answers from the other ports no longer count as the peer's.
        probePorts_.clear();
        const double t = now();
        lastHeard_ = t;
        if (status_ == Status::connected && std::exchange(xinfoAwaited_, false))
            noteAnswer(t, true);
        if (status_ == Status::connected)
            heardAgain(t);
        // A console that answers after a silence under another name, or
        // another firmware at any time, is not the one the held writes are
        // for. A name that changes while the console is heard all along is
        // a rename.
        const bool inSilence = gap_ == Gap::waiting || gap_ == Gap::checking;
        // Compared before info_ is overwritten below, while it still holds the previous identity.
        const bool otherIdentity = info_ && (info_->version != candidate.version
                                             || (inSilence && info_->name != candidate.name));
        info_ = candidate;
        const MixerProfile detected = MixerProfile::detect(candidate.model);
        // What was gathered for the assumed or earlier model does not fit this one, so it is
        // dropped and the reader takes the new profile before any full read begins.
        if (!(detected == profile_)) {
            profile_ = detected;
            x32Meters_ = X32Meters{};
            heardFXTypes_ = {};
            clearOffList();
            refreshMeterWire();
            reader_.adopt(profile_, syncFocus_);
        }
        if (status_ == Status::connecting || status_ == Status::lost)
            beginSync();
        else if (status_ == Status::connected && otherIdentity)
            anotherConsole();
        else if (status_ == Status::connected && gap_ == Gap::checking)
            sameConsole(t);
        return;
    }

    // While connecting or lost only an "/xinfo" answer counts: values neither refresh lastHeard_
    // nor reach the model until the identity is checked.
    if (!peer_ || host != peer_->first || port != peer_->second || status_ == Status::connecting
        || status_ == Status::lost)
        return;
    const double t = now();
    lastHeard_ = t;
    if (status_ == Status::connected)
        heardAgain(t);
    if (gapDatagram(msg->address, msg->args))
        return;
    if (!msg->args.empty()) {
        const QString app = profile_.isX32() ? X32::app(msg->address) : msg->address;
        writeBookkeeping(app, msg->address, msg->args.front());
    }
    deliver(msg->address, msg->args);
}

// ---------------------------------------------------------------- tick

void XAirLink::every10ms()
{
    if (!peer_) {
        pace();
        return;
    }
    const double t = now();
    // What sentNow_ has counted since the last tick comes off this one: 10 leaves 14 of 24, and 30
    // leaves 0. The write budget may go below zero instead, and its clamp only keeps it within an
    // int.
    int budget = kTickBudget - int(std::min<int64_t>(sentNow_, kTickBudget));
    int writeBudget = int(std::clamp<int64_t>(int64_t(writesPerTick()) - sentNow_, -1'000'000, 1'000'000));
    sentNow_ = 0;

    const bool connected = status_ == Status::connected;
    if (connected && !holdsWrites())
        tickWrites(t, budget, writeBudget);
    else
        settle_.clear();

    // Once connected every read is paced by the reader's budget; the full
    // read at connect goes at the tick's own pace.
    reader_.refill(t);
    // With a budget of 24 and 5 reads available, 5 may go out. The steps below lower this count as
    // they send, and the difference from readsBefore is charged to the reader.
    int reads = connected ? std::min(budget, reader_.available()) : budget;
    const int readsBefore = reads;
    // While the console is silent, or not yet known to be the same one,
    // only the probes go out.
    // After a silence: the addresses with a write held, the program's own
    // reads (confirmations, a sheet's questions), what is on screen, then
    // the rest.
    const bool silent = gap_ == Gap::waiting || gap_ == Gap::checking;
    if (connected)
        tickGap(t, reads);
    if (status_ == Status::syncing || (connected && !silent))
        tickReads(t, reads);
    if (connected)
        tickScreen(t, reads);
    if (status_ == Status::syncing)
        tickSync(t, reads);
    if (connected && !silent)
        tickLate(t, reads);
    if (connected) {
        tickRest(t, reads);
        reader_.spend(readsBefore - reads);
    }
    budget -= readsBefore - reads;
    tickMissing(t);

    if (status_ == Status::connecting) {
        if (nextInfoAsk_ > t) {
            pace();
            return;
        }
        nextInfoAsk_ = askInfo() ? t + 1.0 : t + 0.01;
    }
    // This relies on the order of the Status values: lost comes after connected, so a lost console
    // is still asked and can return.
    if (atLeastSyncing()) {
        if (nextSubscribe_ <= t && !silent) {
            subscribe();
            channelMeterRequest();
        }
        if (nextXinfo_ <= t) {
            nextXinfo_ = t + keepAliveEvery;
            // A keep-alive still unanswered when the next one is due counts as missed; only those
            // sent while connected are counted.
            if (connected && std::exchange(xinfoAwaited_, false))
                noteAnswer(t, false);
            if (!silent) {
                raw(QStringLiteral("/xinfo"));
                essential();
                xinfoAwaited_ = connected;
            }
        }
        if (lastHeard_ > 0 && t - lastHeard_ > lostAfter_ && status_ != Status::lost)
            setStatus(Status::lost);
    }
    // Read afresh, since the steps above may have changed the status after `connected` was taken.
    if (status_ == Status::connected)
        judgeQuality(t);
    pace();
}

void XAirLink::noteAnswer(double t, bool answered)
{
    if (status_ != Status::connected)
        return;
    if (answered)
        quality_.answered(t);
    else
        quality_.missed(t);
}

void XAirLink::judgeQuality(double t)
{
    const bool silent = gap_ == Gap::waiting;
    if (!quality_.judge(t, silent ? std::optional<double>(silentSince_) : std::nullopt))
        return;
    const bool poor = quality_.poor();
    post([this, poor] {
        if (onQuality)
            onQuality(poor);
    });
}

void XAirLink::retime(int ms)
{
    // There is no timer when the ticks are driven by hand.
    if (timer_)
        timer_->start(ms);
}

void XAirLink::wake()
{
    // Starting a running QTimer begins its interval anew, so repeated wakes would keep pushing the
    // next tick back.
    if (fast_)
        return;
    fast_ = true;
    retime(10);
}

void XAirLink::pace()
{
    const bool reading = (status_ == Status::syncing || status_ == Status::connected)
                         && (!askQueue_.exhausted() || !askRetry_.exhausted());
    // Once connected the console is read again continuously.
    const bool work = !pendingOrder_.exhausted() || status_ == Status::syncing || status_ == Status::connected
                      || !settle_.isEmpty() || reading || lateDue_ > 0 || lateDirty_ || gap_ != Gap::none;
    if (work) {
        wake();
        return;
    }
    // With no work left the timer slows to 100 ms with a peer, enough for the one-second "/xinfo"
    // retries, and to 1000 ms without one.
    if (fast_) {
        fast_ = false;
        retime(peer_ ? 100 : 1000);
    }
}
