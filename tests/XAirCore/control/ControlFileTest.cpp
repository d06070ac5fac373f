/*
 * Runs ControlInfo against real temporary folders: it stores a port, a token and the writer's
 * process id in control.json, reads them back, and judges whether folder and file may be believed.
 * write() and untrusted() return an empty optional when things are well and otherwise a Problem
 * with the message, the path, the reason and a remedy. The folder comes from DORVEL_CONTROL_DIR,
 * or else from XDG_DATA_HOME or HOME, so tests set these variables through ScopedEnv before
 * calling anything. Environment and working directory belong to the whole process, so these tests
 * must not run side by side on threads of one process.
 */
#include "control/ControlFile.h"

#include "Patience.h"
#include "ScopedEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kToken = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"
                                      "00112233-4455-6677-8899-AABBCCDDEEFF");

// Any different number will do, whether or not an account has it: the id is compared with an
// owner, or given to chown, which root may call with an unassigned id.
uid_t someoneElseOf(uid_t me)
{
    return me + 1;
}

// Uses lstat so that a link reports itself rather than its target; a link left in place of the
// file then fails the S_ISREG checks. The result holds the type bits too, hence the masks in the
// callers. A missing path gives 0, which is neither a folder nor a regular file.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}

// ASSERT_TRUE needs a function returning void, and it leaves this helper alone, not the calling
// test. The bytes are flushed when the QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that is missing or cannot be opened reads as empty bytes, the same as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The member order matters: folder is built from temp, and env from folder, and members are
// initialised in the order they are declared. The nested folder does not exist at the start, so
// tests that place something in it first have to create it.
class ControlFileTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    QString folder = temp.path() + QStringLiteral("/one/two/Dorvel");
    ScopedEnv env { "DORVEL_CONTROL_DIR", QFile::encodeName(folder) };
};

} // namespace

TEST_F(ControlFileTest, WriteCreatesMissingFoldersOwnerOnlyAndReadsBack)
{
    EXPECT_EQ(ControlInfo::dir(), folder);
    EXPECT_EQ(ControlInfo::file(), folder + QStringLiteral("/control.json"));

    ControlInfo::write(52144, kToken);

    // Each level that was missing is checked, not just the last, since an intermediate folder
    // others can write to would let them swap the one below it.
    for (const QString& created : { temp.path() + QStringLiteral("/one"), temp.path() + QStringLiteral("/one/two"),
                                    folder }) {
        EXPECT_TRUE(S_ISDIR(modeOf(created))) << created.toStdString();
        EXPECT_EQ(modeOf(created) & 0777, 0700u) << created.toStdString();
    }
    EXPECT_TRUE(S_ISREG(modeOf(ControlInfo::file())));
    EXPECT_EQ(modeOf(ControlInfo::file()) & 0777, 0600u);

    const std::optional<ControlInfo::Info> info = ControlInfo::read();
    ASSERT_TRUE(info);
    // The process id is not passed to write(), it has to be the id of the process that wrote the
    // file. The fourth member of Info, the listener, keeps its default.
    EXPECT_EQ(*info, (ControlInfo::Info { 52144, kToken, int32_t(::getpid()) }));

    // Exactly the three members, nothing left over from the temporary file.
    const QJsonObject written = QJsonDocument::fromJson(readFile(ControlInfo::file())).object();
    EXPECT_EQ(written.keys(), (QStringList { "pid", "port", "token" }));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList { "control.json" });
}

TEST_F(ControlFileTest, ReplacingAnOlderFileLeavesOnlyTheNewContentOwnerOnly)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(ControlInfo::file(), R"({"port":1,"token":"old","pid":1})");
    // Wider than the wanted 0600 on purpose. Truncating and refilling the existing file would keep
    // 0644, so the mode check below shows that the file itself was replaced.
    ASSERT_EQ(::chmod(QFile::encodeName(ControlInfo::file()).constData(), 0644), 0);

    ControlInfo::write(1000, QStringLiteral("first"));
    // The second write meets a file made by the first, so replacing its own output is covered as
    // well as replacing a foreign one.
    ControlInfo::write(2000, QStringLiteral("second"));

    EXPECT_EQ(modeOf(ControlInfo::file()) & 0777, 0600u);
    const std::optional<ControlInfo::Info> info = ControlInfo::read();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->port, 2000);
    EXPECT_EQ(info->token, QStringLiteral("second"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList { "control.json" });
}

