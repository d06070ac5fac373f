// Whether others may write a folder, by the shape of the folders and links
// on the way. Everything here is made by the user running the test; whose a
// folder is and which groups are shared come from the viewer the judgement
// is asked for, so that every shape is shown to an ordinary user too.
#include "control/FolderTrust.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// An access ACL: the owner, the owning group and the others as the mode
// has them, one named user with read, write and search, and a mask that
// lets it write.
QByteArray aclOpeningTo(uid_t user)
{
    QByteArray out;
    const auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
    };
    const auto entry = [&put](uint16_t tag, uint16_t perm, uint32_t id) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    };
    put(2, 4);
    entry(0x01, 7, 0xffffffff); // owner
    entry(0x02, 7, user);       // the named user
    entry(0x04, 5, 0xffffffff); // owning group
    entry(0x10, 7, 0xffffffff); // mask
    entry(0x20, 5, 0xffffffff); // others
    return out;
}

TEST(FolderTrust, FolderShapesAgainstOthersMayWrite)
{
    const uid_t me = ::geteuid();
    const uid_t someoneElse = me + 4242;
    struct Case {
        const char* shape;
        // Makes the shape under `root` and gives the path to judge.
        std::function<QString(const QString& root)> make;
        bool sharedGroups; // the viewer's groups hold other users
        uid_t viewer;
        bool othersMayWrite;
    };
    const auto folder = [](const QString& path, mode_t mode) {
        EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
        EXPECT_EQ(::chmod(native(path).constData(), mode), 0) << path.toStdString();
        return path;
    };
    const auto link = [](const QString& target, const QString& at) {
        EXPECT_EQ(::symlink(native(target).constData(), native(at).constData()), 0) << at.toStdString();
        return at;
    };
    const Case cases[] = {
        { "the user's own folder", [&](const QString& r) { return folder(r + "/own/ctl", 0700); }, true, me, false },
        { "the user's own folder through a link to it",
          [&](const QString& r) {
              folder(r + "/own/ctl", 0700);
              return link(r + "/own", r + "/link") + "/ctl";
          },
          true, me, false },
        { "a relative link to the user's own folder",
          [&](const QString& r) {
              folder(r + "/own/ctl", 0700);
              return link("own", r + "/link") + "/ctl";
          },
          true, me, false },
        { "a folder not made yet in the user's own folder", [&](const QString& r) { return folder(r + "/own", 0700) + "/later/ctl"; },
          true, me, false },
        { "a link to a folder open to everyone",
          [&](const QString& r) {
              folder(r + "/loose", 0777);
              return link(r + "/loose", r + "/link");
          },
          true, me, true },
        { "the user's folder inside one open to everyone", [&](const QString& r) { return folder(folder(r + "/loose", 0777) + "/ctl", 0700); },
          true, me, true },
        { "the user's folder inside a sticky one open to everyone",
          [&](const QString& r) { return folder(folder(r + "/sticky", 01777) + "/ctl", 0700); }, true, me, false },
        { "a folder its group may write, the group shared", [&](const QString& r) { return folder(r + "/group", 0770); }, true, me, true },
        { "a folder its group may write, the group the user's alone", [&](const QString& r) { return folder(r + "/group", 0770); },
          false, me, false },
        { "a folder an ACL entry opens to another user",
          [&](const QString& r) {
              const QString path = folder(r + "/acl", 0700);
              const QByteArray acl = aclOpeningTo(someoneElse);
              EXPECT_EQ(::setxattr(native(path).constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0), 0)
                  << "this file system keeps no ACLs: " << std::strerror(errno);
              return path;
          },
          false, me, true },
        // Root gives the folder away; anyone else asks as another user
        // would about a folder of theirs.
        { "another user's folder",
          [&](const QString& r) {
              const QString path = folder(r + "/own/ctl", 0700);
              if (me == 0) {
                  EXPECT_EQ(::chown(native(path).constData(), someoneElse, gid_t(-1)), 0);
              }
              return path;
          },
          false, me == 0 ? me : someoneElse, true },
        { "a link that leads to itself",
          [&](const QString& r) { return link(r + "/loop", r + "/loop") + "/ctl"; }, false, me, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The temporary folder's own way (a sticky /tmp) is the system's.
        const QString root = dir.path();
        ASSERT_EQ(::chmod(native(root).constData(), 0700), 0);
        const QString path = c.make(root);
        const bool shared = c.sharedGroups;
        const FolderTrust::Viewer viewer { c.viewer, [shared](gid_t) { return shared; } };
        EXPECT_EQ(FolderTrust::othersMayWrite(path, viewer), c.othersMayWrite) << path.toStdString();
        // However the temporary folder's path is spelled.
        const QString dotted = root + "/./" + path.mid(root.size() + 1);
        EXPECT_EQ(FolderTrust::othersMayWrite(dotted, viewer), c.othersMayWrite) << dotted.toStdString();
    }
}

} // namespace

