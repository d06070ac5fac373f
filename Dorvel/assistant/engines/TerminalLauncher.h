#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Opens a terminal window that runs a sign-in script in front of the user:
// "x-terminal-emulator -e <script>". The script must be executable.
struct TerminalLauncher {
    // Folders searched for "x-terminal-emulator"; PATH's when empty.
    QStringList searchPaths;

    // False when no terminal is installed or it could not be started; the
    // caller then tells the user which command to run themselves.
    bool open(const QString& script) const;

    // Writes a sign-in script, replacing an earlier one, runnable by its
    // owner only; the error's description when that fails.
    static std::optional<QString> writeScript(const QString& path, const QString& text);
};
