#include "link/LinkQuality.h"

#include <utility>

void LinkQuality::note(double t, bool miss)
{
    events_.emplace_back(t, miss);
    misses_ += miss ? 1 : 0;
    if (events_.size() > cap) {
        misses_ -= events_.front().second ? 1 : 0;
        events_.pop_front();
    }
}

bool LinkQuality::judge(double t)
{
    while (!events_.empty() && events_.front().first < t - window) {
        misses_ -= events_.front().second ? 1 : 0;
        events_.pop_front();
    }
    const double n = double(events_.size());
    const double share = n > 0 ? double(misses_) / n : 0.0;
    bool poor = poor_;
    if (!poor_)
        poor = events_.size() >= std::size_t(minimumRequests) && share >= poorShare;
    else
        poor = !(n == 0 || share < goodShare);
    const bool changed = poor != poor_;
    poor_ = poor;
    return changed;
}

bool LinkQuality::reset()
{
    events_.clear();
    misses_ = 0;
    return std::exchange(poor_, false);
}
