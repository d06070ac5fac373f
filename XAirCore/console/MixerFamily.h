#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The console family: it decides the OSC dialect, the port and every family table.
enum class MixerFamily : uint8_t { xair, x32 };

// "xair" or "x32".
QString mixerFamilyRawValue(MixerFamily family);
// Exactly "xair" or "x32" (case-sensitive); none for any other text.
std::optional<MixerFamily> mixerFamilyFromRaw(const QString& raw);

inline size_t qHash(MixerFamily family, size_t seed = 0) noexcept
{
    return qHash(mixerFamilyRawValue(family), seed);
}
