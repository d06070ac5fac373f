#pragma once

#include <QString>

// Value laws: how a parameter's normalised 0…1 value (the OSC float) maps to
// its real value and back, plus the short level and frequency texts. Every
// view and the human-unit layer go through these so they agree to the step.
// All functions are pure and thread-safe.
namespace Law {

// clamp01(y): y ≤ 0 → 0, y > 1 → 1, otherwise y. Not-a-number passes through,
// so the four range laws give not-a-number for such input. They do not guard
// lo == hi (nor lo ≤ 0 for the logarithmic pair): callers pass a real range.
double clamp01(double y);
double lin(double x, double lo, double hi);
double unlin(double v, double lo, double hi);
double log(double x, double lo, double hi);
double unlog(double v, double lo, double hi);

// Fader position (0…1) to level in dB: four linear segments from −90 dB to
// +10 dB; 0, negative and not-a-number positions give −∞, above 1 gives +10.
double faderDB(double x);
// Level in dB to fader position, always one of the 1024 points k/1023.
double faderValue(double dB);

// "-∞" at or below −89.9 dB (or not finite); one decimal below 10 dB in
// magnitude, none above; "+" in front of positive values when plus is set.
// A level that rounds to zero reads "0.0", never "-0.0".
QString dbText(double dB, bool plus = false);
// A fader or send level as the level boxes, the FX send rows and the AI's
// descriptions all write it: tenths of a dB at every level, so the text
// typed or proposed back stands for the very fader step it was read from;
// "-∞" at or below −89.9 dB (or not finite); "+" as in dbText.
QString faderText(double dB, bool plus = false);
// Frequency without unit: 12.5k, 1.00k, 250, 20.0.
QString hzText(double hz);
// An EQ frequency (band or low cut) as the console and the EQ page write
// it: "80.0" below 999.95 Hz, then "2k45" (hundredths of a kHz) up to
// 9.99 kHz, "12k5" from 10 kHz; "-" when not finite.
QString eqHzText(double hz);

// printf("%.*f") in the C locale, whatever the process locale is: point as
// decimal separator, no grouping, halves rounded as printf does.
QString fixedText(double value, int decimals);

} // namespace Law
