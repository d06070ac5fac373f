// Sprites, buttons, ladders and readouts of a rack face: what a click
// writes, what the menus offer, which ladder row is lit and what a readout
// says in which colour.
#include "../controls/ControlEvents.h"
#include "../controls/ControlFixture.h"

#include "l10n/L10n.h"
#include "rack/RackButton.h"
#include "rack/RackLadder.h"
#include "rack/RackReadout.h"
#include "rack/RackSprite.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

const QString kPar = QStringLiteral("/fx/1/par/05");

// A negative n leaves the items unset, while 0 gives an empty list; the two behave differently
// when clicked. Names repeat after six.
FXParam itemsParam(int n, const QString& name = QStringLiteral("mode"))
{
    FXParam p;
    p.n = name;
    p.k = QStringLiteral("list");
    if (n >= 0) {
        QStringList items;
        const char* names[] = { "ST", "X", "M", "A", "B", "C" };
        for (int i = 0; i < n; ++i)
            items << QString::fromLatin1(names[i % 6]);
        p.items = items;
    }
    return p;
}

// Bounds may be left unset, and the tests then compare the parameter's 0 to 1 position directly
// with the rows.
FXParam rangeParam(const char* kind, std::optional<double> lo, std::optional<double> hi)
{
    FXParam p;
    p.n = QStringLiteral("freq");
    p.k = QString::fromLatin1(kind);
    p.lo = lo;
    p.hi = hi;
    return p;
}

class RackChoiceTest : public ControlFixture {
protected:
    // Passing no value leaves the parameter unheard, which is how the cases for a control still
    // waiting are set up.
    void start(std::optional<OSC::Arg> v)
    {
        if (v)
            report(kPar, *v);
        settle();
    }
    std::optional<OSC::Arg> held() { return m->box(kPar).peek(); }
    // Tells a choice from an edit: sprite clicks must leave the log empty, while ladder clicks
    // must enter it.
    bool undoable() { return m->manualEdits().state() != ManualEditLog::State::empty; }
};

