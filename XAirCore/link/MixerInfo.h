#pragma once

#include "console/ShownText.h"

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

    // The most UTF-16 units a name, model or firmware text keeps: more than
    // any console reports, and what a state file's reader accepts, so a mix
    // saved from whatever answered opens again.
    static constexpr qsizetype maximumTextChars = 128;

    // A text of the console's answer as the program keeps it: cut to
    // maximumTextChars, direction controls made visible.
    static QString reported(const QString& text)
    {
        return ShownText::neutralised(ShownText::cut(text, maximumTextChars));
    }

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
