#pragma once

#include <QString>

#include <functional>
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

// Whether others may write the folder `path` resolves to or change the way
// to it. A path that does not exist (yet) is judged up to its last
// existing folder, where the rest will be made. Relative paths are taken
// from the working folder. More than 40 links on the way count as theirs.
bool othersMayWrite(const QString& path, const Viewer& viewer = Viewer::me());

// Whether others may write this one folder (not the way to it): it is
// theirs, or its mode or an ACL entry opens it to them. `path` is taken as
// it is (stat follows a link at its end).
bool folderOpenToOthers(const QString& path, const Viewer& viewer = Viewer::me());

} // namespace FolderTrust
