// The preset sheet on the simulated X Air demo: channel 3, a vocal preset,
// Apply… and Apply put its EQ and compressor on the console; Undo puts the
// channel back.
#include "SimSync.h"
#include "WaitFor.h"

#include "model/MixerModel.h"
#include "presets/PresetConfirmSheet.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetFooter.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSheet.h"
#include "presets/PresetUI.h"
#include "account/OmbrettAccount.h"

#include "sim/FakeXAir.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers each dialog call at once and opens no window, so a modal prompt cannot stall the test.
// Alerts are dropped, and both file questions come back with no path.
class QuietPresetDialogs : public PresetDialogs {
public:
    void alert(Style, const QString&, const QString&) override {}
    QStringList openPacks() override { return {}; }
    std::optional<QString> savePack(const QString&) override { return std::nullopt; }
};

TEST(PresetSheetSim, ApplyThroughTheSheetsThenUndo)
{
    FakeXAir::Options options;
    options.model = QStringLiteral("XR18");
    options.meters = false;
    options.demo = true;
    FakeXAir::Created created = FakeXAir::create(options);
    ASSERT_TRUE(created.server) << created.errorText.toStdString();
    std::unique_ptr<FakeXAir> sim = std::move(created.server);
    auto m = std::make_unique<MixerModel>(MixerModel::Options {});
    ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
    // The sheet's plan carries each address's old value, and the undo half compares the simulator
    // with those, so the initial sync has to finish before the sheet is built.
    ASSERT_TRUE(waitSynced(*m));

    PresetLibrary& lib = PresetLibrary::shared(); // the one the model's apply reports to
    lib.setTaskTimer(nullptr);
    // The shared library outlives this test. A last apply left over from elsewhere could satisfy
    // the wait after Apply too early.
    lib.setLastApply(std::nullopt);
    PresetUI ui;
    ui.setPackID(PresetLibrary::builtinPackId);
    ui.setPresetID(QStringLiteral("vocal-lead"));
    ui.setTarget(Strip::ch(3));
    {
        auto sheet = std::make_unique<PresetSheet>(*m, lib, ui, OmbrettAccount::shared(),
                                                   std::make_shared<QuietPresetDialogs>());

        sheet->footer()->refresh();
        ASSERT_TRUE(sheet->footer()->apply()->isEnabled());
        sheet->footer()->apply()->click();
        sheet->refresh();
        ASSERT_NE(sheet->confirmSheet(), nullptr);
        PresetConfirmSheet* confirm = sheet->confirmSheet();
        ASSERT_TRUE(confirm->applyButton()->isEnabled());
        // An X Air channel has no delay, and the sheet says none.
        QCheckBox* input = confirm->findChild<QCheckBox*>(QStringLiteral("section:input"));
        ASSERT_NE(input, nullptr);
        EXPECT_FALSE(input->text().contains(QLatin1String("Delay"))) << input->text().toStdString();
        // The items are copied before Apply is clicked because they are the reference for both
        // halves: `value` is what the console should hold after Apply, `old` what it should hold
        // after Undo.
        std::vector<DorPresetPlanner::Item> items;
        for (const DorPresetPlanner::Plan& p : confirm->plans())
            items.insert(items.end(), p.items.begin(), p.items.end());
        confirm->applyButton()->click();
        // Not running is also true before an apply has begun, so the wait asks for a recorded last
        // apply as well.
        ASSERT_TRUE(waitFor([&] { return !lib.running() && lib.lastApply(); }));
        // The two flags guard against an empty or misdirected plan: with no items the loop below
        // would check nothing and still pass.
        bool touchedEQ = false;
        bool touchedDyn = false;
        for (const DorPresetPlanner::Item& item : items) {
            EXPECT_TRUE(DorPresetPlanner::same(sim->appValue(item.address), item.value)) << item.address.toStdString();
            touchedEQ = touchedEQ || item.address.startsWith(QLatin1String("/ch/03/eq/"));
            touchedDyn = touchedDyn || item.address.startsWith(QLatin1String("/ch/03/dyn/"));
        }
        EXPECT_TRUE(touchedEQ);
        EXPECT_TRUE(touchedDyn);

        sheet->footer()->refresh();
        ASSERT_TRUE(sheet->footer()->undo()->isEnabled());
        sheet->footer()->undo()->click();
        // Undo ends in the opposite state: idle again, with the last apply cleared.
        ASSERT_TRUE(waitFor([&] { return !lib.running() && !lib.lastApply(); }));
        for (const DorPresetPlanner::Item& item : items) {
            // Each address is polled, so a write that reaches the simulator after the library has
            // gone idle still counts.
            EXPECT_TRUE(waitFor([&] { return DorPresetPlanner::same(sim->appValue(item.address), item.old); }))
                << item.address.toStdString();
        }
    }
    // The sheet, which holds a reference to the model, went with the scope above. The model now
    // goes before the simulator it is connected to.
    m.reset();
    sim.reset();
    // Clears what this test left in the process-wide library, so a later test does not start with
    // its undo or status line.
    lib.setLastApply(std::nullopt);
    lib.setStatus(std::nullopt);
}

} // namespace
