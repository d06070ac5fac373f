// Screenshot runs of the built program, offscreen, against the simulated
// console of tools/fake-console or an offline file.
#include "ProgramRun.h"

#include "console/MixerProfile.h"
#include "console/ToolAddresses.h"
#include "fx/FXTable.h"
#include "sim/FakeXAir.h"
#include "state/OfflineSeeds.h"
#include "state/StateFileFormat.h"
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#if defined(DORVEL_PROGRAM_PATH) && defined(DORVEL_FAKE_CONSOLE_PATH)

namespace {

// Starts the built program with a prepared set of environment variables and judges it by what it
// leaves outside: its exit code, its printed text and the files in the output folder. A test takes
// a fresh environment(), adds the variables under test, calls runDorvel and then compares the
// results. The family test first starts a simulated console for its model, hands the port to the
// program and afterwards reads values back from that console. The other tests cover an offline
// state file, values that fall back or are refused, and the rack picture audit. The whole body
// compiles only when the paths of both programs are defined.
class HarnessFamilyRun : public HarnessRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HarnessFamilyRun, EveryPageIsShotAtTheRunSizeWithItsFaderGeometry)
{
    const QString model = QLatin1String(GetParam());
    const bool x32 = model == QLatin1String("X32");
    const QString port = startConsole(model);
    ASSERT_FALSE(port.isEmpty());
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
    env.insert(QStringLiteral("DORVEL_HOST"), QStringLiteral("127.0.0.1:") + port);
    // Asks for the geometry files beside the pictures. The offline run below leaves this variable
    // out and ends up with Mixer.png alone.
    env.insert(QStringLiteral("DORVEL_LAYOUT_METRICS"), QStringLiteral("1"));

    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended;
    EXPECT_TRUE(ended.out.contains(QStringLiteral("SNAPSHOT-WINDOW content=(1600.0, 980.0)"))) << ended;
    QStringList windowShots { "Channel", "Comp", "EQ", "FX", "Gate", "Input", "Main", "Meter", "Mixer", "Sends" };
    // The FX page's detail tour; the X Air fader layer's DCAs.
    windowShots << "FX-3" << "FX-4-GEQ" << "FX-insert-main" << "FX-insert-staged";
    // The two families differ in their tour: 14 shared window shots plus one make 15 on the X32,
    // plus two make 16 on the XR18. With the six shots added below, the folder must hold 21 or 22
    // pictures.
    if (x32)
        windowShots << "FX-insert-58";
    else
        windowShots << "Main-DCA" << "Mixer-DCA";
    QStringList shots = windowShots;
    // Windows of their own: the picker, and the four sheets of a run
    // without a page selection.
    shots << "FX-picker" << "FX-picker-all" << "sheet-scenes" << "sheet-setup" << "sheet-inOut" << "sheet-utility";
    QStringList pictures;
    QStringList geometry;
    // The suffix is added before sorting because it changes the order: "-" sorts before ".", so
    // FX-3.png comes before FX.png, while the bare name FX would come before FX-3.
    for (const QString& shot : shots) {
        pictures << shot + QStringLiteral(".png");
        geometry << shot + QStringLiteral(".geometry.json");
    }
    pictures.sort();
    geometry.sort();
    // (Compared as text: a list of texts prints as bytes.)
    EXPECT_EQ(files(QStringLiteral("*.png")).join(u' ').toStdString(), pictures.join(u' ').toStdString());
    // The full listing is compared, so a picture without its geometry file fails, and so does a
    // stray one that no shot accounts for.
    EXPECT_EQ(files(QStringLiteral("*.geometry.json")).join(u' ').toStdString(), geometry.join(u' ').toStdString());
    // Only shots of the main window follow the run's size. A file that is missing or does not
    // decode loads as a null image of size 0 × 0 and fails here too.
    for (const QString& shot : windowShots)
        EXPECT_EQ(QImage(QDir(out()).filePath(shot + QStringLiteral(".png"))).size(), QSize(1600, 980)) << shot.toStdString();
    // The picker's two pictures keep a width of 960 whatever the run's size; for the sheets no
    // size is checked.
    EXPECT_EQ(QImage(QDir(out()).filePath(QStringLiteral("FX-picker.png"))).size(), QSize(960, 620));
    EXPECT_EQ(QImage(QDir(out()).filePath(QStringLiteral("FX-picker-all.png"))).size(), QSize(960, 3000));

