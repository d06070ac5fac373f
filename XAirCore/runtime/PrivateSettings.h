#pragma once

#include <QString>

// Automated runs (a test program, the program in test mode) keep the
// settings they write away from the user's, in files of one temporary
// folder per process. The folder is removed when the process ends, so runs
// leave nothing behind in the temporary directory.
namespace PrivateSettings {

// A fresh path in that folder for an INI file named `stem`, a unique text
// and ".ini"; empty when no temporary folder could be made (the caller then
// keeps its values in memory only).
QString file(const QString& stem);

} // namespace PrivateSettings