TEST_F(ControlFileTest, ALinkAtTheFilesPlaceIsReplacedNotFollowed)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString victim = temp.path() + QStringLiteral("/victim.txt");
    writeFile(victim, "keep me");
    // The link points at a file with known content. Opening control.json for writing would follow
    // the link and overwrite that file, while renaming a new file onto the name replaces the link
    // itself.
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(ControlInfo::file()).constData()),
              0);

    ControlInfo::write(4242, kToken);

    EXPECT_EQ(readFile(victim), QByteArray("keep me"));
    EXPECT_TRUE(S_ISREG(modeOf(ControlInfo::file())));
    EXPECT_EQ(modeOf(ControlInfo::file()) & 0777, 0600u);
    ASSERT_TRUE(ControlInfo::read());
    EXPECT_EQ(ControlInfo::read()->port, 4242);
}

// A folder this user cannot make or write is named by what stands in the
// way, before anything is written, with what mends it: done as said (a
// command run as printed), the next write goes through.
TEST_F(ControlFileTest, AnUnusableFolderIsNamedWithItsRemedy)
{
    const QString one = temp.path() + QStringLiteral("/one");
    const QString two = one + QStringLiteral("/two");
    // Root passes the kernel's permission checks, so the rows built on a missing write permission
    // cannot block a write when the tests run as root.
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        std::function<void()> make;
        // The path that the Problem must name: the first obstacle on the way, which can lie above
        // the control folder. A file at `one` is reported as `one`, not as the folder two levels
        // below.
        QString blocker;
        const char* message;
        const char* reason;
        // The remedy keeps its {0} placeholder here. Problem::text() puts the path in, which is
        // why the command is later taken from text() and not from this member.
        const char* remedy;
        std::function<void()> mend; // none: the remedy is a command, run as printed
        bool rootWrites = false;    // root may write it all the same
    } cases[] = {
        { "a file on the way", [&] { writeFile(one, "not a folder"); }, one,
          "제어 폴더로 가는 길에 폴더가 아닌 것이 있어 쓸 수 없음", "폴더가 아니라 파일임", "그것을 다른 곳으로 옮기기",
          [&] { QFile::rename(one, one + QStringLiteral(".moved")); } },
        { "a file in its place", [&] { QDir().mkpath(two); writeFile(folder, "not a folder"); }, folder,
          "제어 폴더 자리에 폴더가 아닌 것이 있어 쓸 수 없음", "폴더가 아니라 파일임", "그것을 다른 곳으로 옮기기",
          [&] { QFile::rename(folder, folder + QStringLiteral(".moved")); } },
        { "a link that leads nowhere in its place",
          [&] { QDir().mkpath(two); QFile::link(temp.path() + QStringLiteral("/nowhere"), folder); }, folder,
          "제어 폴더 자리에 폴더가 아닌 것이 있어 쓸 수 없음", "어디로도 이어지지 않는 링크임", "그것을 다른 곳으로 옮기기",
          [&] { QFile::remove(folder); } },
        { "a folder it may not write", [&] { QDir().mkpath(folder); ::chmod(QFile::encodeName(folder).constData(), 0500); },
          folder, "제어 폴더에 쓸 수 없음", "이 사용자에게 쓰기 권한이 없음", "chmod u+rwx {0}", {}, true },
        { "a folder on the way it may not write", [&] { QDir().mkpath(two); ::chmod(QFile::encodeName(two).constData(), 0500); },
          two, "제어 폴더를 만들 폴더에 쓸 수 없음", "이 사용자에게 쓰기 권한이 없음", "chmod u+rwx {0}", {}, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have left a folder with mode 0500, whose entries could not be
        // deleted, so the owner's rights are restored before the cleanup.
        QProcess::execute(QStringLiteral("chmod"), { QStringLiteral("-R"), QStringLiteral("u+rwx"), temp.path() });
        // `one` can be a folder or a plain file depending on the previous row, so both ways of
        // removing it are tried, and the one that does not fit changes nothing. The renamed
        // control folder lies inside `one` and goes with it; one.moved lies beside it and needs
        // its own removal.
        QDir(one).removeRecursively();
        QFile::remove(one);
        QFile::remove(one + QStringLiteral(".moved"));
        c.make();
        if (root && c.rootWrites) {
            // For root the write simply succeeds, so there is no Problem to inspect and nothing to
            // mend.
            EXPECT_FALSE(ControlInfo::write(1234, kToken));
            continue;
        }
        const std::optional<ControlInfo::Problem> problem = ControlInfo::write(1234, kToken);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message, QString::fromUtf8(c.message));
        EXPECT_EQ(problem->path, c.blocker);
        EXPECT_EQ(problem->reason, QString::fromUtf8(c.reason));
        EXPECT_EQ(problem->remedy, QString::fromUtf8(c.remedy));
        EXPECT_TRUE(problem->mendedInPlace) << "the running program writes once it is mended";
        // A refused write must leave no readable control file behind.
        EXPECT_FALSE(ControlInfo::read());
        if (c.mend) {
            c.mend();
        } else {
            // text() ends in "(reason — 고치려면: command)". section() takes everything after the
            // marker, and chopped(1) drops the closing parenthesis, which leaves for example chmod
            // u+rwx /path ready for the shell.
            const QString command = problem->text().section(QStringLiteral("고치려면: "), 1).chopped(1);
            EXPECT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), command }), 0) << command.toStdString();
        }
        // The same call as before the repair now has to succeed, which proves that the remedy
        // removed the obstacle and not just the message.
        EXPECT_FALSE(ControlInfo::write(1234, kToken));
        ASSERT_TRUE(ControlInfo::read());
    }
}