    QFile mixer(QDir(out()).filePath(QStringLiteral("Mixer.geometry.json")));
    ASSERT_TRUE(mixer.open(QIODevice::ReadOnly));
    const QJsonObject faders = QJsonDocument::fromJson(mixer.readAll()).object();
    // Entries are keyed by model and strip address, as in "X32:/ch/01". A missing entry turns into
    // an empty object, which the comparison of keys then catches.
    const QJsonObject ch1 = faders.value(model + QStringLiteral(":/ch/01")).toObject();
    // QJsonObject hands out its keys sorted, so the expected names have to stand in alphabetical
    // order.
    EXPECT_EQ(ch1.keys(), (QStringList { "capHeight", "capWidth", "height", "top", "trackX", "travel", "width" }));
    EXPECT_GT(ch1.value(QStringLiteral("travel")).toDouble(), 0);

    // What the detail tour left on the console: a graphic EQ in slot 4,
    // channels 3 and 4 inserting FX 1, and on the X32 bus 2 on FX6L.
    auto integer = [&](const char* address) {
        // A missing answer and an answer that is no integer both become nullopt. Compared with a
        // plain number that is a failure, so silence from the console can't pass for a value.
        const std::optional<OSC::Arg> value = consoleValue(port, QLatin1String(address));
        return value && value->isInt() ? std::optional<int>(value->intValue()) : std::nullopt;
    };
    // These values are read from the console after the program has ended, so they show that the
    // tour's writes really arrived there.
    EXPECT_EQ(integer("/fx/4/type"), 28);
    EXPECT_EQ(integer("/ch/03/insert/on"), 1);
    EXPECT_EQ(integer("/ch/04/insert/on"), 1);
    // FX 1's left and right sides.
    EXPECT_EQ(integer("/ch/03/insert/sel"), 1);
    EXPECT_EQ(integer("/ch/04/insert/sel"), 2);
    if (x32) {
        // The numbering runs on from the two above: FX 1 left is 1 and FX 1 right is 2, so the
        // left side of FX n is 2n − 1, which gives 11 for FX 6.
        EXPECT_EQ(integer("/bus/02/insert/sel"), 11);
    }
}

// The model string does double duty: it picks the console to start and decides which shots and
// console values the test expects.
INSTANTIATE_TEST_SUITE_P(Demos, HarnessFamilyRun, ::testing::Values("XR18", "X32"), test_names::model);

// A state file holding every value of an X32 at its default.
QByteArray x32StateFile()
{
    const MixerProfile& profile = MixerProfile::x32();
    QJsonObject values;
    for (const QString& address : OfflineSeeds::stateAddresses(profile, ToolAddresses::unsynced(profile))) {
        // An address whose default has no record form is left out of the file instead of failing
        // the test.
        if (const std::optional<QJsonObject> record = StateFileFormat::record(FakeXAir::defaultValue(address, profile)))
            values.insert(address, *record);
    }
    const QJsonObject mixer { { QStringLiteral("model"), QStringLiteral("X32") } };
    // The current time goes into the document, so two calls need not give the same bytes.
    return StateFileFormat::serialise(StateFileFormat::document(mixer, values, QDateTime::currentDateTimeUtc()));
}

