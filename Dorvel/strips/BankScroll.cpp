/*
 * Stores the shared scroll position and its two counters, and signals when they change.
 */
#include "strips/BankScroll.h"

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
    if (std::abs(x_) > 0.5) {
        ++rebuildRevision_;
        emit rebuildRevisionChanged();
    }
    ++revision_;
    emit revisionChanged();
    // The position moves last, so whoever hears positionChanged already finds the new revision.
    setX(0);
}