namespace {

// Where others may write, for the refusal to name: the folder that is
// open (here, relative to the test's root), not the one asked about, and
// who opens it. The viewer's groups hold others or not as each case says;
// the ACL case names a user the system has no name for, so by number.
TEST(FolderTrust, TheOpeningNamesTheFolderThatIsOpen)
{
    using Who = FolderTrust::Opening::Who;
    const uid_t me = ::geteuid();
    const uid_t someoneElse = me + 4242;
    const auto folder = [](const QString& path, mode_t mode) {
        EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
        EXPECT_EQ(::chmod(native(path).constData(), mode), 0) << path.toStdString();
        return path;
    };
    struct Case {
        const char* shape;
        std::function<QString(const QString& root)> make;
        bool sharedGroups;
        std::optional<QString> open; // relative to the root; none: nobody else may write
        Who who;
        bool onTheWay;
    };
    const Case cases[] = {
        { "a shared group may write the parent (~/.local/share), the folder itself is 0700",
          [&](const QString& r) { return folder(folder(r + "/share", 0770) + "/Dorvel", 0700); }, true, QString("/share"), Who::group, true },
        { "the same parent, the folder not made yet",
          [&](const QString& r) { return folder(r + "/share", 0770) + "/Dorvel"; }, true, QString("/share"), Who::group, true },
        { "a shared group may write the folder itself",
          [&](const QString& r) { return folder(folder(r + "/share", 0700) + "/Dorvel", 0770); }, true, QString("/share/Dorvel"), Who::group, false },
        { "the parent open to everyone, two levels up",
          [&](const QString& r) { return folder(folder(folder(r + "/loose", 0777) + "/mid", 0700) + "/Dorvel", 0700); }, false,
          QString("/loose"), Who::everyone, true },
        { "the parent open to everyone but sticky", [&](const QString& r) { return folder(folder(r + "/sticky", 01777) + "/Dorvel", 0700); },
          false, std::nullopt, Who::unknown, false },
        { "an ACL entry opens the parent to another user",
          [&](const QString& r) {
              const QString parent = folder(r + "/acl", 0700);
              const QByteArray acl = aclOpeningTo(someoneElse);
              EXPECT_EQ(::setxattr(native(parent).constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0), 0)
                  << "this file system keeps no ACLs: " << std::strerror(errno);
              return folder(parent + "/Dorvel", 0700);
          },
          false, QString("/acl"), Who::aclUser, true },
        { "a group the user's alone may write the parent",
          [&](const QString& r) { return folder(folder(r + "/share", 0770) + "/Dorvel", 0700); }, false, std::nullopt, Who::unknown, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = QFileInfo(dir.path()).canonicalFilePath();
        ASSERT_EQ(::chmod(native(root).constData(), 0700), 0);
        const QString path = c.make(root);
        const bool shared = c.sharedGroups;
        const FolderTrust::Viewer viewer { me, [shared](gid_t) { return shared; } };
        const std::optional<FolderTrust::Opening> open = FolderTrust::opening(path, viewer);
        ASSERT_EQ(open.has_value(), c.open.has_value());
        EXPECT_EQ(FolderTrust::othersMayWrite(path, viewer), c.open.has_value());
        if (!open)
            continue;
        EXPECT_EQ(open->folder, root + *c.open);
        EXPECT_EQ(open->who, c.who);
        EXPECT_EQ(open->onTheWay, c.onTheWay);
        if (c.who == Who::aclUser) {
            EXPECT_EQ(open->name, QString::number(someoneElse));
        }
    }
}

} // namespace
