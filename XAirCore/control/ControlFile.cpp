#include "control/ControlFile.h"

#include "console/Human.h"
#include "control/FolderTrust.h"
#include <QByteArray>
#include <QDir>
#include <QRegularExpression>
#include "runtime/FileReplace.h"
#include "runtime/RegularFile.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ControlInfo {

namespace {

const char* const kDirVariable = "DORVEL_CONTROL_DIR";
// The file holds three short members; anything far larger is not ours.
constexpr qint64 kMaxFileSize = 64 * 1024;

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
    return dirFrom(qEnvironmentVariable(kDirVariable), qEnvironmentVariable("XDG_DATA_HOME"),
                   qEnvironmentVariable("HOME"));
}

QString dirFrom(const QString& named, const QString& dataHome, const QString& home)
{
    // Set but empty counts as unset: an empty folder would be the working
    // folder, whatever it happens to be.
    if (!named.isEmpty())
        return named;
    const QString base = QDir::isAbsolutePath(dataHome)
        ? dataHome
        : (home.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(home)) + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Dorvel");
}

QString resolvedFolder(const QString& folder, const QString& workingFolder)
{
    const QString spelled = QDir(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder).absoluteFilePath(folder);
    // The part that exists is read through its links; what is not made yet
    // stays as spelled below it.
    QString at = spelled;
    QStringList rest;
    for (;;) {
        const QString real = QFileInfo(at).canonicalFilePath();
        if (!real.isEmpty()) {
            rest.prepend(real);
            return QDir::cleanPath(rest.join(QLatin1Char('/')));
        }
        const QString up = QFileInfo(at).path();
        if (up == at)
            return QDir::cleanPath(spelled);
        rest.prepend(QFileInfo(at).fileName());
        at = up;
    }
}

namespace {

QString fileIn(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("control.json");
    return folder.endsWith(QLatin1Char('/')) ? folder + QStringLiteral("control.json")
                                             : folder + QStringLiteral("/control.json");
}

} // namespace

QString file()
{
    return fileIn(dir());
}

std::optional<Problem> write(uint16_t port, const QString& token, uint64_t listener, int32_t pid)
{
    if (std::optional<Problem> problem = relativeFolder())
        return problem;
    makeFolders(dir());
    closeDefaultFolder();
    if (std::optional<Problem> problem = untrusted(::geteuid(), false))
        return problem;
    if (std::optional<Problem> problem = unwritable(dir()))
        return problem;

    QJsonObject o;
    o.insert(QStringLiteral("port"), int(port));
    o.insert(QStringLiteral("token"), token);
    o.insert(QStringLiteral("pid"), qint64(pid != 0 ? pid : ::getpid()));
    if (listener != 0)
        o.insert(QStringLiteral("listener"), QString::number(listener));
    const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
    if (const std::optional<QString> error = FileReplace::write(file(), bytes, 0600))
        return Problem { QStringLiteral("제어 파일을 쓸 수 없음"), file(), *error, {}, {}, {}, true };
    return std::nullopt;
}

std::optional<Problem> relativeFolder()
{
    // Each program would find it from the folder it was started in: Dorvel
    // and dorvel-mcp, started by a tool in its own work folder, would look
    // in different places.
    const QString named = qEnvironmentVariable(kDirVariable);
    if (named.isEmpty() || QDir::isAbsolutePath(named))
        return std::nullopt;
    // The folder it names from here, written out whole; a "~" that reached
    // the program unexpanded (quoted in the shell) meant the home folder.
    const QString whole = named.startsWith(QStringLiteral("~/")) ? QDir::homePath() + named.mid(1)
                                                                 : QDir::current().absoluteFilePath(named);
    return Problem { QStringLiteral("상대 경로인 제어 폴더는 프로그램마다 다른 곳을 가리켜 쓰지 않음"), named,
                     QString::fromLatin1(kDirVariable), {}, QStringLiteral("export DORVEL_CONTROL_DIR={0}"),
                     { shellQuoted(QDir::cleanPath(whole)) } };
}

