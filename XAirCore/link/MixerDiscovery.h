#pragma once

#include "link/MixerInfo.h"
#include "osc/UDPSocket.h"

#include <vector>

// Where consoles may listen on the local networks: the global broadcast, each
// network's broadcast, and every host of each interface's own /24 block.
namespace MixerDiscovery {
std::vector<MixerDiscoveryTarget> targets(const std::vector<UDPSocket::AddressMask>& interfaces,
                                          const std::vector<uint16_t>& ports);
}
