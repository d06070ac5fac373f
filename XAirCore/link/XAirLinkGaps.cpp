// Gaps in the console's answers. When a keep-alive stays unanswered, the
// console's change notifications of that time are lost with everything
// else: the link holds its writes and probes until the console answers,
// makes sure it is the same console (its identity, and the faces of its
// strips: names, colours, icons, faders, on switches), reads again what may
// have changed, and only then lets the held writes go. Another console ends
// in lost and a full read, so that nothing held is written to it.
#include "link/XAirLink.h"

#include "x32/X32Address.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include <algorithm>

namespace {
QStringList syncList(const MixerProfile& profile)
{
    return profile.isX32() ? X32::syncAddresses(profile) : XR18::syncAddresses(profile);
}

QStringList sorted(const QSet<QString>& set)
{
    QStringList out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

void XAirLink::Sweep::start(const QStringList& list, int passesAllowed, double t)
{
    clear();
    for (const QString& a : list)
        queue.push(a);
    waiting = QSet<QString>(list.begin(), list.end());
    maxPasses = passesAllowed;
    lastSend = t;
    active = true;
}

void XAirLink::Sweep::clear()
{
    queue.clear();
    waiting.clear();
    passes = 0;
    active = false;
}

bool XAirLink::Sweep::tick(XAirLink& link, double t, int& budget)
{
    if (!active)
        return true;
    int n = std::min(budget, 24);
    while (n > 0) {
        auto next = queue.pop();
        if (!next)
            break;
        if (!waiting.contains(*next))
            continue;
        link.raw(*next);
        --budget;
        --n;
        lastSend = t;
    }
    if (!queue.exhausted())
        return false;
    if (waiting.isEmpty())
        return true;
    if (t - lastSend <= 0.6)
        return false;
    if (++passes >= maxPasses)
        return true;
    for (const QString& a : sorted(waiting))
        queue.push(a);
    lastSend = t;
    return false;
}

void XAirLink::refreshFingerprint()
{
    const QStringList list = syncList(profile_);
    const QSet<QString> synced(list.begin(), list.end());
    fingerprint_.clear();
    namingSet_.clear();
    for (const Strip& s : profile_.allStrips()) {
        const bool dca = s.is(Strip::Kind::dca);
        for (const char* suffix : { "/config/name", "/config/color", "/config/icon" }) {
            const QString a = s.base() + QLatin1String(suffix);
            if (synced.contains(a)) {
                fingerprint_.push_back(a);
                namingSet_.insert(a);
            }
        }
        for (const char* suffix : { dca ? "/fader" : "/mix/fader", dca ? "/on" : "/mix/on" }) {
            const QString a = s.base() + QLatin1String(suffix);
            if (synced.contains(a))
                fingerprint_.push_back(a);
        }
    }
    fingerprintSet_ = QSet<QString>(fingerprint_.begin(), fingerprint_.end());
    shadow_.clear();
}

void XAirLink::sendProbe(double t)
{
    raw(QStringLiteral("/xinfo"));
    lastProbe_ = t;
    if (awaitSince_ == 0)
        awaitSince_ = t;
}

void XAirLink::enterGap(Gap phase)
{
    const bool wasHolding = holdsWrites();
    gap_ = phase;
    check_.clear();
    reread_.clear();
    checked_.clear();
    settle_.clear();
    // Reads in flight went missing with the gap, which the keep-alive
    // counts already: one loss, not one per read.
    for (AskState& st : askState_)
        st.counted = true;
    if (!wasHolding) {
        post([this] {
            if (onHold)
                onHold(true);
        });
    }
}

void XAirLink::tickGap(double t, int& budget)
{
    switch (gap_) {
    case Gap::none:
    case Gap::trailing: {
        // A poor link misses answers all the time; it is judged as a whole,
        // and its end is followed by a re-read of its own.
        if (!quality_.poor() && awaitSince_ > 0 && t - awaitSince_ > gapAfter) {
            enterGap(Gap::waiting);
            sendProbe(t);
            return;
        }
        // A read left unanswered asks whether the console is still there.
        if (doubt_ && awaitSince_ == 0 && t - lastProbe_ >= gapProbeEvery)
            sendProbe(t);
        doubt_ = false;
        if (gap_ == Gap::trailing && reread_.tick(*this, t, budget))
            endGap();
        return;
    }
    case Gap::waiting:
        if (t - lastProbe_ >= gapProbeEvery)
            sendProbe(t);
        return;
    case Gap::checking:
        if (check_.tick(*this, t, budget))
            finishCheck();
        return;
    case Gap::rereading: {
        const bool done = reread_.tick(*this, t, budget);
        const bool firstRead = std::none_of(rereadFirst_.begin(), rereadFirst_.end(),
                                            [this](const QString& a) { return reread_.waiting.contains(a); });
        if (done || firstRead)
            releaseWrites();
        if (done)
            endGap();
        return;
    }
    }
}

void XAirLink::beginCheck(bool otherIdentity)
{
    checkOtherIdentity_ = otherIdentity;
    if (otherIdentity) {
        finishCheck();
        return;
    }
    if (gap_ == Gap::none || gap_ == Gap::trailing)
        enterGap(Gap::checking);
    gap_ = Gap::checking;
    checked_.clear();
    checkDiffers_ = 0;
    checkNamesDiffer_ = 0;
    check_.start(fingerprint_, 2, now());
    wake();
}

void XAirLink::finishCheck()
{
    const bool another = checkNamesDiffer_ >= anotherConsoleNames
                         || (checkDiffers_ >= anotherConsoleNames
                             && double(checkDiffers_) >= anotherConsoleShare * double(checked_.size()));
    if (checkOtherIdentity_ || another) {
        // Another console answers where the old one was: a new connection.
        // Lost first, so that what was held is named and never written.
        gap_ = Gap::none;
        check_.clear();
        reread_.clear();
        checked_.clear();
        clearInbox();
        clearMeterBox();
        meterLast_ = 0;
        shadow_.clear();
        setStatus(Status::lost);
        beginSync();
        return;
    }
    for (const QString& a : std::as_const(fingerprint_)) {
        const auto it = checked_.constFind(a);
        if (it == checked_.constEnd())
            continue;
        shadow_.insert(a, *it);
        stageValue(a, *it);
    }
    checked_.clear();
    check_.clear();
    gap_ = Gap::rereading;
    rereadFirst_ = QSet<QString>(pending_.keyBegin(), pending_.keyEnd());
    QStringList list = sorted(rereadFirst_);
    for (const QString& a : SyncReadOrder::addresses(syncList(profile_), profile_, syncFocus_)) {
        if (!fingerprintSet_.contains(a) && !rereadFirst_.contains(a))
            list.push_back(a);
    }
    reread_.start(list, 2, now());
    wake();
}

void XAirLink::releaseWrites()
{
    if (!holdsWrites())
        return;
    gap_ = Gap::trailing;
    rereadFirst_.clear();
    awaitSince_ = 0;
    wake();
    post([this] {
        if (onHold)
            onHold(false);
    });
}

void XAirLink::endGap()
{
    gap_ = Gap::none;
    reread_.clear();
    flushInbox();
}

bool XAirLink::gapValue(const QString& address, const std::optional<OSC::Arg>& kept)
{
    switch (gap_) {
    case Gap::none:
        return false;
    case Gap::waiting:
        // Read again once the console is known: what comes now may be
        // another console's.
        return true;
    case Gap::checking:
        if (check_.waiting.remove(address) && kept) {
            checked_.insert(address, *kept);
            const auto known = shadow_.constFind(address);
            if (known != shadow_.constEnd() && *known != *kept) {
                ++checkDiffers_;
                checkNamesDiffer_ += namingSet_.contains(address) ? 1 : 0;
            }
        }
        return true;
    case Gap::rereading:
    case Gap::trailing:
        reread_.waiting.remove(address);
        return false;
    }
    return false;
}
