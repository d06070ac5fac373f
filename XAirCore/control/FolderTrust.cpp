#include "control/FolderTrust.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace FolderTrust {

namespace {

// As many as the system itself follows before it gives up (ELOOP).
constexpr int maxLinks = 40;

bool trustedOwner(uid_t owner, const Viewer& viewer)
{
    return owner == viewer.user || owner == 0;
}

// The POSIX ACL as the kernel stores it in "system.posix_acl_access": a
// little-endian version (2), then entries of tag, permissions and id.
enum AclTag : uint16_t {
    userObj = 0x01,
    namedUser = 0x02,
    groupObj = 0x04,
    namedGroup = 0x08,
    mask = 0x10,
    other = 0x20,
};
constexpr uint16_t aclWrite = 0x02;

uint32_t littleEndian(const char* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(p[i]);
    return v;
}

QString userName(uid_t user)
{
    std::vector<char> buffer(16384);
    for (;;) {
        struct passwd pw {};
        struct passwd* result = nullptr;
        const int error = ::getpwuid_r(user, &pw, buffer.data(), buffer.size(), &result);
        if (error == ERANGE && buffer.size() < (1u << 22)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 && result ? QString::fromLocal8Bit(pw.pw_name) : QString::number(user);
    }
}

QString groupName(gid_t group)
{
    std::vector<char> buffer(16384);
    for (;;) {
        struct group gr {};
        struct group* result = nullptr;
        const int error = ::getgrgid_r(group, &gr, buffer.data(), buffer.size(), &result);
        if (error == ERANGE && buffer.size() < (1u << 22)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 && result ? QString::fromLocal8Bit(gr.gr_name) : QString::number(group);
    }
}

Opening byGroup(Opening::Who who, gid_t group, const Viewer& viewer)
{
    return Opening { {}, who, groupName(group), groupOthers(group, viewer.user), false };
}

// Why the folder's ACL opens it to others: none when it does not, or when
// it has no ACL beyond its mode (then `hasAcl` is false). An ACL that cannot
// be read whole counts as open.
std::optional<Opening> aclOpening(const QByteArray& native, const struct stat& st, const Viewer& viewer, bool& hasAcl)
{
    hasAcl = true;
    const Opening unreadable { {}, Opening::Who::acl, {}, {}, false };
    const char* name = "system.posix_acl_access";
    QByteArray data;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::getxattr(native.constData(), name, nullptr, 0);
        if (size < 0) {
            hasAcl = !(errno == ENODATA || errno == ENOTSUP);
            return hasAcl ? std::optional<Opening>(unreadable) : std::nullopt;
        }
        data.resize(size);
        const ssize_t got = ::getxattr(native.constData(), name, data.data(), size_t(data.size()));
        if (got >= 0) {
            data.resize(got);
            break;
        }
        if (errno != ERANGE)
            return unreadable;
        data.clear();
    }
    if (data.size() < 4 || (data.size() - 4) % 8 != 0 || littleEndian(data.constData(), 4) != 2)
        return unreadable;
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    std::vector<Entry> entries;
    std::optional<uint16_t> maskPerm;
    for (qsizetype at = 4; at < data.size(); at += 8) {
        const Entry e { uint16_t(littleEndian(data.constData() + at, 2)), uint16_t(littleEndian(data.constData() + at + 2, 2)),
                        littleEndian(data.constData() + at + 4, 4) };
        if (e.tag == mask)
            maskPerm = e.perm;
        entries.push_back(e);
    }
    for (const Entry& e : entries) {
        // The mask bounds what the named entries and the owning group get.
        const uint16_t granted = maskPerm && e.tag != userObj && e.tag != other ? e.perm & *maskPerm : e.perm;
        if (!(granted & aclWrite))
            continue;
        switch (e.tag) {
        case namedUser:
            if (!trustedOwner(uid_t(e.id), viewer))
                return Opening { {}, Opening::Who::aclUser, userName(uid_t(e.id)), {}, false };
            break;
        case groupObj:
            if (viewer.sharedGroup(st.st_gid))
                return byGroup(Opening::Who::group, st.st_gid, viewer);
            break;
        case namedGroup:
            if (viewer.sharedGroup(gid_t(e.id)))
                return byGroup(Opening::Who::aclGroup, gid_t(e.id), viewer);
            break;
        case other:
            return Opening { {}, Opening::Who::everyone, {}, {}, false };
        default:
            break;
        }
    }
    return std::nullopt;
}

std::optional<Opening> whoMayWrite(const QByteArray& native, const struct stat& st, const Viewer& viewer);

// Why others may write this folder, or none; with whether it is shared by
// design or root's, which decides what may mend it.
std::optional<Opening> whyOpen(const QByteArray& native, const struct stat& st, const Viewer& viewer)
{
    std::optional<Opening> open = whoMayWrite(native, st, viewer);
    if (open) {
        open->shared = (st.st_mode & S_ISVTX) != 0;
        open->rootOwned = st.st_uid == 0 && viewer.user != 0;
    }
    return open;
}

std::optional<Opening> whoMayWrite(const QByteArray& native, const struct stat& st, const Viewer& viewer)
{
    if (!trustedOwner(st.st_uid, viewer))
        return Opening { {}, Opening::Who::owner, userName(st.st_uid), {}, false };
    bool hasAcl = false;
    std::optional<Opening> acl = aclOpening(native, st, viewer, hasAcl);
    if (hasAcl)
        return acl;
    if (st.st_mode & S_IWOTH)
        return Opening { {}, Opening::Who::everyone, {}, {}, false };
    if ((st.st_mode & S_IWGRP) && viewer.sharedGroup(st.st_gid))
        return byGroup(Opening::Who::group, st.st_gid, viewer);
    return std::nullopt;
}

std::deque<QByteArray> parts(const QByteArray& path)
{
    std::deque<QByteArray> out;
    for (const QByteArray& part : path.split('/'))
        if (!part.isEmpty())
            out.push_back(part);
    return out;
}

// getpwnam_r and friends with a buffer that grows until the entry fits.
template <typename Entry, typename Lookup>
bool lookUp(Entry& entry, std::vector<char>& buffer, Lookup lookup)
{
    buffer.resize(16384);
    for (;;) {
        Entry* result = nullptr;
        const int error = lookup(&entry, buffer.data(), buffer.size(), &result);
        if (error == ERANGE && buffer.size() < (1u << 22)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 && result != nullptr;
    }
}

} // namespace

namespace {

// The other members of a group (besides `user` and root), by name, and
// whether the group could be read whole at all.
QStringList othersIn(gid_t group, uid_t user, bool& known)
{
    known = false;
    const auto other = [user](uid_t uid) { return uid != user && uid != 0; };
    QStringList others;
    std::vector<char> buffer;
    struct group entry {};
    if (!lookUp(entry, buffer, [group](struct group* g, char* b, size_t n, struct group** r) {
            return ::getgrgid_r(group, g, b, n, r);
        }))
        return others;
    std::vector<QByteArray> members;
    for (char** m = entry.gr_mem; m && *m; ++m)
        members.emplace_back(*m);
    std::vector<char> userBuffer;
    bool whole = true;
    for (const QByteArray& member : members) {
        struct passwd pw {};
        if (!lookUp(pw, userBuffer, [&member](struct passwd* p, char* b, size_t n, struct passwd** r) {
                return ::getpwnam_r(member.constData(), p, b, n, r);
            })) {
            // A member nobody can name: not known to be the user.
            others << QString::fromLocal8Bit(member);
            whole = false;
            continue;
        }
        if (other(pw.pw_uid))
            others << QString::fromLocal8Bit(member);
    }
    // Those whose primary group it is are members without being listed.
    static std::mutex enumeration;
    const std::lock_guard<std::mutex> lock(enumeration);
    ::setpwent();
    std::vector<char> all(16384);
    for (;;) {
        struct passwd pw {};
        struct passwd* result = nullptr;
        const int error = ::getpwent_r(&pw, all.data(), all.size(), &result);
        if (error == ERANGE && all.size() < (1u << 22)) {
            all.resize(all.size() * 2);
            continue;
        }
        if (error != 0 || !result)
            break;
        const QString name = QString::fromLocal8Bit(pw.pw_name);
        if (pw.pw_gid == group && other(pw.pw_uid) && !others.contains(name))
            others << name;
    }
    ::endpwent();
    known = whole;
    return others;
}

} // namespace

bool groupHasOthers(gid_t group, uid_t user)
{
    bool known = false;
    const QStringList others = othersIn(group, user, known);
    return !known || !others.isEmpty();
}

QString groupNameOf(gid_t group)
{
    return groupName(group);
}

QString userNameOf(uid_t user)
{
    return userName(user);
}

QStringList groupOthers(gid_t group, uid_t user)
{
    bool known = false;
    return othersIn(group, user, known);
}

Viewer Viewer::me()
{
    const uid_t user = ::geteuid();
    return Viewer { user, [user](gid_t group) { return groupHasOthers(group, user); } };
}

bool folderOpenToOthers(const QString& path, const Viewer& viewer)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return false;
    return whyOpen(native, st, viewer).has_value();
}

std::optional<Opening> entryOpening(const QString& path, const Viewer& viewer)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return Opening { path, Opening::Who::unknown, {}, {}, false };
    std::optional<Opening> open = whyOpen(native, st, viewer);
    if (open)
        open->folder = path;
    return open;
}