// Who may write the folder and the file decides whether dorvel-mcp follows
// the file, and who reads the refusal decides what mends it: a folder that
// is not the reader's to change (shared by design, root's or another
// user's) gets the remedy of a folder of their own, for root and an ordinary
// user alike. Viewers are played by user ids, so the table holds whoever
// runs the tests: the test folder is this process's user's; the system's
// folders are root's.
TEST_F(ControlFileTest, OnlyAFolderAndFileNobodyElseMayWriteAreTrusted)
{
    enum class Viewer { me, someoneElse, root, ordinary };
    const uid_t me = ::geteuid();
    const auto uidOf = [me](Viewer v) -> uid_t {
        switch (v) {
        case Viewer::me: return me;
        case Viewer::someoneElse: return someoneElseOf(me);
        case Viewer::root: return 0;
        // When the tests run as root, 1000 stands in for a user who is not root. The account need
        // not exist, since untrusted() is merely told the number.
        case Viewer::ordinary: return me != 0 ? me : 1000;
        }
        return me;
    };
    // Taken from the code instead of being spelled out here. Another test runs the command inside
    // it, so this table just checks which refusals receive it.
    const QString elsewhere = ControlInfo::controlFolderElsewhere();
    const QString others = QStringLiteral("다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음");
    const QString theirs = QStringLiteral("제어 폴더가 다른 사용자의 것이라 믿지 않음");
    const struct {
        const char* name;
        const char* system; // a folder of the system's; none: the test's own folder
        mode_t folderMode;
        mode_t fileMode; // 0: a link in the file's place
        Viewer viewer;
        // The reason depends on more than the mode bits. Another user's folder is refused as
        // theirs even at 0777, while the sticky /tmp is refused as open to others, also for a
        // viewer who does not own it.
        QString refusal; // empty: trusted
        QString remedy = {};
        // True in just two rows, where the viewer owns the folder and a chmod closes it: 0770
        // needs g-w and 0777 needs go-w. With the sticky bit, as in 01777, the folder counts as
        // shared by design and the advice is to go elsewhere.
        bool inPlace = false;
    } cases[] = {
        { "own folder, own file", nullptr, 0700, 0600, Viewer::me, {} },
        { "readable by others", nullptr, 0755, 0644, Viewer::me, {} },
        { "group may write the folder", nullptr, 0770, 0600, Viewer::me, others, QStringLiteral("chmod g-w {0}"), true },
        { "open folder", nullptr, 0777, 0600, Viewer::me, others, QStringLiteral("chmod go-w {0}"), true },
        { "shared sticky folder", nullptr, 01777, 0600, Viewer::me, others, elsewhere },
        { "group may write the file", nullptr, 0700, 0660, Viewer::me, "다른 사용자도 쓸 수 있는 제어 파일이라 믿지 않음" },
        { "anyone may write the file", nullptr, 0700, 0602, Viewer::me, "다른 사용자도 쓸 수 있는 제어 파일이라 믿지 않음" },
        { "a link in the file's place", nullptr, 0700, 0, Viewer::me, "제어 파일 자리에 링크가 있어 따르지 않음" },
        { "another user's folder", nullptr, 0700, 0600, Viewer::someoneElse, theirs, elsewhere },
        { "another user's open folder", nullptr, 0777, 0600, Viewer::someoneElse, theirs, elsewhere },
        { "/tmp to root", "/tmp", 0, 0, Viewer::root, others, elsewhere },
        { "/tmp to an ordinary user", "/tmp", 0, 0, Viewer::ordinary, others, elsewhere },
        { "/var/tmp to an ordinary user", "/var/tmp", 0, 0, Viewer::ordinary, others, elsewhere },
        { "/dev/shm to an ordinary user", "/dev/shm", 0, 0, Viewer::ordinary, others, elsewhere },
        { "root's folder to root", "/usr/share", 0, 0, Viewer::root, {} },
        { "root's folder to an ordinary user", "/usr/share", 0, 0, Viewer::ordinary, theirs, elsewhere },
    };
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString elsewhereFile = temp.path() + QStringLiteral("/elsewhere.json");
    // The link needs a target that exists, so that the refusal is about the link itself and not
    // about a link leading nowhere.
    writeFile(elsewhereFile, "{}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled for the system folders alone, where it overrides the fixture's variable. It is
        // declared inside the loop, so the override ends with its row and the next row can use the
        // test folder again.
        std::optional<ScopedEnv> system;
        if (c.system) {
            struct stat st {};
            // stat follows links here, unlike modeOf(), because the folder behind the name is what
            // counts. Rows whose folder is missing or not owned by root are skipped, since their
            // expectations assume root as owner.
            if (::stat(c.system, &st) != 0 || st.st_uid != 0)
                continue; // not on this machine, or not root's here
            system.emplace("DORVEL_CONTROL_DIR", QByteArray(c.system));
        } else {
            // Removing a link deletes the link and not its target, so elsewhere.json survives for
            // later rows. On the first row there is nothing to remove, and the result is ignored.
            QFile::remove(ControlInfo::file());
            if (c.fileMode == 0) {
                ASSERT_EQ(::symlink(QFile::encodeName(elsewhereFile).constData(), QFile::encodeName(ControlInfo::file()).constData()), 0);
            } else {
                writeFile(ControlInfo::file(), "{}");
                // The mode is set with chmod after the file exists because the umask would strip
                // bits such as group write at creation. The same goes for the folder mode below.
                ASSERT_EQ(::chmod(QFile::encodeName(ControlInfo::file()).constData(), c.fileMode), 0);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        }
        // The viewer's id is an argument, so a refusal to another user can be checked without
        // switching users or being root.
        const std::optional<ControlInfo::Problem> problem = ControlInfo::untrusted(uidOf(c.viewer));
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(problem) << problem->text().toStdString();
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message, c.refusal);
        EXPECT_EQ(problem->remedy, c.remedy) << problem->text().toStdString();
        EXPECT_EQ(problem->mendedInPlace, c.inPlace);
        if (c.refusal == theirs) {
            // Whose it is: the test folder's user, or root.
            EXPECT_EQ(problem->values, QStringList { FolderTrust::userNameOf(c.system ? 0 : me) });
        }
    }
    // The last row that used the test folder left it at 0777. Without this reset the block below
    // would be refused because of the folder, before the owner of the file mattered.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);

    // A file that belongs to someone else in the user's own folder: only root
    // can give a file away to show it.
    if (me == 0) {
        QFile::remove(ControlInfo::file());
        writeFile(ControlInfo::file(), "{}");
        // A group of -1 tells chown to leave the group as it is, so the owner is the one thing
        // that changes.
        ASSERT_EQ(::chown(QFile::encodeName(ControlInfo::file()).constData(), someoneElseOf(me), gid_t(-1)), 0);
        const std::optional<ControlInfo::Problem> problem = ControlInfo::untrusted(me);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message, QStringLiteral("제어 파일이 다른 사용자의 것이라 믿지 않음"));
    }
}

