// The preset sheet's shared selection: its start, quiet equal writes, the
// derived pack, list and preset, and the repair before the sheet shows.
#include "Dorvel/model/RecordingModel.h"

#include "presets/PresetUI.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The id doubles as the name, and one value is enough because these tests tell presets apart by id
// and category alone.
DorPreset uiPreset(const QString& id, const QString& category)
{
    DorPreset p;
    p.id = id;
    p.name = id;
    p.category = category;
    p.summary = QStringLiteral("s");
    p.values[QStringLiteral("/gate/thr")] = DorPresetValue::number(-40);
    return p;
}

// Writes a pack with preset "a" (vocal) and preset "b" (drums) to a temporary folder, then builds
// the library on that folder. The file is written first so that it is already there when the
// library is made.
class PresetUIState : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        QDir().mkpath(folder.path());
        const DorPresetPack pack(QStringLiteral("other"), QStringLiteral("Other"), QStringLiteral("M"),
                                 QStringLiteral("1"), QStringLiteral("d"),
                                 { uiPreset(QStringLiteral("a"), QStringLiteral("vocal")),
                                   uiPreset(QStringLiteral("b"), QStringLiteral("drums")) });
        QFile f(folder.filePath(QStringLiteral("other.dorvelpreset")));
        f.open(QIODevice::WriteOnly);
        f.write(pack.data().value());
        // Closing flushes the buffered bytes, so the library made next finds the whole file.
        f.close();
        lib = std::make_unique<PresetLibrary>(folder.path());
    }
    // Declared before the library because members are destroyed in reverse order: the library goes
    // first and the folder is removed after it.
    QTemporaryDir folder;
    std::unique_ptr<PresetLibrary> lib;
};

TEST_F(PresetUIState, StartsOnTheBuiltinPackWithChannelOneAndWritesOfEqualValuesWakeNobody)
{
    PresetUI ui;
    EXPECT_EQ(ui.packID(), PresetLibrary::builtinPackId);
    EXPECT_FALSE(ui.category());
    EXPECT_FALSE(ui.presetID());
    EXPECT_FALSE(ui.confirm());
    EXPECT_FALSE(ui.saving());
    EXPECT_EQ(ui.target(), Strip::ch(1));

    QObject context;
    // The callback is empty because the test only asks the tracker whether a change is pending.
    ObservationTracker tracker(&context, [] {});
    {
        // The getters read while this scope lives are the ones the tracker watches: pack, target
        // and confirm.
        ObservationScope scope(tracker);
        (void)ui.packID();
        (void)ui.target();
        (void)ui.confirm();
    }
    // These three writes repeat the starting values, so the tracker must stay quiet.
    ui.setPackID(PresetLibrary::builtinPackId);
    ui.setTarget(Strip::ch(1));
    ui.setConfirm(false);
    EXPECT_FALSE(tracker.pending());
    // Channel 2 differs from the starting channel 1. This write proves the tracker was listening;
    // without it, a tracker that watched nothing would pass the check above.
    ui.setTarget(Strip::ch(2));
    EXPECT_TRUE(tracker.pending());
}

TEST_F(PresetUIState, DerivedValuesFallBackAndAFilterDoesNotHideTheChosenPreset)
{
    PresetUI ui;
    ui.setPackID(QStringLiteral("other"));
    ui.setCategory(QStringLiteral("drums"));
    // Preset "a" is vocal while the filter is drums, so the list holds only "b" and the chosen
    // preset is still found as "a".
    ui.setPresetID(QStringLiteral("a"));
    ASSERT_EQ(ui.shown(*lib).size(), 1u);
    EXPECT_EQ(ui.shown(*lib)[0].id, QStringLiteral("b"));
    ASSERT_TRUE(ui.preset(*lib));
    EXPECT_EQ(ui.preset(*lib)->id, QStringLiteral("a"));

    // An id that the library lacks makes pack() answer with the first entry, while the stored id
    // stays as written.
    ui.setPackID(QStringLiteral("gone"));
    ASSERT_TRUE(ui.pack(*lib));
    EXPECT_EQ(ui.pack(*lib)->pack.id, lib->entries().front().pack.id);
    EXPECT_EQ(ui.packID(), QStringLiteral("gone")); // mended only when shown
}

TEST_F(PresetUIState, RepairMendsTargetPackAndPreset)
{
    struct Case {
        const char* what;
        // The strip selected on the model, as opposed to the target that the sheet itself holds.
        Strip selected;
        Strip target;
        std::optional<QString> packID;
        std::optional<QString> category;
        std::optional<QString> presetID;
        Strip expectedTarget;
        std::optional<QString> expectedPack;
        std::optional<QString> expectedPreset;
    };
    // A selected input channel beats the target. Otherwise the target stays if the console has it:
    // 9 stays, while 40 exceeds the 16 channels and becomes 1. An unset or unknown preset becomes
    // the first one shown: "a" without a filter, "b" under drums, none under a category that no
    // preset has. The expected values for the gone pack are read from the library, so the test
    // does not depend on which pack comes first.
    const std::vector<Case> cases {
        { "selected channel wins", Strip::ch(5), Strip::ch(2), QStringLiteral("other"), std::nullopt,
          QStringLiteral("b"), Strip::ch(5), QStringLiteral("other"), QStringLiteral("b") },
        { "a target beyond the console falls to the first channel", Strip::bus(1), Strip::ch(40),
          QStringLiteral("other"), std::nullopt, QStringLiteral("a"), Strip::ch(1), QStringLiteral("other"),
          QStringLiteral("a") },
        { "a valid target stays", Strip::lr(), Strip::ch(9), QStringLiteral("other"), std::nullopt, std::nullopt,
          Strip::ch(9), QStringLiteral("other"), QStringLiteral("a") },
        { "a gone pack becomes the first, the preset its first", Strip::lr(), Strip::ch(1), QStringLiteral("gone"),
          std::nullopt, QStringLiteral("zzz"), Strip::ch(1), lib->entries().front().pack.id,
          lib->entries().front().pack.presets.empty() ? std::nullopt
                                                      : std::optional<QString>(lib->entries().front().pack.presets.front().id) },
        { "a gone preset becomes the first shown under the filter", Strip::lr(), Strip::ch(1),
          QStringLiteral("other"), QStringLiteral("drums"), QStringLiteral("zzz"), Strip::ch(1),
          QStringLiteral("other"), QStringLiteral("b") },
        { "nothing shown under the filter: no preset", Strip::lr(), Strip::ch(1), QStringLiteral("other"),
          QStringLiteral("scene"), QStringLiteral("zzz"), Strip::ch(1), QStringLiteral("other"), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sheet state is new for each case but the model is shared, so every case sets its own
        // selection before the repair.
        PresetUI ui;
        m->setSelected(c.selected);
        ui.setTarget(c.target);
        ui.setPackID(c.packID);
        ui.setCategory(c.category);
        ui.setPresetID(c.presetID);
        ui.repair(*m, *lib);
        EXPECT_EQ(ui.target(), c.expectedTarget);
        EXPECT_EQ(ui.packID(), c.expectedPack);
        EXPECT_EQ(ui.presetID(), c.expectedPreset);
    }
}

TEST_F(PresetUIState, ChannelsAreTheConsolesInputChannelsOnly)
{
    const std::vector<Strip> list = PresetUI::channels(*m);
    // A fatal check, because front() and back() on an empty vector are undefined.
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list.front(), Strip::ch(1));
    EXPECT_EQ(list.back(), Strip::ch(16));
}

} // namespace
