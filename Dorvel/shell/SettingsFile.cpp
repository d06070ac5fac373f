#include "shell/SettingsFile.h"

#include "l10n/L10n.h"
#include "runtime/FileReplace.h"
#include "runtime/RegularFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace SettingsFile {

QString path()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QCoreApplication::organizationName() + QLatin1Char('/')
                                 + QCoreApplication::applicationName() + QStringLiteral(".conf"));
}

std::optional<QString> setAsideIfNotRegular(const QString& path)
{
    const QFileInfo info(path);
    // QFileInfo follows a link, so a link to an ordinary file passes (see
    // replaceLink); a broken link is no file yet.
    if (!info.exists() || info.isFile())
        return std::nullopt;
    const QString aside = path + QStringLiteral(".set-aside-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A rename never opens the path, so a FIFO cannot block it.
    if (!QFile::rename(path, aside)) {
        return L10n::text(QStringLiteral("설정 파일 자리에 일반 파일이 아닌 것이 있어 설정을 읽지 않고 기본값으로 시작합니다: {0}"),
                          path);
    }
    return L10n::text(QStringLiteral("설정 파일 자리에 일반 파일이 아닌 것이 있어 옆으로 옮기고 기본값으로 시작합니다: {0} → {1}"),
                      path, aside);
}

void replaceLink(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return;
    // Settings are saved by a new file renamed into place, never through a
    // link: the link gives way to a file of its own that starts with what
    // the link showed (nothing when it led nowhere).
    const RegularFile::Read read = RegularFile::read(path, maximumBytes);
    if (read.ok())
        FileReplace::write(path, read.bytes, 0600);
    else if (read.refusal == RegularFile::Refusal::missing)
        QFile::remove(path);
}

std::optional<QString> unwritable(const QString& path)
{
    const QFileInfo info(path);
    // A missing folder is made by the first write.
    const QFileInfo folder(info.absolutePath());
    const bool writable = info.exists() ? info.isFile() && info.isWritable()
                                        : !folder.exists() || (folder.isDir() && folder.isWritable());
    if (writable)
        return std::nullopt;
    return L10n::text(QStringLiteral("설정 파일에 쓸 수 없습니다: {0}\n이번에 바꾸는 설정과 작업 공간은 다음 실행 때 남지 않습니다."),
                      path);
}

} // namespace SettingsFile
