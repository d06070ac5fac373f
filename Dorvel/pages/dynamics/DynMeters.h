#pragma once

#include "console/Strip.h"

class Meters;

// What the dynamics pages read from the meter store.
namespace DynMeters {

// The strip's main level in dB to the nearest quarter dB, or -128 when the
// level arrays are 1.5 s old or older, the console model has no place for
// the strip in them, or the array is too short. The place comes from the
// console's profile alone: X32 matrices and mono have no place in the X Air
// stream numbering but do have one in their own console's level array.
float level(const Meters& meters, const Strip& strip, double now);

// The strip's gate (or compressor) gain reduction as a negative dB value to
// the nearest tenth, or 0 without fresh dynamics meters, when the model
// lacks the strip or the strip has no dynamics meter.
double reduction(const Meters& meters, const Strip& strip, bool gate, double now);

} // namespace DynMeters
