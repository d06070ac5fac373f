// A shipped delay starting point applied to slot 2 of the simulated XR18
// over loopback: the console ends up holding its type and values and the
// apply says so.
#include "SimSync.h"
#include "SimWriteAudit.h"
#include "WaitFor.h"

#include "fx/FXTable.h"
#include "model/FXStartingPointRunner.h"
#include "model/MixerModel.h"
#include "presets/DorBuiltinPresets.h"
#include "presets/DorPresetPlanner.h"
#include "sim/FakeXAir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

TEST(FXStartingPointSim, ADelayStartingPointLandsOnTheDemoConsole)
{
    FakeXAir::Options options;
    options.model = QStringLiteral("XR18");
    options.meters = false;
    options.demo = true;
    FakeXAir::Created created = FakeXAir::create(options);
    ASSERT_TRUE(created.server) << created.errorText.toStdString();
    std::unique_ptr<FakeXAir> sim = std::move(created.server);
    // Made before the model connects, so that writes sent during the sync are watched too.
    SimWriteAudit audit(*sim);

    auto m = std::make_unique<MixerModel>(MixerModel::Options {});
    // The port is read from the running simulator, so the test depends on no fixed number.
    ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
    ASSERT_TRUE(waitSynced(*m));

    const DorFXPreset* delay = nullptr;
    for (const DorFXPreset& p : DorBuiltinPresets::effects()) {
        // A preset with beats also covers the delay time, which has to be worked out from the
        // tempo.
        if (p.algorithm == QLatin1String("DLY") && p.beats) {
            delay = &p;
            break;
        }
    }
    ASSERT_TRUE(delay) << "no delay starting point ships";
    const int slot = 2;
    // Resolved here for the expected values. Slot and tempo must match those given to start(), or
    // the delay time would differ.
    const std::optional<DorFXPreset::Resolved> resolved = delay->resolve(m->profile(), slot, 120);
    ASSERT_TRUE(resolved);

    // The sync leaves FX parameters to the views that show them; read the
    // slot's as the FX page would.
    m->refreshFX(slot);
    const std::optional<FXType> current = m->fxType(slot);
    ASSERT_TRUE(current);
    // The apply refuses a slot whose current values have not arrived, so it must not start
    // earlier.
    ASSERT_TRUE(waitFor([&] {
        for (size_t n = 1; n <= current->params.size(); ++n) {
            if (!m->known(FXTable::par(slot, int(n))))
                return false;
        }
        return true;
    }));
    std::optional<QString> result;
    FXStartingPointRunner& runner = FXStartingPointRunner::of(*m);
    // Connected before start(), because a refusal is signalled from inside that call and would be
    // missed.
    QObject::connect(&runner, &FXStartingPointRunner::finished, [&](int, const QString& text) { result = text; });
    runner.start(*delay, slot, 120, m->transferContext(), m->fxRevision(slot));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    // The rest of the line counts the confirmed values and depends on the preset that was found.
    EXPECT_TRUE(result->startsWith(QStringLiteral("FX 2 적용 확인 · "))) << result->toStdString();

    // Asks the simulator and not the model, whose own copy would hold the values even if they had
    // not arrived.
    EXPECT_EQ(sim->appValue(FXTable::typeAddress(slot)), OSC::Arg::i(int32_t(resolved->type)));
    for (const DorFXPreset::Parameter& p : resolved->parameters) {
        const QString address = FXTable::par(slot, int(p.index));
        EXPECT_TRUE(DorPresetPlanner::same(sim->appValue(address), p.value)) << address.toStdString();
    }
    EXPECT_TRUE(audit.strays().isEmpty()) << audit.strays().join(QLatin1Char('\n')).toStdString();
    // Ends the model while the audit, the simulator and the result that the connected lambda
    // writes to still exist.
    m.reset();
}

} // namespace
