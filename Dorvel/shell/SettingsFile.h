#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The user settings file as QSettings keeps it by default
// (~/.config/Dorvel/Dorvel.conf), looked at before anything opens it: a
// FIFO, a device or a folder in its place would block or break the start,
// so such a path is moved aside and the program starts on defaults; a file
// that cannot be written is named too, since every change would be lost
// at the next start. Each check gives the text to show the user, or none.
namespace SettingsFile {

// The path QSettings reads for this application's user settings.
QString path();

// Moves a path that is not a regular file (nor a link to one) aside to
// "<name>.set-aside-<time>" and says so; none when there was nothing to do.
std::optional<QString> setAsideIfNotRegular(const QString& path);

// Settings files far beyond this are not copied out of a link.
inline constexpr int64_t maximumBytes = 256 * 1024 * 1024;

// A link in the settings file's place is replaced by a file holding what it
// leads to, so saving the settings never writes through it; a link that
// leads nowhere is removed. Anything else is left alone.
void replaceLink(const QString& path);

// Says so when settings written to the path would not last: the file or,
// while it does not exist yet, its folder is not writable.
std::optional<QString> unwritable(const QString& path);

} // namespace SettingsFile
