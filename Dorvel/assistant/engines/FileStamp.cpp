/*
 * Builds a comparable text from the stat() fields of one file, or of several in a fixed order.
 */
#include "assistant/engines/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

QString FileStamp::of(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return QStringLiteral("%1:%2:%3.%4")
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec));
}

QString FileStamp::of(const QStringList& paths)
{
    QStringList stamps;
    stamps.reserve(paths.size());
    for (const QString& path : paths)
        stamps << of(path);
    // A missing file keeps its place: with the second of three gone the text reads "a//c".
    return stamps.join(QLatin1Char('/'));
}
