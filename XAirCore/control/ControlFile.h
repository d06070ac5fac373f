#pragma once

#include "control/FolderTrust.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <vector>

// Where Dorvel's control server tells dorvel-mcp its port and token. Both
// programs carry this code, so the folder rule, the file name and the JSON
// shape exist once.
namespace ControlInfo {

// The longest request line, without its line feed, that the control server
// reads and dorvel-mcp sends; one bound for both, so a request dorvel-mcp lets
// through is never cut off by the server.
inline constexpr qsizetype lineLimit = 4 * 1024 * 1024;

// The content of the control file.
struct Info {
    uint16_t port = 0;
    QString token;
    int32_t pid = 0;
    // The inode of the server's listening socket, which ties the file to the
    // one listener that holds the token; 0 when the file does not say.
    uint64_t listener = 0;

    bool operator==(const Info&) const = default;
};

// The control folder, worked out anew at every call from this process's
// environment by `dirFrom`.
QString dir();
// The one rule for the control folder, for this process and for any Dorvel
// found running, from the values of its DORVEL_CONTROL_DIR, XDG_DATA_HOME
// and HOME: DORVEL_CONTROL_DIR taken unchanged when it is not empty, else
// "Dorvel" in the user's generic data folder (~/.local/share/Dorvel), which
// both programs reach whatever their application names. A relative
// XDG_DATA_HOME is no data folder (the XDG rules ignore it); an empty HOME
// stands for "/".
QString dirFrom(const QString& named, const QString& dataHome, const QString& home);
// Where a folder, as a program spells it, lies: a relative one is taken from
// `workingFolder` (this process's when empty), every link is followed as far
// as the path exists and the rest is cleaned, so two spellings of one folder
// (relative, absolute, through a link) give the same path.
QString resolvedFolder(const QString& folder, const QString& workingFolder = {});
// "control.json" inside the control folder.
QString file();

// Why the control file cannot be written or followed: a fixed Korean
// sentence (translated by whoever shows it), the path it is about, and the
// system's reason when there is one.
struct Problem {
    QString message;
    QString path;
    QString reason;
    // When not empty, `reason` is a fixed Korean pattern too, translated
    // like `message`, and these fill its {0}, {1}, …
    QStringList values = {};
    // What mends it, when something does: a fixed Korean pattern (a command
    // to paste, or what to do instead), filled by `remedyValues`.
    QString remedy = {};
    QStringList remedyValues = {};
    // Whether mending the folder itself (its mode, its ACL, room on its
    // disk) is enough: the running program writes again by itself. Where the
    // user must name another folder instead, the programs take it only when
    // started again with it.
    bool mendedInPlace = false;

    bool operator==(const Problem&) const = default;

