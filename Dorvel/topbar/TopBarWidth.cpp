/*
 * Derives every size and flag of the bar from its width alone, with no state kept.
 */
#include "topbar/TopBarWidth.h"

TopBarWidth TopBarWidth::of(double width)
{
    TopBarWidth w;
    w.narrow = width < 1440;
    const bool wide = width >= 1740;
    w.spacing = w.narrow ? 4 : 8;
    w.tool = ToolFaceLayout { w.narrow ? 40.0 : wide ? 48.0 : 44.0, w.narrow ? 10.0 : 10.5 };
    w.lead = !w.narrow;
    w.toolSpacing = w.narrow ? 1 : 2;
    w.separatorInset = w.narrow ? 1 : 3;
    w.gapMin = w.narrow ? 2 : 6;
    w.badgeCompact = !wide;
    w.badgeMinimal = w.narrow;
    w.pillCompact = w.narrow;
    // A width of 1600 gives 110 here, with faces of 44 and a compact badge.
    w.pillWidth = width >= 1840 ? 220 : width >= 1560 ? 110 : 0;
    return w;
}
