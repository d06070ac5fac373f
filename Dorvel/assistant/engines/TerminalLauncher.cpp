#include "assistant/engines/TerminalLauncher.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>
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
    return launch.startDetached();
}

std::optional<QString> TerminalLauncher::writeScript(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    QFile written(path);
    if (!written.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return written.errorString();
    return std::nullopt;
}
