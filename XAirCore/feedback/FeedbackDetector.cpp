#include "feedback/FeedbackDetector.h"

#include "console/MixerProfile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float noLevel = -200.0f;
// Bands 0-3 and 96-99 only ever serve as neighbours.
constexpr int firstExamined = 4;
constexpr int lastExamined = 95;
// A peak must not sag more than this between the start and the end of its hold.
constexpr float sagLimit = 1.5f;

} // namespace

FeedbackDetector::FeedbackDetector()
{
    reset();
}

double FeedbackDetector::hz(double bin)
{
    return 20.0 * std::pow(1000.0, bin / 99.0);
}

void FeedbackDetector::reset()
{
    streak_.fill(0);
    first_.fill(noLevel);
}

int FeedbackDetector::streakOf(int band) const
{
    return band >= 0 && band < bands ? streak_[size_t(band)] : 0;
}

std::vector<FeedbackDetector::Hit> FeedbackDetector::feed(const std::vector<float>& frame,
                                                          const MixerProfile& profile)
{
    std::vector<Hit> hits;
    if (frame.size() < size_t(bands))
        return hits;

    for (int k = firstExamined; k <= lastExamined; ++k) {
        const auto K = size_t(k);
        const double centre = profile.rtaHz(double(k));
        if (centre < minHz || centre > maxHz) {
            streak_[K] = 0;
            continue;
        }
        const float level = frame[K];
        // The immediate neighbours are left out of the mean so that a peak
        // two bands wide still counts.
        const float around = (frame[K - 4] + frame[K - 3] + frame[K - 2]
                              + frame[K + 2] + frame[K + 3] + frame[K + 4]) / 6.0f;
        const float height = level - around;
        const bool qualifies = frame[K - 1] <= level && frame[K + 1] <= level
                               && level >= threshold && height >= prominence;
        if (!qualifies) {
            // A flickering peak loses one count per missing frame instead of starting over.
            streak_[K] = std::max(streak_[K] - 1, 0);
            continue;
        }
        if (streak_[K] == 0)
            first_[K] = level;
        ++streak_[K];
        if (streak_[K] != holdFrames)
            continue;
        // A peak that sagged during its hold is not growing feedback: no report,
        // and the count stays where it is.
        if (!(level >= first_[K] - sagLimit))
            continue;

        const double a = frame[K - 1];
        const double b = level;
        const double c = frame[K + 1];
        const double d = a - 2.0 * b + c;
        double p = 0.0;
        if (d != 0.0 && std::isfinite(d)) {
            p = 0.5 * (a - c) / d;
            p = std::isfinite(p) ? std::clamp(p, -0.5, 0.5) : 0.0;
        }
        hits.push_back(Hit{profile.rtaHz(double(k) + p), level, height});
        streak_[K] = 0;
    }
    return hits;
}
