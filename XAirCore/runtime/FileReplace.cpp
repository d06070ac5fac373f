#include "runtime/FileReplace.h"

#include "runtime/FileNameFit.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileReplace {

namespace {

QString reason(int error)
{
    return qt_error_string(error);
}

} // namespace

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

std::optional<QString> write(const QString& path, const QByteArray& bytes, mode_t mode)
{
    const QByteArray target = QFile::encodeName(path);
    if (target.isEmpty())
        return reason(ENOENT);
    // The new file sits beside the target so the rename stays in one file
    // system; mkstemp makes it new, owner-only, and never through a link.
    // Its name is the target's with a suffix, shortened where the target's
    // own name already fills what one file name may hold.
    QByteArray temp = target + ".XXXXXX";
    const qsizetype slash = target.lastIndexOf('/');
    if (target.size() - slash - 1 + 7 > FileNameFit::maximumBytes) {
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        temp = target.left(slash + 1) + QFile::encodeName(FileNameFit::fit(name, QStringLiteral(".XXXXXX")));
    }
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return reason(errno);
    int error = 0;
    if (::fchmod(fd, mode & 07777) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.constData());
        return reason(error);
    }
    return std::nullopt;
}

} // namespace FileReplace
