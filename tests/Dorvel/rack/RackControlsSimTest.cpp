// A rack knob against the built-in simulated XR18: a drag up reaches the
// console as a float and one undo brings the old value back.
#include "../controls/ControlEvents.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "fx/FXTable.h"
#include "model/MixerModel.h"
#include "rack/RackKnob.h"
#include "sim/FakeXAir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

TEST(RackControlsSimTest, KnobDragReachesTheConsoleAndUndoes)
{
    FakeXAir::Options options;
    options.model = QStringLiteral("XR18");
    options.meters = false;
    FakeXAir::Created created = FakeXAir::create(options);
    ASSERT_TRUE(created.server) << created.errorText.toStdString();
    std::unique_ptr<FakeXAir> sim = std::move(created.server);
    auto m = std::make_unique<MixerModel>(MixerModel::Options {});
    ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
    ASSERT_TRUE(waitSynced(*m));

    const QString address = FXTable::par(1, 2);
    // FX parameters arrive when asked for.
    m->link()->ask({ address });
    ASSERT_TRUE(waitFor([&] { return m->known(address); }));
    // The demo's slot 1 holds a reverb: parameter 2 (decay) is continuous.
    FXParam param;
    param.n = QStringLiteral("decay");
    param.k = QStringLiteral("lin");
    const auto console = [&] {
        const std::optional<OSC::Arg> v = sim->appValue(address);
        return v && v->asFloat() ? double(*v->asFloat()) : NAN;
    };
    // Room to move up.
    m->manualWrite(address, OSC::Arg::f(0.3f));
    ASSERT_TRUE(waitFor([&] { return std::abs(console() - 0.3) < 1e-4; }));
    ManualEditLog& log = m->manualEdits();
    ASSERT_TRUE(waitFor([&] { return log.state() == ManualEditLog::State::ready; }));
    const double before = console();

    {
        RackKnob knob(*m, address, param, RackKnob::Options { QString(), { 40, 40 }, {}, {}, 0 });
        knob.show();
        settle();
        press(&knob, QPointF(20, 20));
        for (int y = 8; y <= 48; y += 8)
            moveTo(&knob, QPointF(20, 20 - y));
        release(&knob, QPointF(20, -28));
    }
    const double expected = before + 48.0 / 160;
    ASSERT_TRUE(waitFor([&] { return std::abs(console() - expected) < 1e-3; })) << console() << " vs " << expected;
    ASSERT_TRUE(waitFor([&] { return log.state() == ManualEditLog::State::ready; }));
    ASSERT_TRUE(log.undo());
    ASSERT_TRUE(waitFor([&] { return std::abs(console() - before) < 1e-4; })) << console();
    m.reset();
}

} // namespace