TEST_F(RackChoiceTest, SpriteClicksCycleOrChoose)
{
    struct Case {
        const char* name;
        FXParam param;
        // The value a click chooses. With two items a click on the lit sprite goes back to the
        // other value, 1 to 0; with four it writes on again. Unset, the click steps through the
        // items.
        std::optional<int> on;
        // More values that show the sprite lit without being what it writes: at 3 it looks on, yet
        // a click writes 2.
        std::vector<int> lit;
        int value;
        int writes;
        // With on set this says lit or not. Otherwise it follows the value but stops at the last
        // sprite, so value 2 of three items still shows sprite 1.
        int index; // of two sprites, before the click
    } cases[] = {
        { "toggle off turns on", itemsParam(2), 1, {}, 0, 1, 0 },
        { "toggle on turns off", itemsParam(2), 1, {}, 1, 0, 1 },
        { "radio stays chosen", itemsParam(4), 2, {}, 2, 2, 1 },
        { "radio picks itself", itemsParam(4), 2, {}, 3, 2, 0 },
        { "also lit", itemsParam(4), 2, { 3 }, 3, 2, 1 },
        { "no items 0 to 1", itemsParam(-1), {}, {}, 0, 1, 0 },
        { "no items 1 to 0", itemsParam(-1), {}, {}, 1, 0, 1 },
        { "three items 1 to 2", itemsParam(3), {}, {}, 1, 2, 1 },
        { "three items wrap", itemsParam(3), {}, {}, 2, 0, 1 },
        { "empty list stays 0", itemsParam(0), {}, {}, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(OSC::Arg::i(c.value));
        RackSprite::Options o;
        // Two sprites serve every case, even those with three or four items, so the index has to
        // be kept within the art.
        o.sprites = { QStringLiteral("off"), QStringLiteral("on") };
        o.on = c.on;
        o.lit = c.lit;
        RackSprite sprite(*m, kPar, c.param, o);
        EXPECT_EQ(sprite.index(), c.index);
        click(&sprite, sprite.contentRect().center());
        EXPECT_EQ(held(), OSC::Arg::i(c.writes));
        EXPECT_FALSE(undoable());
    }
}

TEST_F(RackChoiceTest, SpriteMenuOnlyWithoutOnAndWithItems)
{
    // A menu needs items and no on value. A sprite with on set stands for one choice, so
    // menuEntries is empty and menu gives null.
    struct Case {
        const char* name;
        FXParam param;
        std::optional<int> on;
        QStringList entries;
    } cases[] = {
        { "items", itemsParam(3), {}, { "ST", "X", "M" } },
        { "on set", itemsParam(3), 1, {} },
        { "no items", itemsParam(-1), {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(OSC::Arg::i(0));
        RackSprite::Options o;
        o.on = c.on;
        RackSprite sprite(*m, kPar, c.param, o);
        EXPECT_EQ(sprite.menuEntries(), c.entries);
        std::unique_ptr<QMenu> menu = sprite.menu();
        ASSERT_EQ(menu != nullptr, !c.entries.isEmpty());
        if (menu) {
            // The third entry writes 2, its place in the item list, not its text.
            menu->actions().at(2)->trigger();
            EXPECT_EQ(held(), OSC::Arg::i(2));
        }
    }
}

TEST_F(RackChoiceTest, SpriteTextDisplayLines)
{
    // From a height of 40 the display has two lines, a title and the item spelled out; 39.9 gives
    // only the item. X becomes CROSS and ST becomes STEREO, while A has no longer word and stays.
    // A value outside the items gives a single line at any of these heights.
    struct Case {
        const char* name;
        QString paramName;
        double h;
        int value;
        QStringList lines;
    } cases[] = {
        { "tall with mode title and word", "mode", 40, 1, { "CROSS FEED MODE", "CROSS" } },
        { "tall upper-cases other names", "width", 44, 0, { "WIDTH", "STEREO" } },
        { "tall item without a word", "mode", 40, 3, { "CROSS FEED MODE", "A" } },
        { "short shows the item", "mode", 39.9, 2, { "M" } },
        { "outside the items", "mode", 20, 9, { "대기" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(OSC::Arg::i(c.value));
        RackSprite::Options o;
        o.art = RackSprite::Text { QSizeF(90, c.h) };
        RackSprite sprite(*m, kPar, itemsParam(4, c.paramName), o);
        EXPECT_EQ(sprite.textLines(), c.lines);
    }
}

TEST_F(RackChoiceTest, ButtonsStepAndOnlyOnTogglesGlow)
{
    // A click writes (value + 1) modulo the number of items: 4 of five wraps to 0, and an outside
    // value of 7 with three items gives 8 % 3 = 2. Without items it swaps 0 and 1.
    struct Case {
        const char* name;
        FXParam param;
        std::optional<int> value;
        // Not compared in the unheard case, which leaves the loop body before the click.
        int writes;
        QString label;
        // Only a parameter with exactly two items glows, and only at 1; a parameter without items
        // stays dark even when its label says ON.
        bool glows;
        QString tooltip;
    } cases[] = {
        { "five items wrap", itemsParam(5), 4, 0, "B", false, "Mode: B" },
        { "five items step", itemsParam(5), 1, 2, "X", false, "Mode: X" },
        { "no items off", itemsParam(-1), 0, 1, "OFF", false, "Mode: OFF" },
        { "no items on", itemsParam(-1), 1, 0, "ON", false, "Mode: ON" },
        { "toggle on glows", itemsParam(2), 1, 0, "X", true, "Mode: X" },
        { "toggle off", itemsParam(2), 0, 1, "ST", false, "Mode: ST" },
        { "not yet received", itemsParam(3), {}, 1, "ST", false, "Mode: ST" },
        { "outside the items", itemsParam(3), 7, 2, "대기", false, "Mode: " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over. The unheard case reports nothing, so otherwise it would find the
        // value left by the case before it.
        build();
        start(c.value ? std::optional(OSC::Arg::i(*c.value)) : std::nullopt);
        RackButton button(*m, kPar, c.param, QSizeF(40, 16));
        EXPECT_EQ(button.label(), c.label);
        EXPECT_EQ(button.glows(), c.glows);
        EXPECT_EQ(button.tooltipText(), c.tooltip);
        if (!c.value)
            continue; // the model refuses writes to a value it has not heard
        click(&button, QPointF(20, 8));
        ASSERT_FALSE(rec.sets.empty());
        EXPECT_EQ(rec.sets.back().second, OSC::Arg::i(c.writes));
    }
}

TEST_F(RackChoiceTest, FrozenChoicesTakeNoClick)
{
    start(OSC::Arg::i(0));
    RackSprite::Options o;
    // Stored values are fractional while choices are whole: 1.4 rounds to item 1, and the button's
    // 2.0 is item 2, M.
    o.fixed = 1.4;
    RackSprite sprite(*m, kPar, itemsParam(3), o);
    RackButton button(*m, kPar, itemsParam(3), QSizeF(40, 16), 2.0);
    EXPECT_EQ(sprite.value(), 1);
    EXPECT_EQ(button.label(), "M");
    // The casts give both widgets their common base type, which the braced list needs to deduce
    // one element type.
    for (RackChoiceView* v : { static_cast<RackChoiceView*>(&sprite), static_cast<RackChoiceView*>(&button) }) {
        EXPECT_TRUE(v->testAttribute(Qt::WA_TransparentForMouseEvents));
        click(v, v->contentRect().center());
        EXPECT_EQ(v->menu(), nullptr);
    }
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(RackChoiceTest, LadderLightsTheNearestRowEarlierOnTies)
{
    // The position is turned into the parameter's own unit before comparing. On the log range 0.6
    // gives 20 × 1000^0.6, about 1262, nearer to 2000 than to 200; on -12 to 12, 0.55 gives 1.2,
    // nearest to 0. At 0.25 the rows 0 and 0.5 are equally far and the earlier wins.
    struct Case {
        const char* name;
        FXParam param;
        std::vector<double> vals;
        std::optional<double> fixed;
        std::optional<int> lit;
    } cases[] = {
        { "tie goes to the earlier row", rangeParam("lin", {}, {}), { 0.0, 0.5, 1.0 }, 0.25, 0 },
        { "nearest", rangeParam("lin", {}, {}), { 0.0, 0.5, 1.0 }, 0.3, 1 },
        { "one value always lit", rangeParam("lin", {}, {}), { 7 }, 0.9, 0 },
        { "no values none lit", rangeParam("lin", {}, {}), {}, 0.5, std::nullopt },
        { "log 0.6 nearest 2000", rangeParam("log", 20, 20000), { 20, 200, 2000, 20000 }, 0.6, 2 },
        { "linear range", rangeParam("lin", -12, 12), { -12, 0, 12 }, 0.55, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FXLayout::Control ctl;
        ctl.x = 10;
        // Four rows stay in place while the number of values varies, so rows without a value must
        // not be lit.
        ctl.ys = std::vector<double> { 10, 20, 30, 40 };
        ctl.vals = c.vals;
        RackLadder ladder(*m, kPar, c.param, ctl, 1, c.fixed, QPointF(0, 0));
        EXPECT_EQ(ladder.selected(), c.lit);
    }
}

TEST_F(RackChoiceTest, LadderClicksWriteTheRowsValueAsAnEdit)
{
    // The write is the inverse of the lighting: on the log range 2000 gives log(100) / log(1000) =
    // 2/3, on the linear one 200 / 40000 = 0.005. A bound of 0 or below has no logarithm, so such
    // a range writes 0.
    struct Case {
        const char* name;
        FXParam param;
        int row;
        std::optional<float> writes;
    } cases[] = {
        { "log 2000 is two thirds", rangeParam("log", 20, 20000), 2, 2.0f / 3.0f },
        { "log top", rangeParam("log", 20, 20000), 3, 1.0f },
        { "row past the values", rangeParam("log", 20, 20000), 4, std::nullopt },
        { "log with lo at 0 writes 0, not NaN", rangeParam("log", 0, 20000), 2, 0.0f },
        { "log with hi below 0", rangeParam("log", 20, -5), 1, 0.0f },
        { "linear", rangeParam("lin", 0, 40000), 1, 0.005f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        start(OSC::Arg::f(0.3f));
        FXLayout::Control ctl;
        ctl.x = 20;
        // Five rows but four values: the last row can be clicked yet has nothing to write, so the
        // old 0.3 stays and no set is recorded.
        ctl.ys = std::vector<double> { 10, 30, 50, 70, 90 };
        ctl.vals = std::vector<double> { 20, 200, 2000, 20000 };
        QWidget face;
        face.resize(200, 200);
        RackLadder ladder(*m, kPar, c.param, ctl, 1, {}, QPointF(0, 0), &face);
        // rowRect is in the face's coordinates, but a click needs the ladder's own, hence the
        // subtraction of its top left corner.
        const QPointF at = ladder.rowRect(c.row).center() - ladder.geometry().topLeft();
        click(&ladder, at);
        if (c.writes) {
            ASSERT_TRUE(held() && held()->asFloat());
            EXPECT_NEAR(*held()->asFloat(), *c.writes, 1e-4);
            EXPECT_TRUE(undoable());
        } else {
            EXPECT_EQ(held(), OSC::Arg::f(0.3f));
            EXPECT_TRUE(rec.sets.empty());
        }
    }
}

TEST_F(RackChoiceTest, LadderRowsSitOnTheFaceAndGrowTheirHitArea)
{
    FXLayout::Control ctl;
    ctl.x = 20;
    ctl.ys = std::vector<double> { 10, 30 };
    ctl.vals = std::vector<double> { 0, 1 };
    RackLadder ladder(*m, kPar, rangeParam("lin", {}, {}), ctl, 2, {}, QPointF(5, -4));
    // The offset is added before scaling: 2 × (5 + 20) = 50 and 2 × (30 - 4) = 52. Scaling first
    // would miss both.
    EXPECT_EQ(ladder.rowRect(1).center(), QPointF(2 * (5 + 20), 2 * (30 - 4)));
    EXPECT_EQ(ladder.rowRect(1).width(), 14);
    // The margin of 6 goes on each side, so the 14 wide row takes clicks over a width of 26; the
    // drawn row stays as it is.
    EXPECT_EQ(ladder.hitRect(1), ladder.rowRect(1).adjusted(-6, -6, 6, 6));
    EXPECT_EQ(ladder.rowTooltip(1), "Freq: " + rangeParam("lin", {}, {}).text(1));
}

TEST_F(RackChoiceTest, ReadoutTexts)
{
    // A fixed text wins and needs no value. With unit false the number is bare, multiplied by mul:
    // 0.0123 × 1000 = 12.3. Decimals shrink as the size grows, 0.50, 12.3, 500, and the sign
    // doesn't count, so -100 has none.
    struct Case {
        const char* name;
        FXParam param;
        std::optional<bool> unit;
        std::optional<double> mul;
        std::optional<QString> text;
        std::optional<OSC::Arg> heard;
        // A frozen value is a position in the range, so 0.05 of 0 to 10 reads 0.50; for a list it
        // is an index and rounds, 1.6 to item 2.
        std::optional<double> fixed;
        QString expected;
    } cases[] = {
        { "bare number 12.3", rangeParam("lin", 0, 1), false, 1000, {}, OSC::Arg::f(0.0123f), {}, "12.3" },
        { "bare number 500", rangeParam("lin", 0, 1), false, 1000, {}, OSC::Arg::f(0.5f), {}, "500" },
        { "bare number small", rangeParam("lin", 0, 10), false, {}, {}, {}, 0.05, "0.50" },
        { "bare negative", rangeParam("lin", -200, 0), false, {}, {}, {}, 0.5, "-100" },
        { "fixed label", rangeParam("lin", 0, 1), {}, {}, QStringLiteral("GAIN"), {}, {}, "GAIN" },
        { "waiting", rangeParam("lin", 0, 1), {}, {}, {}, {}, {}, "대기" },
        { "list index", itemsParam(3), {}, {}, {}, OSC::Arg::i(1), {}, "X" },
        { "frozen list rounds", itemsParam(3), {}, {}, {}, {}, 1.6, "M" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        start(c.heard);
        FXLayout::Control ctl;
        ctl.unit = c.unit;
        ctl.mul = c.mul;
        ctl.text = c.text;
        RackReadout readout(*m, kPar, c.param, ctl, 1, c.fixed);
        EXPECT_EQ(readout.text(), c.expected);
        EXPECT_TRUE(readout.testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

TEST_F(RackChoiceTest, ReadoutColours)
{
    const QColor red = QColor::fromRgbF(1.0f, 0.15f, 0.1f);
    const QColor green = QColor::fromRgbF(0.55f, 1.0f, 0.5f);
    struct Case {
        const char* name;
        // Fewer than three numbers make no colour, so the default applies: green inside a box, red
        // outside. A dark colour of exactly three numbers gives way to green inside a box; a
        // fourth number keeps it as given.
        std::optional<std::vector<double>> color;
        bool box;
        QColor expected;
    } cases[] = {
        { "default outside a box is red", {}, false, red },
        { "default inside a box is green", {}, true, green },
        { "dark three numbers in a box", std::vector<double> { 0.2, 0.2, 0.2 }, true, green },
        { "dark three numbers outside", std::vector<double> { 0.2, 0.2, 0.2 }, false, QColor::fromRgbF(0.2f, 0.2f, 0.2f) },
        { "bright stays", std::vector<double> { 1, 0.8, 0.2 }, true, QColor::fromRgbF(1, 0.8f, 0.2f) },
        { "four numbers not replaced", std::vector<double> { 0.2, 0.2, 0.2, 1 }, true, QColor::fromRgbF(0.2f, 0.2f, 0.2f) },
        { "one number: default", std::vector<double> { 0.7 }, false, red },
        { "two numbers in a box: default", std::vector<double> { 0.7, 0.1 }, true, green },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RackReadout::colour(c.color, c.box), c.expected);
    }
}

TEST_F(RackChoiceTest, ReadoutFontAndFrame)
{
    FXLayout::Control ctl;
    ctl.font = 20;
    ctl.w = 30;
    RackReadout loose(*m, kPar, rangeParam("lin", 0, 1), ctl, 1.5);
    // A loose readout scales its font, 20 × 1.5 = 30. The frame is 3 and 1.2 times that, 90 × 36,
    // wider than the 45 that w alone would give.
    EXPECT_DOUBLE_EQ(loose.fontSize(), 30);
    EXPECT_EQ(loose.frame(), QSizeF(90, 36));
    RackReadout boxed(*m, kPar, rangeParam("lin", 0, 1), ctl, 1.5, {}, QSizeF(80, 20));
    // With a box the font comes from its height, 0.68 × 20 = 13.6, and the layout's font and w no
    // longer matter. The box is used as passed, not scaled by 1.5 again.
    EXPECT_DOUBLE_EQ(boxed.fontSize(), 0.68 * 20);
    EXPECT_EQ(boxed.frame(), QSizeF(80, 20));
}

} // namespace