namespace {

// Whether this process may take `entry` out of the folder that holds it.
bool mayMove(const QString& entry)
{
    const QByteArray parent = QFile::encodeName(QFileInfo(entry).path());
    struct stat folder {};
    struct stat own {};
    if (::stat(parent.constData(), &folder) != 0 || ::lstat(QFile::encodeName(entry).constData(), &own) != 0
        || ::faccessat(AT_FDCWD, parent.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    // In a folder shared by design only one's own entries may be moved.
    return (folder.st_mode & S_ISVTX) == 0 || own.st_uid == ::geteuid() || ::geteuid() == 0;
}

// Something that is no folder where the control folder, or a folder on the
// way to it, belongs.
Problem notAFolder(const QString& at, bool itself)
{
    Problem p { itself ? QStringLiteral("제어 폴더 자리에 폴더가 아닌 것이 있어 쓸 수 없음")
                       : QStringLiteral("제어 폴더로 가는 길에 폴더가 아닌 것이 있어 쓸 수 없음"),
                at, {} };
    struct stat st {};
    const QByteArray native = QFile::encodeName(at);
    if (::stat(native.constData(), &st) != 0)
        p.reason = QStringLiteral("어디로도 이어지지 않는 링크임");
    else if (S_ISREG(st.st_mode))
        p.reason = QStringLiteral("폴더가 아니라 파일임");
    else
        p.reason = QStringLiteral("폴더가 아니라 특수 파일임");
    // Once it is out of the way, the running program makes the folder at
    // its next try.
    p.mendedInPlace = mayMove(at);
    p.remedy = p.mendedInPlace ? QStringLiteral("그것을 다른 곳으로 옮기기") : controlFolderElsewhere();
    return p;
}

// A folder this process may not write: the control folder, or the nearest
// folder on the way where the rest would be made.
Problem notWritable(const QString& at, bool itself, const struct stat& st, int error)
{
    Problem p { itself ? QStringLiteral("제어 폴더에 쓸 수 없음") : QStringLiteral("제어 폴더를 만들 폴더에 쓸 수 없음"), at, {} };
    if (error == EROFS) {
        p.reason = QStringLiteral("읽기 전용 파일 시스템에 있음");
        p.remedy = controlFolderElsewhere();
    } else if (st.st_uid == ::geteuid()) {
        // The owner's own bits alone: nobody else gains anything.
        p.reason = QStringLiteral("이 사용자에게 쓰기 권한이 없음");
        p.remedy = QStringLiteral("chmod u+rwx {0}");
        p.remedyValues = { shellQuoted(at) };
        p.mendedInPlace = true;
    } else {
        p.reason = QStringLiteral("사용자 {0}의 것");
        p.values = { FolderTrust::userNameOf(st.st_uid) };
        p.remedy = controlFolderElsewhere();
    }
    return p;
}

} // namespace

std::optional<Problem> unwritable(const QString& folder)
{
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return std::nullopt;
    const QString asked = QDir::cleanPath(folder);
    QString at = asked;
    for (;;) {
        const QByteArray native = QFile::encodeName(at);
        struct stat st {};
        if (::stat(native.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return notAFolder(at, at == asked);
            if (::faccessat(AT_FDCWD, native.constData(), W_OK | X_OK, AT_EACCESS) == 0)
                return std::nullopt;
            const int error = errno;
            return notWritable(at, at == asked, st, error);
        }
        // An entry that is there but leads nowhere (a broken link, or links
        // round in a loop) stands in the way itself; else what is missing
        // is made later, and what stops the way is found further up.
        struct stat entry {};
        if (::lstat(native.constData(), &entry) == 0)
            return notAFolder(at, at == asked);
        const QString up = QFileInfo(at).path();
        if (up == at)
            return std::nullopt;
        at = up;
    }
}

bool makeFolders(const QString& path)
{
    // A relative folder lies wherever this program was started.
    if (path.isEmpty() || QDir::isRelativePath(path))
        return false;
    const QByteArray native = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // What a failed attempt made is taken away again, newest first: a path
    // that cannot be made whole leaves nothing behind.
    std::vector<QByteArray> made;
    const auto undo = [&made] {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            ::rmdir(it->constData());
        return false;
    };
    for (qsizetype i = 1; i <= native.size(); ++i) {
        if (i < native.size() && native.at(i) != '/')
            continue;
        const QByteArray prefix = native.left(i);
        if (prefix.endsWith('/'))
            continue;
        if (::mkdir(prefix.constData(), 0700) == 0)
            made.push_back(prefix);
        else if (errno != EEXIST)
            return undo();
    }
    struct stat st {};
    if (::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    return undo();
}

bool userNamed(const QString& path)
{
    if (qEnvironmentVariableIsEmpty(kDirVariable))
        return false;
    const QString named = QDir::cleanPath(QFileInfo(dir()).absoluteFilePath());
    const QString relative = QDir(named).relativeFilePath(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return relative != QStringLiteral("..") && !relative.startsWith(QStringLiteral("../"));
}

void closeDefaultFolder()
{
    // A folder the user named is left as it is (and refused when loose).
    if (!qEnvironmentVariableIsEmpty(kDirVariable))
        return;
    // A link in its place leads to a folder Dorvel did not make: judged
    // where it leads, never changed.
    struct stat st {};
    const QByteArray native = QFile::encodeName(dir());
    if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        ::chmod(native.constData(), st.st_mode & 07755);
}

QString Problem::text() const
{
    QString said = values.isEmpty() ? reason : Human::fill(reason, values);
    if (!remedy.isEmpty())
        said = Human::fill(remedyJoint(), { said, remedyValues.isEmpty() ? remedy : Human::fill(remedy, remedyValues) });
    return message + QStringLiteral(": ") + path + (said.isEmpty() ? QString() : QStringLiteral(" (") + said + QLatin1Char(')'));
}

QString remedyJoint()
{
    return QStringLiteral("{0} — 고치려면: {1}");
}

QString controlFolderElsewhere()
{
    return QStringLiteral("이 폴더는 바꾸지 말고 이 사용자만 쓰는 폴더를 DORVEL_CONTROL_DIR 로 지정 (예: mkdir -p -m 700 "
                          "~/.dorvel-control && export DORVEL_CONTROL_DIR=~/.dorvel-control)");
}

QString shellQuoted(const QString& path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    QString out = path;
    out.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

Problem refusal(const FolderTrust::Opening& opening, const QString& own, const QString& way, const QString& elsewhere)
{
    using Who = FolderTrust::Opening::Who;
    const QString folder = shellQuoted(opening.folder);
    const QString others = opening.others.join(QStringLiteral(", "));
    Problem p { opening.onTheWay ? way : own, opening.folder, {}, {} };
    // Who may write it.
    switch (opening.who) {
    case Who::owner:
        p.reason = QStringLiteral("사용자 {0}의 것");
        p.values = { opening.name };
        break;
    case Who::everyone:
        p.reason = opening.shared ? QStringLiteral("모든 사용자가 함께 쓰는 폴더") : QStringLiteral("모든 사용자가 쓸 수 있음");
        break;
    case Who::group:
        p.reason = others.isEmpty() ? QStringLiteral("그룹 {0}이 쓸 수 있음")
                                    : QStringLiteral("그룹 {0}이 쓸 수 있고 그 그룹에 다른 사용자({1})가 있음");
        p.values = { opening.name, others };
        break;
    case Who::aclUser:
        p.reason = QStringLiteral("ACL 항목이 사용자 {0}에게 쓰기를 허락함");
        p.values = { opening.name };
        break;
    case Who::aclGroup:
        p.reason = QStringLiteral("ACL 항목이 그룹 {0}({1})에게 쓰기를 허락함");
        p.values = { opening.name, others };
        break;
    case Who::acl:
        p.reason = QStringLiteral("읽을 수 없는 ACL 이 있음");
        break;
    case Who::links:
        p.reason = QStringLiteral("링크가 너무 많이 이어짐");
        break;
    case Who::unknown:
        p.reason = QStringLiteral("읽을 수 없어 누가 바꿀 수 있는지 모름");
        break;
    }
    // What mends it: a command only where it is the user's to run and
    // changes nothing meant to stay open.
    const bool mendable = !opening.shared && !opening.rootOwned;
    switch (mendable ? opening.who : Who::owner) {
    case Who::everyone:
        // Its group's write goes too: a folder open to everyone is often
        // open to its group, and a group with others in it is refused alike.
        p.remedy = QStringLiteral("chmod go-w {0}");
        p.remedyValues = { folder };
        break;
    case Who::group:
        p.remedy = QStringLiteral("chmod g-w {0}");
        p.remedyValues = { folder };
        break;
    case Who::aclUser:
        p.remedy = QStringLiteral("setfacl -x u:{0} {1}");
        p.remedyValues = { opening.name, folder };
        break;
    case Who::aclGroup:
        p.remedy = QStringLiteral("setfacl -x g:{0} {1}");
        p.remedyValues = { opening.name, folder };
        break;
    case Who::acl:
        p.remedy = QStringLiteral("setfacl -b {0}");
        p.remedyValues = { folder };
        break;
    case Who::owner:
    case Who::links:
    case Who::unknown:
        p.remedy = elsewhere;
        break;
    }
    p.mendedInPlace = p.remedy != elsewhere;
    return p;
}

std::optional<Problem> untrusted(uid_t user, bool withFile)
{
    if (std::optional<Problem> problem = relativeFolder())
        return problem;
    return untrustedFolder(user, dir(), withFile);
}

std::optional<Problem> untrustedFolder(uid_t user, const QString& dir, bool withFile)
{
    // Whoever else may write the folder could put their own file in it (or
    // take the file's place); whoever owns the file decides what it says.
    struct stat folder {};
    const QByteArray folderName = QFile::encodeName(dir);
    if (::stat(folderName.constData(), &folder) != 0)
        return std::nullopt; // no folder, no file: nothing to follow
    // The folder is meant for its user alone: any group or everyone able
    // to write it is refused; beyond the mode, an ACL entry or a folder or
    // link on the way that someone else may change.
    const FolderTrust::Viewer viewer { user, [user](gid_t group) { return FolderTrust::groupHasOthers(group, user); } };
    const QString own = QStringLiteral("다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음");
    const QString way = QStringLiteral("제어 폴더로 가는 길의 폴더를 다른 사용자도 바꿀 수 있어 믿지 않음");
    const std::optional<FolderTrust::Opening> open = FolderTrust::opening(dir, viewer);
    if (folder.st_uid != user) {
        // A folder made for all to share (/tmp) is that to every user, root
        // or not; any other is its owner's. Neither is the user's to change.
        if (open && open->shared)
            return refusal(*open, own, way);
        const FolderTrust::Opening theirs { dir, FolderTrust::Opening::Who::owner, FolderTrust::userNameOf(folder.st_uid),
                                            {}, false };
        return refusal(theirs, QStringLiteral("제어 폴더가 다른 사용자의 것이라 믿지 않음"), way);
    }
    if (open)
        return refusal(*open, own, way);
    // The control folder is for its user alone, even where its group holds
    // nobody else today.
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        const bool everyone = (folder.st_mode & S_IWOTH) != 0;
        FolderTrust::Opening loose { QFileInfo(dir).canonicalFilePath(),
                                    everyone ? FolderTrust::Opening::Who::everyone : FolderTrust::Opening::Who::group,
                                    everyone ? QString() : FolderTrust::groupNameOf(folder.st_gid), {}, false };
        loose.shared = (folder.st_mode & S_ISVTX) != 0;
        return refusal(loose, own, way);
    }
    if (!withFile)
        return std::nullopt;
    struct stat control {};
    const QString path = fileIn(dir);
    const QByteArray fileName = QFile::encodeName(path);
    if (::lstat(fileName.constData(), &control) != 0)
        return std::nullopt;
    if (S_ISLNK(control.st_mode))
        return Problem { QStringLiteral("제어 파일 자리에 링크가 있어 따르지 않음"), path, {} };
    if (control.st_uid != user)
        return Problem { QStringLiteral("제어 파일이 다른 사용자의 것이라 믿지 않음"), path, {} };
    if ((control.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Problem { QStringLiteral("다른 사용자도 쓸 수 있는 제어 파일이라 믿지 않음"), path, {} };
    return std::nullopt;
}

std::optional<Info> read()
{
    return readIn(dir());
}

std::optional<Info> readIn(const QString& folder)
{
    const RegularFile::Read read = RegularFile::read(fileIn(folder), kMaxFileSize);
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

namespace {

// The control folder a running process uses, by the rule `dir` follows,
// from its environment and working folder: none when they cannot be read.
std::optional<Running> placeOf(int32_t pid)
{
    const QByteArray proc = "/proc/" + QByteArray::number(pid);
    QFile environ(QFile::decodeName(proc + "/environ"));
    if (!environ.open(QIODevice::ReadOnly))
        return std::nullopt;
    QHash<QByteArray, QByteArray> vars;
    for (const QByteArray& entry : environ.read(1024 * 1024).split('\0')) {
        const qsizetype eq = entry.indexOf('=');
        if (eq > 0)
            vars.insert(entry.left(eq), entry.mid(eq + 1));
    }
    const QString folder = dirFrom(QFile::decodeName(vars.value(kDirVariable)), QFile::decodeName(vars.value("XDG_DATA_HOME")),
                                   QFile::decodeName(vars.value("HOME")));
    QString working;
    if (QDir::isRelativePath(folder)) {
        char target[4096];
        const ssize_t n = ::readlink((proc + "/cwd").constData(), target, sizeof target - 1);
        if (n <= 0)
            return std::nullopt;
        working = QFile::decodeName(QByteArray(target, n));
    }
    return Running { pid, folder, resolvedFolder(folder, working) };
}

} // namespace

std::vector<Running> runningDorvels(uid_t user)
{
    std::vector<Running> found;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int32_t pid = entry.toInt(&number);
        if (!number || pid == int32_t(::getpid()))
            continue;
        struct stat st {};
        if (::stat(QFile::encodeName(proc.filePath(entry)).constData(), &st) != 0 || st.st_uid != user || !isDorvel(pid))
            continue;
        if (std::optional<Running> place = placeOf(pid))
            found.push_back(*place);
    }
    return found;
}

bool abandoned()
{
    const std::optional<Info> info = read();
    if (!info)
        return true;
    return info->pid != int32_t(::getpid()) && !isDorvel(info->pid);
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
