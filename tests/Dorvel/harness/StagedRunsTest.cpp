// Runs of the built program for the staged shots, the FX type tour, the
// preset sheet capture and the account run, on both demo families.
#include "ProgramRun.h"

#include "FakeVendorServer.h"
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cmath>

#if defined(DORVEL_PROGRAM_PATH) && defined(DORVEL_FAKE_CONSOLE_PATH)

namespace {

// Launches the real program against a simulated console and judges it from outside, by exit code,
// printed text, the names in the output folder and the values left on the console. A test takes
// its environment from consoleRun(), adds the variables that select one staged sequence, runs the
// program to its end and then inspects the results. consoleRun() also stores the port that
// integer() and consoleValue() need, so it has to come first. The account test uses a runner with
// its own event loop, because its server lives in the test process.
class StagedRun : public HarnessRunTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The run's environment against this family's simulated console.
    QProcessEnvironment consoleRun()
    {
        // The parameter is the model name from the instantiation at the end. The port is kept in
        // the member because the checks after the run ask the same console again.
        port = startConsole(QLatin1String(GetParam()));
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
        env.insert(QStringLiteral("DORVEL_HOST"), QStringLiteral("127.0.0.1:") + port);
        return env;
    }
    // One string comparison catches a missing picture as well as an unexpected extra one. The
    // expected texts must follow the order in which files() returns the names.
    std::string written() const { return files(QStringLiteral("*")).join(u' ').toStdString(); }
    std::optional<int> integer(const char* address)
    {
        // Empty both when the console gives no value and when the value is not an integer, so a
        // float cannot pass for a number.
        const std::optional<OSC::Arg> value = consoleValue(port, QLatin1String(address));
        return value && value->isInt() ? std::optional<int>(value->intValue()) : std::nullopt;
    }
    QString port;
};

TEST_P(StagedRun, FXTypeTourShootsTheListedTypes)
{
    QProcessEnvironment env = consoleRun();
    env.insert(QStringLiteral("DORVEL_PAGES"), QStringLiteral("FX"));
    // Two usable entries among a non-number and an empty one: only 3 and 7 lead to pictures, with
    // two digits in the file name.
    env.insert(QStringLiteral("DORVEL_FXTYPES"), QStringLiteral("3,x,,7"));
    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended;
    EXPECT_EQ(written(), "FX.png FXT-03.png FXT-07.png");
    EXPECT_EQ(integer("/fx/1/type"), 7); // the last listed type stays
}

TEST_P(StagedRun, VenueSequenceShootsTheCardThePresetsAndSupport)
{
    QProcessEnvironment env = consoleRun();
    env.insert(QStringLiteral("DORVEL_ONSITE_AUDIT"), QString());
    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended;
    EXPECT_EQ(written(), "Presets-no-store.png Support-not-configured.png Today-venue-ready.png "
                         "Today-venue-signed-out.png");
    // A file that cannot be decoded gives a null image of size 0 x 0, so this also proves that the
    // picture is readable.
    EXPECT_EQ(QImage(QDir(out()).filePath(QStringLiteral("Today-venue-ready.png"))).size(), QSize(1600, 980));
}