// The remedy of a folder of one's own, pasted as printed into a shell, twice
// over, by the user who reads it: the folder it names is one Dorvel writes
// into and dorvel-mcp trusts.
TEST(ControlFileFolder, TheExampleFolderOfOnesOwnMendsAsPrinted)
{
    QTemporaryDir home;
    // Cuts the command out of the advice. The marker "예: " is three UTF-16 units long, so at + 3
    // is the first character of the command, and chopped(1) removes the closing parenthesis.
    // Without the marker the string is empty, and the assertion below stops the test before a
    // shell runs.
    const QString example = [] {
        const QString remedy = ControlInfo::controlFolderElsewhere();
        const qsizetype at = remedy.indexOf(QStringLiteral("예: "));
        return at < 0 ? QString() : remedy.mid(at + 3).chopped(1);
    }();
    ASSERT_TRUE(example.startsWith(QStringLiteral("mkdir "))) << example.toStdString();
    QString named;
    // The second round meets the folder made by the first. The command must still exit with 0,
    // which mkdir -p does for a folder that exists.
    for (int paste = 0; paste < 2; ++paste) {
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The shell expands ~ from HOME, so the folder lands in the temporary one instead of the
        // real home. Removing the control variable makes sure that the value printed later comes
        // from the export in the command.
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("DORVEL_CONTROL_DIR"));
        shell.setProcessEnvironment(env);
        // An export ends with its shell, so the value is printed to get it out. && prints it after
        // success alone, and printf %s adds no newline that would have to be trimmed.
        shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), example + QStringLiteral(" && printf %s \"$DORVEL_CONTROL_DIR\"") });
        ASSERT_TRUE(shell.waitForFinished(remainingMs()));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        named = QString::fromUtf8(shell.readAllStandardOutput());
    }
    // The shell has already turned ~ into an absolute path. That matters because ControlInfo takes
    // the variable as it stands and does not expand a tilde itself.
    EXPECT_EQ(named, home.path() + QStringLiteral("/.dorvel-control"));
    const ScopedEnv env("DORVEL_CONTROL_DIR", QFile::encodeName(named));
    EXPECT_FALSE(ControlInfo::write(1234, kToken));
    EXPECT_FALSE(ControlInfo::untrusted(::geteuid()));
}

