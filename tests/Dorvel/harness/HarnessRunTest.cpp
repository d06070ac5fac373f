// Screenshot runs of the built program, offscreen, against the simulated
// console of tools/fake-console or an offline file.
#include "ProgramRun.h"

#include "console/MixerProfile.h"
#include "console/ToolAddresses.h"
#include "fx/FXTable.h"
#include "sim/FakeXAir.h"
#include "state/OfflineSeeds.h"
#include "state/StateFileFormat.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#if defined(DORVEL_PROGRAM_PATH) && defined(DORVEL_FAKE_CONSOLE_PATH)

namespace {

class HarnessFamilyRun : public HarnessRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HarnessFamilyRun, EveryPageIsShotAtTheRunSizeWithItsFaderGeometry)
{
    const QString model = QLatin1String(GetParam());
    const QString port = startConsole(model);
    ASSERT_FALSE(port.isEmpty());
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
    env.insert(QStringLiteral("DORVEL_HOST"), QStringLiteral("127.0.0.1:") + port);
    env.insert(QStringLiteral("DORVEL_LAYOUT_METRICS"), QStringLiteral("1"));

    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended.out.toStdString();
    EXPECT_TRUE(ended.out.contains(QStringLiteral("SNAPSHOT-WINDOW content=(1600.0, 980.0)"))) << ended.out.toStdString();
    const QStringList pages { "Channel", "Comp", "EQ", "FX", "Gate", "Input", "Main", "Meter", "Mixer", "Sends" };
    QStringList pictures;
    QStringList geometry;
    for (const QString& page : pages) {
        pictures << page + QStringLiteral(".png");
        geometry << page + QStringLiteral(".geometry.json");
    }
    EXPECT_EQ(files(QStringLiteral("*.png")), pictures);
    EXPECT_EQ(files(QStringLiteral("*.geometry.json")), geometry);
    for (const QString& picture : pictures)
        EXPECT_EQ(QImage(QDir(out()).filePath(picture)).size(), QSize(1600, 980)) << picture.toStdString();

    QFile mixer(QDir(out()).filePath(QStringLiteral("Mixer.geometry.json")));
    ASSERT_TRUE(mixer.open(QIODevice::ReadOnly));
    const QJsonObject faders = QJsonDocument::fromJson(mixer.readAll()).object();
    const QJsonObject ch1 = faders.value(model + QStringLiteral(":/ch/01")).toObject();
    EXPECT_EQ(ch1.keys(), (QStringList { "capHeight", "capWidth", "height", "top", "trackX", "travel", "width" }));
    EXPECT_GT(ch1.value(QStringLiteral("travel")).toDouble(), 0);
}

INSTANTIATE_TEST_SUITE_P(Demos, HarnessFamilyRun, ::testing::Values("XR18", "X32"));

// A state file holding every value of an X32 at its default.
QByteArray x32StateFile()
{
    const MixerProfile& profile = MixerProfile::x32();
    QJsonObject values;
    for (const QString& address : OfflineSeeds::stateAddresses(profile, ToolAddresses::unsynced(profile))) {
        if (const std::optional<QJsonObject> record = StateFileFormat::record(FakeXAir::defaultValue(address, profile)))
            values.insert(address, *record);
    }
    const QJsonObject mixer { { QStringLiteral("model"), QStringLiteral("X32") } };
    return StateFileFormat::serialise(StateFileFormat::document(mixer, values, QDateTime::currentDateTimeUtc()));
}

TEST_F(HarnessRunTest, AnOfflineFileWinsOverTheHost)
{
    const QString path = dir.filePath(QStringLiteral("show.dorvel"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(x32StateFile());
    file.close();
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
    env.insert(QStringLiteral("DORVEL_OFFLINE"), path);
    env.insert(QStringLiteral("DORVEL_HOST"), QStringLiteral("127.0.0.1:9"));
    env.insert(QStringLiteral("DORVEL_PAGES"), QStringLiteral("Mixer"));

    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended.out.toStdString();
    EXPECT_EQ(files(QStringLiteral("*")), QStringList { QStringLiteral("Mixer.png") });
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
        { std::nullopt, std::nullopt, 3, QStringLiteral("DORVEL_HOST=127.0.0.1:<포트> (가짜 믹서) 필요\n") },
        { QStringLiteral("localhost:10024"), std::nullopt, 3, QStringLiteral("DORVEL_HOST=127.0.0.1:<포트> (가짜 믹서) 필요\n") },
        { QStringLiteral("127.0.0.1:9"), missing, 4, QStringLiteral("오프라인 파일을 못 엶: ") + missing + QLatin1Char('\n') },
    };
    for (const auto& c : cases) {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
        if (c.host)
            env.insert(QStringLiteral("DORVEL_HOST"), *c.host);
        if (c.offline)
            env.insert(QStringLiteral("DORVEL_OFFLINE"), *c.offline);
        const Ended ended = runDorvel(env, 30);
        EXPECT_EQ(ended.code, c.code) << ended.out.toStdString();
        EXPECT_EQ(ended.out, c.line);
        EXPECT_TRUE(files(QStringLiteral("*")).isEmpty());
    }
}

TEST_F(HarnessRunTest, RackArtAuditDrawsEveryFaceAtTheAskedTiers)
{
    // No DORVEL_SNAPSHOT: the program starts as usual (its control server
    // included, kept in the test's folder) and the audit ends it.
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("DORVEL_RACKAUDIT"), out());
    env.insert(QStringLiteral("DORVEL_RACKAUDIT_TAGS"), QStringLiteral("mid"));

    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0);
    const QStringList all = files(QStringLiteral("*"));
    EXPECT_EQ(all, files(QStringLiteral("*-mid.png")));
    EXPECT_EQ(size_t(all.size()), FXTable::all().size());
    EXPECT_TRUE(all.contains(QStringLiteral("HALL-mid.png")));
    EXPECT_FALSE(QImage(QDir(out()).filePath(QStringLiteral("HALL-mid.png"))).isNull());
}

} // namespace

#endif
