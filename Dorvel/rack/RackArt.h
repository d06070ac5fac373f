#pragma once

#include <QString>

#include <optional>

// The art mode of the FX pictures: the photographs ("original") or
// Dorvel's own drawn sprite art ("dorvel"). The user's choice is stored
// under "rackArt"; DORVEL_RACKART can force either; a build without the
// photographs always draws sprite art.
struct RackArt {
    enum class Mode { original, dorvel };

    static QString raw(Mode mode);
    static std::optional<Mode> fromRaw(const QString& raw);

    // The mode DORVEL_RACKART forces, read once; none when it is absent or
    // names no mode exactly.
    static std::optional<Mode> forced();
    // The mode in force for the stored setting.
    static Mode effective(const QString& stored);
    // The rule itself: no photographs, sprite art; else the forced mode;
    // else "dorvel" only when stored exactly so.
    static Mode effective(const QString& stored, bool originalArt, std::optional<Mode> forced);
};
