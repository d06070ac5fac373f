// Meter subscriptions, classification of incoming datagrams, and the two
// batching boxes that hand values and meters to the GUI thread.
#include "link/XAirLink.h"

#include "console/MixerGrid.h"
#include "console/ShownText.h"
#include "console/ValueCheck.h"
#include "link/MixerDiscovery.h"
#include "x32/X32Address.h"

#include <cerrno>
#include <cmath>

#include <algorithm>

const QStringList& XAirLink::meterStreams()
{
    static const QStringList streams{ "/meters/1", "/meters/4", "/meters/6", "/meters/2",
                                      "/meters/5", "/meters/3", "/meters/7" };
    return streams;
}

const QHash<QString, int>& XAirLink::meterCounts()
{
    static const QHash<QString, int> counts = MixerProfile::xr18().meterCounts();
    return counts;
}

const QHash<QString, QStringList>& XAirLink::x32MeterNeeds()
{
    static const QHash<QString, QStringList> needs{
        { "/meters/1", { "/meters/0", "/meters/2" } },
        { "/meters/6", { "/meters/1", "/meters/2" } },
        { "/meters/4", { "/meters/15" } },
        { "/meters/3", { "/meters/9" } },
        { "/meters/7", { "/meters/16" } },
    };
    return needs;
}

QStringList XAirLink::wireMeterStreams(const MixerProfile& profile, const std::optional<QSet<QString>>& wanted)
{
    if (!profile.isX32()) {
        if (!wanted)
            return meterStreams();
        QStringList out;
        for (const QString& s : meterStreams())
            if (wanted->contains(s))
                out.push_back(s);
        return out;
    }
    const QStringList all = X32::meterStreams();
    if (!wanted)
        return all;
    QSet<QString> needed;
    for (const QString& name : *wanted)
        for (const QString& w : x32MeterNeeds().value(name))
            needed.insert(w);
    QStringList out;
    for (const QString& s : all)
        if (needed.contains(s))
            out.push_back(s);
    return out;
}

void XAirLink::refreshMeterWire()
{
    meterWire_ = wireMeterStreams(profile_, meterWant_);
    meterWireSet_ = QSet<QString>(meterWire_.begin(), meterWire_.end());
}

void XAirLink::setMeterStreams(const std::optional<QSet<QString>>& wanted)
{
    queue().async([this, wanted] {
        const QSet<QString> old = meterWireSet_;
        meterWant_ = wanted;
        refreshMeterWire();
        if (!atLeastSyncing())
            return;
        for (const QString& s : meterWire_)
            if (!old.contains(s))
                raw(QStringLiteral("/meters"), { OSC::Arg::s(s) });
    });
}

void XAirLink::setChannelMeter(std::optional<int64_t> channel)
{
    queue().async([this, channel] {
        channelMeter_ = channel;
        if (channel && (status_ == Status::syncing || status_ == Status::connected))
            channelMeterRequest();
    });
}

QStringList XAirLink::subscribedMeterStreams()
{
    return queue().sync([this] { return meterWire_; });
}

double XAirLink::meterInterval() const
{
    std::lock_guard l(meterLock_);
    return meterGap_;
}

void XAirLink::setMeterInterval(double seconds)
{
    std::lock_guard l(meterLock_);
    meterGap_ = std::isfinite(seconds) ? std::max(seconds, 0.005) : 0.045;
}

void XAirLink::subscribe()
{
    raw(QStringLiteral("/xremote"));
    for (const QString& s : meterWire_)
        raw(QStringLiteral("/meters"), { OSC::Arg::s(s) });
    essential(1 + int(meterWire_.size()));
    nextSubscribe_ = now() + subscribeEvery;
}

