// The smoke, workflow and X32 layout audits as the harness starts them in
// the built program, against the demo of each console family.
#include "ProgramRun.h"
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUdpSocket>

#if defined(DORVEL_PROGRAM_PATH) && defined(DORVEL_FAKE_CONSOLE_PATH)

namespace {

// Runs the built program through its wider audits against a simulated console and compares the
// report, the pictures and what the run leaves behind. SetUp() starts the console before the test
// body, so a test can read or change console values before audit() launches the program. The
// program gets a temporary directory inside the fixture's own, which lets tests look for leftovers
// after it has ended. The shot lists are kept in the order of the report, and pictures() turns
// them into the sorted file names that the directory listing is compared with.
const QString channel1Fader = QStringLiteral("/ch/01/mix/fader");

// The parameter is the console family. It selects the demo in SetUp() and, through x32(), the
// expectations that differ.
class BroadAuditRun : public HarnessRunTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { port = startConsole(QLatin1String(GetParam())); }

    // Runs the audit `variable` asks for against the family's demo.
    Ended audit(const char* variable)
    {
        // SetUp() cannot hand back a failure, so a console that did not start is noticed here and
        // the program is not launched.
        if (port.isEmpty())
            return {};
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
        env.insert(QStringLiteral("DORVEL_HOST"), QStringLiteral("127.0.0.1:") + port);
        env.insert(QLatin1String(variable), QString()); // present, empty
        // Has to exist before the program starts, since TMPDIR only names a directory and does not
        // create it.
        QDir(dir.path()).mkpath(QStringLiteral("tmp"));
        env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
        return runDorvel(env);
    }
    bool x32() const { return QLatin1String(GetParam()) == QLatin1String("X32"); }
    QJsonObject report(const QString& file) const
    {
        // A file that cannot be opened or parsed yields an empty object, which then fails the key
        // and value checks.
        QFile in(QDir(out()).filePath(file));
        return in.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(in.readAll()).object() : QJsonObject();
    }
    // Sets a value on the simulated console as another client would.
    void consoleSet(const QString& address, const OSC::Arg& value)
    {
        // UDP brings no confirmation, so a caller that depends on the new value has to read it
        // back with consoleValue.
        QUdpSocket socket;
        socket.writeDatagram(OSC::encode(address, { value }), QHostAddress::LocalHost, port.toUShort());
        // Lets a datagram still waiting in the socket go out before the socket is destroyed on
        // return.
        socket.waitForBytesWritten(remainingMs());
    }
    // The shots' PNG files, sorted.
    static QStringList pictures(const QStringList& shots)
    {
        QStringList files;
        for (const QString& shot : shots)
            files << shot + QStringLiteral(".png");
        // The shots come in the order they were taken, while the directory listing they are
        // compared with is by name.
        files.sort();
        return files;
    }

    QString port;
};

