#pragma once

#include "console/MixerFamily.h"
#include "console/MixerProfile.h"
#include "eq/EQCore.h"
#include "presets/DorPresetPlanner.h"
#include "presets/DorPresetValue.h"

#include <QString>

#include <optional>
#include <vector>

// A channel preset's values as applying it reads them on a console of the
// preset's family: what each key writes, a number in the key's own unit, a
// switch, the EQ bands and the low cut. A missing key, and a value the apply
// would refuse, give none, so whatever shows a preset (its preview, its EQ
// curve) shows nothing the apply would not write.
namespace PresetReading {

// The console a preset of `family` is read for: its first channel strip and
// headamp have the kinds and ranges of every model of the family.
const MixerProfile& profileFor(MixerFamily family);

std::optional<DorPresetPlanner::Reading> read(const DorPresetValues& values, const QString& key, MixerFamily family);
std::optional<double> number(const DorPresetValues& values, const QString& key, MixerFamily family);
std::optional<bool> isOn(const DorPresetValues& values, const QString& key, MixerFamily family);

// Bands 1 to 6 whose type is one of the six EQ types and whose frequency
// reads; none at all while "/eq/on" reads off.
std::vector<EQCore::Band> bands(const DorPresetValues& values, MixerFamily family);
// The low-cut frequency while "/preamp/hpon" is on.
std::optional<double> lowCut(const DorPresetValues& values, MixerFamily family);

} // namespace PresetReading
