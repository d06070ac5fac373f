// The housekeeping timer and the re-asking of written addresses.
#include "model/MixerModel.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

void MixerModel::tickHousekeeping()
{
    const double t = now();
    meters_.expire(t);

    if (status_.peek() == Status::connected) {
        QStringList confirm;
        const QList<QString> addresses = writing_.values();
        for (const QString& address : addresses) {
            ParamBox* c = existingBox(address);
            if (!c || !c->wrote)
                continue;
            const double age = t - c->wroteAt;
            if (age > giveUpAge) {
                if (link_)
                    link_->cancelWrites(QSet<QString> { address });
                invalidate(address);
                ++unconfirmedWrites_;
                addUnconfirmed(address);
            } else if (age > confirmAge) {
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
        std::sort(sorted.begin(), sorted.end());
        const int n = int(sorted.size());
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
        const double b = dueList.size() == window ? t + batchSpacing : t;
        armRequery(std::max(b, earliest));
    }
}
