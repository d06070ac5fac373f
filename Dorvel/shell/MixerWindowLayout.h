#pragma once

#include "console/MixerProfile.h"

// Sizes of the working screen that follow the window: where the page tabs
// start and how tall the page row is.
namespace MixerWindowLayout {

// Leading inset of the page tabs for a window content `width`: half a strip
// of the strip row below, so the first tab sits over the first strip. X32
// consoles measure with the XR18's strip counts and add their 80-point bank
// column. Never negative.
double tabLead(double width, const MixerProfile& profile);

// Height of the page row for a window content `height`: 36 % less 26,
// kept within 320...354 points.
double pageHeight(double height);

} // namespace MixerWindowLayout