TEST_F(ControlFileTest, NothingIsWrittenIntoAFolderOthersMayWrite)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // Mode 01777 is that of a shared folder like /tmp. It is set by the test's own user, so what
    // gets refused is the openness and not the owner.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const std::optional<ControlInfo::Problem> problem = ControlInfo::write(1234, kToken);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, QStringLiteral("다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음"));
    EXPECT_FALSE(QFile::exists(ControlInfo::file()));
    // A folder the user named keeps its mode: it is theirs to change.
    EXPECT_EQ(modeOf(folder) & 07777, 01777u);
}

// A refusal names the folder that is open, who may write it and what mends
// it, for the folder asked about and for one on the way there alike.
TEST(ControlFileRefusal, NamesTheOpenFolderWhoAndTheRemedy)
{
    using Who = FolderTrust::Opening::Who;
    const QString own = QStringLiteral("다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음");
    const QString way = QStringLiteral("제어 폴더로 가는 길의 폴더를 다른 사용자도 바꿀 수 있어 믿지 않음");
    const struct {
        // The fifth value, onTheWay, selects between the two messages. If either of the last two
        // flags is set, the chmod command gives way to the advice to use a folder of one's own; in
        // the /tmp row it is the first of them, in the /usr/local/share row the second.
        FolderTrust::Opening open;
        // In the command a path with a space or non-ASCII letters is put in single quotes, and a
        // plain one is left bare. In front of the parenthesis the path appears unquoted in both
        // cases, since nobody pastes that part.
        const char* text; // Problem::text(), untranslated
        bool inPlace; // the running program writes again once it is mended
    } cases[] = {
        { { "/home/eun/.local/share", Who::group, "audio", { "minsu", "jiwoo" }, true },
          "제어 폴더로 가는 길의 폴더를 다른 사용자도 바꿀 수 있어 믿지 않음: /home/eun/.local/share (그룹 audio이 쓸 수 있고 그 그룹에 "
          "다른 사용자(minsu, jiwoo)가 있음 — 고치려면: chmod g-w /home/eun/.local/share)", true },
        { { "/home/eun/.local/share/Dorvel", Who::group, "eun", {}, false },
          "다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음: /home/eun/.local/share/Dorvel (그룹 eun이 쓸 수 있음 — 고치려면: chmod g-w "
          "/home/eun/.local/share/Dorvel)", true },
        { { "/srv/shows", Who::everyone, {}, {}, true },
          "제어 폴더로 가는 길의 폴더를 다른 사용자도 바꿀 수 있어 믿지 않음: /srv/shows (모든 사용자가 쓸 수 있음 — 고치려면: chmod go-w /srv/shows)", true },
        { { "/home/eun/My Shows", Who::aclUser, "minsu", {}, true },
          "제어 폴더로 가는 길의 폴더를 다른 사용자도 바꿀 수 있어 믿지 않음: /home/eun/My Shows (ACL 항목이 사용자 minsu에게 쓰기를 허락함 — "
          "고치려면: setfacl -x u:minsu '/home/eun/My Shows')", true },
        { { "/home/eun/무대", Who::aclGroup, "crew", { "minsu" }, false },
          "다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음: /home/eun/무대 (ACL 항목이 그룹 crew(minsu)에게 쓰기를 허락함 — 고치려면: setfacl -x "
          "g:crew '/home/eun/무대')", true },
        { { "/home/shared", Who::owner, "minsu", {}, true },
          "제어 폴더로 가는 길의 폴더를 다른 사용자도 바꿀 수 있어 믿지 않음: /home/shared (사용자 minsu의 것 — 고치려면: 이 폴더는 바꾸지 말고 "
          "이 사용자만 쓰는 폴더를 DORVEL_CONTROL_DIR 로 지정 (예: mkdir -p -m 700 ~/.dorvel-control && export "
          "DORVEL_CONTROL_DIR=~/.dorvel-control))", false },
        // A folder made for all to share (/tmp, /var/tmp, /dev/shm: the
        // sticky bit) gets no command: pasted by root it would close /tmp
        // to every user. Nor does one of root's, which the user cannot
        // change and should not with sudo.
        { { "/tmp", Who::everyone, {}, {}, false, true, false },
          "다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음: /tmp (모든 사용자가 함께 쓰는 폴더 — 고치려면: 이 폴더는 바꾸지 말고 이 사용자만 쓰는 "
          "폴더를 DORVEL_CONTROL_DIR 로 지정 (예: mkdir -p -m 700 ~/.dorvel-control && export DORVEL_CONTROL_DIR=~/.dorvel-control))", false },
        { { "/srv/crew", Who::group, "crew", { "minsu" }, false, true, false },
          "다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음: /srv/crew (그룹 crew이 쓸 수 있고 그 그룹에 다른 사용자(minsu)가 있음 — 고치려면: "
          "이 폴더는 바꾸지 말고 이 사용자만 쓰는 폴더를 DORVEL_CONTROL_DIR 로 지정 (예: mkdir -p -m 700 ~/.dorvel-control && export "
          "DORVEL_CONTROL_DIR=~/.dorvel-control))", false },
        { { "/usr/local/share", Who::group, "staff", { "minsu" }, true, false, true },
          "제어 폴더로 가는 길의 폴더를 다른 사용자도 바꿀 수 있어 믿지 않음: /usr/local/share (그룹 staff이 쓸 수 있고 그 그룹에 다른 "
          "사용자(minsu)가 있음 — 고치려면: 이 폴더는 바꾸지 말고 이 사용자만 쓰는 폴더를 DORVEL_CONTROL_DIR 로 지정 (예: mkdir -p -m 700 "
          "~/.dorvel-control && export DORVEL_CONTROL_DIR=~/.dorvel-control))", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open.folder.toStdString());
        // The finding is handed in ready-made, so the wording can be checked for groups, ACL
        // entries and folders that do not exist on the test machine.
        const ControlInfo::Problem p = ControlInfo::refusal(c.open, own, way);
        EXPECT_EQ(p.path, c.open.folder);
        EXPECT_EQ(p.message, c.open.onTheWay ? way : own);
        EXPECT_EQ(p.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(p.mendedInPlace, c.inPlace);
    }
}

// A folder that cannot be made whole (a name longer than the file system
// takes, under folders that did not exist) leaves none of the folders the
// attempt made.
TEST_F(ControlFileTest, AFolderThatCannotBeMadeLeavesNothing)
{
    const QString base = temp.path() + QStringLiteral("/made");
    QString path = base;
    // These twenty levels are valid names, so an attempt working from the top down can create
    // `made` and all of them before it reaches the last name.
    for (int i = 0; i < 20; ++i)
        path += QStringLiteral("/level") + QString::number(i);
    // 300 characters exceed the 255 that common file systems allow for one name, so the last
    // folder is bound to fail.
    path += QLatin1Char('/') + QString(300, QLatin1Char('x'));
    EXPECT_FALSE(ControlInfo::makeFolders(path));
    // With the topmost created folder gone, nothing below it can remain. The temporary folder
    // above existed beforehand and is not part of the undoing.
    EXPECT_FALSE(QFileInfo::exists(base));
    // The same place works for a valid path right after the failure, so the undoing left nothing
    // that blocks a later attempt.
    EXPECT_TRUE(ControlInfo::makeFolders(base + QStringLiteral("/a/b")));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/a/b")).isDir());
}

TEST_F(ControlFileTest, ReadGivesNoValueForAnythingButAWellFormedFile)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* content;
        // The rows mark the accepted ranges. A port is a whole number from 0 to 65535, so 2.0
        // passes while 80.5, -1 and 70000 do not. The pid must fit a signed 32-bit integer:
        // 2147483647 passes and 2147483648 does not. Unknown members such as version are ignored,
        // and an empty token is still a token. The listener is optional but must be text made of
        // digits, because a JSON number read as a double could not hold 18446744073709551615
        // exactly.
        std::optional<ControlInfo::Info> expected;
    } cases[] = {
        { R"({"port":52144,"token":"abc","pid":77})", ControlInfo::Info { 52144, "abc", 77 } },
        { R"({"port":0,"token":"","pid":-5,"version":2})", ControlInfo::Info { 0, "", -5 } },
        { R"({"port":65535,"token":"t","pid":2147483647})", ControlInfo::Info { 65535, "t", 2147483647 } },
        { R"({"port":2.0,"token":"t","pid":1})", ControlInfo::Info { 2, "t", 1 } },
        { R"({"port":1,"token":"t","pid":1,"listener":"18446744073709551615"})",
          ControlInfo::Info { 1, "t", 1, 18446744073709551615ull } },
        { R"({"port":1,"token":"t","pid":1,"listener":12345})", std::nullopt },
        { R"({"port":1,"token":"t","pid":1,"listener":"12a"})", std::nullopt },
        { R"({"port":70000,"token":"t","pid":1})", std::nullopt },
        { R"({"port":-1,"token":"t","pid":1})", std::nullopt },
        { R"({"port":80.5,"token":"t","pid":1})", std::nullopt },
        { R"({"port":"52144","token":"t","pid":1})", std::nullopt },
        { R"({"port":52144,"token":"t"})", std::nullopt },
        { R"({"token":"t","pid":1})", std::nullopt },
        { R"({"port":52144,"pid":1})", std::nullopt },
        { R"({"port":52144,"token":42,"pid":1})", std::nullopt },
        { R"({"port":52144,"token":"t","pid":2147483648})", std::nullopt },
        { R"({"port":52144,"token":"t","pid":null})", std::nullopt },
        { R"([52144,"t",1])", std::nullopt },
        { R"({"port":52144,"token":"t","pid":1)", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        // Each row truncates the same file, so nothing of a longer earlier content can remain
        // behind a shorter one.
        writeFile(ControlInfo::file(), c.content);
        EXPECT_EQ(ControlInfo::read(), c.expected) << c.content;
    }
    ASSERT_TRUE(QFile::remove(ControlInfo::file()));
    // A missing file gives the same empty result as a damaged one, so a caller cannot tell the two
    // apart from read().
    EXPECT_FALSE(ControlInfo::read());
}

