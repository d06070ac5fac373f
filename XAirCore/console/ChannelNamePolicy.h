#pragma once

#include "console/ConsoleName.h"
#include "console/MixerProfile.h"
#include "osc/OSC.h"

#include <QString>

#include <optional>

// X32-family consoles keep a strip name in 12 bytes of printable ASCII. This
// check runs before any name is written or accepted; on X Air consoles it
// accepts everything.
namespace ChannelNamePolicy {

constexpr int x32MaximumBytes = ConsoleName::x32StripBytes;
QString x32Guidance();

// The guidance text when this write must be refused; none when it may go ahead.
std::optional<QString> error(const QString& address, const OSC::Arg& arg, const MixerProfile& profile);

// The same 12-byte printable-ASCII rule for a name an AI tool proposes, on
// every family: on an X Air console a user may type any name, but a name
// from a tool is held to what every console shows as written (no Korean,
// no emoji, no control or direction-override characters). The guidance
// text when refused; none when it may go ahead or is no strip name.
std::optional<QString> proposalError(const QString& address, const OSC::Arg& arg, const MixerProfile& profile);
QString consoleGuidance();

// Whether an application address is "<strip base>/config/name" of a strip
// the model has.
bool isStripName(const QString& appAddress, const MixerProfile& profile);

} // namespace ChannelNamePolicy
