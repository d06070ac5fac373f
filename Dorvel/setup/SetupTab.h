#pragma once

#include <QString>

#include <array>
#include <optional>

// The tabs of the Setup sheet, each known by its raw value.
enum class SetupTab : uint8_t { connection, ap, wlan, lan, audio, monitor, gui, mixer, xtouch, workspace };

namespace SetupTabs {

const std::array<SetupTab, 10>& allCases();
// "Connection", "AP", "WLAN", "LAN", "Audio/Midi", "Monitor", "GUI Prefs",
// "Mixer", "X-Touch", "Workspace".
QString rawValue(SetupTab tab);
// Exact, case-sensitive; any other text is no tab.
std::optional<SetupTab> fromRaw(const QString& raw);

} // namespace SetupTabs