TEST(ControlFileFolder, WithoutTheVariableItIsDorvelInTheUsersDataFolder)
{
    QTemporaryDir temp;
    // std::nullopt removes the variable for this test, so a value set in the developer's own shell
    // cannot decide the result.
    const ScopedEnv noOverride("DORVEL_CONTROL_DIR", std::nullopt);
    // A relative data folder is none (the XDG rules ignore it): it would
    // lie wherever each program was started.
    const struct {
        std::optional<QByteArray> data;
        // One row ends in a slash, and the expected path shows that it must not be doubled when
        // the rest is appended.
        QByteArray home;
        QString folder;
    } cases[] = {
        { QFile::encodeName(temp.path()), "/home/eun", temp.path() + QStringLiteral("/Dorvel") },
        { QByteArray("share"), "/home/eun", QStringLiteral("/home/eun/.local/share/Dorvel") },
        { std::nullopt, "/home/eun/", QStringLiteral("/home/eun/.local/share/Dorvel") },
    };
    for (const auto& c : cases) {
        const ScopedEnv data("XDG_DATA_HOME", c.data);
        const ScopedEnv home("HOME", c.home);
        // Just dir() is called in this loop. It has to answer for a home folder that need not
        // exist on the machine, so no row writes anything.
        EXPECT_EQ(ControlInfo::dir(), c.folder) << c.data.value_or("(unset)").toStdString();
    }
    const ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(temp.path()));

    EXPECT_EQ(ControlInfo::dir(), temp.path() + QStringLiteral("/Dorvel"));
    EXPECT_EQ(ControlInfo::file(), temp.path() + QStringLiteral("/Dorvel/control.json"));
    // The write happens outside the loop, with the data folder pointing at the temporary one, so
    // the default location is tried for real without touching the user's files.
    ControlInfo::write(9000, kToken);
    EXPECT_EQ(modeOf(temp.path() + QStringLiteral("/Dorvel")) & 0777, 0700u);
    ASSERT_TRUE(ControlInfo::read());
    EXPECT_EQ(ControlInfo::read()->port, 9000);
}

