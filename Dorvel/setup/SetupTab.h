#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

struct MixerProfile;

// The tabs of the Setup sheet, each known by its raw value. `ap`, `wlan` and
// `lan` are sub-tabs of the connection tab; `audio` stands for the mixer tab.
enum class SetupTab : uint8_t { connection, ap, wlan, lan, audio, monitor, gui, mixer, xtouch, workspace };

namespace SetupTabs {

const std::array<SetupTab, 10>& allCases();
// "Connection", "AP", "WLAN", "LAN", "Audio/Midi", "Monitor", "GUI Prefs",
// "Mixer", "X-Touch", "Workspace".
QString rawValue(SetupTab tab);
// Exact, case-sensitive; any other text is no tab.
std::optional<SetupTab> fromRaw(const QString& raw);

// The tab's name in the current language (an observed read of it);
// "Wi-Fi" and "X-Touch" read the same in both.
QString title(SetupTab tab);
// Its symbol name for Icons.
QString symbol(SetupTab tab);

// The six buttons of the sheet's bar, in order.
const QList<SetupTab>& tabBar();
// The connection sub-tabs: X Air has its three network blocks.
QList<SetupTab> connectionTabs(const MixerProfile& profile);
// Everything the sheet can show on the profile's family, in order: the bar
// with the connection tab replaced by its sub-tabs; never `audio`.
QList<SetupTab> captureTabs(const MixerProfile& profile);

} // namespace SetupTabs
