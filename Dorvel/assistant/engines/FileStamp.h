#pragma once

#include <QString>
#include <QStringList>

// What tells that a tool's sign-in files changed without reading them:
// each file's inode, size and modification time. A file replaced, written,
// made or deleted gives another stamp; a missing file stamps as empty.
// Cheap enough to take before every request.
namespace FileStamp {

QString of(const QString& path);
// The stamps of several files, in their order.
QString of(const QStringList& paths);

} // namespace FileStamp
