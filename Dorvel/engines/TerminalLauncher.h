#pragma once

#include <QString>
#include <QStringList>

// Opens a terminal window that runs a sign-in script in front of the user:
// "x-terminal-emulator -e <script>". The script must be executable.
struct TerminalLauncher {
    // Folders searched for "x-terminal-emulator"; PATH's when empty.
    QStringList searchPaths;

    // False when no terminal is installed or it could not be started; the
    // caller then tells the user which command to run themselves.
    bool open(const QString& script) const;
};
