/*
 * Decides which addresses are read again at each tick and tracks which of those reads are still
 * unanswered. Two cursors walk the screen list and the full list, each paid for by a credit that
 * grows with time. The caller passes one count of allowed reads through tickScreen() and then
 * tickRest(), so the background gets what the screen leaves. The ticks do not touch the token
 * budget themselves: the caller takes the count from available() and charges it with spend().
 */
#include "link/LinkReader.h"

#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include <algorithm>

QStringList LinkReader::familyAddresses(const MixerProfile& profile)
{
    return profile.isX32() ? X32::syncAddresses(profile) : XR18::syncAddresses(profile);
}

QStringList LinkReader::readingOrder(const MixerProfile& profile, const Strip& focus)
{
    return SyncReadOrder::addresses(familyAddresses(profile), profile, focus);
}

// Clears pacing and outstanding reads but keeps the address lists, which adopt(), setExtra() and
// setScreen() replace.
void LinkReader::reset(double t)
{
    screenCursor_ = 0;
    restCursor_ = 0;
    screenCredit_ = 0;
    restCredit_ = 0;
    catchUp_ = false;
    lastScreenTick_ = t;
    lastRestTick_ = t;
    tokens_ = burst;
    lastRefill_ = t;
    inFlight_.clear();
    inFlightOrder_.clear();
}

void LinkReader::adopt(const MixerProfile& profile, const Strip& focus)
{
    // Emptied so that a later setExtra() with the same addresses as before is not taken for
    // unchanged.
    extra_.clear();
    order_ = readingOrder(profile, focus);
    listed_ = QSet<QString>(order_.begin(), order_.end());
    restCursor_ = 0;
}

void LinkReader::setFocus(const MixerProfile& profile, const Strip& focus)
{
    // The focus only moves a strip ahead in the order; the cursor keeps its
    // place in the cycle.
    QStringList next = readingOrder(profile, focus);
    const QSet<QString> listed(next.begin(), next.end());
    for (const QString& a : std::as_const(extra_))
        if (!listed.contains(a))
            next.push_back(a);
    if (next == order_)
        return;
    order_ = next;
    listed_ = QSet<QString>(order_.begin(), order_.end());
    // A shorter list may leave the cursor past its end. A cursor equal to the size is valid, as
    // tickRest() wraps it.
    restCursor_ = std::min(restCursor_, order_.size());
}

void LinkReader::setExtra(const MixerProfile& profile, const Strip& focus, const QStringList& addresses)
{
    if (addresses == extra_)
        return;
    extra_ = addresses;
    setFocus(profile, focus);
}

void LinkReader::setScreen(const QStringList& addresses)
{
    if (addresses == screen_)
        return;
    // Addresses newly on screen are read first: a page just opened shows the
    // console within a cycle's first moments, not after the old ones.
    const QSet<QString> old(screen_.begin(), screen_.end());
    QStringList fresh;
    QStringList kept;
    for (const QString& a : addresses)
        (old.contains(a) ? kept : fresh).push_back(a);
    screen_ = fresh + kept;
    screenCursor_ = 0;
    // Each new address brings its own credit, so it need not wait for time to pass: with 10 on
    // screen, 4 of them new, a credit of 0.5 becomes 4.5.
    screenCredit_ = std::min(screenCredit_ + double(fresh.size()), double(screen_.size()));
}

void LinkReader::refill(double t)
{
    const double dt = t - lastRefill_;
    lastRefill_ = t;
    if (!(dt > 0))
        return;
    // A gap of 0.05 seconds adds 14 reads, and saving stops at burst.
    tokens_ = std::min(burst, tokens_ + dt * readsPerSecond);
}

int LinkReader::available() const
{
    // A full budget of 36 allows 24 reads here.
    return tokens_ > reserve ? int(tokens_ - reserve) : 0;
}

void LinkReader::afterSilence()
{
    screenCursor_ = 0;
    screenCredit_ = double(screen_.size());
    restCursor_ = 0;
    catchUp_ = !order_.isEmpty();
}

