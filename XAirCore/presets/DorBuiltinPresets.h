#pragma once

#include "presets/DorFXPreset.h"
#include "presets/DorPresetPack.h"

#include <QString>

#include <optional>
#include <vector>

// The presets that ship inside the library: one channel preset pack and the
// FX starting points. Loaded once on first use (thread-safe), never reloaded.
// A missing or broken resource gives no pack / no FX presets, silently.
namespace DorBuiltinPresets {

inline const QString channelsResource = QStringLiteral(":/xaircore/presets/ombrett-basic.dorvelpreset");
inline const QString effectsResource = QStringLiteral(":/xaircore/presets/ombrett-fx.json");

const std::optional<DorPresetPack>& channels();
const std::vector<DorFXPreset>& effects();

// The loaders behind them, for any file path (a pack without presets gives
// none). Only ordinary files of at most 4 MiB are read.
std::optional<DorPresetPack> loadChannels(const QString& path);
std::vector<DorFXPreset> loadEffects(const QString& path);

// The same with the reason a file was refused: the pack's read error, or
// one sentence for the FX list.
DorExpected<DorPresetPack, DorPresetPack::ReadError> readChannels(const QString& path);
DorExpected<std::vector<DorFXPreset>, QString> readEffects(const QString& path);

} // namespace DorBuiltinPresets
