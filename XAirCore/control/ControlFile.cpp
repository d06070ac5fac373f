#include "control/ControlFile.h"

#include <QByteArray>
#include <QDir>
#include "runtime/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace ControlInfo {

namespace {

const char* const kDirVariable = "DORVEL_CONTROL_DIR";
// The file holds three short members; anything far larger is not ours.
constexpr qint64 kMaxFileSize = 64 * 1024;

// Creates every missing folder of the path owner-only; existing folders are
// left as they are. Errors show up when the file is created.
void makeFolders(const QString& path)
{
    if (path.isEmpty())
        return;
    const QByteArray native = QFile::encodeName(path);
    for (qsizetype i = 1; i <= native.size(); ++i) {
        if (i < native.size() && native.at(i) != '/')
            continue;
        const QByteArray prefix = native.left(i);
        if (prefix.endsWith('/'))
            continue;
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST)
            return;
    }
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// A JSON number that is a whole number within [lo, hi].
template <typename T>
std::optional<T> wholeNumber(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || d < double(std::numeric_limits<T>::min())
        || d > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(d);
}

} // namespace

QString dir()
{
    if (qEnvironmentVariableIsSet(kDirVariable))
        return qEnvironmentVariable(kDirVariable);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Dorvel");
}

QString file()
{
    const QString folder = dir();
    if (folder.isEmpty())
        return QStringLiteral("control.json");
    return folder.endsWith(QLatin1Char('/')) ? folder + QStringLiteral("control.json")
                                             : folder + QStringLiteral("/control.json");
}

void write(uint16_t port, const QString& token, uint64_t listener)
{
    const QString folder = dir();
    makeFolders(folder);

    QJsonObject o;
    o.insert(QStringLiteral("port"), int(port));
    o.insert(QStringLiteral("token"), token);
    o.insert(QStringLiteral("pid"), qint64(::getpid()));
    if (listener != 0)
        o.insert(QStringLiteral("listener"), QString::number(listener));
    const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);

    const QByteArray target = QFile::encodeName(file());
    // The temporary file sits beside the target so the rename stays in one
    // file system; mkstemp creates it new (never through a link) and 0600.
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.constData(), target.constData()) != 0)
        ::unlink(temp.constData());
}

std::optional<Info> read()
{
    const RegularFile::Read read = RegularFile::read(file(), kMaxFileSize);
    if (!read.ok())
        return std::nullopt;
    const QByteArray& bytes = read.bytes;

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const std::optional<uint16_t> port = wholeNumber<uint16_t>(o.value(QStringLiteral("port")));
    const QJsonValue token = o.value(QStringLiteral("token"));
    const std::optional<int32_t> pid = wholeNumber<int32_t>(o.value(QStringLiteral("pid")));
    if (!port || !token.isString() || !pid)
        return std::nullopt;
    // Written as decimal text: an inode may be past what a JSON number
    // holds exactly.
    uint64_t listener = 0;
    const QJsonValue listenerValue = o.value(QStringLiteral("listener"));
    if (listenerValue.isString()) {
        bool ok = false;
        listener = listenerValue.toString().toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    } else if (!listenerValue.isUndefined()) {
        return std::nullopt;
    }
    return Info { *port, token.toString(), *pid, listener };
}

bool isDorvel(int32_t pid)
{
    if (pid <= 0)
        return false;
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char target[4096];
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n <= 0)
        return false;
    QByteArray path(target, n);
    // A program replaced on disk while it runs (an update) is still itself.
    const QByteArray deleted = " (deleted)";
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path.mid(path.lastIndexOf('/') + 1) == "Dorvel";
}

std::optional<uint64_t> listenerInode(uint16_t port)
{
    // Lines of "sl local_address rem_address st ... uid timeout inode";
    // 127.0.0.1 is written 0100007F, a listening socket has state 0A.
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 10 || fields[1] != local || fields[3] != "0A")
            continue;
        bool ok = false;
        const uint64_t inode = fields[9].toULongLong(&ok);
        if (ok && inode != 0)
            return inode;
    }
    return std::nullopt;
}

uint64_t socketInode(qintptr descriptor)
{
    struct stat st {};
    if (descriptor < 0 || ::fstat(int(descriptor), &st) != 0 || !S_ISSOCK(st.st_mode))
        return 0;
    return uint64_t(st.st_ino);
}

Check check(const std::optional<Info>& info)
{
    if (!info)
        return QFileInfo::exists(file()) || QFileInfo(file()).isSymLink() ? Check::damaged : Check::noFile;
    if (!isDorvel(info->pid))
        return Check::notDorvel;
    const std::optional<uint64_t> inode = listenerInode(info->port);
    if (!inode)
        return Check::nobody;
    // A file that names no listener is not tied to one: the token stays home.
    if (*inode != info->listener)
        return Check::otherListener;
    return Check::ok;
}

} // namespace ControlInfo
