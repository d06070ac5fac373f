#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

struct MixerProfile;

// The short text a control shows for the normalised value of one address:
// dB for faders and EQ gains, a frequency for logarithmic frequency
// controls, L/C/R for pans, a number with its unit for other ranges. The
// knobs, the undo help and the pages use it, so one address reads the same
// everywhere. Pure; never empty; numbers in the C locale.
namespace ValueText {

QString of(const QString& address, double value, const MixerProfile& profile);

// The level of a fader position as the program writes every level
// (Law::faderText): tenths of a dB, "-∞" at the bottom, "+" before
// positive levels when `plus` is set.
QString level(double position, bool plus);

} // namespace ValueText

// Constants and texts every EQ view shares.
namespace EQUI {

// The colour of an active EQ response (the feedback panel marks with it too).
inline const QColor orange = QColor::fromRgbF(0.97f, 0.6f, 0.22f);
// Q 2.0 on the console's Q law 10 · 0.03^x, the value a band returns to.
inline constexpr double defaultQ = 0.4589794207202948;

// The console's default frequency in Hz of band `band` (from 1) of a strip
// with `bands` bands: the 6-band table for 6, the 4-band table otherwise;
// band numbers outside the table take its nearest end.
double defaultHz(int bands, int band);
// Frequencies of an EQ graph's vertical marks: ten above 520 points, five otherwise.
std::vector<double> freqMarks(double width);
// Band names, first band first: six names for 6 bands, four otherwise.
QStringList names(int bands);

// The gain of a parametric EQ band from its normalised value, without
// unit: value × 30 − 15 dB (−15 at or below 0, +15 above 1) in quarter
// decibels; "0.0" at zero, else signed, two decimals at odd quarters and one
// at even ones ("+0.25", "-3.5", "+15.0").
QString gainText(double value);

} // namespace EQUI