TEST_P(StagedRun, QueueSequenceHoldsTwoRequestsWhileApplying)
{
    QProcessEnvironment env = consoleRun();
    env.insert(QStringLiteral("DORVEL_AI_QUEUE_AUDIT"), QStringLiteral("1"));
    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended;
    EXPECT_EQ(written(), "AI-queue-applying.png AI-queue-running.png queue-ui.json");
    QFile report(QDir(out()).filePath(QStringLiteral("queue-ui.json")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(report.readAll()).object();
    // A missing or non-numeric field reads as -1 and cannot be taken for a count.
    EXPECT_EQ(o.value(QStringLiteral("queued")).toInt(-1), 2);
    EXPECT_EQ(o.value(QStringLiteral("applying")), QJsonValue(true));
}

TEST_P(StagedRun, PresetCaptureShootsFiveStagesAndAppliesTheGooseneck)
{
    QProcessEnvironment env = consoleRun();
    env.insert(QStringLiteral("DORVEL_PRESETS"), QStringLiteral("1"));
    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended;
    EXPECT_EQ(written(), "Presets-applied.png Presets-confirm-stereo.png Presets-confirm.png Presets-save.png "
                         "Presets.png");
    // "podium-gooseneck": low cut on at 150 Hz (20 Hz … 400 Hz, logarithmic).
    EXPECT_EQ(integer("/ch/04/preamp/hpon"), 1);
    const std::optional<OSC::Arg> hpf = consoleValue(port, QStringLiteral("/ch/04/preamp/hpf"));
    ASSERT_TRUE(hpf && hpf->asFloat());
    // 150 Hz on the 0 to 1 scale is ln(7.5) / ln(20), about 2.015 / 2.996 = 0.673; the divisor
    // comes from 400 / 20 = 20. The tolerance of 0.01 is about 3 % in frequency, some 4.5 Hz here.
    EXPECT_NEAR(*hpf->asFloat(), std::log(150.0 / 20) / std::log(20.0), 0.01);
}

// Runs the program while this process's event loop serves the fake
// account server, given up as runDorvel gives up.
Ended runServing(const QProcessEnvironment& env)
{
    QProcess dorvel;
    dorvel.setProcessEnvironment(env);
    dorvel.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    dorvel.start(DORVEL_PROGRAM_PATH, {});
    QEventLoop loop;
    // The program's end and the time limit quit the same loop, whichever comes first; endedRun()
    // then receives the process in either state.
    QObject::connect(&dorvel, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(remainingMs(), &loop, &QEventLoop::quit);
    // If the start has already failed, finished never comes, and the loop would sit out the whole
    // time limit.
    if (dorvel.state() != QProcess::NotRunning)
        loop.exec();
    return endedRun(dorvel, clock);
}

TEST_P(StagedRun, AccountRunSignsInAndOutOnTheFakeServer)
{
    FakeVendorServer server;
    ASSERT_TRUE(server.listening());
    server.approveAfterPolls = 4; // the code stays on screen a while
    server.packs = QJsonArray { QJsonObject { { "packId", "p1" }, { "name", "Church" }, { "maker", "Ombrett" },
                                              { "version", "1.0" }, { "description", "Hall set" },
                                              { "presetCount", 12 }, { "mixers", QJsonArray { "XR18", "X32" } },
                                              { "purchasedAt", 7.5e8 } } };
    // The personal preset store, empty.
    server.routes["api/app/dorvel/presets"] = FakeVendorServer::Answer::json(
        QJsonObject { { "ownerId", 42 }, { "revision", 0 }, { "pack", QJsonValue::Null } });
    QProcessEnvironment env = consoleRun();
    env.insert(QStringLiteral("DORVEL_ACCOUNT_SHOTS"), QString());
    env.insert(QStringLiteral("DORVEL_LANGUAGE"), QStringLiteral("ko"));
    env.insert(QStringLiteral("DORVEL_ACCOUNT_BASE"), server.base().toString());

    const Ended ended = runServing(env);
    EXPECT_EQ(ended.code, 0) << ended;
    // The 1 at the end of the line matches the single pack given to the server above.
    EXPECT_TRUE(ended.out.contains(QStringLiteral("[계정 캡처] 로그인: true · ana · 팩 1\n"))) << ended;
    EXPECT_TRUE(ended.out.contains(QStringLiteral("[계정 캡처] 로그아웃: true\n"))) << ended;
    EXPECT_EQ(written(), "account-presets-linked.png account-presets-out.png account-settings-linked.png "
                         "account-settings-out.png account-start-linked.png account-start-linking.png "
                         "account-start-prompt.png");
    EXPECT_EQ(QImage(QDir(out()).filePath(QStringLiteral("account-presets-out.png"))).size(), QSize(1100, 700));

    // Without an account server: the line and 3, no picture.
    QDir(out()).removeRecursively();
    // The environment is otherwise the one that just succeeded, so the refusal comes from this
    // variable alone. With the folder removed, pictures of the first run cannot be mistaken for
    // new ones.
    env.remove(QStringLiteral("DORVEL_ACCOUNT_BASE"));
    const Ended refused = runServing(env);
    EXPECT_EQ(refused.code, 3) << refused;
    EXPECT_EQ(refused.out, QStringLiteral("DORVEL_ACCOUNT_BASE=http://127.0.0.1:<포트> (가짜 옴브렛 서버) 필요\n"));
    EXPECT_EQ(written(), "");
}

INSTANTIATE_TEST_SUITE_P(Demos, StagedRun, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace

#endif
