#pragma once

#include <QStringList>

struct MixerProfile;

// The addresses the routing, setup and utility tools read that the full
// sync leaves out, per console family.
namespace ToolAddresses {

// X32 family: the X32 tool addresses. X Air family: the output routing
// addresses followed by the solo node's ten addresses.
QStringList unsynced(const MixerProfile& profile);

} // namespace ToolAddresses
