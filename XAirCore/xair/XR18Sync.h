#pragma once

#include <QStringList>

struct MixerProfile;

namespace XR18 {

// Every address whose value is mirrored for an X Air console, in read order:
// headamps, strips (common addresses, sends, then each strip's own block),
// the graphic EQs, then console settings. Built fresh on every call (a few
// thousand short texts): callers that need it repeatedly keep a copy.
// Meant for X Air profiles; the X32 family has its own list.
QStringList syncAddresses(const MixerProfile& profile);

} // namespace XR18
