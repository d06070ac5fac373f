/*
 * Turns group sizes into bar rows, counting in device pixels and dividing by the scale only when a
 * row is stored. Counts of 4 and 2 at height 40 and scale 1 leave 40 - 3 - 4 = 33 pixels, so bars
 * are 5 high, the block uses 37 and starts at y = 1.
 */
#include "pages/mixer/MixerSendOverviewLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

MixerSendOverviewLayout::MixerSendOverviewLayout(const std::vector<int>& counts, qreal height, qreal scale)
{
    int64_t total = 0;
    int64_t groups = 0;
    for (const int c : counts) {
        if (c >= 1) {
            total += c;
            ++groups;
        }
    }
    // The negated comparison also turns away a NaN height; rows then stays empty.
    if (counts.empty() || total < 1 || !(height > 0) || !std::isfinite(height))
        return;
    const qreal s = std::isfinite(scale) ? std::max<qreal>(scale, 1) : 1;
    // A cell is never taller than a screen; the cap keeps the integers sane.
    const int64_t pixels = int64_t(std::floor(std::min<qreal>(height * s, 1e7)));
    const int64_t gap = int64_t(std::round(s * 3));
    const int64_t left = pixels - (groups - 1) * gap - (total - groups);
    const int64_t bar = std::max<int64_t>(left / total, 1);
    const int64_t used = bar * total + (total - groups) + (groups - 1) * gap;
    int64_t y = std::max<int64_t>((pixels - used) / 2, 0);

    int index = 0;
    bool firstGroup = true;
    for (size_t g = 0; g < counts.size(); ++g) {
        if (counts[g] < 1)
            continue;
        if (!firstGroup)
            y += gap;
        firstGroup = false;
        for (int k = 0; k < counts[g]; ++k) {
            if (k > 0)
                y += 1;
            rows.push_back({ index++, int(g), qreal(y) / s, qreal(bar) / s });
            y += bar;
        }
    }
}
