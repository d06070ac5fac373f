#pragma once

#include "topbar/ToolFace.h"

// How the top bar fits the width W it is given. Faces shrink, gaps close and
// texts drop out at fixed breakpoints (1440, 1560, 1740, 1840), but no tool
// is ever hidden for lack of room. The narrow breakpoints compare with
// strictly less than.
struct TopBarWidth {
    bool narrow = false;          // W < 1440
    double spacing = 8;           // between the parts of the bar's row
    ToolFaceLayout tool;          // faces of the tool row
    bool lead = true;             // the tabs take the root view's leading inset
    double toolSpacing = 2;       // between tool buttons
    double separatorInset = 3;    // either side of the tool separator
    double gapMin = 6;            // least length of the gap after the tabs
    bool badgeCompact = false;    // X-Touch badge looks
    bool badgeMinimal = false;
    bool pillCompact = false;     // connection pill spacing
    double pillWidth = 220;       // room for the pill's status text; 0 hides it

    static TopBarWidth of(double width);
    friend bool operator==(const TopBarWidth&, const TopBarWidth&) = default;
};
