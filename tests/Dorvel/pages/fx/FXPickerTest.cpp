// The FX type picker: sections per slot, the writes of a choice, and the
// values the card pictures are drawn with.
#include "Dorvel/model/RecordingModel.h"

#include "fx/FXTable.h"
#include "model/FXRecall.h"
#include "pages/fx/FXPicker.h"
#include "pages/fx/FXTypeMenu.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Each test feeds a slot's type and parameters into the model, opens a picker or the type button
// on that slot, and chooses by type number. The recording base keeps every write in rec.sets, so a
// test can tell a value that was merely already there from one that was sent. The picker reports
// its closing through a callback, which the first test counts in closed.
class FXPickerTest : public RecordingModel {
protected:
    void TearDown() override
    {
        picker.reset();
        menu.reset();
    }
    // Each comparison adds 0 or 1, so the sum is the number of writes to this slot's type address;
    // writes to parameters are not counted.
    int typeWrites(int slot) const
    {
        int n = 0;
        for (const auto& [a, v] : rec.sets)
            n += a == FXTable::typeAddress(slot);
        return n;
    }
    std::unique_ptr<FXPicker> picker;
    std::unique_ptr<FXTypeMenu> menu;
    int closed = 0;
};

TEST_F(FXPickerTest, SectionsPerSlotAndChoices)
{
    struct Case {
        const char* model;
        int slot;
        QStringList sections;
        size_t cards;
        QString choose;
        int written;
    };
    const std::vector<Case> cases {
        { "X32", 6, { "Modulation", "EQ", "Dynamics", "Enhance", "Amp · Drive" }, 34, "GEQ", 1 },
        { "XR18", 2,
          { "Reverb", "Delay", "Modulation", "Combination", "EQ", "Dynamics", "Enhance", "Amp · Drive", "Pitch" }, 61,
          "DES", 32 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        picker.reset();
        build(QString::fromLatin1(c.model));
        // Type 0 is loaded first, so choosing 1 or 32 is a real change and has to be written.
        hear(FXTable::typeAddress(c.slot), OSC::Arg::i(0));
        closed = 0;
        picker = std::make_unique<FXPicker>(*m, c.slot, 0, [this] { ++closed; }, 620);
        QStringList sections;
        // The cards come as one flat list of section and type number. A name is added only when it
        // differs from the last one, so a section split in two would appear twice and fail the
        // comparison.
        for (const auto& [name, value] : picker->cards())
            if (sections.isEmpty() || sections.last() != name)
                sections << name;
        EXPECT_EQ(sections, c.sections);
        EXPECT_EQ(picker->cards().size(), c.cards);
        // Dynamics closes with the de-essers.
        const std::vector<FXPicker::Group> groups = FXPicker::groups(m->profile(), c.slot);
        const auto dyn = std::find_if(groups.begin(), groups.end(), [](const auto& g) { return g.name == "Dynamics"; });
        ASSERT_NE(dyn, groups.end());
        EXPECT_EQ(m->profile().fxType(c.slot, dyn->values.back())->id, "DES");

        picker->choose(c.written);
        EXPECT_EQ(m->i(FXTable::typeAddress(c.slot)), c.written);
        EXPECT_EQ(m->profile().fxType(c.slot, c.written)->id, c.choose);
        EXPECT_EQ(closed, 1);
        // The loaded type again: nothing written, closed all the same.
        rec = RecordingLinkPort::Record {};
        picker->choose(c.written);
        // The record was cleared just before, so the count covers the second choice alone. The
        // callback still ran, taking closed from 1 to 2.
        EXPECT_EQ(typeWrites(c.slot), 0);
        EXPECT_EQ(closed, 2);
    }
}

TEST_F(FXPickerTest, PictureValuesKeepWhatTheyHadAtOpening)
{
    const int slot = 1;
    hear(FXTable::typeAddress(slot), OSC::Arg::i(0)); // HALL
    const FXType hall = *m->fxType(slot);
    // Every parameter gets a known value, 0 for lists and 0.25 for the rest. Parameter numbers
    // start at 1, hence k + 1.
    for (size_t k = 0; k < hall.params.size(); ++k)
        hear(FXTable::par(slot, int(k) + 1), hall.params[k].isList() ? OSC::Arg::i(0) : OSC::Arg::f(0.25f));
    picker = std::make_unique<FXPicker>(*m, slot, 0, [] {}, 620);
    picker->capture();
    // Heard after capture, so the picture must go on showing 0.25. That number and 0.125 below are
    // exact in float and double, which is why plain equality is enough.
    hear(FXTable::par(slot, 1), OSC::Arg::f(0.75f));
    EXPECT_EQ(picker->shown(0, hall)[0], 0.25);

    // Another type: the values last remembered for it.
    const FXType plate = *m->profile().fxType(slot, 5);
    // The picker is not handed these values. It finds them in the shared store by mixer family,
    // slot and type, so all three must match the picker's own.
    FXRecall::shared().record(MixerFamily::xair, slot, plate, std::vector<double>(plate.params.size(), 0.125));
    EXPECT_EQ(picker->shown(5, plate), std::vector<double>(plate.params.size(), 0.125));
}

TEST_F(FXPickerTest, TypeButtonOpensAndCloses)
{
    hear(FXTable::typeAddress(4), OSC::Arg::i(10));
    menu = std::make_unique<FXTypeMenu>(*m, 4);
    menu->show();
    EXPECT_EQ(menu->title(), "Stereo Delay");
    menu->click();
    ASSERT_TRUE(menu->open());
    ASSERT_NE(menu->picker(), nullptr);
    EXPECT_EQ(menu->picker()->current(), 10);
    // Type 0 differs from the loaded 10, so the choice both writes the type and closes the picker.
    // Events are processed before looking, so a closing that was put off has run by then.
    menu->picker()->choose(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->open());
    EXPECT_EQ(m->i(FXTable::typeAddress(4)), 0);
}

} // namespace
