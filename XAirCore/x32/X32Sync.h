#pragma once

#include "console/MixerProfile.h"

#include <QStringList>

namespace X32 {

// Every application address that makes up the mirrored state of an X32-family
// console: headamps, one block per strip in console order, then console-wide
// settings. No address appears twice. Rebuilt on every call (about 7,000
// strings), so callers that need it often keep a copy.
QStringList syncAddresses(const MixerProfile& profile);

} // namespace X32
