#pragma once

#include "osc/OSC.h"

#include <QString>

#include <optional>

struct MixerProfile;

// The stored-step grid of X Air parameters. An X Air console keeps one of a
// fixed number of steps between 0 and 1 for a continuous parameter and echoes
// that step back; a step count n means the points 0, 1/n, …, 1. X32-family
// addresses have no grid here and their values pass unchanged. Pure functions.
namespace MixerGrid {

// Step count of an address, or none when the console keeps the value as sent.
std::optional<int> steps(const QString& address, const MixerProfile& profile);

// A float of an address with a grid moves to the nearest grid point; every
// other argument (texts, integers, blobs, floats without a grid, anything on
// the X32 family) comes back unchanged. A not-a-number float stays one.
OSC::Arg snap(const OSC::Arg& value, const QString& address, const MixerProfile& profile);
double snap(const QString& address, double value, const MixerProfile& profile);

// Nearest grid point of v (clamped to 0…1) for n steps, computed in 32-bit
// float as the console does. Not-a-number comes back as not-a-number; a step
// count below 1 means no grid (v is only clamped).
double nearest(double v, int n);

// The grid point the console itself keeps for a received v: the point at or
// below v·(n + 0.5)/n, clamped to 0…1. Not-a-number is kept as 0, the
// console's lowest point; a step count below 1 means no grid (v is clamped).
double stored(double v, int n);

} // namespace MixerGrid
