/*
 * Checks that TopBarWidth::of() turns a bar width into the right sizes and flags, with widths on
 * both sides of each limit.
 */
#include "topbar/TopBarWidth.h"

#include <gtest/gtest.h>

TEST(TopBarWidth, BreakpointsAt1440_1560_1740_1840)
{
    struct Case {
        double width;
        double face;
        double caption;
        bool lead;
        bool badgeCompact;
        bool badgeMinimal;
        bool pillCompact;
        double pillText;
    };
    // A limit belongs to the class above it: 1440 already gives faces of 44. Widths are not
    // rounded first, or 1439.9 would count as 1440 and 1739.5 as 1740. At 1560 only the pill's
    // text changes, from 0 to 110.
    const Case cases[] = {
        { 1200, 40, 10, false, true, true, true, 0 },
        { 1439.9, 40, 10, false, true, true, true, 0 },
        { 1440, 44, 10.5, true, true, false, false, 0 },
        { 1559, 44, 10.5, true, true, false, false, 0 },
        { 1560, 44, 10.5, true, true, false, false, 110 },
        { 1739.5, 44, 10.5, true, true, false, false, 110 },
        { 1740, 48, 10.5, true, false, false, false, 110 },
        { 1839, 48, 10.5, true, false, false, false, 110 },
        { 1840, 48, 10.5, true, false, false, false, 220 },
        { 2600, 48, 10.5, true, false, false, false, 220 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const TopBarWidth w = TopBarWidth::of(c.width);
        EXPECT_EQ(w.tool.width, c.face);
        EXPECT_EQ(w.tool.font, c.caption);
        EXPECT_EQ(w.lead, c.lead);
        EXPECT_EQ(w.badgeCompact, c.badgeCompact);
        EXPECT_EQ(w.badgeMinimal, c.badgeMinimal);
        EXPECT_EQ(w.pillCompact, c.pillCompact);
        EXPECT_EQ(w.pillWidth, c.pillText);
        // The gaps close together with the narrow class.
        const bool narrow = c.width < 1440;
        EXPECT_EQ(w.narrow, narrow);
        EXPECT_EQ(w.spacing, narrow ? 4 : 8);
        EXPECT_EQ(w.toolSpacing, narrow ? 1 : 2);
        EXPECT_EQ(w.separatorInset, narrow ? 1 : 3);
        EXPECT_EQ(w.gapMin, narrow ? 2 : 6);
    }
}