namespace {
// The time since the last tick, never negative, and never more than a tick
// that came late should make up for with a burst.
double elapsed(double& last, double t)
{
    const double dt = t - last;
    last = t;
    return dt > 0 ? std::min(dt, 0.1) : 0.0;
}
} // namespace

void LinkReader::tickScreen(double t, int& reads, const Skip& skip, const Send& send)
{
    const double dt = elapsed(lastScreenTick_, t);
    const double screenSize = double(screen_.size());
    if (screenSize > 0) {
        // 100 addresses are due at 50 a second. 1000 would need 500, so the share holds them to
        // 168 and a cycle takes about 6 seconds.
        const double rate = std::min(screenSize / screenEvery, screenShare * readsPerSecond);
        screenCredit_ = std::min(screenCredit_ + dt * rate, screenSize);
    }
    // An address skipped now counts as visited, so one written all along
    // never stalls the cycle.
    for (qsizetype visited = 0; reads > 0 && screenCredit_ >= 1 && visited < screen_.size(); ++visited) {
        if (screenCursor_ >= screen_.size())
            screenCursor_ = 0;
        // The reference points into screen_, so send must not replace that list before sent() has
        // used it.
        const QString& a = screen_[screenCursor_++];
        screenCredit_ -= 1;
        if (skip(a))
            continue;
        send(a);
        sent(a, t);
        --reads;
    }
}

void LinkReader::tickRest(double t, int& reads, const Skip& skip, const Send& send)
{
    const double dt = elapsed(lastRestTick_, t);
    const double restSize = double(order_.size());
    if (restSize > 0 && !catchUp_)
        restCredit_ = std::min(restCredit_ + dt * restSize / restPeriod_, 4.0 + dt * restSize / restPeriod_);
    for (qsizetype visited = 0; reads > 0 && (catchUp_ || restCredit_ >= 1) && visited < order_.size(); ++visited) {
        if (restCursor_ >= order_.size()) {
            // Reaching the end finishes a catch-up, and from here on each address needs credit
            // again.
            restCursor_ = 0;
            catchUp_ = false;
            if (restCredit_ < 1)
                break;
        }
        const QString& a = order_[restCursor_++];
        if (!catchUp_)
            restCredit_ -= 1;
        if (skip(a))
            continue;
        send(a);
        sent(a, t);
        --reads;
    }
    // Ends the catch-up in the tick that visits the last address, even when no reads are left for
    // the loop to wrap.
    if (restCursor_ >= order_.size() && catchUp_) {
        restCursor_ = 0;
        catchUp_ = false;
    }
}

void LinkReader::sent(const QString& address, double t)
{
    const bool fresh = !inFlight_.contains(address);
    // The hash alone says what is outstanding and since when. Queue entries only give expire() an
    // order to check in, and one whose address was answered stays until expire() drops it.
    inFlight_.insert(address, t);
    if (fresh)
        inFlightOrder_.push(InFlight{ address, t });
}

bool LinkReader::answered(const QString& address)
{
    return inFlight_.remove(address) > 0;
}

void LinkReader::expire(double t, const std::function<void(const QString&, double)>& missed)
{
    while (!inFlightOrder_.exhausted()) {
        const InFlight& oldest = inFlightOrder_.items[size_t(inFlightOrder_.head)];
        const auto it = inFlight_.constFind(oldest.address);
        if (it == inFlight_.constEnd()) {
            inFlightOrder_.pop();
            continue;
        }
        // Read again before its answer came: the newer send is the one
        // that counts.
        if (*it != oldest.sent) {
            // Copied before pop(), which moves the element out and may clear the storage that
            // oldest refers to.
            InFlight again{ oldest.address, *it };
            inFlightOrder_.pop();
            inFlightOrder_.push(std::move(again));
            continue;
        }
        if (t - oldest.sent <= answerWithin)
            break;
        // Taken out of both containers before the callback runs, so the same read is not reported
        // twice.
        const InFlight gone = *inFlightOrder_.pop();
        inFlight_.remove(gone.address);
        missed(gone.address, gone.sent);
    }
}

void LinkReader::forgetInFlight()
{
    inFlight_.clear();
    inFlightOrder_.clear();
}
