#pragma once

#include "l10n/AppLanguage.h"

#include <QString>

#include <optional>

// The fixed titles of the menu bar's standard items and menus, in the
// application's own language (not the system's). These are set directly,
// not through the translation table.
namespace MenuTitles {

// A standard item by the name of its action ("terminate:", "copy:", ...).
std::optional<QString> standardItem(const QString& action, AppLanguage language);
// A menu or item recognised by its title in either language ("파일" or
// "File", ...): its title in `language`; none for any other title.
std::optional<QString> retitle(const QString& title, AppLanguage language);

} // namespace MenuTitles
