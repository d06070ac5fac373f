#pragma once

#include "console/MixerProfile.h"
#include "controls/devices/DeviceArtwork.h"
#include "controls/devices/DeviceStatusGlyph.h"

#include <QString>

// What the connection pill's device glyph shows for the console: the
// picture kind and the caption.
namespace ConsoleGlyph {

using Kind = DeviceArtwork::Kind;
using State = DeviceConnectionState;

// `mixer` until the console is known, then by the profile's model (exact
// and case-sensitive) and family.
inline Kind kind(const MixerProfile& profile, bool known)
{
    return DeviceArtwork::kind(profile, known);
}
// The caption: "MIX" until known, "X32 R" for the rack, "CORE" for the
// X32 Core, else the profile's model name.
QString title(const MixerProfile& profile, bool known);

} // namespace ConsoleGlyph
