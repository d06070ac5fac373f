/*
 * Finds the terminal by name and starts it detached, so it keeps running after the local QProcess
 * is gone.
 */
#include "engines/TerminalLauncher.h"

#include <QProcess>
#include <QStandardPaths>

bool TerminalLauncher::open(const QString& script) const
{
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"), searchPaths);
    if (terminal.isEmpty())
        return false;
    QProcess launch;
    launch.setProgram(terminal);
    launch.setArguments({ QStringLiteral("-e"), script });
    // The null device cuts the terminal off from this program's standard streams.
    launch.setStandardInputFile(QProcess::nullDevice());
    launch.setStandardOutputFile(QProcess::nullDevice());
    launch.setStandardErrorFile(QProcess::nullDevice());
    return launch.startDetached();
}
