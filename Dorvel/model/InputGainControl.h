#pragma once

#include <QString>

// The parameter that sets a strip's input gain: a preamp's gain, or on an
// X32-family input fed by no preamp, the channel's digital trim. The console
// value is a normalised 0...1 float mapped linearly onto low...high dB.
struct InputGainControl {
    QString address;
    double low = 0;
    double high = 0;
    bool isTrim = false;

    // "+24.0", or "Trim -18.0" for a trim; x is clamped to 0...1.
    QString describe(double x) const;

    friend bool operator==(const InputGainControl&, const InputGainControl&) = default;
};
