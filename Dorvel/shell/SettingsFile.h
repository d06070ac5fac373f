#pragma once

#include <QString>
#include <QStringList>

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

// Whether a settings file's bytes are settings Dorvel can read and keep:
// text (UTF-8 without NUL bytes) whose every line is blank, a comment, a
// [section] or a key=value line, as QSettings writes them, and that
// QSettings reads without a format error. Anything else (a stray binary, a
// file of another kind under this name) would be read as keys of junk and
// written back with them.
bool usable(const QByteArray& bytes);

// Moves a regular file whose contents are not usable aside to
// "<name>.set-aside-<time>" and says so, so the program starts on its
// defaults and the user keeps the file; none when there was nothing to do.
std::optional<QString> setAsideIfUnusable(const QString& path);

// Nothing here replaces a link in the settings file's place: only the user
// can put one there (a dotfiles folder, say), and QSettings saves through it
// by writing a new copy of the file it leads to and renaming that into place,
// so the link stays and its target is replaced whole.

// Says so when settings written to the path would not last: the file or,
// while it does not exist yet, its folder is not writable. A link is judged
// by what it leads to. A file where the settings folder belongs is named as
// the cause, with the command that moves it aside.
std::optional<QString> unwritable(const QString& path);

// The look at the start, before the settings are opened: something that is
// no file in the settings file's place is moved aside (or, when it cannot
// be, bypassed: the path of a private stand-in file is given to open
// instead), and a file that cannot be written is named. Each notice for the
// user goes into `notices`. A link to a file stays as it is.
std::optional<QString> prepare(const QString& path, QStringList& notices);

} // namespace SettingsFile
