/*
 * Pure arithmetic from window size to layout; nothing is stored, so a new size needs a new call.
 */
#include "shell/MixerWindowLayout.h"

#include <algorithm>

double MixerWindowLayout::tabLead(double width, const MixerProfile& profile)
{
    const bool x32 = profile.isX32();
    const MixerProfile& counts = x32 ? MixerProfile::xr18() : profile;
    const double base = x32 ? 80.0 : 0.0;
    const int count = counts.channels + 1 + std::max(counts.fxReturns, counts.dcas) + 1;
    const double strip = std::max(48.0, (width - 24 - 156 - 10 - 8 - 3.0 * (count + 1)) / count);
    const double lead = base + strip * 0.5 - 24;
    return lead >= 0 ? lead : 0.0;
}

double MixerWindowLayout::pageHeight(double height)
{
    // A height of 1000 gives 334; 900 would give 298 and is raised to 320.
    return std::max(320.0, std::min(354.0, height * 0.36 - 26));
}
