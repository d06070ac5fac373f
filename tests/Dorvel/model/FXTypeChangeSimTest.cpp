// Every FX slot's type changed at once on the simulated console, with writes
// and reads lost on the way: the new types' parameters all end known.
#include "ParamNames.h"
#include "SyncedConsole.h"
#include "SimWriteAudit.h"
#include "WaitFor.h"

#include "fx/FXTable.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <random>

namespace {

class FXTypeChangeSim : public ::testing::TestWithParam<const char*> {
};

TEST_P(FXTypeChangeSim, EveryNewTypesParametersEndKnownDespiteLoss)
{
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> model;
    ASSERT_TRUE(startSyncedConsole(sim, model, QString::fromLatin1(GetParam())));
    FakeXAir& console = *sim;
    MixerModel& m = *model;
    SimWriteAudit audit(console);

    // One write in four lost, the first read of every parameter of the
    // first new types swallowed, and the answers to parameter reads late by
    // up to 0.4 s, so that answers to the reads made for one type still
    // arrive after the next type was set (seeded: a failure repeats).
    audit.setLoss([rng = std::mt19937(7)](const QString&, const OSC::Arg&) mutable {
        return std::uniform_int_distribution<int>(0, 3)(rng) == 0;
    });
    console.setReadDelay([rng = std::mt19937(11)](const QString& address) mutable {
        return address.contains(QLatin1String("/par/")) ? std::uniform_int_distribution<int>(0, 400)(rng) / 1000.0 : 0.0;
    });
    const MixerProfile profile = m.profile();
    QHash<int, int64_t> wanted;
    for (int slot : profile.fxSlotNumbers()) {
        const std::optional<FXType> now = m.fxType(slot);
        ASSERT_TRUE(now);
        const int64_t count = profile.fxTypeNames(slot).size();
        int64_t current = m.box(FXTable::typeAddress(slot)).v()->asInt().value_or(0);
        for (int64_t step = 1; step < count; ++step) {
            const int64_t next = (current + step * 3) % count;
            const std::optional<FXType> type = profile.fxType(slot, next);
            if (next != current && type && !type->params.empty()) {
                wanted.insert(slot, next);
                for (int n = 1; n <= int(type->params.size()); ++n)
                    console.setDropFirst(profile.wire(FXTable::par(slot, n)), 1);
                break;
            }
        }
        ASSERT_TRUE(wanted.contains(slot));
    }
    // Changed again and again before the console's answers to the reads of
    // the previous types are all in: those answers still arrive late.
    for (int round = 0; round < 6; ++round) {
        for (int slot : profile.fxSlotNumbers()) {
            const int64_t count = profile.fxTypeNames(slot).size();
            for (int64_t step = 1; step < count; ++step) {
                const int64_t next = (wanted.value(slot) + step * 5 + round) % count;
                const std::optional<FXType> type = profile.fxType(slot, next);
                if (type && !type->params.empty() && next != wanted.value(slot)) {
                    if (m.setFXType(slot, next))
                        wanted.insert(slot, next);
                    break;
                }
            }
        }
        watchFor(120 + 70 * round);
    }

    const auto unknown = [&] {
        QStringList missing;
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            const std::optional<OSC::Arg> held = console.appValue(FXTable::typeAddress(it.key()));
            if (held != OSC::Arg::i(int32_t(it.value())))
                missing << QStringLiteral("slot %1 holds type %2, not %3")
                               .arg(it.key())
                               .arg(held ? held->asInt().value_or(-1) : -1)
                               .arg(it.value());
        }
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            const std::optional<FXType> type = profile.fxType(it.key(), it.value());
            for (int n = 1; n <= int(type->params.size()); ++n) {
                const QString address = FXTable::par(it.key(), n);
                if (!m.known(address))
                    missing << address + (m.unread(address) ? QStringLiteral(" (given up)") : QString());
            }
        }
        return missing;
    };
    const bool settled = waitFor(
        [&] {
            for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
                const std::optional<FXType> type = m.fxType(it.key());
                if (!type || console.appValue(FXTable::typeAddress(it.key())) != OSC::Arg::i(int32_t(it.value())))
                    return false;
            }
            return unknown().isEmpty();
        });
    audit.setLoss({});
    console.setReadDelay({});
    EXPECT_TRUE(settled) << unknown().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Consoles, FXTypeChangeSim, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
