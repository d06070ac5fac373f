#pragma once

#include "console/Strip.h"

#include <vector>

class MixerModel;

// The geometry of the X32 strip row at one width, in points. From left to
// right the row holds the bank area (`viewport` wide), a spare gap, a
// 6-point separator and the master strips, `w` wide and 3 apart; inside the
// bank area the strips are `w` wide and 3 apart too.
//
// The strip width follows the X Air row's own rule, so that the strips of
// both families look alike: an XR18 row at the width total + 70 + 4 + 176 −
// 156, with its 22 strips, never narrower than 48.
struct X32Layout {
    static constexpr double gap = 3;
    static constexpr double separator = 6;
    static constexpr double narrowest = 48;

    double w = narrowest; // one strip column, bank and masters alike
    bool scroll = false;  // the bank's strips do not all fit
    double viewport = 0;  // visible width of the bank area
    double content = 0;   // all of the bank's strips side by side
    double spare = 0;     // left over between bank area and masters, never negative

    // `count` 0 lays out as one strip; `masters` 0 takes no master gap.
    X32Layout(double total, int count, int masters);

    // The strips pinned at the row's right end: mono where the console has
    // it, then the spilled DCA, else the strip of the sends-on-fader target
    // (a bus, an FX send, or Main LR). Reads the model's observed
    // properties, so a view computing them follows their changes.
    static std::vector<Strip> masters(const MixerModel& model);
};
