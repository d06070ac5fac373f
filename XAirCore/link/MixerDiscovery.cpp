/*
 * Turns the local interfaces and the ports to try into one ordered list of probe destinations
 * without duplicates, going through all hosts for one port before the next.
 */
#include "link/MixerDiscovery.h"

#include <QSet>

namespace {
// A contiguous mask of 16 to 30 bits.
bool sweepable(uint32_t mask)
{
    const uint32_t inverted = ~mask;
    const bool contiguous = (inverted & (inverted + 1)) == 0;
    if (!contiguous)
        return false;
    const int bits = __builtin_popcount(mask);
    return bits >= 16 && bits <= 30;
}
} // namespace

std::vector<MixerDiscoveryTarget> MixerDiscovery::targets(const std::vector<UDPSocket::AddressMask>& interfaces,
                                                          const std::vector<uint16_t>& ports)
{
    QStringList hosts{ QStringLiteral("255.255.255.255") };
    for (const auto& iface : interfaces) {
        const auto a = UDPSocket::v4(iface.ip);
        const auto m = UDPSocket::v4(iface.mask);
        if (!a || !m)
            continue;
        // A zero mask would only give the global broadcast again, and /31 and /32 networks have no
        // broadcast address.
        if (*m != 0 && *m != 0xfffffffeu && *m != 0xffffffffu)
            hosts.push_back(UDPSocket::dotted(*a | ~*m));
        if (sweepable(*m)) {
            const uint32_t lo = std::max((*a & *m) + 1, *a & 0xffffff00u);
            const uint32_t hi = std::min(*a | 0xffu, (*a | ~*m) - 1);
            for (uint64_t h = lo; h <= hi; ++h)
                if (uint32_t(h) != *a)
                    hosts.push_back(UDPSocket::dotted(uint32_t(h)));
        }
    }
    std::vector<MixerDiscoveryTarget> out;
    QSet<MixerDiscoveryTarget> seen;
    for (uint16_t port : ports)
        for (const QString& h : hosts) {
            MixerDiscoveryTarget t{ h, port };
            if (seen.contains(t))
                continue;
            seen.insert(t);
            out.push_back(std::move(t));
        }
    return out;
}
