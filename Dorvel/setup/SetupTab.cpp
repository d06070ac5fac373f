#include "setup/SetupTab.h"

namespace SetupTabs {

const std::array<SetupTab, 10>& allCases()
{
    static const std::array<SetupTab, 10> all = { SetupTab::connection, SetupTab::ap,      SetupTab::wlan,
                                                  SetupTab::lan,        SetupTab::audio,   SetupTab::monitor,
                                                  SetupTab::gui,        SetupTab::mixer,   SetupTab::xtouch,
                                                  SetupTab::workspace };
    return all;
}

QString rawValue(SetupTab tab)
{
    switch (tab) {
    case SetupTab::connection: return QStringLiteral("Connection");
    case SetupTab::ap: return QStringLiteral("AP");
    case SetupTab::wlan: return QStringLiteral("WLAN");
    case SetupTab::lan: return QStringLiteral("LAN");
    case SetupTab::audio: return QStringLiteral("Audio/Midi");
    case SetupTab::monitor: return QStringLiteral("Monitor");
    case SetupTab::gui: return QStringLiteral("GUI Prefs");
    case SetupTab::mixer: return QStringLiteral("Mixer");
    case SetupTab::xtouch: return QStringLiteral("X-Touch");
    case SetupTab::workspace: return QStringLiteral("Workspace");
    }
    return QString();
}

std::optional<SetupTab> fromRaw(const QString& raw)
{
    for (SetupTab tab : allCases()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

} // namespace SetupTabs
