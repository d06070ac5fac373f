// What stands where the settings file belongs, looked at before QSettings
// opens it: anything but a file is moved aside so the start neither blocks
// on a FIFO nor breaks; a file that cannot be written is named; a link the
// user placed stays, and the settings reach the file it leads to.
#include "shell/SettingsFile.h"

#include "HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include <sys/stat.h>

namespace {

TEST(SettingsFile, WhatIsNoFileIsSetAsideAndTheSettingsOpenOnDefaults)
{
    struct Case {
        const char* name;
        std::function<QString(HostileFiles&)> make;
        bool setAside;
    };
    const Case cases[] = {
        { "missing", [](HostileFiles& f) { return f.missing(); }, false },
        { "regular file", [](HostileFiles& f) { return f.bytes(QStringLiteral("Dorvel.conf"), "[General]\nx=1\n"); }, false },
        { "link to a regular file",
          [](HostileFiles& f) {
              const QString target = f.bytes(QStringLiteral("real.conf"), "[General]\nx=1\n");
              EXPECT_TRUE(QFile::link(target, f.path(QStringLiteral("link.conf"))));
              return f.path(QStringLiteral("link.conf"));
          },
          false },
        { "FIFO", [](HostileFiles& f) { return f.fifo(); }, true },
        { "folder", [](HostileFiles& f) { return f.folder(); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostileFiles files;
        const QString path = c.make(files);
        const std::optional<QString> notice = SettingsFile::setAsideIfNotRegular(path);
        EXPECT_EQ(notice.has_value(), c.setAside);
        if (!c.setAside)
            continue;
        EXPECT_TRUE(notice->contains(path));
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList({ QFileInfo(path).fileName() + QStringLiteral(".set-aside-*") },
                                                                 QDir::AllEntries | QDir::System)
                      .size(),
                  1);
        // The settings now open on defaults and keep what is written.
        HostileFiles::withinTime(path, [&] {
            QSettings settings(path, QSettings::IniFormat);
            EXPECT_FALSE(settings.contains(QStringLiteral("x")));
            settings.setValue(QStringLiteral("x"), 2);
            settings.sync();
            EXPECT_EQ(settings.status(), QSettings::NoError);
        });
    }
}

TEST(SettingsFile, APathThatCannotBeWrittenIsNamed)
{
    HostileFiles files;
    EXPECT_FALSE(SettingsFile::unwritable(files.bytes(QStringLiteral("Dorvel.conf"), {})));
    EXPECT_FALSE(SettingsFile::unwritable(files.path(QStringLiteral("new/Dorvel.conf"))));
    // A file where the settings folder belongs: the folder is named as a
    // file, not the settings file that is not there, and the command it
    // gives, run as printed, makes the settings last.
    const QString folder = files.bytes(QStringLiteral("config"), "the user's own");
    const QString blocked = folder + QStringLiteral("/Dorvel.conf");
    const std::optional<QString> notice = SettingsFile::unwritable(blocked);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->contains(folder + QStringLiteral("\n"))) << notice->toStdString();
    EXPECT_FALSE(notice->contains(blocked)) << notice->toStdString();
    const qsizetype at = notice->indexOf(QStringLiteral("mv "));
    ASSERT_GE(at, 0) << notice->toStdString();
    const QString command = notice->mid(at, notice->indexOf(QLatin1Char('\n'), at) - at);
    EXPECT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), command }), 0) << command.toStdString();
    EXPECT_FALSE(SettingsFile::unwritable(blocked));
    {
        QSettings settings(blocked, QSettings::IniFormat);
        settings.setValue(QStringLiteral("kept"), 1);
        settings.sync();
        EXPECT_EQ(settings.status(), QSettings::NoError);
    }
    EXPECT_TRUE(QFileInfo(blocked).isFile());
    const QStringList aside = QDir(QFileInfo(folder).path()).entryList({ QStringLiteral("config.set-aside-*") });
    ASSERT_EQ(aside.size(), 1) << "the file is kept whole beside it";
    // A settings folder whose links lead round in a loop, or nowhere: no
    // folder can ever be made there, and the folder is named.
    const QString loop = files.path(QStringLiteral("loop"));
    ASSERT_EQ(::symlink(QFile::encodeName(loop).constData(), QFile::encodeName(loop).constData()), 0);
    const QString dangling = files.path(QStringLiteral("gone"));
    ASSERT_EQ(::symlink(QFile::encodeName(files.path(QStringLiteral("nowhere/deeper"))).constData(),
                        QFile::encodeName(dangling).constData()), 0);
    for (const QString& folder : { loop, dangling }) {
        SCOPED_TRACE(folder.toStdString());
        const std::optional<QString> said = SettingsFile::unwritable(folder + QStringLiteral("/Dorvel.conf"));
        ASSERT_TRUE(said);
        EXPECT_TRUE(said->contains(folder)) << said->toStdString();
    }
}

