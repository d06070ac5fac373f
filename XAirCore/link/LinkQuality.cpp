/*
 * Turns request outcomes and silences into a poor-or-good verdict. Both are appended to the back
 * of a deque and judge() drops aged ones from the front, so times must come in rising order.
 */
#include "link/LinkQuality.h"

#include <algorithm>
#include <utility>

void LinkQuality::note(double t, bool miss)
{
    events_.emplace_back(t, miss);
    misses_ += miss ? 1 : 0;
    if (events_.size() > cap) {
        // misses_ has to follow each event removed, or judge() would divide a stale count.
        misses_ -= events_.front().second ? 1 : 0;
        events_.pop_front();
    }
}

void LinkQuality::silent(double from, double to)
{
    if (!(to > from))
        return;
    silences_.emplace_back(from, to);
    if (silences_.size() > cap)
        silences_.pop_front();
}

double LinkQuality::silenceIn(double t, std::optional<double> silentSince) const
{
    const double start = t - window;
    double total = 0;
    for (const auto& [from, to] : silences_)
        total += std::max(0.0, std::min(to, t) - std::max(from, start));
    if (silentSince)
        total += std::max(0.0, t - std::max(*silentSince, start));
    return total;
}

bool LinkQuality::judge(double t, std::optional<double> silentSince)
{
    while (!events_.empty() && events_.front().first < t - window) {
        misses_ -= events_.front().second ? 1 : 0;
        events_.pop_front();
    }
    while (!silences_.empty() && silences_.front().second < t - window)
        silences_.pop_front();
    const double n = double(events_.size());
    const double share = n > 0 ? double(misses_) / n : 0.0;
    const double silence = silenceIn(t, silentSince);
    bool poor = poor_;
    // With no silence and 15 of 100 requests missed, either verdict stays as it was.
    if (!poor_)
        poor = silence >= poorSilence || (events_.size() >= std::size_t(minimumRequests) && share >= poorShare);
    else
        poor = !(silence < goodSilence && (n == 0 || share < goodShare));
    const bool changed = poor != poor_;
    poor_ = poor;
    return changed;
}

bool LinkQuality::reset()
{
    events_.clear();
    silences_.clear();
    misses_ = 0;
    return std::exchange(poor_, false);
}
