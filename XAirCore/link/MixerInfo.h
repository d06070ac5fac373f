#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstdint>

// A console's identity as it answers "/xinfo": the sender's address and port,
// the console's name, model and firmware version.
struct MixerInfo {
    QString ip;
    uint16_t port = 0;
    QString name;
    QString model;
    QString version;

    QString endpoint() const { return ip + QLatin1Char(':') + QString::number(port); }
    friend bool operator==(const MixerInfo&, const MixerInfo&) = default;
};

inline size_t qHash(const MixerInfo& m, size_t seed = 0) noexcept
{
    return qHashMulti(seed, m.ip, m.port, m.name, m.model, m.version);
}

// One discovery probe destination.
struct MixerDiscoveryTarget {
    QString host;
    uint16_t port = 0;
    friend bool operator==(const MixerDiscoveryTarget&, const MixerDiscoveryTarget&) = default;
};

inline size_t qHash(const MixerDiscoveryTarget& t, size_t seed = 0) noexcept
{
    return qHashMulti(seed, t.host, t.port);
}
