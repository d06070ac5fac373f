// Presets on the simulated demo consoles over loopback: a built-in preset
// applied to channel 3 is confirmed by the echoes and its undo restores the
// channel; a preset captured from channel 1 leaves nothing to change once
// applied to channel 2.
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "clipboard/CopySection.h"
#include "l10n/L10n.h"
#include "model/MixerLinkPort.h"
#include "model/MixerModel.h"
#include "presets/PresetLibrary.h"

#include "presets/DorBuiltinPresets.h"
#include "sim/FakeXAir.h"
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const QSet<QString> simAllSections { QStringLiteral("input"), QStringLiteral("gate"), QStringLiteral("eq"),
                                     QStringLiteral("dyn"),   QStringLiteral("insert"), QStringLiteral("main"),
                                     QStringLiteral("sends"), QStringLiteral("groups") };

class PresetSimDemo : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSyncedConsole(sim, m, QString::fromLatin1(GetParam()), true));
        lib().setTaskTimer(nullptr);
        lib().setRunning(false);
        lib().setLastApply(std::nullopt);
        lib().setStatus(std::nullopt);
    }
    void TearDown() override
    {
        waitFor([] { return !lib().running(); });
        m.reset();
        sim.reset();
        lib().setLastApply(std::nullopt);
    }
    static PresetLibrary& lib() { return PresetLibrary::shared(); }
    QString status() const { return lib().status().value_or(QString()); }
    bool applyAndWait(const QString& title, const DorPresetPlanner::Plan& plan)
    {
        m->applyPreset(title, { plan });
        return waitFor([] { return !lib().running(); });
    }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
};

TEST_P(PresetSimDemo, ABuiltinPresetOnChannel3IsConfirmedAndItsUndoRestoresTheChannel)
{
    ASSERT_TRUE(DorBuiltinPresets::channels());
    const DorPreset* vocal = nullptr;
    for (const DorPreset& p : DorBuiltinPresets::channels()->presets) {
        if (p.id == QLatin1String("vocal-lead"))
            vocal = &p;
    }
    ASSERT_TRUE(vocal);
    const DorPresetPlanner::Plan plan = m->presetPlan(*vocal, simAllSections, Strip::ch(3), false);
    ASSERT_FALSE(plan.items.empty());
    for (const DorPresetPlanner::Skip& s : plan.skipped)
        ADD_FAILURE() << "skipped " << s.suffix.toStdString() << ": " << s.why.toStdString();

    const QString title = vocal->name;
    ASSERT_TRUE(applyAndWait(title, plan));
    EXPECT_EQ(status(), L10n::text(QStringLiteral("적용 확인: {0} · {1}개"), title, int(plan.items.size())));
    for (const DorPresetPlanner::Item& item : plan.items)
        EXPECT_TRUE(DorPresetPlanner::same(sim->appValue(item.address), item.value)) << item.address.toStdString();

    ASSERT_TRUE(lib().lastApply());
    ASSERT_FALSE(m->presetUndoBlocked(*lib().lastApply()));
    m->undoPreset();
    ASSERT_TRUE(waitFor([] { return !lib().running(); }));
    EXPECT_EQ(status(), L10n::text(QStringLiteral("되돌림: {0} · {1}개"), title, int(plan.items.size())));
    ASSERT_TRUE(waitFor([&] {
        for (const DorPresetPlanner::Item& item : plan.items) {
            if (!DorPresetPlanner::same(sim->appValue(item.address), item.old))
                return false;
        }
        return true;
    }));
}

TEST_P(PresetSimDemo, APresetCapturedFromChannel1LeavesNothingToChangeOnChannel2)
{
    const std::optional<DorPreset> captured =
        m->presetFromChannel(Strip::ch(1), QStringLiteral("Ch1"), QStringLiteral("other"), QStringLiteral("s"),
                             CopySectionText::allSet(), true, QStringLiteral("ch1"));
    ASSERT_TRUE(captured);
    const DorPresetPlanner::Plan plan = m->presetPlan(*captured, simAllSections, Strip::ch(2), true);
    if (!plan.items.empty()) {
        ASSERT_TRUE(applyAndWait(QStringLiteral("Ch1"), plan));
    }
    // The apply ends when its confirmation window does; a write the link
    // holds through a moment the process stalled (a loaded machine) is
    // still on its way then, so the channel is watched until it settles.
    DorPresetPlanner::Plan again;
    const auto settled = [&] {
        again = m->presetPlan(*captured, simAllSections, Strip::ch(2), true);
        return again.items.empty();
    };
    // A write lost on the way (a datagram dropped while the machine
    // stalled) is resent by the link, except one that releases a mute: that
    // one is never sent late on its own, and the user applies again. So
    // does the test, once, when nothing else is left.
    if (!watchFor(3000, settled) && !again.items.empty()
        && std::none_of(again.items.begin(), again.items.end(), [](const DorPresetPlanner::Item& item) {
               return MixerLinkPort::allowsAutomaticRetry(item.address, item.value);
           })) {
        ASSERT_TRUE(applyAndWait(QStringLiteral("Ch1"), again));
    }
    waitFor(settled);
    for (const DorPresetPlanner::Item& item : again.items)
        ADD_FAILURE() << "still to change: " << item.address.toStdString() << " " << item.oldText.toStdString()
                      << " -> " << item.newText.toStdString() << " (the console holds "
                      << (sim->appValue(item.address) ? sim->appValue(item.address)->asInt().value_or(-1) : -2) << "; " << status().toStdString() << ")";
}

INSTANTIATE_TEST_SUITE_P(Demos, PresetSimDemo, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
