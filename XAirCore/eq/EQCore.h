#pragma once

#include "console/MixerFamily.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// EQ mathematics for drawing the console's EQ: band biquads, low-cut chains,
// magnitude responses and the shared frequency axis of every EQ drawing.
// Everything is pure except `table`, which keeps a small thread-safe cache.
namespace EQCore {

// One console EQ band. Type numbers in console order: 0 LCut, 1 LShv, 2 PEQ,
// 3 VEQ, 4 HShv, 5 HCut; any other number is drawn as the peaking filter.
struct Band {
    int type = 2;
    double f = 1000; // Hz
    double g = 0;    // dB (shelves and peaking)
    double q = 1;    // shelves and peaking

    friend bool operator==(const Band&, const Band&) = default;
};

// One second-order section, not normalised: evaluation uses all six.
struct Coef {
    double b0 = 1, b1 = 0, b2 = 0;
    double a0 = 1, a1 = 0, a2 = 0;

    friend bool operator==(const Coef&, const Coef&) = default;
};

// A frequency of a drawing's axis with its trigonometry done once.
struct Point {
    double hz, c1, s1, c2, s2; // cos/sin of w and 2w, w = 2π·hz/fs

    friend bool operator==(const Point&, const Point&) = default;
};

inline constexpr int xairLowCutSlope = 24; // dB per octave
inline constexpr double graphRange = 20.0; // dB
inline constexpr double sampleRate = 48000.0;

Coef coef(const Band& band, double fs);
double magnitudeDB(const Band& band, double hz, double fs);
Point point(double hz, double fs);
// Squared magnitude of one section at a point, floored at 1e-18.
double power(const Coef& c, const Point& p);
// dB of the whole chain at each point, in the points' order.
std::vector<double> curve(const std::vector<Coef>& chain, const std::vector<Point>& points);
// Writes the chain's dB at each point into `out` (resized); no allocation when it is large enough.
void curve(const std::vector<Coef>& chain, const std::vector<Point>& points, std::vector<double>& out);
// dB of the chain at hz, at 48 kHz.
double totalDB(const std::vector<Coef>& chain, double hz);

// Points along a logarithmic 20 Hz…20 kHz axis of `width` drawing units, one
// every `step` units. Lists are cached by (2·width rounded, step); a width or
// step of 0 or less (or not finite) gives an empty list.
using Table = std::shared_ptr<const std::vector<Point>>;
Table table(double width, double step);
// How many tables the cache holds now (at most 25).
size_t cachedTables();

// Channel low cut: one or two sections by slope (dB/octave).
std::vector<Coef> lowCut(double f, int slope, double fs);
double lowCutDB(double f, int slope, double hz);
// Low-cut slope of a strip: X32 by its slope index (12/18/24), otherwise 24.
int lowCutSlope(MixerFamily family, std::optional<int64_t> hpslope);
// X Air low-cut frequency of a normalised value: 20·20^x Hz, x clamped to 0…1.
double lowCutHz(double x);

// Axis label: whole kHz with "k" from 1000 Hz, whole Hz below.
QString hzLabel(double hz);
// Frequencies of the axis marks for a drawing width.
std::vector<double> freqMarks(double width);

} // namespace EQCore