    // "<message>: <path> (<reason> — 고치려면: <remedy>)", untranslated.
    QString text() const;
};

// The pattern that joins who may write a folder ({0}) to what mends it ({1}).
QString remedyJoint();

// The remedy of a control folder that is not the user's to change (shared
// by design, another user's or root's): to choose one of their own.
QString controlFolderElsewhere();

// A path as a shell takes it in a remedy's command: as it is when it holds
// nothing a shell reads specially, else in single quotes.
QString shellQuoted(const QString& path);

// Why others may write a folder, as a refusal: the folder that is open (the
// one asked about, or one on the way to it), who may write it and what
// mends it. `own` is the message when it is the folder asked about, `way`
// when it is one on the way there. A command is given only for a folder the
// user may change and that is not shared by design (/tmp's sticky bit, say):
// pasted as printed, it changes that folder alone. Any other gets
// `elsewhere`, what to do instead.
Problem refusal(const FolderTrust::Opening& opening, const QString& own, const QString& way,
                const QString& elsewhere = controlFolderElsewhere());

// Publishes port and token with this process's id (or `pid` when it is not
// 0: a test program lends a stand-in's). Creates a missing folder
// owner-only; the file is written owner-only to a temporary file and renamed
// into place, so a reader never sees half a file and a symlink at the file's
// place is replaced, not followed. Nothing is written into a folder that
// `untrusted` refuses. None when the file was written, else what to tell
// the user.
std::optional<Problem> write(uint16_t port, const QString& token, uint64_t listener = 0, int32_t pid = 0);

// The default control folder is the program's own: when it belongs to this
// user but others may write it (made under a loose umask), it is closed to
// them. A folder named by DORVEL_CONTROL_DIR is left as it is.
void closeDefaultFolder();

// Whether `path` is the folder the user named by DORVEL_CONTROL_DIR or lies
// inside it. Such a folder and everything in it are never changed: what is
// not fit to use there is refused with the reason, never mended.
bool userNamed(const QString& path);

// Why the folder DORVEL_CONTROL_DIR names cannot be used: it is relative.
// The remedy names it absolutely. None when it is absolute or not set.
std::optional<Problem> relativeFolder();

// Why this process cannot make `folder` or write into it, whoever else may:
// something that is not a folder stands in its place or on the way to it,
// or the folder (or, while it does not exist, the nearest folder on the
// way, where the rest would be made) may not be written by this user. None
// when it can be written or made, and for a relative folder.
std::optional<Problem> unwritable(const QString& folder);

// Creates every missing folder of `path` owner-only (0700); folders that
// exist are left as they are. False when the folder is not there afterwards
// or `path` is relative; then the folders this call made are gone again.
bool makeFolders(const QString& path);

// Why the control folder (and, with `withFile`, the control file) must not be
// trusted by this user: a folder or file that belongs to someone else, or
// that others may write (a shared folder such as /tmp, an ACL entry, a
// folder or link on the way that someone else may change), a link in the
// file's place, or a relative DORVEL_CONTROL_DIR. None when they may be
// trusted or do not exist. A folder shared by design reads as such to every
// user, and no folder that is not the user's to change gets a command: its
// remedy is a folder of their own.
std::optional<Problem> untrusted(uid_t user, bool withFile = true);
// The same judgement of another absolute folder, and of the control file
// in it with `withFile`.
std::optional<Problem> untrustedFolder(uid_t user, const QString& folder, bool withFile = true);

// The published port and token; none when the file is missing, unreadable,
// not JSON, or a member is missing, of the wrong type or out of range.
std::optional<Info> read();
// The same of the control file in another folder.
std::optional<Info> readIn(const QString& folder);

// Whether the process with this id runs the Dorvel program (its executable,
// read from /proc/<pid>/exe, is named "Dorvel"). A control file outlives the
// program that wrote it, and another program may later hold its port.
bool isDorvel(int32_t pid);
// A Dorvel found running, with the control folder its environment gives it.
struct Running {
    int32_t pid = 0;
    QString folder;   // as it spells it (`dirFrom` of its environment)
    QString resolved; // `resolvedFolder` of that, from its working folder

    bool operator==(const Running&) const = default;
};
// Every Dorvel of this user that runs now (this process aside), whatever
// the control file says: one that could not write the file is running all
// the same. One whose folder cannot be told is left out.
std::vector<Running> runningDorvels(uid_t user);

// Whether the control file can reach nobody: it is gone or unreadable, or
// it names a process that no longer runs a Dorvel (nor is this process).
// A file that names another running Dorvel is that one's, and the later
// started keeps it.
bool abandoned();

// The inode of the socket listening on 127.0.0.1 at this port, from the
// system's table of TCP sockets; none when nobody listens there.
std::optional<uint64_t> listenerInode(uint16_t port);

// The inode of the listening socket behind a descriptor; 0 when unknown.
uint64_t socketInode(qintptr descriptor);

// What the control file says about the server it names, before a token is
// sent anywhere.
enum class Check {
    ok,         // a running Dorvel, and its own listener on the port
    noFile,     // no control file
    damaged,    // a file that cannot be read as a control file
    notDorvel,  // the process the file names is not a running Dorvel
    nobody,     // nobody listens on the port
    otherListener, // something listens on the port that is not the listener the file names
};
Check check(const std::optional<Info>& info);

} // namespace ControlInfo
