/*
 * Converts the interface language to its two-letter text and back, matching case exactly, so "EN"
 * or an empty text gives none.
 */
#include "l10n/AppLanguage.h"

QString appLanguageRaw(AppLanguage language)
{
    return language == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("ko");
}

std::optional<AppLanguage> appLanguageFromRaw(const QString& raw)
{
    if (raw == QLatin1String("ko"))
        return AppLanguage::korean;
    if (raw == QLatin1String("en"))
        return AppLanguage::english;
    return std::nullopt;
}
