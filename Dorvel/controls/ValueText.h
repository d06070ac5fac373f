#pragma once

#include <QString>

struct MixerProfile;

// The short text a control shows for the normalised value of one address:
// dB for faders and EQ gains, a frequency for logarithmic frequency
// controls, L/C/R for pans, a number with its unit for other ranges. The
// knobs, the undo help and the pages use it, so one address reads the same
// everywhere. Pure; never empty; numbers in the C locale.
namespace ValueText {

QString of(const QString& address, double value, const MixerProfile& profile);

// The level of a fader position: 0.1 dB below 10 dB in size, whole
// decibels above, "-∞" at the bottom, "+" before positive levels when
// `plus` is set; a level that rounds to zero reads "0.0" without a sign.
QString level(double position, bool plus);

} // namespace ValueText

// Texts of the EQ pages that other views share.
namespace EQUI {

// The gain of a parametric EQ band from its normalised value, without
// unit: value × 30 − 15 dB (−15 at or below 0, +15 above 1) in quarter
// decibels; "0.0" at zero, else signed, two decimals at odd quarters and one
// at even ones ("+0.25", "-3.5", "+15.0").
QString gainText(double value);

} // namespace EQUI
