#pragma once

#include <QString>

#include <array>
#include <optional>

// The interface language. A language is identified by its raw value.
enum class AppLanguage { korean, english };

// Every language, in menu order.
inline constexpr std::array<AppLanguage, 2> allAppLanguages { AppLanguage::korean, AppLanguage::english };

// "ko" or "en".
QString appLanguageRaw(AppLanguage language);
// The language of "ko" or "en"; none for any other text.
std::optional<AppLanguage> appLanguageFromRaw(const QString& raw);
