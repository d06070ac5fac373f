// Reads with retries, the full sync with its passes, and the slow late
// re-reads of what the sync never received.
#include "link/XAirLink.h"

#include "x32/X32Address.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include <algorithm>

namespace {
// Reads values from the console and repeats requests that get no answer, by three routes that draw
// on the caller's budget: single asks, a full sync of up to three passes, and slow late reads of
// what the sync missed. The public calls only hand work to the queue; the tick methods then send
// it and time the retries. readAnswered() closes the loop by taking an answered address out of the
// waiting sets. A sync that ends with gaps hands its missing addresses to the late reads and still
// sets the status to connected.
QStringList sortedList(const QSet<QString>& set)
{
    QStringList out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

void XAirLink::ask(const QStringList& addresses)
{
    queue().async([this, addresses] {
        for (const QString& a : addresses) {
            // Asking again starts the count over even while an earlier send is open: with tries
            // back at 0, that send's entry in askRetry_ is skipped as stale.
            askState_.insert(a, AskState{ 0, 0 });
            if (!askQueued_.contains(a)) {
                askQueued_.insert(a);
                askQueue_.push(a);
            }
        }
        if (!addresses.isEmpty())
            wake();
    });
}

void XAirLink::resync()
{
    queue().async([this] {
        if (peer_ && atLeastSyncing())
            beginSync();
    });
}

void XAirLink::setSyncFocus(const Strip& strip)
{
    queue().async([this, strip] {
        if (syncFocus_ == strip)
            return;
        // A sync already running keeps its order; the next beginSync() uses the new focus.
        syncFocus_ = strip;
        reader_.setFocus(profile_, syncFocus_);
    });
}

void XAirLink::setOnScreen(const QStringList& addresses)
{
    queue().async([this, addresses] { reader_.setScreen(addresses); });
}

void XAirLink::setAlsoRead(const QStringList& addresses)
{
    queue().async([this, addresses] { reader_.setExtra(profile_, syncFocus_, addresses); });
}

void XAirLink::clearReads()
{
    // These go together: an address left in askQueued_ without its place in askQueue_ would keep a
    // later ask() from queueing it.
    askQueue_.clear();
    askQueued_.clear();
    askState_.clear();
    askRetry_.clear();
}

void XAirLink::clearLate()
{
    lateWaiting_.clear();
    lateOrder_.clear();
    lateDirty_ = false;
    lateCursor_ = 0;
    lateDue_ = 0;
    latePasses_ = 0;
}

void XAirLink::beginSync()
{
    cancelDiscovery();
    unanswered_.clear();
    pending_.clear();
    pendingOrder_.clear();
    {
        // isQueued() reads the mirror without going through the queue, hence the lock.
        std::lock_guard l(queuedLock_);
        queuedMirror_.clear();
    }
    const QStringList ordered = LinkReader::readingOrder(profile_, syncFocus_);
    syncQueue_.clear();
    for (const QString& a : ordered)
        syncQueue_.push(a);
    syncTotal_ = ordered.size();
    syncWaiting_ = QSet<QString>(ordered.begin(), ordered.end());
    syncRetries_ = 0;
    syncLastPass_ = now();
    clearLate();
    setStatus(Status::syncing);
    subscribe();
    channelMeterRequest();
    wake();
}

void XAirLink::tickReads(double t, int& budget)
{
    // Entries are pushed in the order they were sent, so the loop can stop at the first one that
    // is not yet overdue. This part runs even when the budget is 0.
    while (!askRetry_.exhausted()) {
        const AskSent& oldest = askRetry_.items[size_t(askRetry_.head)];
        if (t - oldest.sent <= 0.3)
            break;
        const AskSent entry = *askRetry_.pop();
        const auto st = askState_.constFind(entry.addr);
        if (st == askState_.constEnd())
            continue;
        // Only the latest send of a read may time out; an entry whose time differs from last
        // belongs to an older one.
        if (st->tries < 1 || st->last != entry.sent)
            continue;
        if (askQueued_.contains(entry.addr))
            continue;
        // No answer within 0.3 s: the read or its answer went missing, or
        // the console is gone; its silence will tell.
        const bool known = unanswered_.contains(entry.addr);
        // Ten sends in all, each given more than 0.3 s, so a read is given up 3 s after its first
        // send at the earliest.
        if (st->tries < 10) {
            askQueued_.insert(entry.addr);
            askQueue_.push(entry.addr);
            continue;
        }
        // Given up. While the console answered other things meanwhile, it is
        // this address it leaves unanswered, not the link that lost it.
        if (lastHeard_ > st->first) {
            unanswered_.insert(entry.addr);
        } else if (!st->counted && !known) {
            noteAnswer(t, false);
        }
        givenUp_.push_back(entry.addr);
        askState_.remove(entry.addr);
    }
    if (!givenUp_.isEmpty()) {
        post([this, list = std::exchange(givenUp_, {})] {
            if (onGivenUp)
                onGivenUp(list);
        });
    }

    if (budget < 1)
        return;
    // With a budget of 30, 12 asks go out and 18 sends are left to the caller.
    int sends = std::min(budget, 12);
    while (sends > 0) {
        auto next = askQueue_.pop();
        if (!next)
            break;
        askQueued_.remove(*next);
        auto st = askState_.find(*next);
        // Answered while it waited for its turn: dropped without using any budget.
        if (st == askState_.end())
            continue;
        raw(*next);
        st->last = t;
        // Kept over all the tries, because giving up asks whether anything was heard since the
        // first send.
        if (st->tries == 0)
            st->first = t;
        st->tries += 1;
        askRetry_.push(AskSent{ *next, t });
        --budget;
        --sends;
    }
}

void XAirLink::tickSync(double t, int& budget)
{
    if (budget >= 1) {
        int n = std::min(budget, 24);
        while (n > 0) {
            auto next = syncQueue_.pop();
            if (!next)
                break;
            if (peer_) {
                const QString wire = profile_.isX32() ? X32::wire(*next) : *next;
                sock_->send(OSC::encode(wire), peer_->first, peer_->second);
            }
            --budget;
            --n;
            // The 0.6 s wait for answers thus runs from the last send of a pass, not from its
            // start.
            syncLastPass_ = now();
        }
    }
    if (nextProgress_ <= t) {
        nextProgress_ = t + 0.05;
        // With 400 addresses and 100 still waiting this gives 0.75; an empty list counts as done
        // and avoids dividing by zero.
        const double fraction = syncTotal_ == 0 ? 1.0 : double(syncTotal_ - syncWaiting_.size()) / double(syncTotal_);
        post([this, fraction] {
            if (onSyncProgress)
                onSyncProgress(fraction);
        });
    }
    if (!syncQueue_.exhausted())
        return;
    if (syncWaiting_.isEmpty()) {
        finishSync(t);
        return;
    }
    if (t - syncLastPass_ <= 0.6)
        return;
    // The counter is 0 after the first pass and 2 after the third, which is when the sync stops
    // repeating.
    if (syncRetries_ > 1) {
        const QStringList missing = sortedList(syncWaiting_);
        post([this, missing] {
            if (onSyncMissing)
                onSyncMissing(missing);
        });
        syncWaiting_.clear();
        // Must come before the two lines that fill the late lists, or it would wipe them.
        clearLate();
        lateWaiting_ = QSet<QString>(missing.begin(), missing.end());
        lateOrder_ = missing;
        nextLate_ = t + lateEvery_;
        finishSync(t);
        return;
    }
    ++syncRetries_;
    syncQueue_.clear();
    // Only what is still waiting is sent again; syncTotal_ stays, so the progress does not jump
    // back.
    for (const QString& a : sortedList(syncWaiting_))
        syncQueue_.push(a);
    syncLastPass_ = t;
}

void XAirLink::finishSync(double)
{
    flushInbox();
    setStatus(Status::connected);
}

void XAirLink::tickLate(double t, int& budget)
{
    if (lateOrder_.isEmpty())
        return;
    if (nextLate_ <= t) {
        // Set, not added to, so an allowance left unused for want of budget does not pile up into
        // a larger burst.
        lateDue_ = 24;
        nextLate_ = t + lateEvery_;
    }
    while (lateDue_ >= 1 && budget >= 1) {
        if (lateCursor_ >= lateOrder_.size())
            break;
        const QString a = lateOrder_[lateCursor_++];
        // Addresses answered since the list was made are passed over without using the allowance.
        if (lateWaiting_.contains(a)) {
            raw(a);
            --lateDue_;
            --budget;
        }
    }
    // End of a pass. With 60 addresses and enough budget, a pass takes three bursts of 24, 24 and
    // 12, and the next one starts at the following interval with those still waiting. After 20
    // passes the reads stop, but lateWaiting_ keeps its addresses, so an answer that comes later
    // is still noticed.
    if (lateCursor_ >= lateOrder_.size()) {
        ++latePasses_;
        lateCursor_ = 0;
        lateDue_ = 0;
        if (latePasses_ < 20)
            lateOrder_ = sortedList(lateWaiting_);
        else
            lateOrder_.clear();
    }
}

void XAirLink::tickMissing(double t)
{
    // Answers within 0.1 s of the last report are gathered into one; lateDirty_ stays set until it
    // is posted.
    if (!lateDirty_ || nextLatePublish_ > t)
        return;
    lateDirty_ = false;
    nextLatePublish_ = t + 0.1;
    const QStringList missing = sortedList(lateWaiting_);
    post([this, missing] {
        if (onSyncMissing)
            onSyncMissing(missing);
    });
}

void XAirLink::readAnswered(const QString& address, bool stored)
{
    syncWaiting_.remove(address);
    if (reader_.answered(address))
        noteAnswer(now(), true);
    missedOnce_.remove(address);
    // Only an ask already sent can be answered: a value that arrives before
    // (the late answer to an earlier read, or one the console pushed) may be
    // older than what the ask wants to know. A read counts once for the
    // link's quality, whatever its tries: answered when its first send was,
    // missed when it had to be sent again; an answer of another kind is an
    // answer all the same, though the read goes on for a fitting one.
    if (const auto ask = askState_.find(address); ask != askState_.end() && ask->tries > 0) {
        if (!ask->counted && !unanswered_.contains(address)) {
            ask->counted = true;
            noteAnswer(now(), ask->tries == 1);
        }
        if (stored)
            askState_.erase(ask);
    }
    // Comes after the count above, which must still see whether the address was known as
    // unanswered.
    unanswered_.remove(address);
    if (lateWaiting_.remove(address)) {
        lateDirty_ = true;
        wake();
    }
}

// Reorders the list without adding to it: place() takes only addresses found in the list, and each
// just once, so the steps below may overlap freely.
QStringList SyncReadOrder::addresses(const QStringList& list, const MixerProfile& profile, const Strip& focus)
{
    QStringList out;
    out.reserve(list.size());
    QSet<QString> inList(list.begin(), list.end());
    QSet<QString> placed;
    auto place = [&](const QString& a) {
        if (inList.contains(a) && !placed.contains(a)) {
            placed.insert(a);
            out.push_back(a);
        }
    };

    // A focus this profile does not have falls back to channel 1.
    const Strip f = profile.has(focus) ? focus : Strip::ch(1);
    std::vector<Strip> mains{ f, Strip::lr() };
    if (profile.hasMono)
        mains.push_back(Strip::mono());
    std::vector<Strip> faces = mains;
    for (const Strip& s : profile.allStrips())
        faces.push_back(s);

    for (const Strip& s : faces) {
        const QString b = s.base();
        const bool dca = s.is(Strip::Kind::dca);
        place(b + QLatin1String("/config/name"));
        place(b + QLatin1String("/config/color"));
        place(b + (dca ? QLatin1String("/fader") : QLatin1String("/mix/fader")));
        place(b + (dca ? QLatin1String("/on") : QLatin1String("/mix/on")));
        if (s.hasPan())
            place(b + QLatin1String("/mix/pan"));
        if (auto solo = profile.solo(s))
            place(*solo);
        place(b + QLatin1String("/config/icon"));
    }
    for (const Strip& s : mains) {
        // The closing slash keeps a base such as /bus/1 from also matching /bus/10.
        const QString prefix = s.base() + QLatin1Char('/');
        for (const QString& a : list)
            if (a.startsWith(prefix))
                place(a);
    }
    // Whatever has no place yet follows in its original order, so nothing from the list is lost.
    for (const QString& a : list)
        place(a);
    return out;
}
