// The FX parameters panel: the rack-and-grid layout, the control kinds, the
// graphic-EQ editor and the panel's body per type.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/Knob.h"
#include "controls/geq/GEQFaceEditor.h"
#include "controls/shared/LitKey.h"
#include "fx/FXTable.h"
#include "pages/fx/FXParamControl.h"
#include "pages/fx/FXParamsPanel.h"
#include "pages/fx/FXTapButton.h"
#include "pages/fx/GraphicEQBank.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// The first test checks the panel's size calculation as plain numbers, with no widgets. The
// fixture tests then put values into the model with hear, build a control, a graphic EQ body or a
// whole panel on it, and check both directions: what the widget shows after a value arrives, and
// what the model holds after a click. A control's kind follows from its parameter, and a panel's
// body from the type loaded in the slot.
TEST(FXParamsPanelLayout, Sizes)
{
    struct Case {
        const char* name;
        double w, h;
        int count;
        double k, W, H, rack;
        int cols;
        double rowHeight, knob;
    };
    // The rack picture's width divided by its height. The expected rack heights below are
    // therefore the width left beside the grid divided by 3.6.
    const double a = 3.6;
    // In the first case the scale is 100 / 140, so 700 points become 980 laid-out points and k
    // shrinks them back when drawn. With no parameters one column of 84 is still reserved, and the
    // rack gets (700 - 96 - 14 - 84) / 3.6, about 140.6.
    const std::vector<Case> cases {
        // Below 140 points the block is laid out at 140 and drawn scaled.
        { "short", 700, 100, 12, 100.0 / 140, 980, 140, 138, 4, 58, 26 },
        { "tall", 2000, 600, 12, 1, 2000, 600, 190, 14, 80, 40 },
        // Four rows of three would need scrolling: the rack gives the grid
        // six columns, so both rows show.
        { "rows shown", 900, 140, 12, 1, 900, 140, (900 - 96 - 14 - 6 * 84 + 8 - 1) / a, 6, 63, 26 },
        // The rack never shrinks below 72 points; the grid keeps one column.
        { "narrow", 300, 400, 12, 1, 300, 400, 72, 1, 58, 26 },
        { "no parameters", 700, 300, 0, 1, 700, 300, (700 - 96 - 14 - 84) / a, 1, 80, 40 },
    };
    for (const Case& c : cases) {
        const std::optional<FXParamsPanel::Layout> l = FXParamsPanel::layout(c.w, c.h, c.count, a);
        // Asserted and not just expected, because the lines below dereference the result.
        ASSERT_TRUE(l) << c.name;
        EXPECT_NEAR(l->k, c.k, 1e-9) << c.name;
        EXPECT_NEAR(l->W, c.W, 1e-6) << c.name;
        EXPECT_NEAR(l->H, c.H, 1e-9) << c.name;
        EXPECT_NEAR(l->rack, c.rack, 1e-9) << c.name;
        EXPECT_EQ(l->cols, c.cols) << c.name;
        EXPECT_NEAR(l->rowHeight, c.rowHeight, 1e-9) << c.name;
        EXPECT_NEAR(l->knob, c.knob, 1e-9) << c.name;
    }
    // Two parameters reserve two columns beside the rack, three or more three.
    EXPECT_NEAR(FXParamsPanel::layout(800, 300, 2, a)->rack, (800 - 96 - 14 - 176) / a, 1e-9);
    // The reserved widths are columns of 84 with gaps of 8: two make 176 and three 268. Nine
    // parameters reserve no more than three, which leaves 422 points and a rack about 117.2 high.
    EXPECT_NEAR(FXParamsPanel::layout(800, 300, 9, a)->rack, (800 - 96 - 14 - 268) / a, 1e-9);
    // With no height there is nothing to lay out, and callers get an empty optional in place of a
    // scale of zero.
    EXPECT_EQ(FXParamsPanel::layout(800, 0, 9, a), std::nullopt);
}

// For an empty list the items field is left untouched, which makes the list without choices that
// ends up as a knob.
FXParam listParam(QStringList items)
{
    FXParam p;
    p.n = QStringLiteral("mode");
    p.k = QStringLiteral("list");
    if (!items.isEmpty())
        p.items = items;
    return p;
}

class FXParamsPanelTest : public ControlFixture {
protected:
    // Both widgets refer to the fixture's model, so they are destroyed here while it still exists.
    void TearDown() override
    {
        control.reset();
        panel.reset();
    }
    std::unique_ptr<FXParamControl> control;
    std::unique_ptr<FXParamsPanel> panel;
};

