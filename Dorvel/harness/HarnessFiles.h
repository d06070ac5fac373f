#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Every file a harness run writes (pictures, reports) goes through here: a
// link in its place is replaced, never written through, and the run keeps
// count, so one that wrote nothing does not end as a success. The first
// failed write is said in one line (later ones would only repeat it).
// GUI thread only.
namespace HarnessFiles {

// Writes the file; false when it could not be written.
bool write(const QString& path, const QByteArray& bytes);
// Files written since the last reset.
int written();
// Starts a run's count; `print` receives the line about a failed write.
void reset(std::function<void(const QString&)> print);

} // namespace HarnessFiles