TEST_P(BroadAuditRun, SmokeShowsEveryViewAndPicksEveryControlOfThePicture)
{
    const Ended ended = audit("DORVEL_UI_SMOKE");
    EXPECT_EQ(ended.code, 0) << ended;
    // In the order the audit takes them: 27 shots on the X32, and 30 on the XR18 with its three
    // network setup pages, which come right after "setup-Connection".
    QStringList shots { "page-0-Mixer", "page-1-Channel", "page-2-Input", "page-3-Gate", "page-4-EQ",
                        "page-5-Comp",  "page-6-Sends",   "page-7-Main",  "page-8-FX",  "page-9-Meter",
                        "setup-Connection" };
    if (!x32())
        shots << "setup-AP" << "setup-WLAN" << "setup-LAN";
    shots << "setup-Mixer" << "setup-Monitor" << "setup-GUI Prefs" << "setup-X-Touch" << "xtouch-selected-bottom-1"
          << "xtouch-selected-knob-1" << "xtouch-selected-knob-16" << "setup-Workspace" << "sheet-inOut"
          << "sheet-utility" << "sheet-scenes" << "sheet-presets" << "sheet-library" << "app-settings"
          << "panel-feedback" << "panel-ai";
    const QJsonObject r = report(QStringLiteral("smoke.json"));
    EXPECT_EQ(r.keys(), (QStringList { "connection", "failures", "model", "nativePointerHits", "ok", "photoSelections",
                                       "screenshots" }));
    // Checks the order as well as the names. The file comparison further down shows that each
    // reported shot really was written, and that no other picture was.
    EXPECT_EQ(r.value(QStringLiteral("screenshots")).toVariant().toStringList(), shots);
    EXPECT_EQ(r.value(QStringLiteral("failures")).toArray(), QJsonArray());
    // Expected to be the same on both families, so there is no branch; the two counts must agree
    // with each other.
    EXPECT_EQ(r.value(QStringLiteral("nativePointerHits")).toInt(), 66);
    EXPECT_EQ(r.value(QStringLiteral("photoSelections")).toInt(), 66);
    EXPECT_TRUE(r.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(r.value(QStringLiteral("model")).toString(), QLatin1String(GetParam()));
    EXPECT_EQ(files(QStringLiteral("*.png")), pictures(shots));
    // The settings an automated run keeps away from the user's go with it:
    // run after run must not fill the temporary directory.
    // (Qt's own "runtime-<user>" folder, made when XDG_RUNTIME_DIR is not
    // set, is not the program's.)
    QStringList left = QDir(dir.filePath(QStringLiteral("tmp")))
                           .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Has to come before the check, or a machine without XDG_RUNTIME_DIR would fail. Hidden
    // entries are listed too, so a leftover whose name starts with a dot still counts.
    left.removeIf([](const QString& name) { return name.startsWith(QLatin1String("runtime-")); });
    // Joined into one string so that a failure prints the names left behind.
    EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), "");
}