TEST_F(FXParamsPanelTest, ControlKindsAndTheirWrites)
{
    using K = FXParamControl::Kind;
    // Only the pair OFF, ON in this order is a toggle, where position 0 is off and 1 is on.
    // Reversed, or with other words, two choices stay a menu so the user sees what each position
    // means.
    EXPECT_EQ(FXParamControl::kind(listParam({ "OFF", "ON" })), K::toggle);
    EXPECT_EQ(FXParamControl::kind(listParam({ "ON", "OFF" })), K::menu);
    EXPECT_EQ(FXParamControl::kind(listParam({ "LO", "HI" })), K::menu);
    EXPECT_EQ(FXParamControl::kind(listParam({ "A", "B", "C" })), K::menu);
    EXPECT_EQ(FXParamControl::kind(listParam({})), K::knob);

    const QString a = FXTable::par(1, 5);
    hear(a, OSC::Arg::i(0));
    control = std::make_unique<FXParamControl>(*m, a, listParam({ "OFF", "ON" }), 40);
    // The cast is unchecked and holds because OFF and ON give a toggle, as the first check above
    // shows. The click changes the model at once, while the key's text is read after settle.
    auto* key = static_cast<LitKey*>(control->control());
    EXPECT_EQ(key->text(), "OFF");
    key->click();
    EXPECT_EQ(m->i(a), 1);
    settle();
    EXPECT_EQ(key->text(), "ON");
    key->click();
    EXPECT_EQ(m->i(a), 0);

    // A list without choices is a knob; its text is the position itself.
    control = std::make_unique<FXParamControl>(*m, FXTable::par(1, 6), listParam({}), 40);
    hear(FXTable::par(1, 6), OSC::Arg::f(0.5f));
    auto* knob = static_cast<Knob*>(control->control());
    EXPECT_EQ(knob->valueText(), "0.50");
    // faceRect needs a real size, so the control is sized and shown before the double click aims
    // at the centre of the knob.
    control->resize(90, 80);
    control->show();
    settle();
    // The value is first moved away to 0.9, so finding 0.5 afterwards proves the double click
    // wrote it.
    hear(FXTable::par(1, 6), OSC::Arg::f(0.9f));
    doubleClick(knob, knob->faceRect().center());
    EXPECT_NEAR(m->f(FXTable::par(1, 6)), 0.5, 1e-3);
}

TEST_F(FXParamsPanelTest, GraphicEQBanks)
{
    build(QStringLiteral("X32"));
    const FXType teq2 = *m->profile().fxType(7, 2);
    const FXType geq = *m->profile().fxType(7, 1);
    ASSERT_EQ(teq2.id, "TEQ2");
    EXPECT_EQ(GraphicEQBank::banks(teq2), 2);
    EXPECT_EQ(GraphicEQBank::title(teq2), "DUAL TRUEQ");
    EXPECT_EQ(GraphicEQBank::banks(geq), 1);
    EXPECT_EQ(GraphicEQBank::title(geq), "STEREO GRAPHIC EQ");

    // Type 2 in slot 7 is the two-bank TEQ2 checked above. One editor serves both banks, so it
    // must have controls at parameters 33 and 64 too.
    hear(FXTable::typeAddress(7), OSC::Arg::i(2));
    panel = std::make_unique<FXParamsPanel>(*m, 7);
    auto* bank = qobject_cast<GraphicEQBank*>(panel->body());
    ASSERT_NE(bank, nullptr);
    EXPECT_NE(bank->editor()->hit(QStringLiteral("/fx/7/par/64")), nullptr);
    EXPECT_NE(bank->editor()->hit(QStringLiteral("/fx/7/par/33")), nullptr);
}

TEST_F(FXParamsPanelTest, BodyFollowsTheType)
{
    hear(FXTable::typeAddress(3), OSC::Arg::i(10)); // DLY
    panel = std::make_unique<FXParamsPanel>(*m, 3);
    panel->resize(900, 320);
    panel->show();
    settle();
    EXPECT_EQ(panel->nameLabel()->text(), "Stereo Delay");
    EXPECT_TRUE(panel->tapButton()->isVisibleTo(panel.get()));
    ASSERT_EQ(panel->controls().size(), 12u);
    // Controls are counted from 0 and parameters from 1 with two digits, so control 1 has the
    // address ending in 02.
    EXPECT_EQ(panel->controls()[1]->address(), "/fx/3/par/02");
    ASSERT_TRUE(panel->lastLayout());

    // The type changes under a panel that is already open. The labels, keys and body are asked
    // from the panel again after each change, since the old ones may have been replaced.
    hear(FXTable::typeAddress(3), OSC::Arg::i(0)); // HALL: no time parameter
    settle();
    EXPECT_EQ(panel->nameLabel()->text(), "Hall Reverb");
    EXPECT_FALSE(panel->tapButton()->isVisibleTo(panel.get()));

    hear(FXTable::typeAddress(3), OSC::Arg::i(99)); // no such type: header only
    settle();
    EXPECT_EQ(panel->nameLabel()->text(), "");
    EXPECT_EQ(panel->body(), nullptr);
}

} // namespace
