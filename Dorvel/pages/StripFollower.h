#pragma once

#include "console/Strip.h"

// A page that shows one strip and follows the selection: the page area keeps
// one such page alive per page kind and hands it each newly selected strip,
// so what the user picked on the page (a band, a scroll position, mounted
// columns) survives a change of channel. Pages that show no strip need not
// implement it.
class StripFollower {
public:
    virtual ~StripFollower() = default;
    // Shows `strip` from now on; called only when the strip changed.
    virtual void setStrip(const Strip& strip) = 0;
};
