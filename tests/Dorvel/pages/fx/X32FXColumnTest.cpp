// The X32 FX column: its sizes per column size, the send and insert
// variants, the return mirror and the two selection gestures.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/ChoiceMenu.h"
#include "fx/FXTable.h"
#include "pages/fx/FXSendRow.h"
#include "pages/fx/FXTapButton.h"
#include "controls/ShrinkLabel.h"
#include "pages/fx/X32FXColumn.h"
#include "rack/FXInsertBar.h"
#include "rack/FXRack.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// Holds one column at a time on an X32 model. A test sets up what the model has heard, calls
// make() for a slot and a size, and then works on the reference it gets back.
class X32FXColumnTest : public ControlFixture {
protected:
    void SetUp() override { build(QStringLiteral("X32")); }
    // Lets the column go while the model it was built on still exists.
    void TearDown() override { column.reset(); }
    // Returns a shown and settled column, by default in the wide and tall form. The reference is
    // good only until the next make() or TearDown, since either destroys the column.
    X32FXColumn& make(int slot, int w = 300, int h = 420)
    {
        // Without this reset the assignment below would build the new column before deleting the
        // old one, and two columns would briefly share the model.
        column.reset();
        column = std::make_unique<X32FXColumn>(*m, slot);
        column->resize(w, h);
        column->show();
        settle();
        return *column;
    }
    std::unique_ptr<X32FXColumn> column;
};

