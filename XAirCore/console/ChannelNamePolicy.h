#pragma once

#include "console/MixerProfile.h"
#include "osc/OSC.h"

#include <QString>

#include <optional>

// X32-family consoles keep a strip name in 12 bytes of printable ASCII. This
// check runs before any name is written or accepted; on X Air consoles it
// accepts everything.
namespace ChannelNamePolicy {

constexpr int x32MaximumBytes = 12;
QString x32Guidance();

// The guidance text when this write must be refused; none when it may go ahead.
std::optional<QString> error(const QString& address, const OSC::Arg& arg, const MixerProfile& profile);

// Whether an application address is "<strip base>/config/name" of a strip
// the model has.
bool isStripName(const QString& appAddress, const MixerProfile& profile);

} // namespace ChannelNamePolicy