TEST(ControlFileFolder, TheVariableIsTakenUnchangedAndEmptyCountsAsUnset)
{
    QTemporaryDir temp;
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    // Moves into an empty folder first, so that a path wrongly taken as relative would put
    // control.json here, where the check below finds it, and not in the source tree.
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    {
        const ScopedEnv tilde("DORVEL_CONTROL_DIR", QByteArray("~/x"));
        // Expanding ~ is the shell's work. A literal tilde in the variable stays a folder of that
        // name.
        EXPECT_EQ(ControlInfo::file(), QStringLiteral("~/x/control.json"));
    }
    {
        // Set but empty, which differs from the removed variable in the other tests. Both must
        // lead to the default folder; an empty folder name taken literally would not.
        const ScopedEnv empty("DORVEL_CONTROL_DIR", QByteArray());
        const ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(temp.path()));
        EXPECT_EQ(ControlInfo::dir(), temp.path() + QStringLiteral("/Dorvel"));
        EXPECT_FALSE(ControlInfo::write(7, kToken));
        EXPECT_FALSE(QFile::exists(work.path() + QStringLiteral("/control.json")));
        ASSERT_TRUE(ControlInfo::read());
        EXPECT_EQ(ControlInfo::read()->port, 7);
    }
    // The working directory is shared by the whole process, and `work` is deleted when the test
    // ends, so later tests need the old one back.
    QDir::setCurrent(before);
}

TEST(ControlFileFolder, TheProgramsOwnFolderIsClosedToOthersBeforeTheFileIsWritten)
{
    QTemporaryDir temp;
    const ScopedEnv noOverride("DORVEL_CONTROL_DIR", std::nullopt);
    const ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(temp.path()));
    const QString own = temp.path() + QStringLiteral("/Dorvel");
    ASSERT_TRUE(QDir().mkpath(own));
    // A folder that exists already with group write, as a umask of 002 would produce, and not one
    // that write() creates itself.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0775), 0);
    EXPECT_FALSE(ControlInfo::write(9000, kToken));
    // 0775 becomes 0755: the write right of others is taken away and their read right stays. This
    // holds for the default folder, whereas a folder named through DORVEL_CONTROL_DIR is refused
    // and keeps its mode.
    EXPECT_EQ(modeOf(own) & 0777, 0755u);
    EXPECT_FALSE(ControlInfo::untrusted(::geteuid()));
}
