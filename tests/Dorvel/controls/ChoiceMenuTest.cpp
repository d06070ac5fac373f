// The choice menu bound to an integer address: the face text, the checked
// items, program writes of the index, and when the menu is closed to the
// user.
#include "ControlFixture.h"

#include "controls/ChoiceMenu.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// Exercises a ChoiceMenu bound to the gate mode address of an X32 channel. Values heard from the
// console set its index and face text, and picking an item sends the item's position back to the
// same address. Whether it opens depends on the model: the value must be known and no bulk load
// may be running.
const QString mode = QStringLiteral("/ch/01/gate/mode");
const QStringList items { QStringLiteral("EXP2"), QStringLiteral("EXP3"), QStringLiteral("EXP4"),
                          QStringLiteral("GATE"), QStringLiteral("DUCK") };

// One flag per item in menu order, so the position of the true one is the checked index.
std::vector<bool> checks(QMenu* menu)
{
    std::vector<bool> out;
    for (QAction* a : menu->actions())
        out.push_back(a->isChecked());
    return out;
}

class ChoiceMenuTest : public ControlFixture {
protected:
    void SetUp() override
    {
        build(QStringLiteral("X32"));
        menu = std::make_unique<ChoiceMenu>(*m, mode, items, 90);
        menu->show();
        settle();
    }
    // The menu is bound to *m, so it goes first, while the model still exists.
    void TearDown() override { menu.reset(); }

    std::unique_ptr<ChoiceMenu> menu;
};

TEST_F(ChoiceMenuTest, ReadsTheIntegerViewOfTheCell)
{
    // The index is kept as heard even when no item has it: 9 stays 9 and only the face falls back
    // to a prompt. A text reads as 0.
    const struct {
        OSC::Arg value;
        int index;
        const char* title;
    } cases[] = {
        { OSC::Arg::i(3), 3, "GATE" },
        { OSC::Arg::f(2.6f), 3, "GATE" }, // a float rounds
        { OSC::Arg::f(0.4f), 0, "EXP2" },
        { OSC::Arg::s(QStringLiteral("x")), 0, "EXP2" },
        { OSC::Arg::i(9), 9, "선택하세요" }, // outside the list
    };
    for (const auto& c : cases) {
        hear(mode, c.value);
        EXPECT_EQ(menu->index(), c.index);
        EXPECT_EQ(menu->selectedTitle(), QString::fromUtf8(c.title));
    }
}

TEST_F(ChoiceMenuTest, ClosedUntilTheValueIsKnownAndTheConsoleReady)
{
    EXPECT_EQ(menu->selectedTitle(), QStringLiteral("읽는 중…"));
    EXPECT_FALSE(menu->active());
    EXPECT_EQ(menu->open(), nullptr);

    hear(mode, OSC::Arg::i(1));
    EXPECT_TRUE(menu->active());
    // The value is still known here, so it is the bulk load alone that closes the menu.
    m->beginBulkLoad(QStringLiteral("scene"));
    EXPECT_FALSE(menu->active());
    EXPECT_EQ(menu->open(), nullptr);
}

TEST_F(ChoiceMenuTest, ChoosingWritesTheIndexAsAProgramWrite)
{
    const QString level = QStringLiteral("/ch/01/gate/thr");
    hear(mode, OSC::Arg::i(1));
    hear(level, OSC::Arg::f(0.2f));
    advance(1);
    // A hand edit of another address makes the undo entry that the menu's write must leave
    // untouched.
    m->manualWrite(level, OSC::Arg::f(0.3f));
    ASSERT_TRUE(m->manualEdits().entry());

    QMenu* popup = menu->open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(checks(popup), (std::vector<bool> { false, true, false, false, false }));
    EXPECT_GE(popup->minimumWidth(), 90);
    // Position 4 is DUCK, so 4 is the value expected in the write.
    popup->actions()[4]->trigger();
    popup->close();
    EXPECT_EQ(rec.sets.back(), std::make_pair(mode, OSC::Arg::i(4)));
    EXPECT_EQ(menu->index(), 4);
    // Not undoable: the hand edit of another address stays the undo step.
    ASSERT_TRUE(m->manualEdits().entry());
    EXPECT_EQ(m->manualEdits().entry()->changes.count(mode), 0u);
}

TEST_F(ChoiceMenuTest, AClickOnTheFaceOpensTheMenu)
{
    // Without a known value the menu would refuse to open, and the click would show nothing.
    hear(mode, OSC::Arg::i(0));
    menu->resize(menu->sizeHint());
    click(menu.get(), menu->faceRect().center());
    settle();
    // The popup is found as a child of the menu, since a click hands back no pointer.
    auto* popup = menu->findChild<QMenu*>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    popup->close();
}

} // namespace
