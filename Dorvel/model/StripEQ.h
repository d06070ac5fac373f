#pragma once

#include "console/Strip.h"
#include "eq/EQCore.h"

#include <vector>

class MixerModel;

// The input low cut of a strip as the EQ drawings need it, read from the
// model's cells (observed reads; nothing is written).
namespace EQCore {

// dB per octave: 12/18/24 by "/preamp/hpslope" on the X32 family once heard, else 24.
int lowCutSlope(MixerModel& model, const Strip& strip);
// The low-cut sections at 48 kHz; empty unless the strip is an input
// channel whose "/preamp/hpon" reads non-zero.
std::vector<Coef> lowCutCoefs(MixerModel& model, const Strip& strip);

} // namespace EQCore