TEST_P(BroadAuditRun, WorkflowUndoesItsEditAndLeavesTheFaderAsItWas)
{
    // On the X32 the fader starts at 0.5, where writing 0.5 would change
    // nothing and leave nothing to undo.
    if (x32())
        consoleSet(channel1Fader, OSC::Arg::f(0.5f));
    // Read before the program starts; the same value must be on the console again once the program
    // has ended.
    const std::optional<OSC::Arg> before = consoleValue(port, channel1Fader);
    ASSERT_TRUE(before.has_value());
    if (x32()) {
        // Shows that the datagram from consoleSet arrived. Without this stop the audit would run
        // from an unknown starting value.
        ASSERT_EQ(before, OSC::Arg::f(0.5f));
    }

    const Ended ended = audit("DORVEL_WORKFLOW_AUDIT");
    EXPECT_EQ(ended.code, 0) << ended;
    QStringList shots;
    // Three forms and a custom bank for each of three sizes make 12 shots; the four that follow
    // bring the list to 16.
    for (const char* size : { "small", "laptop", "large" }) {
        for (const char* form : { "automatic", "summary", "detail" })
            shots << QLatin1String(size) + QStringLiteral("-channel-") + QLatin1String(form);
        shots << QLatin1String(size) + QStringLiteral("-custom-bank");
    }
    shots << "undo-ready" << "undo-restored" << "workspace-saved" << "xtouch-context";
    const QJsonObject r = report(QStringLiteral("workflow.json"));
    EXPECT_EQ(r.keys(), (QStringList { "loopbackOnly", "model", "ok", "screenshots", "undoReady", "undoRestored" }));
    EXPECT_EQ(r.value(QStringLiteral("screenshots")).toVariant().toStringList(), shots);
    EXPECT_TRUE(r.value(QStringLiteral("undoReady")).toBool());
    EXPECT_TRUE(r.value(QStringLiteral("undoRestored")).toBool());
    EXPECT_TRUE(r.value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(r.value(QStringLiteral("loopbackOnly")).toBool());
    EXPECT_EQ(files(QStringLiteral("*.png")), pictures(shots));
    // The report's "undoRestored" is the program's own view; this asks the console itself.
    EXPECT_EQ(consoleValue(port, channel1Fader), before);
    // The sample workspaces lived in a throw-away store, gone with the run;
    // the program's own settings never held them.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("tmp"))).entryList({ QStringLiteral("Dorvel.workflow-audit.*") }),
              QStringList());
    // Walks all subdirectories, so the check does not depend on where or under what name the
    // settings are stored. With no files the loop does nothing and the test passes.
    QDirIterator settings(dir.filePath(QStringLiteral("config")), QDir::Files, QDirIterator::Subdirectories);
    while (settings.hasNext()) {
        QFile f(settings.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The key is searched for in the raw bytes, so the file does not have to be parsed.
        EXPECT_FALSE(f.readAll().contains("dorvelWorkspacesV1")) << f.fileName().toStdString();
    }
}

TEST_P(BroadAuditRun, LayoutShootsEveryStateOnX32Only)
{
    const Ended ended = audit("DORVEL_X32_LAYOUT_AUDIT");
    // The XR18 run must end with code 5 and write nothing, and the report is then not looked for.
    if (!x32()) {
        EXPECT_EQ(ended.code, 5);
        EXPECT_TRUE(files(QStringLiteral("*")).isEmpty());
        return;
    }
    EXPECT_EQ(ended.code, 0) << ended;
    const QJsonObject r = report(QStringLiteral("layout.json"));
    EXPECT_EQ(r.keys(), (QStringList { "captureSucceeded", "casesPerSize", "model", "note", "screenshots" }));
    EXPECT_TRUE(r.value(QStringLiteral("captureSucceeded")).toBool());
    EXPECT_EQ(r.value(QStringLiteral("casesPerSize")).toInt(), 43);
    QStringList shots;
    QStringList cases;
    // Fills two lists: `shots` with every picture, for the comparison with the files, and `cases`
    // without the "-end" pictures, because those are further views of a case already counted.
    for (const QJsonValue& entry : r.value(QStringLiteral("screenshots")).toArray()) {
        const QJsonObject e = entry.toObject();
        const QString name = e.value(QStringLiteral("name")).toString();
        shots << name;
        if (!name.endsWith(QLatin1String("-end")))
            cases << name;
        // The part before the first dash is the size: "small-channel-Mixer" gives "small" and
        // 1180. Names starting with neither "small" nor "laptop", such as "normal-bank-all", are
        // expected at 1600.
        const QString size = name.section(QLatin1Char('-'), 0, 0);
        const int width = size == QLatin1String("small") ? 1180 : size == QLatin1String("laptop") ? 1280 : 1600;
        EXPECT_EQ(e.value(QStringLiteral("width")).toInt(), width) << name.toStdString();
    }
    // Small has 43 cases, laptop 10 and the last size 43, so 96 in all. Small therefore fills
    // indexes 0 to 42, laptop 43 to 52 and the last size 53 to 95, and the names checked below sit
    // on those borders.
    EXPECT_EQ(cases.size(), 43 + 10 + 43);
    // value() gives an empty string when the index is out of range, so a short list fails the
    // comparison and does not crash.
    EXPECT_EQ(cases.value(0), QStringLiteral("small-channel-Mixer"));
    EXPECT_EQ(cases.value(52), QStringLiteral("laptop-channel-Meter"));
    EXPECT_EQ(cases.value(95), QStringLiteral("normal-bank-all"));
    // The pages that scroll show their end; pages that never do, none.
    EXPECT_TRUE(shots.contains(QStringLiteral("small-channel-Channel-end")));
    // Holds for each size, since only the middle of the name is looked at.
    for (const QString& shot : shots) {
        if (shot.endsWith(QLatin1String("-end"))) {
            EXPECT_FALSE(shot.contains(QLatin1String("-EQ")) || shot.contains(QLatin1String("-Comp"))
                         || shot.contains(QLatin1String("-fx-")) || shot.contains(QLatin1String("-bank-")))
                << shot.toStdString();
        }
    }
    QStringList expected = pictures(shots);
    expected << QStringLiteral("layout.json");
    // pictures() sorted the list before the report was added. Its name belongs after the "laptop-"
    // pictures and before the "normal-" ones, so the list is sorted again.
    expected.sort();
    EXPECT_EQ(files(QStringLiteral("*")), expected);
}

// Each test above runs once for each family, with a console of its own from SetUp().
INSTANTIATE_TEST_SUITE_P(Demos, BroadAuditRun, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace

#endif
