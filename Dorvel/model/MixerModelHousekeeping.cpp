// The housekeeping timer and the re-asking of written addresses.
#include "model/MixerModel.h"

#include "l10n/L10n.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

// Watches values written to the console and asks again for addresses in doubt. Each tick sorts
// pending writes by age: first marked late or asked back, later given up and moved to the
// unconfirmed set, which is asked in rotation at its own spacing. A separate timer serves
// requery_: armRequery keeps the earliest due time in requeryArmed_, and fireRequery asks what is
// due in batches, then arms itself for the rest. Ticks, resends and quality reports all end in
// judgeLink, which decides whether the link counts as poor.
void MixerModel::tickHousekeeping()
{
    const double t = now();
    meters_.expire(t);

    judgeLink(t);
    shareScreen(t);

    if (status_.peek() == Status::connected) {
        QStringList confirm;
        // A copy, so calls in the loop may change writing_ without upsetting the iteration.
        const QList<QString> addresses = writing_.values();
        for (const QString& address : addresses) {
            ParamBox* c = existingBox(address);
            if (!c || !c->wrote)
                continue;
            const double age = t - c->wroteAt;
            // Past giveUpAge the late mark is set only during a hold, because otherwise the write
            // is given up a few lines below.
            if (age > lateAge && (age <= giveUpAge || writesHeld_))
                markLate(*c, true);
            // Held by the link until the console is back: neither asked
            // nor given up meanwhile.
            if (writesHeld_)
                continue;
            if (age > giveUpAge) {
                if (link_)
                    link_->cancelWrites(QSet<QString> { address });
                invalidate(address);
                ++unconfirmedWrites_;
                addUnconfirmed(address);
            } else if (age > confirmAge) {
                // Skipped when requery_ is going to ask the address anyway, or when the cell was
                // touched recently even though its write is old.
                if (!requery_.contains(address) && t - c->touched > confirmAge)
                    confirm.append(address);
            }
        }
        for (auto it = writing_.begin(); it != writing_.end();) {
            ParamBox* c = existingBox(*it);
            if (!c || !c->wrote)
                it = writing_.erase(it);
            else
                ++it;
        }
        // One spacing covers the whole list. If it has not passed, the list is dropped and the
        // next tick collects it afresh.
        if (!confirm.isEmpty() && t - lastConfirmAsk_ > confirmSpacing) {
            lastConfirmAsk_ = t;
            if (link_)
                link_->ask(confirm);
        }
    }

    const QSet<QString>& unconfirmed = unconfirmedAddresses_.peek();
    if (status_.peek() == Status::connected && !sceneLoading_.peek() && !unconfirmed.isEmpty()
        && t - lastUnconfirmedAsk_ > unconfirmedSpacing) {
        lastUnconfirmedAsk_ = t;
        QStringList sorted = unconfirmed.values();
        // A set has no dependable order; sorting gives the cursor the same sequence from one round
        // to the next.
        std::sort(sorted.begin(), sorted.end());
        const int n = int(sorted.size());
        // The modulo brings the cursor back in range after the set has shrunk. With 10 addresses,
        // a window of 4 and a cursor of 8, entries 8, 9, 0 and 1 are asked and the cursor moves to
        // 2.
        const int start = unconfirmedCursor_ % n;
        const int k = std::min(n, window);
        QStringList batch;
        batch.reserve(k);
        for (int j = 0; j < k; ++j)
            batch.append(sorted[(start + j) % n]);
        unconfirmedCursor_ = (start + k) % n;
        if (link_)
            link_->ask(batch);
    }
}

void MixerModel::armRequery(double due)
{
    // Negated so that NaN is turned away along with infinity and any time not earlier than the
    // armed one.
    if (!(due < requeryArmed_))
        return;
    requeryArmed_ = due;
    scheduleRequeryTimer(due);
}

void MixerModel::scheduleRequeryTimer(double due)
{
    // One timer carries the one scheduled firing; restarting it replaces a
    // later firing, which would have found itself superseded anyway.
    double delay = due - now();
    if (!std::isfinite(delay) || delay < 0)
        delay = 0;
    // Rounded up so the timer is not set short of the due time: 0.0123 s becomes 13 ms. The cap of
    // one hour keeps the value within int; a firing it brings forward skips what is not yet due
    // and arms again.
    const double ms = std::ceil(delay * 1000.0);
    requeryTimer_->start(int(std::min(ms, 3.6e6)));
}

