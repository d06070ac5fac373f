/*
 * Finds a terminal program and starts it on a script as a detached process, and writes such
 * scripts to disk.
 */
#include "assistant/engines/TerminalLauncher.h"
#include "runtime/FileReplace.h"

#include <QFile>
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
    launch.setStandardInputFile(QProcess::nullDevice());
    launch.setStandardOutputFile(QProcess::nullDevice());
    launch.setStandardErrorFile(QProcess::nullDevice());
    // Detached, the terminal outlives `launch` and Dorvel itself; true means only that it started,
    // not that the script succeeded.
    return launch.startDetached();
}

std::optional<QString> TerminalLauncher::writeScript(const QString& path, const QString& text)
{
    // Owner-only and runnable, set before the script takes its name.
    return FileReplace::write(path, text.toUtf8(), 0700);
}