void XAirLink::channelMeterRequest()
{
    if (!channelMeter_)
        return;
    const int64_t ch = *channelMeter_;
    if (ch < INT32_MIN || ch > INT32_MAX)
        return;
    const QString stream = profile_.isX32() ? QStringLiteral("/meters/6") : QStringLiteral("/meters/0");
    raw(QStringLiteral("/meters"), { OSC::Arg::s(stream), OSC::Arg::i(int32_t(ch)) });
}

void XAirLink::deliver(const QString& received, const OSC::Args& args)
{
    const bool x32 = profile_.isX32();
    const QString channelStream = x32 ? QStringLiteral("/meters/6") : QStringLiteral("/meters/0");
    bool meter = received == channelStream;
    if (!meter && (x32 ? X32::meterStreams() : meterStreams()).contains(received)) {
        if (!meterWireSet_.contains(received))
            return;
        meter = true;
    }
    if (meter) {
        if (args.empty() || !args.front().isBlob())
            return;
        const QByteArray& blob = args.front().blob();
        if (!x32) {
            auto values = OSC::meterDB(blob);
            if (!values || int64_t(values->size()) < meterCounts().value(received, 1))
                return;
            stageMeter(received, std::move(*values));
        } else {
            for (auto& [stream, values] : x32Meters_.convert(received, blob))
                if (stream == QLatin1String("/meters/0") || !meterWant_ || meterWant_->contains(stream))
                    stageMeter(stream, std::move(values));
        }
        return;
    }
    if (args.empty())
        return;
    if (x32 && (received == QLatin1String("/save") || received == QLatin1String("/delete")
                || received == QLatin1String("/load"))) {
        post([this, received, args] {
            if (onAnswer)
                onAnswer(received, args);
        });
        return;
    }
    const QString address = x32 ? X32::app(received) : received;
    // A value not of its address's kind is not stored (the model keeps the
    // value it had); an over-long text is cut to what the console keeps. An
    // FX parameter is held to the kind the slot's type, as this console
    // last reported it, gives it.
    const auto heardType = [this](int64_t slot) -> std::optional<int64_t> {
        return slot >= 1 && slot < int64_t(heardFXTypes_.size()) ? heardFXTypes_[size_t(slot)] : std::nullopt;
    };
    const std::optional<OSC::Arg> kept = ValueCheck::received(address, args.front(), profile_, heardType);
    if (const auto over = overtaken_.constFind(address); over != overtaken_.constEnd()) {
        // The console keeps a value on its own steps: its echo of the write
        // is the write. It answers in the order it was asked, so once the
        // write is answered what follows is newer than the write: another
        // client's change, or the console's own.
        const bool wrote = kept && MixerGrid::snap(*kept, address, profile_) == MixerGrid::snap(over->wrote, address, profile_);
        const bool stale = kept && !wrote && now() - over->at <= LinkReader::answerWithin;
        if (stale || wrote || now() - over->at > LinkReader::answerWithin)
            overtaken_.remove(address);
        // The answer to a re-read sent before the write: the value from
        // before it, which the write made old.
        if (stale)
            return;
    }
    if (kept && gap_ == Gap::rereading) {
        reread_.waiting.remove(address);
        // A write held through the silence, at an address another client
        // changed meanwhile: theirs stands until the user chooses.
        const auto held = heldOver_.constFind(address);
        const auto wrote = pending_.constFind(address);
        if (held != heldOver_.constEnd() && wrote != pending_.constEnd() && *held && **held != *kept
            && *wrote != *kept) {
            const OSC::Arg mine = *wrote;
            const OSC::Arg theirs = *kept;
            cancelWritesNow({ address });
            post([this, address, mine, theirs] {
                if (onWithdrawn)
                    onWithdrawn(address, mine, theirs);
            });
        }
        heldOver_.remove(address);
    }
    // A value that is not stored answers no read of ours: an ask goes on
    // being repeated (an effect parameter of the type before the last
    // change, arriving late, is one).
    readAnswered(address, kept.has_value());
    if (!kept) {
        droppedValues_.fetch_add(1, std::memory_order_relaxed);
        noteOffList(address, args.front());
        return;
    }
    forgetOffList(address);
    // The last value heard is kept for what a write may go to (it tells a
    // write held through a silence from another client's change), not for
    // every address a console, or anyone posing as one, cares to send.
    if (reader_.reads(address) || pending_.contains(address) || writtenAt_.contains(address))
        delivered_.insert(address, *kept);
    if (address.startsWith(QLatin1String("/fx/")) && address.endsWith(QLatin1String("/type"))) {
        if (const std::optional<int> slot = ValueCheck::fxTypeSlot(address))
            heardFXTypes_[size_t(*slot)] = kept->asInt();
    }
    stageValue(address, *kept);
}

