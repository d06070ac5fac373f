#pragma once

#include "console/SendTarget.h"
#include "console/Strip.h"

#include <QColor>

#include <vector>

class MixerModel;

// Which strips the console view shows, and the colour of a sends-on-fader
// target. Computed from the model on every call (observed reads: a view
// calling them in its observation scope follows the profile, the bank, the
// fader layer, the workspace switch, the user banks and the colours).
namespace StripLists {

// X Air: the input channels 1…channels, then the aux/USB strip.
std::vector<Strip> xairFront(MixerModel& model);
// X Air: the fader layer right of them: the DCAs, or the FX returns.
std::vector<Strip> xairLayer(MixerModel& model);
// X32 family: the current bank's strips; with the workspace bank on, the
// workspace's strips in their order that the console has, less the mains.
std::vector<Strip> visibleX32(MixerModel& model);

// The colour standing for a sends-on-fader target: the accent for Main
// LR; a bus or FX send the console has coloured in its console colour;
// else blue for FX sends and for buses 13 to 16 of a 16-bus console, the
// solo colour for other buses. Reads the target strip's "/config/color".
QColor tint(MixerModel& model, const SendTarget& target);

} // namespace StripLists