// The sizes come from a static function of width and height, so no model or widget is needed.
// Width alone moves the meter and key widths: 280 gives 12 and 44, 300 gives 40 and 60. The menu
// shrinks from 92 to 58 somewhere between widths of 200 and 120. Height moves the rack, from 28 at
// 250 to 85 at 400, and a column of no size gets the smallest set.
TEST(X32FXColumnSizes, FollowTheColumnSize)
{
    struct Case {
        double w, h;
        bool wide, tall;
        double meter, menu, rack, key;
    };
    const Case cases[] {
        { 280, 320, false, true, 12, 92, 72, 44 },
        { 300, 290, true, false, 40, 92, 58, 60 },
        { 200, 250, false, false, 12, 92, 28, 44 },
        { 120, 250, false, false, 12, 58, 28, 44 },
        { 0, 0, false, false, 12, 58, 28, 44 },
        { 300, 400, true, true, 40, 92, 85, 60 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const X32FXColumn::Sizes s = X32FXColumn::sizes(c.w, c.h);
        EXPECT_EQ(s.wide, c.wide);
        EXPECT_EQ(s.tall, c.tall);
        EXPECT_DOUBLE_EQ(s.meterWidth, c.meter);
        EXPECT_DOUBLE_EQ(s.menuWidth, c.menu);
        EXPECT_DOUBLE_EQ(s.rackHeight, c.rack);
        EXPECT_DOUBLE_EQ(s.keyWidth, c.key);
    }
}

TEST_F(X32FXColumnTest, SendAndInsertVariants)
{
    struct Case {
        int slot, w, h;
        QString name;
        QStringList sides;
        std::optional<QString> returnAddress;
        bool insert;
        bool typeLine;
    };
    // Slot 1 is tall but narrow, slot 2 wide but low, slot 6 both. Hence the short side names on
    // the first, and no type line on the second. The return address is the odd one of the slot's
    // pair: slot 2 owns returns 3 and 4, so it shows /rtn/3.
    const std::vector<Case> cases {
        { 1, 280, 320, "", { "L", "R" }, QStringLiteral("/rtn/1/mix/fader"), false, true },
        { 2, 300, 290, "", { "In L", "In R" }, QStringLiteral("/rtn/3/mix/fader"), false, false },
        { 6, 300, 420, "Insert", {}, std::nullopt, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        X32FXColumn& k = make(c.slot, c.w, c.h);
        EXPECT_EQ(k.nameLabel()->fullText(), c.name);
        EXPECT_EQ(k.sideLabels(), c.sides);
        // A missing row becomes nullopt, so one comparison covers both whether the row exists and
        // which address it has.
        EXPECT_EQ(k.returnRow() ? std::optional<QString>(k.returnRow()->address()) : std::nullopt, c.returnAddress);
        EXPECT_EQ(k.insertBar() != nullptr, c.insert);
        EXPECT_EQ(k.typeLine() != nullptr, c.typeLine);
        // Slots 1 to 4 take sends and have a menu for each of their two sides; an insert slot has
        // none.
        EXPECT_EQ(int(k.findChildren<ChoiceMenu*>().size()), c.slot <= 4 ? 2 : 0);
    }
}

// Dragging the window resizes a column at every step: within one form the
// column keeps its parts and only the rack picture follows, a new form
// builds it again; either way it matches a fresh column of that size.
TEST_F(X32FXColumnTest, ResizeKeepsTheColumnWithinOneForm)
{
    struct Step {
        int w, h;
        bool kept;
    };
    const std::vector<Step> steps {
        { 340, 400, true }, // wide and tall still: a wider rack
        { 320, 320, true }, // a lower rack
        { 280, 330, false }, // narrow
        { 286, 340, true },
    };
    X32FXColumn& k = make(1, 300, 420);
    for (const Step& c : steps) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // A mark on the present rack button. If the column is rebuilt, the new button lacks the
        // property and reads false; if the parts are kept, it still reads true. It is set again at
        // each step because a rebuild loses it.
        k.rackButton()->setProperty("beforeResize", true);
        k.resize(c.w, c.h);
        settle();
        EXPECT_EQ(k.rackButton()->property("beforeResize").toBool(), c.kept);
        // The yardstick: a column on the same model that was never resized while shown.
        X32FXColumn fresh(*m, 1);
        fresh.resize(c.w, c.h);
        fresh.show();
        settle();
        EXPECT_EQ(k.shownSizes(), fresh.shownSizes());
        EXPECT_EQ(k.rackButton()->height(), fresh.rackButton()->height());
        const FXRack* mine = k.rackButton()->findChild<FXRack*>();
        const FXRack* theirs = fresh.rackButton()->findChild<FXRack*>();
        // Both pointers are dereferenced below, so the test stops here if either rack is missing.
        ASSERT_TRUE(mine && theirs);
        EXPECT_EQ(mine->size(), theirs->size());
        EXPECT_EQ(mine->face().maxWidth, theirs->face().maxWidth);
        EXPECT_EQ(k.sideLabels(), fresh.sideLabels());
        EXPECT_EQ(k.typeLine() != nullptr, fresh.typeLine() != nullptr);
    }
}

// Slot 1 returns on faders 1 and 2. Unlinked, the row has to write both; linked, it writes only
// the first.
TEST_F(X32FXColumnTest, ReturnFaderMirrorsWhileUnlinked)
{
    for (int link : { 0, 1 }) {
        SCOPED_TRACE(link);
        hear(QStringLiteral("/config/fxlink/1-2"), OSC::Arg::i(link));
        hear(QStringLiteral("/rtn/1/mix/fader"), OSC::Arg::f(0.2f));
        hear(QStringLiteral("/rtn/2/mix/fader"), OSC::Arg::f(0.2f));
        X32FXColumn& k = make(1);
        ASSERT_NE(k.returnRow(), nullptr);
        // Drops whatever was recorded earlier, so the counts below come from this one put().
        rec.sets.clear();
        // 0.5 unlinked and 0.7 linked, both away from the 0.2 just heard, so the move is a real
        // change in either pass.
        k.returnRow()->put(0.5 + 0.2 * link);
        settle();
        EXPECT_EQ(writes(QStringLiteral("/rtn/1/mix/fader")), 1);
        EXPECT_EQ(writes(QStringLiteral("/rtn/2/mix/fader")), link ? 0 : 1);
    }
}

TEST_F(X32FXColumnTest, BackgroundSelectsRackAndEditOpenDetail)
{
    hear(FXTable::typeAddress(3), OSC::Arg::i(0));
    X32FXColumn& k = make(3);
    // Three points in from the right edge at half height, a spot on the column itself rather than
    // on the rack or a key.
    click(&k, QPointF(k.width() - 3, k.height() / 2.0));
    settle();
    EXPECT_EQ(m->fxSlot(), 3);
    EXPECT_FALSE(m->viewChoices().fxDetail());

    // Selects another slot first, so that arriving at 3 again can only be the work of the next
    // click.
    m->setFxSlot(1);
    click(k.rackButton(), QPointF(k.rackButton()->width() / 2.0, k.rackButton()->height() / 2.0));
    settle();
    EXPECT_EQ(m->fxSlot(), 3);
    EXPECT_TRUE(m->viewChoices().fxDetail());

    // The rack click left slot 3 selected and the detail open. Both are undone, or the checks on
    // the edit key would pass without the key doing anything.
    m->setFxSlot(1);
    m->viewChoices().setFxDetail(false);
    settle();
    click(k.editKey(), QPointF(5, 5));
    settle();
    EXPECT_EQ(m->fxSlot(), 3);
    EXPECT_TRUE(m->viewChoices().fxDetail());
}

} // namespace
