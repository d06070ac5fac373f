/*
 * Keeps the strip row's scroll position and geometry, and announces changes by signal. Paging
 * relies on the pitch that layout stores.
 */
#include "model/BankScroll.h"

#include <algorithm>
#include <cmath>

BankScroll& BankScroll::shared()
{
    static BankScroll* instance = new BankScroll; // lives as long as the process
    return *instance;
}

BankScroll::BankScroll(QObject* parent) : QObject(parent) {}

void BankScroll::setX(double x)
{
    if (!std::isfinite(x))
        return;
    const double old = x_;
    x_ = x;
    if (std::abs(x - old) > 0.01)
        emit positionChanged();
}

void BankScroll::reset()
{
    // Must be read before setX(0) below clears the position.
    if (std::abs(x_) > 0.5) {
        rebuildRevision_.set(rebuildRevision_.peek() + 1);
        emit rebuildRevisionChanged();
    }
    revision_.set(revision_.peek() + 1);
    emit revisionChanged();
    setX(0);
}

void BankScroll::move(int screens)
{
    const double p = pitch_.peek();
    const double v = viewport_.peek();
    // With a viewport of 1000 and a pitch of 90, a screen is 12 columns, or 1080.
    const double page = std::ceil(v / p) * p;
    const double step = p <= page ? page : p;
    const double limit = content_.peek() - v >= 0 ? content_.peek() - v : 0;
    double t = x_ + screens * step;
    if (t < 0)
        t = 0;
    // Written as a negation so that NaN also ends at the limit.
    if (!(t < limit))
        t = limit;
    setX(t);
}

void BankScroll::layout(int count, double viewport, double pitch, double content)
{
    bool changed = count_.set(count);
    // The setter comes first, because `||` would otherwise skip storing later values.
    changed = viewport_.set(viewport) || changed;
    // NaN needs its own test, since std::max would return it here.
    changed = pitch_.set(std::isnan(pitch) ? 1.0 : std::max(pitch, 1.0)) || changed;
    changed = content_.set(content) || changed;
    if (changed)
        emit layoutChanged();
}