void XAirLink::noteOffList(const QString& address, const OSC::Arg& arg)
{
    {
        QString text;
        if (arg.isInt())
            text = QStringLiteral("int ") + QString::number(arg.intValue());
        else if (arg.isFloat())
            text = QStringLiteral("float ") + QString::number(double(arg.floatValue()), 'g', 6);
        else if (arg.isString())
            text = QStringLiteral("text \"") + ShownText::neutralised(ShownText::cut(arg.text(), 40)) + QLatin1Char('"');
        else
            text = QStringLiteral("blob");
        std::lock_guard l(offListLock_);
        if (otherKind_.size() < offListCap || otherKind_.contains(address)) {
            OtherKind& seen = otherKind_[address];
            seen.times = seen.text == text ? seen.times + 1 : 1;
            seen.text = text;
            anyOffList_.store(true, std::memory_order_relaxed);
        }
    }
    if (!arg.isInt())
        return;
    const int64_t n = arg.intValue();
    const auto heardType = [this](int64_t slot) -> std::optional<int64_t> {
        return slot >= 1 && slot < int64_t(heardFXTypes_.size()) ? heardFXTypes_[size_t(slot)] : std::nullopt;
    };
    const ParamKind kind = Human::spec(address, heardType, profile_).kind;
    const ParamKind::Choice* choice = kind.asChoice();
    if (!choice || (n >= 0 && n < choice->items.size()))
        return;
    std::lock_guard l(offListLock_);
    if (offList_.size() >= offListCap && !offList_.contains(address))
        return;
    offList_.insert(address, n);
    anyOffList_.store(true, std::memory_order_relaxed);
}

void XAirLink::forgetOffList(const QString& address)
{
    if (!anyOffList_.load(std::memory_order_relaxed))
        return;
    std::lock_guard l(offListLock_);
    offList_.remove(address);
    otherKind_.remove(address);
}

void XAirLink::clearOffList()
{
    std::lock_guard l(offListLock_);
    offList_.clear();
    otherKind_.clear();
    anyOffList_.store(false, std::memory_order_relaxed);
}

std::optional<QString> XAirLink::heldOtherKind(const QString& address) const
{
    std::lock_guard l(offListLock_);
    const auto it = otherKind_.constFind(address);
    return it == otherKind_.constEnd() || it->times < 2 ? std::nullopt : std::optional<QString>(it->text);
}

std::optional<int64_t> XAirLink::heldOffList(const QString& address) const
{
    std::lock_guard l(offListLock_);
    const auto it = offList_.constFind(address);
    return it == offList_.constEnd() ? std::nullopt : std::optional<int64_t>(*it);
}

void XAirLink::stageMeter(const QString& stream, std::vector<float> values)
{
    double gap;
    {
        std::lock_guard l(meterLock_);
        meterBox_.insert(stream, std::move(values));
        gap = meterGap_;
    }
    if (meterArmed_)
        return;
    armMeters(std::max(0.003, meterLast_ + gap - now()));
}