void MixerModel::fireRequery()
{
    if (std::isfinite(requeryArmed_))
        fireRequery(requeryArmed_);
}

void MixerModel::fireRequery(double due)
{
    if (due != requeryArmed_)
        return;
    // Must be reset before arming again, since armRequery accepts only a time earlier than the
    // stored one.
    requeryArmed_ = std::numeric_limits<double>::infinity();
    requeryTimer_->stop();
    if (requery_.isEmpty())
        return;
    const double t = now();
    if (status_.peek() != Status::connected || sceneLoading_.peek()) {
        armRequery(t + blockedRetry);
        return;
    }
    QStringList dueList;
    for (auto it = requery_.begin(); it != requery_.end(); ++it) {
        if (it.value() > t + dueSlack)
            continue;
        if (link_ && link_->isQueued(it.key()))
            it.value() = t + queuedPostponement;
        else
            dueList.append(it.key());
    }
    std::sort(dueList.begin(), dueList.end());
    // The addresses cut off stay in requery_, already overdue, and go out with a later firing.
    if (dueList.size() > window)
        dueList.resize(window);
    if (!dueList.isEmpty()) {
        if (link_)
            link_->ask(dueList);
        for (const QString& address : std::as_const(dueList))
            requery_.remove(address);
    }
    if (!requery_.isEmpty()) {
        double earliest = std::numeric_limits<double>::infinity();
        for (double d : std::as_const(requery_))
            earliest = std::min(earliest, d);
        // After a full batch the next one keeps its distance, even if overdue addresses remain;
        // otherwise the earliest due time decides.
        const double b = dueList.size() == window ? t + batchSpacing : t;
        armRequery(std::max(b, earliest));
    }
}

void MixerModel::markLate(ParamBox& cell, bool late)
{
    if (!cell.setLate(late))
        return;
    QSet<QString> set = lateWrites_.peek();
    if (late)
        set.insert(cell.address());
    else
        set.remove(cell.address());
    lateWrites_.set(std::move(set));
    emit lateWritesChanged();
}

// Counts the union of both sets: 3 late and 2 given up with 1 in common make 4.
int MixerModel::unconfirmedCount() const
{
    const QSet<QString>& late = lateWrites_.get();
    const QSet<QString>& given = unconfirmedAddresses_.get();
    int n = int(given.size());
    for (const QString& address : late)
        n += given.contains(address) ? 0 : 1;
    return n;
}

void MixerModel::noteResend(double t)
{
    // Written again after a gap: the writes were held, not refused.
    if (writesHeld_)
        return;
    recentResends_.push_back(t);
    judgeLink(t);
}

void MixerModel::handleQuality(bool poor)
{
    linkReportsPoor_ = poor;
    judgeLink(now());
}

void MixerModel::judgeLink(double t)
{
    // New times join at the back, so expired ones are at the front. A time later than t is dropped
    // too, as after a clock set back.
    while (!recentResends_.empty() && (recentResends_.front() < t - resendWindow || recentResends_.front() > t))
        recentResends_.pop_front();
    const bool poor = status_.peek() == Status::connected
        && (linkReportsPoor_ || int(recentResends_.size()) >= poorResends);
    if (linkPoor_.set(poor))
        emit linkPoorChanged(poor);
}

// No value means editing is allowed, which includes the off and connecting states.
std::optional<QString> MixerModel::editRefusal() const
{
    switch (status_.peek()) {
    case Status::lost:
        return L10n::text(QStringLiteral("믹서와 연결이 끊겨 바꿀 수 없음 · 다시 붙는 중"));
    case Status::syncing:
        return L10n::text(QStringLiteral("믹서를 읽는 중이라 바꿀 수 없음"));
    case Status::connected:
        if (sceneLoading_.peek())
            return L10n::text(QStringLiteral("씬을 불러오는 중이라 바꿀 수 없음"));
        return std::nullopt;
    case Status::off:
    case Status::connecting:
        return std::nullopt;
    }
    return std::nullopt;
}
