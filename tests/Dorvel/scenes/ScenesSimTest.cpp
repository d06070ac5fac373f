// The scenes and library sheets against the simulated demo consoles over
// loopback: what the user does in the sheets reaches the console.
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "model/MixerModel.h"
#include "scenes/LibrarySheet.h"
#include "scenes/ScenePanels.h"
#include "scenes/SceneDialogs.h"
#include "scenes/ScenesSheet.h"

#include "sim/FakeXAir.h"
#include "x32/X32Scenes.h"
#include "xair/XR18Choices.h"
#include "xair/XR18Prefs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class YesDialogs : public SceneDialogs {
public:
    bool confirm(const QString&, const QString&, bool) override { return true; }
};

// The sheets are locals of the tests and are gone before TearDown() runs, so they never outlive
// the model they were built on.
class SceneSimDemo : public ::testing::Test {
protected:
    void start(const char* model)
    {
        ASSERT_TRUE(startSyncedConsole(sim, m, QString::fromLatin1(model), true));
    }
    void TearDown() override
    {
        // The model goes first, while the console it is connected to still exists.
        m.reset();
        sim.reset();
    }
    // A recall makes the model read the console again. Tests wait for this before the next step,
    // so that they do not act on values about to be replaced.
    bool idle() const { return m->status() == MixerModel::Status::connected && !m->sceneLoading(); }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::shared_ptr<YesDialogs> yes = std::make_shared<YesDialogs>();
};

// Each step builds on the one before: the saved slot is recalled, then deleted. Commands and
// answers cross a socket, so each result is waited for and not read at once.
TEST_F(SceneSimDemo, XAirSnapshotSaveRecallDeleteAndRecallScope)
{
    start("XR18");
    ScenesSheet sheet(*m, yes);
    sheet.show();
    // Waits for the console's word on slot 5, so that the save starts from the slot's real state.
    ASSERT_TRUE(waitFor([&] { return sheet.model().known(XR18::snapName(5)); }));
    sheet.setPick(5);
    sheet.setName(QStringLiteral("Sound check"));
    ASSERT_TRUE(sheet.canSave());
    sheet.press(QStringLiteral("save"));
    ASSERT_TRUE(waitFor([&] { return sim->sceneName(5) == QStringLiteral("Sound check"); }));
    // The console having the scene is not enough; the sheet must hear of it before it allows a
    // recall.
    ASSERT_TRUE(waitFor([&] { return sheet.canRecall(); }));

    sheet.press(QStringLiteral("load"));
    // On this console the index is the slot itself, so 5 is expected and not 4.
    ASSERT_TRUE(waitFor([&] { return sim->appValue(QStringLiteral("/-snap/index")) == OSC::Arg::i(5); }));
    ASSERT_TRUE(waitFor([&] { return idle() && sheet.canRecall(); }));
    sheet.press(QStringLiteral("delete"));
    ASSERT_TRUE(waitFor([&] { return !sim->sceneName(5).has_value(); }));

    sheet.setPick(1);
    auto* panel = qobject_cast<SceneScopePanel*>(sheet.panel());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitFor([&] { return panel->editable(); }));
    // Clearing all switches first makes the result independent of the scope the demo scene came
    // with; afterwards just 0 and 40 are on.
    panel->setAll(false);
    panel->toggle(0);
    panel->toggle(40);
    panel->save();
    QString want(59, QLatin1Char('-'));
    want[0] = QLatin1Char('+');
    want[40] = QLatin1Char('+');
    EXPECT_TRUE(waitFor([&] { return sim->appValue(XR18Prefs::snapScope(1)) == OSC::Arg::s(want); }));
}

TEST_F(SceneSimDemo, X32LibraryRecallAndSaveAndSceneSafes)
{
    start("X32");
    // The selected strip is the recall's target: channel 3 is sent as 2, the first slot as 0, and
    // the full scope as 63.
    m->setSelected(Strip::ch(3));
    LibrarySheet library(*m, yes);
    library.show();
    ASSERT_TRUE(waitFor([&] { return library.canRecall(); }));
    EXPECT_EQ(library.slotName(1), QStringLiteral("Vocal Female"));
    library.press(QStringLiteral("load"));
    ASSERT_TRUE(waitFor(
        [&] {
            return sim->lastLoad()
                == OSC::Args { OSC::Arg::s(QStringLiteral("libchan")), OSC::Arg::i(0), OSC::Arg::i(2), OSC::Arg::i(63) };
        }));
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    // The slot is picked before the name is typed, since a pick sets the name field.
    library.setPick(6);
    library.setName(QStringLiteral("Sound check"));
    ASSERT_TRUE(waitFor([&] { return library.canSave(); }));
    library.press(QStringLiteral("save"));
    ASSERT_TRUE(waitFor(
        [&] { return sim->appValue(X32::Lib(X32::Lib::ch).name(6)) == OSC::Arg::s(QStringLiteral("Sound check")); }));

    ScenesSheet scenes(*m, yes);
    scenes.show();
    scenes.setPick(2); // scene 01
    auto* panel = qobject_cast<X32ScenePanel*>(scenes.panel());
    ASSERT_NE(panel, nullptr);
    // Editing has to wait until the scene's data has arrived from the console.
    ASSERT_TRUE(waitFor([&] { return panel->editable(); }));
    panel->setAll(true);
    panel->toggle(1);
    panel->save();
    // All safes are bits 1 to 8, together 510; without bit 1 that is 508.
    EXPECT_TRUE(waitFor([&] { return sim->appValue(X32::sceneSafes(2)) == OSC::Arg::i(508); }));
}

} // namespace