void XAirLink::armMeters(double delay)
{
    meterArmed_ = true;
    const int64_t g = gen_;
    queue().after(delay, [this, g] {
        meterArmed_ = false;
        if (g != gen_)
            return;
        // Due by the link's clock, as value batches are.
        double gap;
        {
            std::lock_guard l(meterLock_);
            gap = meterGap_;
        }
        const double early = meterLast_ + gap - now();
        if (early > 0)
            armMeters(early);
        else
            postMeters();
    });
}

void XAirLink::postMeters()
{
    {
        std::lock_guard l(meterLock_);
        if (meterPosted_ || meterBox_.isEmpty())
            return;
        meterPosted_ = true;
    }
    meterLast_ = now();
    post([this] {
        MeterBatch batch;
        {
            std::lock_guard l(meterLock_);
            batch.swap(meterBox_);
            meterBox_.reserve(batch.size());
            meterPosted_ = false;
        }
        if (batch.isEmpty())
            return;
        if (onMeterBatch) {
            onMeterBatch(batch);
        } else if (onMeters) {
            for (auto it = batch.constBegin(); it != batch.constEnd(); ++it)
                onMeters(it.key(), it.value());
        }
    });
}

void XAirLink::clearMeterBox()
{
    std::lock_guard l(meterLock_);
    meterBox_.clear();
}

void XAirLink::stageValue(const QString& address, const OSC::Arg& value)
{
    bool posted;
    {
        std::lock_guard l(inboxLock_);
        auto it = inbox_.find(address);
        if (it == inbox_.end()) {
            inbox_.insert(address, value);
            inboxOrder_.push_back(address);
        } else {
            *it = value;
        }
        posted = inboxPosted_;
    }
    if (posted || inboxScheduled_)
        return;
    flushInboxWhenDue();
}

void XAirLink::flushInboxWhenDue()
{
    // Due by the link's clock, not by the timer alone: a timer may fire a
    // little early, and a driven clock decides in tests.
    const double delay = inboxLast_ + 0.016 - now();
    if (delay > 0) {
        inboxScheduled_ = true;
        const int64_t g = gen_;
        queue().after(delay, [this, g] {
            if (g == gen_)
                flushInboxWhenDue();
        });
    } else {
        flushInbox();
    }
}

void XAirLink::flushInbox()
{
    inboxScheduled_ = false;
    {
        std::lock_guard l(inboxLock_);
        if (inboxPosted_ || inboxOrder_.isEmpty())
            return;
        inboxPosted_ = true;
    }
    inboxLast_ = now();
    post([this] {
        Values batch;
        {
            std::lock_guard l(inboxLock_);
            batch.reserve(size_t(inboxOrder_.size()));
            for (const QString& a : inboxOrder_)
                batch.emplace_back(a, inbox_.value(a));
            inbox_.clear();
            inboxOrder_.clear();
            inboxPosted_ = false;
        }
        if (!batch.empty() && onValues)
            onValues(batch);
    });
}

void XAirLink::clearInbox()
{
    {
        std::lock_guard l(inboxLock_);
        inbox_.clear();
        inboxOrder_.clear();
    }
    inboxScheduled_ = false;
    inboxLast_ = 0;
}

// ---------------------------------------------------------------- discovery

const std::vector<uint16_t>& XAirLink::discoverPorts()
{
    static const std::vector<uint16_t> ports{ 10024, 10023 };
    return ports;
}

void XAirLink::discover(std::optional<std::vector<MixerDiscoveryTarget>> targets)
{
    queue().async([this, targets = std::move(targets)]() mutable {
        if (status_ == Status::syncing || discoveryRunning_)
            return;
        discoveryRunning_ = true;
        const int64_t run = ++discoveryGeneration_;
        // Listing interfaces and building a few hundred targets takes well
        // under a millisecond, so it stays on the link queue.
        askedNets_ = UDPSocket::localIPv4();
        std::vector<MixerDiscoveryTarget> list =
            targets ? std::move(*targets) : MixerDiscovery::targets(askedNets_, discoverPorts());
        asked_.clear();
        broadcastPorts_.clear();
        discoveryQueue_.clear();
        for (auto& t : list)
            discoveryQueue_.push(std::move(t));
        discoveryBatch(run);
    });
}

