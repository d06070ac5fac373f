// What stands where the settings file belongs, looked at before QSettings
// opens it: anything but a file is moved aside so the start neither blocks
// on a FIFO nor breaks; a file that cannot be written is named.
#include "shell/SettingsFile.h"

#include "HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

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
    // A file where the settings folder belongs: nobody can write below it.
    const QString blocked = files.bytes(QStringLiteral("config"), {}) + QStringLiteral("/Dorvel.conf");
    const std::optional<QString> notice = SettingsFile::unwritable(blocked);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->contains(blocked));
}

} // namespace