bool othersMayWrite(const QString& path, const Viewer& viewer)
{
    return opening(path, viewer).has_value();
}

std::optional<Opening> opening(const QString& path, const Viewer& viewer)
{
    if (path.isEmpty())
        return std::nullopt;
    std::deque<QByteArray> todo = parts(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    // The folders resolved so far, from the root down; each holds the next.
    std::vector<QByteArray> resolved;
    const auto here = [&resolved] {
        QByteArray out;
        for (const QByteArray& part : resolved)
            out += '/' + part;
        return out.isEmpty() ? QByteArray("/") : out;
    };
    // Why others may write the folder reached so far, and its sticky bit.
    std::optional<Opening> open;
    bool sticky = false;
    const auto at = [](std::optional<Opening> o, const QByteArray& folder, bool onTheWay) {
        if (o) {
            o->folder = QFile::decodeName(folder);
            o->onTheWay = onTheWay;
        }
        return o;
    };
    // A folder on the way that cannot be read or followed: the way is not
    // known to be the user's.
    const auto unknown = [&](const QByteArray& folder) {
        return Opening { QFile::decodeName(folder), Opening::Who::unknown, {}, {}, true };
    };
    const auto enter = [&]() -> bool {
        struct stat st {};
        const QByteArray native = here();
        if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
        open = at(whyOpen(native, st, viewer), native, false);
        sticky = (st.st_mode & S_ISVTX) != 0;
        return true;
    };
    if (!enter())
        return unknown(here());
    int links = 0;
    while (!todo.empty()) {
        const QByteArray part = todo.front();
        todo.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            if (!resolved.empty())
                resolved.pop_back();
            if (!enter())
                return unknown(here());
            continue;
        }
        const QByteArray next = (resolved.empty() ? QByteArray() : here()) + '/' + part;
        struct stat st {};
        if (::lstat(next.constData(), &st) != 0) {
            // The rest is made later, in the folder reached.
            if (open)
                open->onTheWay = true;
            return open;
        }
        // Others who may write this folder may move the entry aside, unless
        // the sticky bit keeps them to their own entries.
        if (open && !sticky) {
            open->onTheWay = true;
            return open;
        }
        if (!trustedOwner(st.st_uid, viewer))
            return Opening { QFile::decodeName(next), Opening::Who::owner, userName(st.st_uid), {}, !todo.empty() };
        if (S_ISLNK(st.st_mode)) {
            if (++links > maxLinks)
                return Opening { QFile::decodeName(next), Opening::Who::links, {}, {}, true };
            QByteArray target(4096, '\0');
            const ssize_t n = ::readlink(next.constData(), target.data(), size_t(target.size()));
            if (n <= 0 || n >= target.size())
                return unknown(next);
            target.resize(n);
            std::deque<QByteArray> more = parts(target);
            todo.insert(todo.begin(), more.begin(), more.end());
            if (target.startsWith('/')) {
                resolved.clear();
                if (!enter())
                    return unknown(here());
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            // A file at the end; no folder past a file.
            if (todo.empty())
                return std::nullopt;
            if (open)
                open->onTheWay = true;
            return open;
        }
        resolved.push_back(part);
        open = at(whyOpen(next, st, viewer), next, false);
        sticky = (st.st_mode & S_ISVTX) != 0;
    }
    return open;
}

} // namespace FolderTrust
