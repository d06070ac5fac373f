#pragma once

#include "presets/DorPresetValue.h"
#include "presets/DorSceneLayout.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// One channel preset: values for one console strip keyed by address suffix
// ("/gate/thr") or headamp key ("#headamp/gain"), in human units.
struct DorPreset {
    QString id;
    QString name;
    QString category;
    QString summary;
    std::optional<QString> why;
    QStringList sections;
    DorPresetValues values;
    std::optional<std::map<QString, QString>> notes;
    std::optional<bool> stereo;
    std::optional<DorSceneLayout> scene;
    // True: the preset must leave levels alone (only level-safe keys apply).
    std::optional<bool> preserveLevels;

    bool isScene() const;

    friend bool operator==(const DorPreset&, const DorPreset&) = default;
};
