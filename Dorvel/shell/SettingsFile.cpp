#include "shell/SettingsFile.h"

#include "control/ControlFile.h"
#include "l10n/L10n.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QDebug>
#include <QStandardPaths>

#include <sys/stat.h>

namespace SettingsFile {

namespace {

// Where a path that cannot be used is moved aside to.
QString asideName(const QString& path)
{
    return path + QStringLiteral(".set-aside-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// Whether a folder that does not exist can be made: what stands nearest on
// its way is a folder (through any links). A link that leads nowhere or
// round in a loop, or a file, in the way means it never can.
bool canBeMade(const QString& folder)
{
    QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (;;) {
        struct stat st {};
        const QByteArray native = QFile::encodeName(at);
        if (::lstat(native.constData(), &st) == 0)
            return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        const QString up = QFileInfo(at).path();
        if (up == at)
            return false;
        at = up;
    }
}

} // namespace

QString path()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QCoreApplication::organizationName() + QLatin1Char('/')
                                 + QCoreApplication::applicationName() + QStringLiteral(".conf"));
}

std::optional<QString> setAsideIfNotRegular(const QString& path)
{
    const QFileInfo info(path);
    // QFileInfo follows a link, so a link to an ordinary file passes (it is
    // kept, and written through); a broken link is no file yet.
    if (!info.exists() || info.isFile())
        return std::nullopt;
    const QString aside = asideName(path);
    // A rename never opens the path, so a FIFO cannot block it.
    if (!QFile::rename(path, aside)) {
        return L10n::text(QStringLiteral("설정 파일 자리에 일반 파일이 아닌 것이 있어 설정을 읽지 않고 기본값으로 시작합니다: {0}"),
                          path);
    }
    return L10n::text(QStringLiteral("설정 파일 자리에 일반 파일이 아닌 것이 있어 옆으로 옮기고 기본값으로 시작합니다: {0} → {1}"),
                      path, aside);
}

bool usable(const QByteArray& bytes)
{
    if (bytes.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            continue;
        if (line.indexOf(QLatin1Char('=')) > 0)
            continue;
        return false;
    }
    return true;
}

std::optional<QString> setAsideIfUnusable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    // A settings file is small; one past any size QSettings writes is no
    // settings file of this program's.
    constexpr qint64 largest = 64 * 1024 * 1024;
    bool fits = info.size() <= largest;
    if (fits) {
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt; // unreadable: QSettings reads nothing from it either
        if (usable(file.read(largest))) {
            file.close();
            QSettings check(path, QSettings::IniFormat);
            if (check.status() != QSettings::FormatError)
                return std::nullopt;
        }
        file.close();
    }
    const QString aside = asideName(path);
    const QString said = QFile::rename(path, aside)
        ? L10n::text(QStringLiteral("설정 파일을 읽을 수 없어 옆으로 옮기고 기본값으로 시작합니다: {0} → {1}"), path, aside)
        : L10n::text(QStringLiteral("설정 파일을 읽을 수 없어 기본값으로 시작합니다: {0}"), path);
    qWarning().noquote() << said;
    return said;
}

std::optional<QString> unwritable(const QString& path)
{
    // Saving writes where the link leads, even where nothing is yet.
    QFileInfo info(path);
    const bool linked = info.isSymLink();
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    // A missing settings folder is made by the first write; a missing
    // folder a link leads into is not.
    const QFileInfo folder(info.absolutePath());
    // A settings folder that is no folder and cannot become one (a link
    // round in a loop, a file in its place) is named as the cause.
    if (!info.exists() && !folder.exists() && !linked && !canBeMade(folder.filePath()))
        return L10n::text(QStringLiteral("설정 폴더를 쓸 수 없습니다 (폴더가 아니거나 링크가 끝없이 이어짐): {0}\n이번에 바꾸는 설정과 작업 "
                                         "공간은 다음 실행 때 남지 않습니다."),
                          folder.filePath());
    // A file where the settings folder belongs is named itself, with what
    // mends it: moved aside, the folder is made at the next save, and the
    // settings held meanwhile are written with it.
    if (!info.exists() && !linked && folder.exists() && !folder.isDir()) {
        const QString named = folder.filePath();
        return L10n::text(QStringLiteral("설정 폴더가 폴더가 아니라 파일이라 설정을 남길 수 없습니다: {0}\n고치려면 그 파일을 옆으로 "
                                         "옮기세요: mv {1} {2}\n옮기지 않으면 이번에 바꾸는 설정과 작업 공간은 다음 실행 때 남지 "
                                         "않습니다."),
                          named, ControlInfo::shellQuoted(named), ControlInfo::shellQuoted(asideName(named)));
    }
    const bool writable = info.exists() ? info.isFile() && info.isWritable()
                                        : folder.exists() ? folder.isDir() && folder.isWritable() : !linked;
    if (writable)
        return std::nullopt;
    return L10n::text(QStringLiteral("설정 파일에 쓸 수 없습니다: {0}\n이번에 바꾸는 설정과 작업 공간은 다음 실행 때 남지 않습니다."),
                      path);
}

std::optional<QString> prepare(const QString& path, QStringList& notices)
{
    if (const std::optional<QString> notice = setAsideIfNotRegular(path))
        notices << *notice;
    // A file that could not be moved aside is not opened either: the
    // program keeps its settings in a private stand-in for this run.
    bool bypass = false;
    if (const std::optional<QString> notice = setAsideIfUnusable(path)) {
        notices << *notice;
        bypass = QFileInfo::exists(path);
    }
    const QFileInfo info(path);
    if (bypass || (info.exists() && !info.isFile()))
        return QDir::temp().filePath(QStringLiteral("Dorvel-defaults-%1.conf").arg(QCoreApplication::applicationPid()));
    if (const std::optional<QString> notice = unwritable(path))
        notices << *notice;
    return std::nullopt;
}

} // namespace SettingsFile
