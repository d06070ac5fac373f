/*
 * Writes files through FileReplace::write into a temporary folder and checks the result on disk:
 * the bytes, the kind and mode of the file, and what else lies in the folder. readAll and modeOf
 * look at a path afterwards, the first through a link and the second at the link itself. The write
 * answers nullopt on success and a reason on failure, and in both cases the folder listing shows
 * that no helper file stays behind.
 */
#include "runtime/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// lstat does not follow a link, so a link still standing at the path fails the S_ISREG check even
// when it leads to a regular file. A missing path gives 0, which fails it too.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// What stands at the path before the write; the write leaves a plain file
// with the new bytes, and whatever a link led to as it was.
TEST(FileReplace, TakesThePlaceOfWhateverFileOrLinkStoodThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.json"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    const QString nowhere = dir.filePath(QStringLiteral("missing/never.txt"));
    const struct {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        { "nothing", [] {} },
        { "an older file", [&] {
              QFile f(path);
              ASSERT_TRUE(f.open(QIODevice::WriteOnly));
              f.write("older, and longer than the new bytes");
          } },
        { "a link to another file", [&] { ASSERT_TRUE(QFile::link(other, path)); } },
        { "a link leading nowhere", [&] { ASSERT_TRUE(QFile::link(nowhere, path)); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one path, so what the row before left is removed first; on a link this
        // takes the link and not its target. The first row has nothing to remove, so the result is
        // ignored.
        QFile::remove(path);
        {
            QFile f(other);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("keep me");
        }
        c.prepare();
        EXPECT_EQ(FileReplace::write(path, "new", 0640), std::nullopt);
        EXPECT_EQ(readAll(path), QByteArray("new"));
        EXPECT_TRUE(S_ISREG(modeOf(path)));
        EXPECT_EQ(modeOf(path) & 07777, 0640u);
        EXPECT_EQ(readAll(other), QByteArray("keep me"));
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList { "other.txt", "out.json" }));
    }
}

// A name that fills what one file name may hold (85 Hangul syllables are
// 255 bytes) is written too: the new file beside it takes a shorter name.
TEST(FileReplace, WritesANameAsLongAsAFileNameMayBe)
{
    QTemporaryDir dir;
    for (const QString& name : { QStringLiteral("믹").repeated(85), QString(255, QLatin1Char('a')) }) {
        const QString path = dir.filePath(name);
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        EXPECT_EQ(FileReplace::write(path, "new"), std::nullopt) << name.toStdString();
        // The second write meets a file already in place, under a name with no byte to spare for a
        // suffix.
        EXPECT_EQ(FileReplace::write(path, "newer"), std::nullopt) << "and over itself";
        EXPECT_EQ(readAll(path), QByteArray("newer"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2)
        << "nothing left beside them";
}

TEST(FileReplace, AFailureSaysWhyAndLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.json"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // A folder in the file's place cannot be renamed over.
    const QString folder = dir.filePath(QStringLiteral("a folder"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    const std::optional<QString> intoFolder = FileReplace::write(folder, "new");
    ASSERT_TRUE(intoFolder);
    EXPECT_FALSE(intoFolder->isEmpty());
    // The parent folders do not exist, and the listing below shows that the failed write has not
    // made them either.
    const std::optional<QString> missing = FileReplace::write(dir.filePath(QStringLiteral("no/such/folder.json")), "new");
    ASSERT_TRUE(missing);
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList { "a folder", "out.json" }));
}

} // namespace
