#include "control/ControlFile.h"

#include "ScopedEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kToken = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"
                                      "00112233-4455-6677-8899-AABBCCDDEEFF");

mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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

    for (const QString& created : { temp.path() + QStringLiteral("/one"), temp.path() + QStringLiteral("/one/two"),
                                    folder }) {
        EXPECT_TRUE(S_ISDIR(modeOf(created))) << created.toStdString();
        EXPECT_EQ(modeOf(created) & 0777, 0700u) << created.toStdString();
    }
    EXPECT_TRUE(S_ISREG(modeOf(ControlInfo::file())));
    EXPECT_EQ(modeOf(ControlInfo::file()) & 0777, 0600u);

    const std::optional<ControlInfo::Info> info = ControlInfo::read();
    ASSERT_TRUE(info);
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
    ASSERT_EQ(::chmod(QFile::encodeName(ControlInfo::file()).constData(), 0644), 0);

    ControlInfo::write(1000, QStringLiteral("first"));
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
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(ControlInfo::file()).constData()),
              0);

    ControlInfo::write(4242, kToken);

    EXPECT_EQ(readFile(victim), QByteArray("keep me"));
    EXPECT_TRUE(S_ISREG(modeOf(ControlInfo::file())));
    EXPECT_EQ(modeOf(ControlInfo::file()) & 0777, 0600u);
    ASSERT_TRUE(ControlInfo::read());
    EXPECT_EQ(ControlInfo::read()->port, 4242);
}

TEST_F(ControlFileTest, AnUnusableFolderFailsSilently)
{
    // The folder's parent is a plain file, so nothing can be created there.
    writeFile(temp.path() + QStringLiteral("/one"), "not a folder");
    ControlInfo::write(1234, kToken);
    EXPECT_FALSE(ControlInfo::read());
}

TEST_F(ControlFileTest, ReadGivesNoValueForAnythingButAWellFormedFile)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* content;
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
        writeFile(ControlInfo::file(), c.content);
        EXPECT_EQ(ControlInfo::read(), c.expected) << c.content;
    }
    ASSERT_TRUE(QFile::remove(ControlInfo::file()));
    EXPECT_FALSE(ControlInfo::read());
}

TEST(ControlFileFolder, WithoutTheVariableItIsDorvelInTheUsersDataFolder)
{
    QTemporaryDir temp;
    const ScopedEnv noOverride("DORVEL_CONTROL_DIR", std::nullopt);
    const ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(temp.path()));

    EXPECT_EQ(ControlInfo::dir(), temp.path() + QStringLiteral("/Dorvel"));
    EXPECT_EQ(ControlInfo::file(), temp.path() + QStringLiteral("/Dorvel/control.json"));
    ControlInfo::write(9000, kToken);
    EXPECT_EQ(modeOf(temp.path() + QStringLiteral("/Dorvel")) & 0777, 0700u);
    ASSERT_TRUE(ControlInfo::read());
    EXPECT_EQ(ControlInfo::read()->port, 9000);
}

TEST(ControlFileFolder, TheVariableIsTakenUnchangedAndEmptyMeansTheWorkingFolder)
{
    QTemporaryDir temp;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    {
        const ScopedEnv tilde("DORVEL_CONTROL_DIR", QByteArray("~/x"));
        EXPECT_EQ(ControlInfo::file(), QStringLiteral("~/x/control.json"));
    }
    {
        const ScopedEnv empty("DORVEL_CONTROL_DIR", QByteArray());
        EXPECT_EQ(ControlInfo::dir(), QString());
        ControlInfo::write(7, kToken);
        EXPECT_TRUE(QFile::exists(temp.path() + QStringLiteral("/control.json")));
        ASSERT_TRUE(ControlInfo::read());
        EXPECT_EQ(ControlInfo::read()->port, 7);
    }
    QDir::setCurrent(before);
}