// The file's identity on disk: a copy renamed into place is another one.
ino_t inode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A user keeps the settings in a dotfiles folder behind a link: every start
// keeps the link, and what the program stores reaches the user's file,
// written whole as a new copy (never left half-written).
TEST(SettingsFile, ALinkedSettingsFileStaysALinkAndItsTargetIsWritten)
{
    const struct {
        const char* what;
        const char* target;    // where the link leads, inside the test folder
        QByteArray before;     // the target's bytes; none: it does not exist
        bool lasts;            // what is stored reaches the target
    } cases[] = {
        { "an existing file", "dotfiles/Dorvel.conf", "[General]\nmine=1\n", true },
        { "a file not made yet", "dotfiles/Dorvel.conf", {}, true },
        { "a folder that is not there", "unmounted/Dorvel.conf", {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostileFiles files;
        ASSERT_TRUE(QDir().mkpath(files.path(QStringLiteral("config/Dorvel"))));
        ASSERT_TRUE(QDir().mkpath(files.path(QStringLiteral("dotfiles"))));
        const QString path = files.path(QStringLiteral("config/Dorvel/Dorvel.conf"));
        const QString target = files.path(QString::fromUtf8(c.target));
        if (!c.before.isNull())
            files.bytes(QString::fromUtf8(c.target), c.before);
        ASSERT_TRUE(QFile::link(target, path));

        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            const ino_t was = inode(target);
            QStringList notices;
            EXPECT_EQ(SettingsFile::prepare(path, notices), std::nullopt);
            // A save that cannot last is named at every start.
            EXPECT_EQ(notices.size(), c.lasts ? 0 : 1);
            if (!c.lasts && !notices.isEmpty()) {
                EXPECT_TRUE(notices.front().contains(path));
            }
            {
                QSettings settings(path, QSettings::IniFormat);
                settings.setValue(QStringLiteral("start"), start);
                settings.sync();
            }
            EXPECT_TRUE(QFileInfo(path).isSymLink());
            EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
            if (!c.lasts) {
                EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).absolutePath())) << "nothing made there";
                continue;
            }
            // Read as bytes: a QSettings of the target's own name would be
            // served from the process's cache of that file, which a write
            // through the link within the same moment does not renew.
            QFile written(target);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const QByteArray text = written.readAll();
            EXPECT_TRUE(text.contains("start=" + QByteArray::number(start))) << text.toStdString();
            if (!c.before.isNull()) {
                EXPECT_TRUE(text.contains("mine=1")) << text.toStdString();
            }
            if (was) {
                EXPECT_NE(inode(target), was) << "replaced whole, not written over in place";
            }
            const QStringList left = QDir(files.path(QStringLiteral("dotfiles"))).entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(left, QStringList { QStringLiteral("Dorvel.conf") }) << "no half-written copy beside it";
        }
    }
}

} // namespace

namespace {

// A settings file Dorvel cannot use is moved aside whole, named on screen,
// and the program starts on its defaults; the settings people really keep
// (Korean values, comments, empty files, what QSettings itself wrote) stay
// where they are.
TEST(SettingsFile, AFileOfJunkIsSetAsideAndRealSettingsStay)
{
    QByteArray random(4096, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    const struct {
        const char* what;
        QByteArray bytes;
        bool setAside;
    } cases[] = {
        { "what QSettings wrote", "[General]\nlanguage=en\nlast%20host=\"192.168.1.20:10024\"\n\n[workspace]\nX32\\splitter=@ByteArray(AAA)\n",
          false },
        { "Korean values and a comment", "; mine\n[General]\nvenue=무대 1 · 👩‍🎤\n", false },
        { "an empty file", "", false },
        { "random bytes", random, true },
        { "text that is no settings", "hello world\nthis is not a settings file\n", true },
        { "a program's header", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10), true },
        { "invalid UTF-8 in a value", "[General]\nname=\xff\xfe\n", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostileFiles files;
        const QString path = files.bytes(QStringLiteral("Dorvel.conf"), c.bytes);
        QStringList notices;
        EXPECT_EQ(SettingsFile::prepare(path, notices), std::nullopt);
        const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({ QStringLiteral("Dorvel.conf.set-aside-*") });
        if (!c.setAside) {
            EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
            EXPECT_TRUE(aside.isEmpty());
            QFile kept(path);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), c.bytes);
            continue;
        }
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices.front().contains(path)) << notices.front().toStdString();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(notices.front().contains(aside.front())) << notices.front().toStdString();
        EXPECT_FALSE(QFileInfo::exists(path)) << "the program starts on its defaults";
        QFile kept(QFileInfo(path).absolutePath() + QLatin1Char('/') + aside.front());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes) << "the user's file is kept whole";
    }
}

} // namespace
