// Whether the start screen shows, who moves its route, and leaving the
// connection step.
#include "Dorvel/model/ModelFixture.h"
#include "ScopedEnv.h"

#include "observation/Observation.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using Status = MixerModel::Status;

// The model on a fake link with an offline port the test controls; the port
// is an observed property, as the offline session's is.
class StartupDecisionTest : public ModelFixture {
protected:
    // Adds a controllable offline port to the model that the base fixture builds. Tests change the
    // port, the link status or the started flag and then ask the model for its decision, so none
    // of them needs a real offline session.
    void SetUp() override
    {
        // Has to come first, since the next line uses the model it sets up.
        ModelFixture::SetUp();
        // The port is read through get inside the callback, so a tracked call to needsStartup also
        // records the port as something it depends on.
        m->services().offlineRunning = [this] { return offlinePort.get() != 0; };
    }
    void to(Status s) { m->handleStatus(s, std::nullopt); }

    // Zero means that no offline document is open.
    Observed<uint16_t> offlinePort { 0 };
};

TEST_F(StartupDecisionTest, NeedsStartupTable)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> snapshot;
        uint16_t port;
        bool started;
        Status status;
        bool expected;
    };
    // The two syncing rows differ only in the started flag, which alone turns the answer. The
    // screenshot rows use statuses that need the start screen otherwise, and the empty value shows
    // that it is enough for the variable to be set.
    const Case cases[] = {
        { "off, nothing open", std::nullopt, 0, false, Status::off, true },
        { "connecting", std::nullopt, 0, false, Status::connecting, true },
        { "syncing before any connection", std::nullopt, 0, false, Status::syncing, true },
        { "syncing again after a connection", std::nullopt, 0, true, Status::syncing, false },
        { "connected", std::nullopt, 0, false, Status::connected, false },
        { "lost", std::nullopt, 0, false, Status::lost, false },
        { "offline document open", std::nullopt, 5555, false, Status::off, false },
        { "workspace started, link off", std::nullopt, 0, true, Status::off, false },
        { "screenshot run, empty value", QByteArray(""), 0, false, Status::off, false },
        { "screenshot run, any value", QByteArray("shots"), 0, false, Status::connecting, false },
    };
    for (const Case& c : cases) {
        ScopedEnv snapshot("DORVEL_SNAPSHOT", c.snapshot);
        // One model runs through all rows, so each row sets status, flag and port itself. The flag
        // is written after the status, so the row's value stands whatever the status change did.
        to(c.status);
        m->setWorkspaceStarted(c.started);
        offlinePort.set(c.port);
        EXPECT_EQ(m->needsStartup(), c.expected) << c.name;
    }
}

TEST_F(StartupDecisionTest, NeedsStartupIsAnObservedRead)
{
    to(Status::off);
    int wakes = 0;
    QObject context;
    ObservationTracker tracker(&context, [&] { ++wakes; });
    // The scope lives only for this call, so just the values needsStartup reads are tied to the
    // tracker. A fresh read comes before each change below.
    const auto read = [&] {
        ObservationScope scope(tracker);
        return m->needsStartup();
    };
    // Wakes are looked for after the event loop has run, and the count is cleared so that one
    // change cannot pass for the next.
    const auto woken = [&] {
        QCoreApplication::processEvents();
        const bool was = wakes > 0;
        wakes = 0;
        return was;
    };

    ASSERT_TRUE(read());
    offlinePort.set(4000);
    EXPECT_TRUE(woken()) << "offline port";
    // The answer is now false, but this read must still record the port, or its return to 0 would
    // go unnoticed.
    EXPECT_FALSE(read());
    offlinePort.set(0);
    EXPECT_TRUE(woken());
    ASSERT_TRUE(read());
    m->setWorkspaceStarted(true);
    EXPECT_TRUE(woken()) << "workspaceStarted";
    EXPECT_FALSE(read());
    m->setWorkspaceStarted(false);
    EXPECT_TRUE(woken());
    ASSERT_TRUE(read());
    // Off and connecting both need the start screen, so the answer stays true; the wake comes from
    // the status that was read, not from a changed result.
    to(Status::connecting);
    EXPECT_TRUE(woken()) << "status";
}

TEST_F(StartupDecisionTest, CancelStartupConnectionTable)
{
    // Whether the attempt is dropped depends on the link only; the route
    // always becomes the one asked for.
    struct Case {
        Status status;
        StartupRoute to;
        bool drops;
    };
    const Case cases[] = {
        { Status::connecting, StartupRoute::idle, true },   { Status::syncing, StartupRoute::choices, true },
        { Status::off, StartupRoute::choices, false },      { Status::off, StartupRoute::idle, false },
        { Status::connected, StartupRoute::idle, false },   { Status::lost, StartupRoute::choices, false },
    };
    for (const Case& c : cases) {
        to(Status::off);
        m->recordFound(MixerInfo { QStringLiteral("192.168.0.7"), 10024, QStringLiteral("Desk"),
                                   QStringLiteral("XR18"), QStringLiteral("1.19") });
        m->setHost(QStringLiteral("192.168.0.7"));
        // No row asks for this route, so the check after the cancel cannot pass on a value left
        // from setup.
        m->setStartupRoute(StartupRoute::connection);
        to(c.status);
        // Taken after the row's status is set, so a disconnect caused by the setup is not counted
        // as the cancel's own.
        const int before = log.disconnects;
        m->cancelStartupConnection(c.to);
        EXPECT_EQ(m->startupRoute(), c.to);
        EXPECT_EQ(log.disconnects - before, c.drops ? 1 : 0) << int(c.status);
        // Nothing else is reset.
        EXPECT_EQ(m->found().size(), 1u);
        EXPECT_EQ(m->host(), QStringLiteral("192.168.0.7"));
    }
}

} // namespace
