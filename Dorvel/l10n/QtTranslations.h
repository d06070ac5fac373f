#pragma once

#include "l10n/AppLanguage.h"

#include <QString>

class LanguageSettings;

// Qt's own texts in the screen's language: the words of Qt's standard
// windows (the file dialog's "Look in", "File name", "Open", "Cancel") and
// of its standard buttons. Qt writes them in English; for Korean its own
// catalogue "qtbase" is loaded from the system's Qt translations folder
// (Debian's qt6-translations-l10n).
namespace QtTranslations {

// Where Qt keeps its translations on this system.
QString defaultFolder();

// Loads the catalogue of the settings' language now and again after every
// change of it, for the life of the settings object. Several settings
// objects may be followed: the last change of any of them decides. Windows
// made after a change speak the new language; a missing catalogue leaves
// Qt's English and says so once in the log.
void follow(LanguageSettings& settings);

// Puts Qt's texts in `language` now: Korean installs the catalogue found
// in `folder`, English removes it. False when the catalogue is missing or
// unreadable (Qt's English texts stay then), or without an application.
bool apply(AppLanguage language, const QString& folder = defaultFolder());

} // namespace QtTranslations
