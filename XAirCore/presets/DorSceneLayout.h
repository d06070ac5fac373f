#pragma once

#include "presets/DorPresetValue.h"

#include <QString>

#include <optional>
#include <vector>

// Channel layout of a scene preset. Listed and carried unchanged; not applied.
struct DorSceneLayout {
    struct Channel {
        qint64 channel = 0;
        std::optional<QString> name;
        std::optional<QString> color;
        std::optional<QString> preset;
        std::optional<DorPresetValues> sends;

        friend bool operator==(const Channel&, const Channel&) = default;
    };

    std::vector<Channel> channels;

    friend bool operator==(const DorSceneLayout&, const DorSceneLayout&) = default;
};
