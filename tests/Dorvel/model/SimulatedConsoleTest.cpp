// The model against the built-in simulated console over loopback UDP.
#include "console/MixerGrid.h"
#include "WaitFor.h"
#include "SimSync.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"

#include "SimWriteAudit.h"
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <random>

namespace {

struct Rig {
    std::unique_ptr<FakeXAir> console;
    std::unique_ptr<SimWriteAudit> audit;
    std::unique_ptr<MixerModel> model;

    explicit Rig(const QString& modelName)
    {
        FakeXAir::Options o;
        o.model = modelName;
        o.meters = false;
        FakeXAir::Created made = FakeXAir::create(o);
        console = std::move(made.server);
        if (!console)
            return;
        audit = std::make_unique<SimWriteAudit>(*console);
        model = std::make_unique<MixerModel>();
    }
    // Every write the model sent went to an address of the console, with its type.
    ~Rig()
    {
        if (audit) {
            EXPECT_TRUE(audit->strays().isEmpty()) << audit->strays().join(QLatin1Char('\n')).toStdString();
        }
        model.reset();
    }

    bool connect()
    {
        if (!model || !model->link())
            return false;
        model->link()->connect(QStringLiteral("127.0.0.1"), console->port(), {});
        return waitSynced(*model);
    }
};

QStringList editAddresses(const MixerProfile& profile)
{
    QStringList out;
    for (int ch = 1; ch <= profile.channels; ++ch) {
        const QString base = QStringLiteral("/ch/%1").arg(ch, 2, 10, QLatin1Char('0'));
        out << base + QStringLiteral("/mix/fader") << base + QStringLiteral("/mix/pan");
    }
    return out;
}

struct Edit {
    QString address;
    OSC::Arg snapped;
};

// Writes a fresh value to every address; returns what the console should end up holding.
std::vector<Edit> editAll(MixerModel& model, const QStringList& addresses)
{
    std::vector<Edit> edits;
    int k = 0;
    for (const QString& a : addresses) {
        const double current = model.f(a);
        double wanted = 0.05 + 0.013 * (k++ % 60);
        if (std::abs(wanted - current) < 0.01)
            wanted += 0.3;
        const OSC::Arg value = OSC::Arg::f(float(wanted));
        if (model.put(a, value))
            edits.push_back({ a, MixerGrid::snap(value, a, model.profile()) });
    }
    return edits;
}

class SimulatedConsole : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(SimulatedConsole, ConnectSyncEditConfirm)
{
    Rig rig(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(rig.console);
    ASSERT_TRUE(rig.connect());
    MixerModel& m = *rig.model;
    EXPECT_EQ(m.profile().isX32(), rig.console->profile().isX32());
    EXPECT_EQ(m.profile().model, rig.console->profile().model);

    // The sync filled the cells of the sync list.
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    EXPECT_TRUE(m.known(fader));
    EXPECT_TRUE(m.known(QStringLiteral("/lr/mix/fader")));

    const std::vector<Edit> edits = editAll(m, editAddresses(m.profile()));
    ASSERT_GT(edits.size(), 20u);
    ASSERT_TRUE(waitFor([&] { return m.writing().isEmpty(); }));
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.address.toStdString());
        const std::optional<OSC::Arg> held = rig.console->appValue(e.address);
        ASSERT_TRUE(held);
        EXPECT_EQ(*held, e.snapped);
        ASSERT_TRUE(m.existingBox(e.address)->peek());
        EXPECT_EQ(m.existingBox(e.address)->peek()->asFloat(), e.snapped.asFloat());
    }
    EXPECT_TRUE(m.unconfirmedAddresses().isEmpty());
}

TEST_P(SimulatedConsole, EveryEditIsConfirmedOrListedDespiteLoss)
{
    Rig rig(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(rig.console);
    ASSERT_TRUE(rig.connect());
    MixerModel& m = *rig.model;

    // One write in ten is lost on the way in (seeded, so a failure repeats).
    // The predicate runs on the console's thread.
    struct Losses {
        std::mutex lock;
        QSet<QString> addresses;
    };
    auto losses = std::make_shared<Losses>();
    rig.audit->setLoss([rng = std::mt19937(12345), losses](const QString& address, const OSC::Arg&) mutable {
        const bool drop = std::uniform_int_distribution<int>(0, 9)(rng) == 0;
        if (drop) {
            const std::lock_guard<std::mutex> hold(losses->lock);
            losses->addresses.insert(address);
        }
        return drop;
    });
    const std::vector<Edit> edits = editAll(m, editAddresses(m.profile()));
    ASSERT_GT(edits.size(), 20u);
    ASSERT_TRUE(waitFor([&] { return m.writing().isEmpty(); }));
    rig.audit->setLoss({});
    QSet<QString> lost;
    {
        const std::lock_guard<std::mutex> hold(losses->lock);
        lost = losses->addresses;
    }
    ASSERT_FALSE(lost.isEmpty());

    // Each edit ends confirmed (console and model hold the written value) or
    // listed as unconfirmed; only an edit that lost a write may be listed, and
    // resends leave at most a few of those.
    int listed = 0;
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.address.toStdString());
        if (m.unconfirmedAddresses().contains(e.address)) {
            EXPECT_TRUE(lost.contains(e.address));
            ++listed;
            continue;
        }
        const std::optional<OSC::Arg> held = rig.console->appValue(e.address);
        ASSERT_TRUE(held);
        EXPECT_EQ(*held, e.snapped);
        ASSERT_TRUE(m.existingBox(e.address)->peek());
        EXPECT_EQ(m.existingBox(e.address)->peek()->asFloat(), e.snapped.asFloat());
    }
    EXPECT_LE(listed, int(edits.size()) / 10);
}

INSTANTIATE_TEST_SUITE_P(Consoles, SimulatedConsole, ::testing::Values("XR18", "X32"), test_names::model);
