#pragma once

#include "console/ConsoleName.h"
#include "console/MixerProfile.h"
#include "osc/OSC.h"

#include <QString>

#include <optional>

// X32-family consoles keep a strip name in 12 bytes of printable ASCII. This
// check runs before any name is written or accepted; on X Air consoles it
// accepts everything. It is the strip row of ConsoleName's table of names.
namespace ChannelNamePolicy {

constexpr int x32MaximumBytes = ConsoleName::x32StripBytes;
QString x32Guidance();

// The guidance text when this write must be refused; none when it may go ahead.
std::optional<QString> error(const QString& address, const OSC::Arg& arg, const MixerProfile& profile);

// Whether an application address is "<strip base>/config/name" of a strip
// the model has.
bool isStripName(const QString& appAddress, const MixerProfile& profile);

} // namespace ChannelNamePolicy
