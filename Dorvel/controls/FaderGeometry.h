#pragma once

#include "controls/CapStyle.h"

#include <QRectF>
#include <QSizeF>

#include <array>

// The geometry of one fader, built from the size its parent offers and the
// cap look: cap size, travel, track position, whether the scale shows
// numbers, and the length of its major ticks. The fader, its scale, its
// meter and the cap all use one value and one position mapping, so the grip
// line, the scale marks and the meter's 0 dB line stay aligned.
struct FaderGeo {
    double w = 0;
    double h = 0;
    double capW = 0;
    double capH = 0;
    double top = 0;     // y of fader value 1
    double travel = 0;  // the bottom end (value 0) is at top + travel
    double trackX = 0;  // the track's centre line
    bool labels = false;
    double longTick = 0; // length of a major tick

    // With the cap look given, or the chosen one (an observed read).
    static FaderGeo make(QSizeF size, bool meter, const CapStyle::Meta& cap);
    static FaderGeo make(QSizeF size, bool meter);

    // y of a fader position (clamped to 0…1, not-a-number counts as 0) and
    // of a level in dB.
    double y(double position) const;
    double yDB(double dB) const;
    // The two boxes framing the region around 0 dB: +4.5…+0.75 dB and
    // −0.75…−4.5 dB, each capW + 3 wide and centred on the track.
    std::array<QRectF, 2> unityBoxes() const;

    // The scale marks in dB, top to bottom.
    static constexpr std::array<double, 10> marks { 10, 5, 0, -5, -10, -20, -30, -40, -50, -60 };

    friend bool operator==(const FaderGeo&, const FaderGeo&) = default;
};
