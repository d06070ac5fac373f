/*
 * Looks up preset values by key and interprets each through DorPresetPlanner::read with the
 * profile of the mixer family. The number and switch helpers narrow that one reading, and the band
 * list and low cut are built from them. Nothing is kept between calls, and a missing key travels
 * up as an empty optional, so callers can tell it from zero or off.
 */
#include "presets/PresetReading.h"

#include "xair/XR18Choices.h"

#include <cmath>

namespace PresetReading {

const MixerProfile& profileFor(MixerFamily family)
{
    return family == MixerFamily::x32 ? MixerProfile::x32() : MixerProfile::xr18();
}

std::optional<DorPresetPlanner::Reading> read(const DorPresetValues& values, const QString& key, MixerFamily family)
{
    const auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return DorPresetPlanner::read(key, it->second, profileFor(family));
}

std::optional<double> number(const DorPresetValues& values, const QString& key, MixerFamily family)
{
    const std::optional<DorPresetPlanner::Reading> reading = read(values, key, family);
    return reading ? reading->number : std::nullopt;
}

std::optional<bool> isOn(const DorPresetValues& values, const QString& key, MixerFamily family)
{
    const std::optional<DorPresetPlanner::Reading> reading = read(values, key, family);
    const std::optional<int64_t> n = reading ? reading->arg.asInt() : std::nullopt;
    return n ? std::optional<bool>(*n != 0) : std::nullopt;
}

std::vector<EQCore::Band> bands(const DorPresetValues& values, MixerFamily family)
{
    std::vector<EQCore::Band> list;
    // Only a definite off empties the list: a missing or unreadable switch gives none, which is
    // not equal to false, so the bands are still collected.
    if (isOn(values, QStringLiteral("/eq/on"), family) == false)
        return list;
    // The six band types the curve draws, in the order both families
    // number a channel band's type.
    const qsizetype typeCount = XR18::eqTypes().size();
    for (int n = 1; n <= 6; ++n) {
        const QString base = QStringLiteral("/eq/") + QString::number(n);
        const auto type = values.find(base + QStringLiteral("/type"));
        if (type == values.end() || !type->second.isText())
            continue;
        // The type as the apply reads it ("lcut" is LCut).
        const std::optional<DorPresetPlanner::Reading> typeRead = read(values, base + QStringLiteral("/type"), family);
        const int index = typeRead && typeRead->arg.asInt() ? int(*typeRead->arg.asInt()) : -1;
        const std::optional<double> f = number(values, base + QStringLiteral("/f"), family);
        // A band needs a usable type and a finite frequency, while an unread gain or Q falls back
        // to 0.0 or 2.0.
        if (index < 0 || index >= typeCount || !f || !std::isfinite(*f))
            continue;
        EQCore::Band band;
        band.type = index;
        band.f = *f;
        band.g = number(values, base + QStringLiteral("/g"), family).value_or(0.0);
        band.q = number(values, base + QStringLiteral("/q"), family).value_or(2.0);
        // Skipped bands leave no gap: if only bands 1 and 4 qualify, band 4 sits at list[1].
        list.push_back(band);
    }
    return list;
}

std::optional<double> lowCut(const DorPresetValues& values, MixerFamily family)
{
    // Stricter than the EQ switch: none differs from true, so a missing switch means no low cut.
    if (isOn(values, QStringLiteral("/preamp/hpon"), family) != true)
        return std::nullopt;
    return number(values, QStringLiteral("/preamp/hpf"), family);
}

} // namespace PresetReading
