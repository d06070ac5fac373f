/*
 * Reads a whole file into memory, but only if it is a regular file within the caller's size limit;
 * otherwise a Refusal says why. Paths starting with a colon go to the Qt resource reader. Others
 * are checked by path, opened, checked again through the descriptor and then read in chunks, with
 * the limit applied at each stage. A refusal part way through drops the bytes read so far.
 */
#include "runtime/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

Read refused(Refusal why)
{
    Read out;
    out.refusal = why;
    return out;
}

// Resources live in memory; their size is known and nothing can block.
Read readResource(const QString& path, int64_t maximumBytes)
{
    QFile file(path);
    if (!file.exists())
        return refused(Refusal::missing);
    if (file.size() > maximumBytes)
        return refused(Refusal::tooLarge);
    if (!file.open(QIODevice::ReadOnly))
        return refused(Refusal::unreadable);
    Read out;
    // Asks for one byte more than allowed, so that with a limit of 10 an 11-byte result shows the
    // excess.
    out.bytes = file.read(maximumBytes + 1);
    out.refusal = out.bytes.size() > maximumBytes ? Refusal::tooLarge : Refusal::none;
    if (!out.ok())
        out.bytes.clear();
    return out;
}

// Owns the descriptor, so every early return in the read loop closes it; copying is deleted
// because two owners would close it twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

Read read(const QString& path, int64_t maximumBytes)
{
    if (path.isEmpty())
        return refused(Refusal::missing);
    if (path.startsWith(QLatin1Char(':')))
        return readResource(path, maximumBytes);

    const QByteArray native = QFile::encodeName(path);
    struct stat before {};
    // ENOTDIR means a parent in the path is not a folder, so the file counts as missing too.
    if (::stat(native.constData(), &before) != 0)
        return refused(errno == ENOENT || errno == ENOTDIR ? Refusal::missing : Refusal::unreadable);
    if (!S_ISREG(before.st_mode))
        return refused(Refusal::notRegular);
    if (before.st_size > maximumBytes)
        return refused(Refusal::tooLarge);

    // Non-blocking, so a FIFO put in the file's place after the check above
    // cannot hold the open; the descriptor is checked again below.
    const Descriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return refused(Refusal::unreadable);
    // Describes the file actually opened, which may differ from the one the path named a moment
    // ago.
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0)
        return refused(Refusal::unreadable);
    if (!S_ISREG(opened.st_mode))
        return refused(Refusal::notRegular);
    if (opened.st_size > maximumBytes)
        return refused(Refusal::tooLarge);

    Read out;
    // Only a first reservation: files under /proc can report size 0 yet hold data, so the loop
    // counts for itself.
    out.bytes.reserve(qsizetype(opened.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refused(Refusal::unreadable);
        }
        if (n == 0)
            break;
        // A file can grow while it is read.
        if (out.bytes.size() + n > maximumBytes)
            return refused(Refusal::tooLarge);
        out.bytes.append(chunk, qsizetype(n));
    }
    out.refusal = Refusal::none;
    return out;
}

} // namespace RegularFile
