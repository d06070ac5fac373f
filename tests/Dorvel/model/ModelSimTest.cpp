// The model against the built-in simulated console over loopback UDP: scene
// and snapshot commands, the re-read that follows them, and library loads.
#include "model/MixerModel.h"
#include "SimSync.h"
#include "WaitFor.h"
#include "sim/FakeXAir.h"

#include "SimWriteAudit.h"
#include "ParamNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs the event loop until `done` holds or the deadline passes.

class ModelSimTest : public ::testing::TestWithParam<const char*> {
protected:
    // The console has to exist first because the model connects to its port. Waiting for the sync
    // lets every test start from a model that has finished its first read. A failed ASSERT here
    // skips the test body, but TearDown still runs.
    void SetUp() override
    {
        FakeXAir::Options options;
        options.model = QString::fromUtf8(GetParam());
        options.meters = false;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        audit = std::make_unique<SimWriteAudit>(*sim);

        MixerModel::Options o;
        o.linkOptions.clock = nullptr;
        m = std::make_unique<MixerModel>(std::move(o));
        ASSERT_TRUE(m->link());
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m))
            << "status " << modelStatusName(m->status());
    }
    void TearDown() override
    {
        // The audit is null when SetUp stopped before creating it.
        if (audit) {
            EXPECT_TRUE(audit->strays().isEmpty()) << audit->strays().join(QLatin1Char('\n')).toStdString();
        }
        // Users go before what they use: the model drops its connection first, then the audit,
        // which was built on a reference to the console, and the console last.
        m.reset();
        audit.reset();
        sim.reset();
    }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<SimWriteAudit> audit;
    std::unique_ptr<MixerModel> m;
};

TEST_P(ModelSimTest, SaveRecallAndDeleteAScene)
{
    const QString nameAddress = QStringLiteral("/-snap/03/name");
    // Saving does not raise the loading flag, unlike the load further down. The two waits check
    // separate stages: the console has stored the name, then the model has read it back.
    m->snapshot(QStringLiteral("save"), 3, QStringLiteral("Verse"));
    EXPECT_FALSE(m->sceneLoading());
    ASSERT_TRUE(waitFor([&] { return sim->sceneName(3) == QStringLiteral("Verse"); }));
    // The re-read 0.6 s later brings the new name into the model.
    ASSERT_TRUE(waitFor([&] { return m->s(nameAddress) == QStringLiteral("Verse"); }));

    m->snapshot(QStringLiteral("load"), 3, std::nullopt);
    // The flag is up as soon as the call returns, before the event loop has run and any reply
    // could arrive.
    EXPECT_TRUE(m->sceneLoading());
    ASSERT_TRUE(waitSynced(*m));

    // This relies on the save above: without "Verse" in slot 3 the wait would succeed at once and
    // show nothing.
    m->snapshot(QStringLiteral("delete"), 3, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return sim->sceneName(3) != QStringLiteral("Verse"); }));
}

TEST_P(ModelSimTest, RefreshReadsEveryName)
{
    m->refreshSnapshots();
    // The highest slot stands for the whole range, 100 on the X32 and 64 on the other family.
    const QString last = m->profile().isX32() ? QStringLiteral("/-snap/100/name") : QStringLiteral("/-snap/64/name");
    ASSERT_TRUE(waitFor([&] { return m->box(last).peek().has_value(); }));
}

TEST_P(ModelSimTest, LibraryLoadReachesTheX32Only)
{
    const OSC::Args args { OSC::Arg::s(QStringLiteral("libchan")), OSC::Arg::i(0), OSC::Arg::i(0), OSC::Arg::i(0) };
    m->libraryLoad(args);
    // The other family must drop the call at once. A raised flag would leave the model waiting for
    // a load that never starts.
    if (!m->profile().isX32()) {
        EXPECT_FALSE(m->sceneLoading());
        return;
    }
    EXPECT_TRUE(m->sceneLoading());
    // The arguments have to arrive unchanged. Only then is it meaningful to wait for the flag to
    // fall, which shows that the load also ends.
    ASSERT_TRUE(waitFor([&] { return sim->lastLoad() == args; }));
    ASSERT_TRUE(waitFor([&] { return !m->sceneLoading(); }));
}

// Runs each test above once per model; the last argument supplies the readable test name suffix.
INSTANTIATE_TEST_SUITE_P(Families, ModelSimTest, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
