#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/types.h>

// Whether someone other than the user (and root) may put a file into a
// folder: judged on the folder the path resolves to and on every folder and
// link on the way there, never on how the path happens to be spelled.
//
// Others may write a folder that is theirs, that is open to everyone, that
// a group with members besides the user may write, or that an ACL entry
// opens to another user or such a group. They may change the way to it
// when a folder on the way is theirs, or is open to them without the
// sticky bit (they could move the next folder aside and put their own in
// its place), or when a link on the way is theirs. A link is followed to
// where it leads; who may change the link is who may change its folder.
namespace FolderTrust {

// Who is asking, and how to tell whether a group holds anyone else.
struct Viewer {
    uid_t user = 0;
    // Whether the group has a member other than `user` and root, counting
    // those whose primary group it is. An unknown group counts as shared.
    std::function<bool(gid_t)> sharedGroup;

    // This process's user, with groups read from the system's tables.
    static Viewer me();
};

// The system's answer for `sharedGroup`.
bool groupHasOthers(gid_t group, uid_t user);
// The group's members besides `user` and root, by name, as far as the
// system's tables tell.
QStringList groupOthers(gid_t group, uid_t user);
// A group's name, or its number when the system has none for it.
QString groupNameOf(gid_t group);
// A user's name, or the number when the system has none for it.
QString userNameOf(uid_t user);

// Where others may write, and who: what a refusal names, so that the user
// mends the folder that is open rather than the one asked about.
struct Opening {
    enum class Who {
        owner,    // the folder (or a link on the way) is `name`'s
        everyone, // its mode, or its ACL's entry for others, lets everyone write it
        group,    // its group `name` may write it, and holds `others`
        aclUser,  // an ACL entry lets the user `name` write it
        aclGroup, // an ACL entry lets the group `name`, holding `others`, write it
        acl,      // it has an ACL that cannot be read whole
        links,    // more links on the way than the system follows
        unknown,  // a folder or link on the way cannot be read
    };
    QString folder; // the folder that is open (or the link or entry on the way)
    Who who = Who::unknown;
    QString name;
    QStringList others;
    // The folder holds the way to the path rather than being the path's
    // own folder: others may move the next folder aside and put theirs in
    // its place.
    bool onTheWay = false;
    // The folder is made for many users to share (its sticky bit is set,
    // as on /tmp): it is meant to stay open, so no remedy changes it.
    bool shared = false;
    // The folder belongs to root and the viewer is not root: what mends it
    // is not the viewer's to run.
    bool rootOwned = false;

    bool operator==(const Opening&) const = default;
};

// Whether others may write the folder `path` resolves to or change the way
// to it. A path that does not exist (yet) is judged up to its last
// existing folder, where the rest will be made. Relative paths are taken
// from the working folder. More than 40 links on the way count as theirs.
bool othersMayWrite(const QString& path, const Viewer& viewer = Viewer::me());
// The same judgement, saying where and who: the first folder on the way
// (from the root) that others may write or change, or none.
std::optional<Opening> opening(const QString& path, const Viewer& viewer = Viewer::me());

// Whether others may write this one folder (not the way to it): it is
// theirs, or its mode or an ACL entry opens it to them. `path` is taken as
// it is (stat follows a link at its end).
bool folderOpenToOthers(const QString& path, const Viewer& viewer = Viewer::me());
// The same judgement of one entry (a file or a folder, a link at its end
// followed), saying who: none when only the user and root may change it.
std::optional<Opening> entryOpening(const QString& path, const Viewer& viewer = Viewer::me());

} // namespace FolderTrust