// No console is started here and the host names port 9 on this machine. A console that never
// answers ends a run with code 3, as a case further down shows, so a 0 together with the picture
// means that the file was used.
TEST_F(HarnessRunTest, AnOfflineFileWinsOverTheHost)
{
    const QString path = dir.filePath(QStringLiteral("show.dorvel"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(x32StateFile());
    // Closed before the run, so that the buffered bytes are on disk when the other process opens
    // the file.
    file.close();
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
    env.insert(QStringLiteral("DORVEL_OFFLINE"), path);
    env.insert(QStringLiteral("DORVEL_HOST"), QStringLiteral("127.0.0.1:9"));
    // One page keeps the run short and makes the expected folder content a single name.
    env.insert(QStringLiteral("DORVEL_PAGES"), QStringLiteral("Mixer"));

    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended;
    EXPECT_EQ(files(QStringLiteral("*")), QStringList { QStringLiteral("Mixer.png") });
}

// A size that is no number takes the default size.
TEST_F(HarnessRunTest, ASizeThatIsNoNumberTakesTheDefault)
{
    const QString port = startConsole(QStringLiteral("XR18"));
    ASSERT_FALSE(port.isEmpty());
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
    env.insert(QStringLiteral("DORVEL_HOST"), QStringLiteral("127.0.0.1:") + port);
    env.insert(QStringLiteral("DORVEL_PAGES"), QStringLiteral("Mixer"));
    // Text that doesn't parse falls back to the default, unlike a number out of range: 1e6 as the
    // width or -980 as the height is refused with code 6 in a later test.
    env.insert(QStringLiteral("DORVEL_W"), QStringLiteral("abc"));
    env.insert(QStringLiteral("DORVEL_H"), QStringLiteral("tall"));

    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended;
    EXPECT_TRUE(ended.out.contains(QStringLiteral("SNAPSHOT-WINDOW content=(1600.0, 980.0)"))) << ended;
    EXPECT_EQ(QImage(QDir(out()).filePath(QStringLiteral("Mixer.png"))).size(), QSize(1600, 980));
}

TEST_F(HarnessRunTest, RefusedConsolesEndTheRunWithTheirCodes)
{
    const QString missing = dir.filePath(QStringLiteral("missing.dorvel"));
    const struct {
        std::optional<QString> host;
        std::optional<QString> offline;
        int code;
        QString line;
    } cases[] = {
        { std::nullopt, std::nullopt, 3, QStringLiteral("SNAPSHOT-NO-CONSOLE DORVEL_HOST=127.0.0.1:<포트> (가짜 믹서) 필요\n") },
        { QStringLiteral("localhost:10024"), std::nullopt, 3, QStringLiteral("SNAPSHOT-NO-CONSOLE DORVEL_HOST=127.0.0.1:<포트> (가짜 믹서) 필요\n") },
        // The reason follows the path.
        { QStringLiteral("127.0.0.1:9"), missing, 4,
          QStringLiteral("오프라인 파일을 못 엶: ") + missing + QStringLiteral(" (Dorvel 상태 파일이 아닙니다: missing.dorvel ") },
    };
    for (const auto& c : cases) {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
        if (c.host)
            env.insert(QStringLiteral("DORVEL_HOST"), *c.host);
        if (c.offline)
            env.insert(QStringLiteral("DORVEL_OFFLINE"), *c.offline);
        const Ended ended = runDorvel(env);
        EXPECT_EQ(ended.code, c.code) << ended;
        // The expected texts of the first two cases include their line end, so with the count of
        // one below they are the entire output. The third is a prefix, since the rest of the
        // reason is left open.
        EXPECT_TRUE(ended.out.startsWith(c.line)) << ended;
        EXPECT_EQ(ended.out.count(QLatin1Char('\n')), 1);
        // The cases share one output folder, so a file left behind by one case would fail those
        // after it as well.
        EXPECT_TRUE(files(QStringLiteral("*")).isEmpty());
    }
}

// Values that could only give nothing or harm: each run says so in one line
// and ends with a code that is not success, writing nothing.
TEST_F(HarnessRunTest, BadHarnessValuesEndTheRunWithOneLineAndAFailure)
{
    // Serves two cases: as the parent of a folder that can't be created, because it is a file, and
    // as an offline file whose content is no state file.
    const QString aFile = dir.filePath(QStringLiteral("a file"));
    {
        QFile file(aFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a state file");
    }
    const QString port = startConsole(QStringLiteral("XR18"));
    ASSERT_FALSE(port.isEmpty());
    // The console is started for its port and then killed, which leaves an address that was just
    // in use and where nobody answers any more. Waiting for its end makes sure that it is gone
    // before the cases run.
    fake.kill();
    fake.waitForFinished(remainingMs());
    const struct {
        const char* name;
        QList<std::pair<QString, QString>> vars; // besides DORVEL_SNAPSHOT=out unless named
        int code;
        const char* starts;
    } cases[] = {
        { "empty folder", { { "DORVEL_SNAPSHOT", "" } }, 6, "SNAPSHOT-REFUSED DORVEL_SNAPSHOT=: " },
        { "folder under a file", { { "DORVEL_SNAPSHOT", aFile + "/shots" } }, 6, "SNAPSHOT-REFUSED DORVEL_SNAPSHOT=" },
        { "huge width", { { "DORVEL_W", "1e6" } }, 6, "SNAPSHOT-REFUSED DORVEL_W=1e6: " },
        { "negative height", { { "DORVEL_H", "-980" } }, 6, "SNAPSHOT-REFUSED DORVEL_H=-980: " },
        { "a width below the main window's", { { "DORVEL_W", "0.5" } }, 6, "SNAPSHOT-REFUSED DORVEL_W=0.5: " },
        { "an unknown language", { { "DORVEL_LANGUAGE", "xx" } }, 6, "SNAPSHOT-REFUSED DORVEL_LANGUAGE=xx: " },
        { "huge rack scale", { { "DORVEL_RACKAUDIT", out() }, { "DORVEL_RACKAUDIT_SCALE", "200" } }, 6,
          "SNAPSHOT-REFUSED DORVEL_RACKAUDIT_SCALE=200: " },
        { "negative rack height", { { "DORVEL_RACKAUDIT", out() }, { "DORVEL_RACKAUDIT_H", "-1" } }, 6,
          "SNAPSHOT-REFUSED DORVEL_RACKAUDIT_H=-1: " },
        { "unknown tiers only", { { "DORVEL_RACKAUDIT", out() }, { "DORVEL_RACKAUDIT_TAGS", "huge,Mid" } }, 6,
          "SNAPSHOT-REFUSED DORVEL_RACKAUDIT_TAGS=huge,Mid: " },
        { "no tier", { { "DORVEL_RACKAUDIT", out() }, { "DORVEL_RACKAUDIT_TAGS", "" } }, 6,
          "SNAPSHOT-REFUSED DORVEL_RACKAUDIT_TAGS=: " },
        { "a console that never answers", { { "DORVEL_HOST", "127.0.0.1:" + port }, { "DORVEL_PAGES", "Mixer" } }, 3,
          "SNAPSHOT-NO-CONSOLE DORVEL_HOST=127.0.0.1:" },
        { "a broken offline file", { { "DORVEL_OFFLINE", aFile } }, 4, "오프라인 파일을 못 엶: " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = environment();
        // Cases of the rack audit run without DORVEL_SNAPSHOT, so that a refusal comes from the
        // rack values and not from a screenshot run.
        bool rackOnly = false;
        for (const auto& [name, value] : c.vars)
            rackOnly = rackOnly || name == QLatin1String("DORVEL_RACKAUDIT");
        if (!rackOnly)
            env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
        // Inserted after the default folder because a later insert replaces an earlier one: the
        // cases that name DORVEL_SNAPSHOT themselves rely on it.
        for (const auto& [name, value] : c.vars)
            env.insert(name, value);
        const Ended ended = runDorvel(env);
        EXPECT_EQ(ended.code, c.code) << ended;
        // One line of its own (besides the window line of a run that got as
        // far as its window), however many warnings the values would draw.
        QStringList lines = ended.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("SNAPSHOT-WINDOW ")); });
        // Stops the test here if the count is wrong, since front() below needs a line to exist.
        ASSERT_EQ(lines.size(), 1) << ended;
        // The expected starts are plain char texts, one of them Korean, so they have to be decoded
        // as UTF-8.
        EXPECT_TRUE(lines.front().startsWith(QString::fromUtf8(c.starts))) << ended;
        EXPECT_TRUE(files(QStringLiteral("*")).isEmpty());
        // An empty folder name taken as a path means the current directory, so a picture could
        // land there without showing up in the output folder.
        EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("Mixer.png"))));
    }
}

TEST_F(HarnessRunTest, RackArtAuditDrawsEveryFaceAtTheAskedTiers)
{
    // No DORVEL_SNAPSHOT: the program starts as usual (its control server
    // included, kept in the test's folder) and the audit ends it.
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("DORVEL_RACKAUDIT"), out());
    // A piece that names no tier is dropped.
    env.insert(QStringLiteral("DORVEL_RACKAUDIT_TAGS"), QStringLiteral("mid,xx"));

    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended;
    const QStringList all = files(QStringLiteral("*"));
    // Equal listings mean that each file in the folder ends in -mid.png: no other tier was drawn,
    // and the dropped piece "xx" left nothing behind.
    EXPECT_EQ(all, files(QStringLiteral("*-mid.png")));
    // One picture per entry of the effects table. The count alone says nothing about names or
    // content, hence the two checks of HALL below.
    EXPECT_EQ(size_t(all.size()), FXTable::all().size());
    EXPECT_TRUE(all.contains(QStringLiteral("HALL-mid.png")));
    EXPECT_FALSE(QImage(QDir(out()).filePath(QStringLiteral("HALL-mid.png"))).isNull());
}

} // namespace

#endif
