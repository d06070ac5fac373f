/*
 * Lists the sheet's tabs and gives each one a fixed raw text and a translated title; reading a raw
 * text back walks the same list, so both directions share one spelling.
 */
#include "utility/UtilityTab.h"

#include "l10n/L10n.h"

const std::array<UtilityTab, 3>& UtilityTabs::allCases()
{
    static const std::array<UtilityTab, 3> all { UtilityTab::monitor, UtilityTab::recorder, UtilityTab::diagnostics };
    return all;
}

QString UtilityTabs::rawValue(UtilityTab tab)
{
    switch (tab) {
    case UtilityTab::monitor:
        return QStringLiteral("monitor");
    case UtilityTab::recorder:
        return QStringLiteral("recorder");
    case UtilityTab::diagnostics:
        return QStringLiteral("diagnostics");
    }
    return QString();
}

// Compares with each tab's rawValue, so a tab has to stand in allCases() to be found; "Recorder"
// or an empty text gives nullopt.
std::optional<UtilityTab> UtilityTabs::fromRaw(const QString& raw)
{
    for (UtilityTab tab : allCases()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString UtilityTabs::title(UtilityTab tab)
{
    switch (tab) {
    case UtilityTab::monitor:
        return L10n::text(QStringLiteral("모니터 · 솔로"));
    case UtilityTab::recorder:
        return L10n::text(QStringLiteral("USB 녹음기"));
    case UtilityTab::diagnostics:
        return L10n::text(QStringLiteral("진단"));
    }
    return QString();
}
