#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

// Every file the programs write goes through here. The bytes go to a new
// file made beside the target (never through a link, never into an existing
// file), which is flushed to disk and then renamed over the target. So a
// reader never sees half a file, and a link standing where the file belongs
// is replaced by the file: whatever the link pointed at stays as it was.
namespace FileReplace {

// Writes every byte to the descriptor, going on after short writes and
// interruptions. False on an error (errno says which).
bool writeAll(int fd, const QByteArray& bytes);

// Writes `bytes` to `path` with the permission bits `mode`. The folder must
// exist. None when done, else the system's reason (nothing is left behind
// and the old file, if any, is untouched).
std::optional<QString> write(const QString& path, const QByteArray& bytes, mode_t mode = 0600);

} // namespace FileReplace