void XAirLink::discoveryBatch(int64_t run)
{
    if (discoveryGeneration_ != run)
        return;
    if (status_ == Status::syncing) {
        cancelDiscovery();
        return;
    }
    const QByteArray probe = OSC::encode(QStringLiteral("/xinfo"));
    double pause = 0.04;
    for (int k = 0; k < 8; ++k) {
        auto t = discoveryQueue_.pop();
        if (!t) {
            discoveryRunning_ = false;
            return;
        }
        if (!(probeSock_ ? *probeSock_ : *sock_).send(probe, t->host, t->port)) {
            // Probes to hosts of the local network that do not exist wait in
            // the system until their address fails to resolve (about three
            // seconds) and fill the socket's send buffer meanwhile: a refused
            // probe waits for room and goes again, or the later part of the
            // sweep (the other port among it) would never leave.
            const int error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS) {
                discoveryQueue_.unpop(std::move(*t));
                pause = 0.1;
                break;
            }
            continue;
        }
        bool broadcast = t->host == QLatin1String("255.255.255.255");
        for (const UDPSocket::AddressMask& net : askedNets_)
            broadcast = broadcast || UDPSocket::broadcast(net.ip, net.mask) == t->host;
        if (broadcast)
            broadcastPorts_.insert(t->port);
        asked_.insert(*t);
    }
    if (discoveryQueue_.exhausted()) {
        discoveryRunning_ = false;
        return;
    }
    queue().after(pause, [this, run] { discoveryBatch(run); });
}

void XAirLink::cancelDiscovery()
{
    ++discoveryGeneration_;
    discoveryRunning_ = false;
    discoveryQueue_.clear();
}

bool XAirLink::asked(const QString& host, uint16_t port) const
{
    if (asked_.contains(MixerDiscoveryTarget { host, port }))
        return true;
    // A broadcast reaches the hosts of the local networks only.
    if (!broadcastPorts_.contains(port))
        return false;
    for (const UDPSocket::AddressMask& net : askedNets_) {
        if (UDPSocket::sameNet(host, net.ip, net.mask))
            return true;
    }
    return false;
}

namespace {
// Distinct consoles one report to the GUI thread carries at most; the
// model's list holds no more either.
constexpr qsizetype kFoundPerReport = 64;
// The shortest gap between two reports, so a console answering in a burst
// costs the GUI thread one report, whatever the burst's length.
constexpr double kFoundGap = 0.05;
} // namespace

void XAirLink::stageFound(const MixerInfo& info)
{
    const QString key = info.endpoint();
    auto it = foundBox_.find(key);
    if (it != foundBox_.end()) {
        *it = info;
    } else {
        if (foundBox_.size() >= kFoundPerReport)
            return;
        foundBox_.insert(key, info);
        foundOrder_.push_back(key);
    }
    if (foundScheduled_)
        return;
    const double delay = foundLast_ < 0 ? 0 : foundLast_ + kFoundGap - now();
    if (delay > 0) {
        foundScheduled_ = true;
        queue().after(delay, [this] { flushFound(); });
    } else {
        flushFound();
    }
}

void XAirLink::flushFound()
{
    foundScheduled_ = false;
    if (foundOrder_.isEmpty())
        return;
    std::vector<MixerInfo> batch;
    batch.reserve(size_t(foundOrder_.size()));
    for (const QString& key : std::as_const(foundOrder_))
        batch.push_back(foundBox_.value(key));
    foundBox_.clear();
    foundOrder_.clear();
    foundLast_ = now();
    post([this, batch = std::move(batch)] {
        if (!onFound)
            return;
        for (const MixerInfo& info : batch)
            onFound(info);
    });
}
