/*
 * Holds the fixed tables behind the Setup tabs: raw values, titles, symbols and the orders in
 * which tabs are listed. Raw values are untranslated and serve to look a tab up from text and to
 * mark widgets for tests, while titles follow the language and are for display. The lists build on
 * each other: captureTabs() walks tabBar() and puts connectionTabs() in place of the connection
 * entry.
 */
#include "setup/SetupTab.h"

namespace SetupTabs {

// Follows the order of the enum. fromRaw() searches this list, so a tab missing here could not be
// found by its raw value.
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
    // Reached only by a value outside the enum, since each enumerator has its case above.
    return QString();
}

// Compares against rawValue() instead of keeping a second table, so the two directions cannot
// drift apart. "WLAN" gives wlan, while "wlan" gives nothing.
std::optional<SetupTab> fromRaw(const QString& raw)
{
    for (SetupTab tab : allCases()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

} // namespace SetupTabs

#include "console/MixerProfile.h"
#include "l10n/L10n.h"

namespace SetupTabs {

QString title(SetupTab tab)
{
    switch (tab) {
    case SetupTab::connection:
        // English takes a fixed word here; any other language goes through L10n like the titles
        // below.
        return L10n::language() == AppLanguage::english ? QStringLiteral("Connection") : L10n::text(QStringLiteral("연결"));
    case SetupTab::ap: return L10n::text(QStringLiteral("무선 AP"));
    case SetupTab::wlan: return QStringLiteral("Wi-Fi");
    case SetupTab::lan: return L10n::text(QStringLiteral("유선 LAN"));
    case SetupTab::audio: return L10n::text(QStringLiteral("오디오·MIDI"));
    case SetupTab::monitor: return L10n::text(QStringLiteral("모니터"));
    case SetupTab::gui: return L10n::text(QStringLiteral("화면"));
    case SetupTab::mixer: return L10n::text(QStringLiteral("믹서"));
    case SetupTab::xtouch: return QStringLiteral("X-Touch");
    case SetupTab::workspace: return L10n::text(QStringLiteral("작업 공간"));
    }
    return QString();
}

QString symbol(SetupTab tab)
{
    switch (tab) {
    case SetupTab::connection: return QStringLiteral("cable.connector.horizontal");
    case SetupTab::ap: return QStringLiteral("antenna.radiowaves.left.and.right");
    case SetupTab::wlan: return QStringLiteral("wifi");
    case SetupTab::lan: return QStringLiteral("network");
    case SetupTab::audio: return QStringLiteral("pianokeys");
    case SetupTab::monitor: return QStringLiteral("headphones");
    case SetupTab::gui: return QStringLiteral("gearshape.2");
    case SetupTab::mixer: return QStringLiteral("slider.horizontal.3");
    case SetupTab::xtouch: return QStringLiteral("slider.vertical.3");
    case SetupTab::workspace: return QStringLiteral("rectangle.3.group");
    }
    return QString();
}

// SetupSheet makes its buttons in this order and finds them again by index, so the list must stay
// the same while the program runs.
const QList<SetupTab>& tabBar()
{
    static const QList<SetupTab> bar = { SetupTab::connection, SetupTab::mixer,  SetupTab::monitor,
                                         SetupTab::gui,        SetupTab::xtouch, SetupTab::workspace };
    return bar;
}

// An X32 has just the connection entry, and SetupSheet shows no sub-tab switch for it.
QList<SetupTab> connectionTabs(const MixerProfile& profile)
{
    if (profile.family == MixerFamily::x32)
        return { SetupTab::connection };
    return { SetupTab::connection, SetupTab::ap, SetupTab::wlan, SetupTab::lan };
}

// On X32 this gives the six tabs of the bar. On X Air the connection entry becomes four, which
// makes nine.
QList<SetupTab> captureTabs(const MixerProfile& profile)
{
    QList<SetupTab> out;
    for (SetupTab tab : tabBar()) {
        if (tab == SetupTab::connection)
            out << connectionTabs(profile);
        else
            out << tab;
    }
    return out;
}

} // namespace SetupTabs
