// Every file the program writes, found as a link to another file of the
// user's: the write replaces the link and the other file keeps its bytes.
// (The settings file keeps its link: see SettingsFileTest.)
#include "StateModel.h"

#include "assistant/AIShared.h"
#include "assistant/engines/TerminalLauncher.h"
#include "control/ControlFile.h"
#include "presets/PresetLibrary.h"
#include "state/StateCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

using FileLinksTest = StateModel;

// Runs several of the program's writers through one sequence: make a target file, put a link to it
// at the path the writer uses, write, then look at both ends. The target must still hold its
// bytes, and the path must have become a plain file with content. The environment variable and the
// folders come before the table of cases, because the table's paths and lambdas rely on them.
// readAll gives an empty array when a file cannot be opened, so the content check also fails for a
// missing file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

DorPreset somePreset()
{
    DorPreset p;
    p.id = QStringLiteral("mine");
    p.name = QStringLiteral("Mine");
    p.category = QStringLiteral("vocal");
    p.summary = QStringLiteral("s");
    p.sections = { QStringLiteral("gate") };
    p.values[QStringLiteral("/gate/thr")] = DorPresetValue::number(-40);
    return p;
}

TEST_F(FileLinksTest, AWriteReplacesALinkAndLeavesItsTargetAlone)
{
    QTemporaryDir dir;
    const QString control = dir.filePath(QStringLiteral("control"));
    qputenv("DORVEL_CONTROL_DIR", control.toUtf8());
    ASSERT_TRUE(QDir().mkpath(control));
    ASSERT_TRUE(QFile::setPermissions(control, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    PresetLibrary presets(dir.filePath(QStringLiteral("presets")));
    ASSERT_TRUE(QDir().mkpath(presets.folder()));

    struct Case {
        const char* name;
        QString path;                 // where the program writes
        std::function<void()> write;  // the program's own write
    };
    const QString script = dir.filePath(QStringLiteral("sign-in.sh"));
    const QString state = dir.filePath(QStringLiteral("show.dorvel"));
    const QString manual = AIShared::workDir() + QStringLiteral("/ai-manual-xair.md");
    ASSERT_TRUE(QDir().mkpath(AIShared::workDir()));
    // The lambdas hold references to the locals above and must run within this test. manualFile
    // has to return something true, while the other writers report success with a false result.
    const Case cases[] = {
        { "control file", ControlInfo::file(), [] { EXPECT_FALSE(ControlInfo::write(4321, QStringLiteral("token"))); } },
        { "AI manual", manual, [] { EXPECT_TRUE(AIShared::manualFile(MixerFamily::xair)); } },
        { "sign-in script", script,
          [&] { EXPECT_FALSE(TerminalLauncher::writeScript(script, QStringLiteral("exit 0\n"))); } },
        { "state file", state,
          [&] { EXPECT_FALSE(StateCapture::writeStateFile(*m, StateCapture::stateValues(*m), state, offline)); } },
        { "user presets", QDir(presets.folder()).filePath(PresetLibrary::userFileName()), [&] { EXPECT_FALSE(presets.addUserPreset(somePreset())); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(QStringLiteral("the user's own ") + QLatin1String(c.name));
        const QByteArray mine = "the user's own bytes\n";
        {
            // The block closes the file, so its bytes are on disk before the link is made and the
            // writer runs.
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(mine);
        }
        // A link cannot be made over an existing file. The result is not checked, since having
        // nothing to remove is fine.
        QFile::remove(c.path);
        ASSERT_TRUE(QFile::link(target, c.path));
        c.write();
        EXPECT_EQ(readAll(target), mine);
        EXPECT_FALSE(QFileInfo(c.path).isSymLink());
        EXPECT_FALSE(readAll(c.path).isEmpty());
        // No half-written file is left beside it.
        const QStringList left = QDir(QFileInfo(c.path).absolutePath()).entryList({ QFileInfo(c.path).fileName() + QStringLiteral(".*") }, QDir::Files | QDir::Hidden);
        // The pattern matches the file's own name followed by a dot and more, for example
        // show.dorvel.tmp.
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    }
    // The variable belongs to the whole process, and later tests in the same run would inherit it.
    qunsetenv("DORVEL_CONTROL_DIR");
}

} // namespace
