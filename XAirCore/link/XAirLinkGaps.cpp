// Silences of the console. While connected the console is never quiet: it
// streams meters and answers the continuous re-reads and keep-alives. When
// nothing comes for silenceAfter, its change notices of that time are lost
// with everything else: the link holds its writes and commands and probes
// until the console answers, renews the subscription at once, asks who
// answers, and keeps what comes meanwhile. The same console (its name,
// model and firmware unchanged) gets what was kept, the addresses with a
// write held are read first, the held writes and commands go, and what is
// on screen and then the rest is read again at the reader's pace. Another
// console ends in lost and a full read, so that nothing held is written to
// it and nothing it sent is taken for the old one's.
#include "link/XAirLink.h"

#include <algorithm>

namespace {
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

void XAirLink::sendProbe(double t)
{
    raw(QStringLiteral("/xinfo"));
    essential();
    lastProbe_ = t;
}

void XAirLink::enterGap(double t)
{
    gap_ = Gap::waiting;
    silentSince_ = std::max(lastHeard_, connectedAt_);
    reread_.clear();
    rereadFirst_.clear();
    settle_.clear();
    heldDatagrams_.clear();
    // Reads in flight went missing with the silence, which counts as one.
    reader_.forgetInFlight();
    for (AskState& st : askState_)
        st.counted = true;
    xinfoAwaited_ = false;
    sendProbe(t);
    post([this] {
        if (onHold)
            onHold(true);
    });
}

void XAirLink::heardAgain(double t)
{
    if (gap_ != Gap::waiting)
        return;
    gap_ = Gap::checking;
    quality_.silent(silentSince_, t);
    // The subscription may have lapsed in the silence: renewed before
    // anything else, so that what another client changes from now on is
    // heard.
    subscribe();
    channelMeterRequest();
    sendProbe(t);
    wake();
}

void XAirLink::tickGap(double t, int& budget)
{
    switch (gap_) {
    case Gap::none: {
        // The full read may end after a quiet while (a console that answers
        // few of its reads): the silence is counted from the connection.
        const double heard = std::max(lastHeard_, connectedAt_);
        if (lastHeard_ > 0 && t - heard > silenceAfter) {
            enterGap(t);
            return;
        }
        // Nothing heard for a moment (no meters asked for, nothing to read
        // back): a probe keeps the console talking, so that a silence is
        // told from a quiet line.
        if (t - heard > quietAfter && t - lastProbe_ >= quietAfter)
            sendProbe(t);
        return;
    }
    case Gap::waiting:
    case Gap::checking:
        // The identity answer may be lost as well.
        if (t - lastProbe_ >= probeEvery)
            sendProbe(t);
        return;
    case Gap::rereading: {
        const bool done = reread_.tick(*this, t, budget);
        const bool firstRead = std::none_of(rereadFirst_.begin(), rereadFirst_.end(),
                                            [this](const QString& a) { return reread_.waiting.contains(a); });
        if (done || firstRead)
            releaseWrites();
        return;
    }
    }
}

void XAirLink::sameConsole(double t)
{
    gap_ = Gap::rereading;
    heldOver_.clear();
    for (auto it = pending_.constBegin(); it != pending_.constEnd(); ++it) {
        const auto before = delivered_.constFind(it.key());
        heldOver_.insert(it.key(), before == delivered_.constEnd() ? std::nullopt : std::optional<OSC::Arg>(*before));
    }
    // What the console sent since it answered again is its own, in order.
    const auto kept = std::exchange(heldDatagrams_, {});
    for (const auto& [received, args] : kept)
        deliver(received, args);
    rereadFirst_ = QSet<QString>(pending_.keyBegin(), pending_.keyEnd());
    reader_.afterSilence();
    if (rereadFirst_.isEmpty()) {
        releaseWrites();
        return;
    }
    reread_.start(sorted(rereadFirst_), 2, t);
    wake();
}

void XAirLink::anotherConsole()
{
    // Another console answers where the old one was: a new connection.
    // Lost first, so that what was held is named and never written.
    gap_ = Gap::none;
    reread_.clear();
    heldDatagrams_.clear();
    heldCommands_.clear();
    clearInbox();
    clearMeterBox();
    meterLast_ = 0;
    setStatus(Status::lost);
    beginSync();
}

void XAirLink::releaseWrites()
{
    if (!holdsWrites())
        return;
    gap_ = Gap::none;
    reread_.clear();
    rereadFirst_.clear();
    heldOver_.clear();
    const auto commands = std::exchange(heldCommands_, {});
    for (const auto& [address, args] : commands)
        raw(address, args);
    flushInbox();
    wake();
    post([this] {
        if (onHold)
            onHold(false);
    });
}

bool XAirLink::gapDatagram(const QString& received, const OSC::Args& args)
{
    if (gap_ != Gap::waiting && gap_ != Gap::checking)
        return false;
    if (heldDatagrams_.size() < heldDatagramsCap)
        heldDatagrams_.emplace_back(received, args);
    return true;
}

void XAirLink::tickScreen(double t, int& reads)
{
    reader_.expire(t, [this, t](const QString& address, double sent) {
        if (unanswered_.contains(address))
            return;
        // Unanswered while the console answered others: the console keeps
        // this address to itself, and its silence says nothing of the link.
        if (lastHeard_ > sent + LinkReader::answerWithin / 2 && !syncWaiting_.contains(address)
            && missedOnce_.contains(address)) {
            unanswered_.insert(address);
            missedOnce_.remove(address);
            return;
        }
        missedOnce_.insert(address);
        noteAnswer(t, false);
    });
    if (gap_ != Gap::none || reads <= 0)
        return;
    reader_.tickScreen(
        t, reads, [this, t](const QString& a) { return skipRead(a, t); }, [this](const QString& a) { raw(a); });
}

void XAirLink::tickRest(double t, int& reads)
{
    if (gap_ != Gap::none || reads <= 0)
        return;
    reader_.tickRest(
        t, reads, [this, t](const QString& a) { return skipRead(a, t); }, [this](const QString& a) { raw(a); });
}

bool XAirLink::skipRead(const QString& address, double t) const
{
    // A write waits or settles, or an ask or the late reads of the sync
    // read it already.
    if (pending_.contains(address) || settle_.contains(address) || askState_.contains(address)
        || (lateWaiting_.contains(address) && !lateOrder_.isEmpty()))
        return true;
    const auto w = writtenAt_.constFind(address);
    return w != writtenAt_.constEnd() && t - *w < LinkReader::quietAfterWrite;
}
