// The tool controls on a connected XR18 over a recording link: nothing is
// sent before the console's value arrives, then each writes as it should.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/controls/ControlFixture.h"

#include "l10n/L10n.h"
#include "tools/EnumMenu.h"
#include "tools/LitPair.h"
#include "tools/LitToggle.h"
#include "tools/ToolBar.h"
#include "tools/UnknownNote.h"

#include <QLabel>
#include <QMenu>

#include <cmath>
#include <memory>

namespace {

using namespace ControlEvents;

// Adds readers over the writes recorded in `rec` to the control fixture. The tests go through the
// same stages: a gesture before the console's value is known must send nothing, then the value
// arrives, then the same gesture must write. The readers filter by address, so writes to other
// addresses do not disturb a test.
class ToolControls : public ControlFixture {
protected:
    // Keeps the order of sending, so the last element is the newest write.
    std::vector<std::pair<QString, OSC::Arg>> sent(const QString& address) const
    {
        std::vector<std::pair<QString, OSC::Arg>> out;
        for (const auto& s : rec.sets) {
            if (s.first == address)
                out.push_back(s);
        }
        return out;
    }
    std::optional<int> lastInt(const QString& address) const
    {
        const auto list = sent(address);
        if (list.empty())
            return std::nullopt;
        // No value at all means nothing was sent, while -99 means something was sent that does not
        // read as an int. Both fail a comparison with a real value, but they point to different
        // causes. lastFloat() does the same.
        return int(list.back().second.asInt().value_or(-99));
    }
    std::optional<double> lastFloat(const QString& address) const
    {
        const auto list = sent(address);
        if (list.empty())
            return std::nullopt;
        return double(list.back().second.asFloat().value_or(-99));
    }
};

TEST_F(ToolControls, EnumMenuOffersOnlyInItsOrderAndWaitsForTheValue)
{
    const QString a = QStringLiteral("/routing/aux/01/pos");
    const QStringList items = { "A", "B", "C", "D" };
    struct Case {
        std::optional<QList<int>> only;
        QList<int> offered;
    };
    // The list sets both the choice and the order, so 3, 1 stays that way round. Indices outside
    // the four items, here 9 and -1, are dropped. No list offers everything, and an empty list
    // offers nothing.
    const Case cases[] = {
        { QList<int> { 3, 1 }, { 3, 1 } },
        { std::nullopt, { 0, 1, 2, 3 } },
        { QList<int> { 9, -1, 2 }, { 2 } },
        { QList<int> {}, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnumMenu::offeredIndices(int(items.size()), c.only), c.offered);

    EnumMenu menu(*m, a, items, 120, [](const QString& s) { return s + QStringLiteral("!"); }, QList<int> { 3, 1 });
    menu.resize(menu.sizeHint());
    EXPECT_EQ(menu.labels(), (QStringList { "D!", "B!" }));
    EXPECT_EQ(menu.selectedTitle(), L10n::text(QStringLiteral("읽는 중…")));
    // Until the value has arrived there is no menu to open, so nothing can be sent by mistake.
    EXPECT_EQ(menu.open(), nullptr);
    EXPECT_TRUE(sent(a).empty());

    hear(a, OSC::Arg::i(0)); // a value outside the offered ones
    settle();
    EXPECT_EQ(menu.selectedTitle(), L10n::text(QStringLiteral("선택하세요")));
    QMenu* open = menu.open();
    ASSERT_NE(open, nullptr);
    open->actions().at(0)->trigger(); // D
    // The first row is D, and what is written is its index among all items, 3, not its row in the
    // menu.
    EXPECT_EQ(lastInt(a), 3);
    EXPECT_FALSE(m->manualEdits().entry().has_value());
    open->close();

    // The value is known by now, yet a bulk load closes the menu to the user again.
    m->beginBulkLoad(QStringLiteral("scene"));
    settle();
    EXPECT_EQ(menu.open(), nullptr);
}

TEST_F(ToolControls, LitToggleSendsNothingUntilReceivedThenFlips)
{
    const QString a = QStringLiteral("/config/solo/mute");
    LitToggle key(*m, QStringLiteral("MUTE"), a, LitKey::red, 28);
    // The key is faded while its value is unknown and at full strength once it has arrived.
    EXPECT_EQ(key.faceOpacity(), 0.45);
    EXPECT_EQ(key.toolTip(), a);
    key.click();
    EXPECT_TRUE(sent(a).empty());

    hear(a, OSC::Arg::i(0));
    settle();
    EXPECT_EQ(key.faceOpacity(), 1.0);
    EXPECT_FALSE(key.isLit());
    key.click();
    EXPECT_EQ(lastInt(a), 1);
    // The console's answer of 1 lights the key, and the next click flips from there back to 0.
    report(a, OSC::Arg::i(1));
    settle();
    EXPECT_TRUE(key.isLit());
    key.click();
    EXPECT_EQ(lastInt(a), 0);
}

TEST_F(ToolControls, LitPairLightsTheCurrentValue)
{
    const QString a = QStringLiteral("/config/solo/chmode");
    LitPair pair(*m, a, { QStringLiteral("PFL"), QStringLiteral("AFL") });
    pair.keys()[1]->click();
    EXPECT_TRUE(sent(a).empty());
    EXPECT_EQ(pair.keys()[0]->faceOpacity(), 0.45);

    // Key n stands for the value n, so 1 lights the second key and leaves the first dark.
    hear(a, OSC::Arg::i(1));
    settle();
    EXPECT_FALSE(pair.keys()[0]->isLit());
    EXPECT_TRUE(pair.keys()[1]->isLit());
    pair.keys()[1]->click(); // the same value: the model skips it
    EXPECT_TRUE(sent(a).empty());
    pair.keys()[0]->click();
    EXPECT_EQ(lastInt(a), 0);
}

class ToolBarTest : public ToolControls {
protected:
    const QString a = QStringLiteral("/config/solo/level");
    std::unique_ptr<ToolBar> bar;
    // The bar is 200 wide, which the distances in the drag test rely on. It is shown and settled
    // before use, so that its geometry is real when a gesture starts.
    void make(double resetTo = 0.5)
    {
        bar = std::make_unique<ToolBar>(*m, a, resetTo, 200, [](double v) { return QString::number(v, 'f', 4); });
        bar->resize(bar->sizeHint());
        bar->show();
        settle();
    }
    QPointF mid() const { return bar->barRect().center(); }
    void TearDown() override { bar.reset(); }
};

TEST_F(ToolBarTest, WaitsForTheValueAndIgnoresGestures)
{
    make();
    // Has the bar painted once before its text is read.
    bar->grab();
    EXPECT_EQ(bar->labelText(), L10n::text(QStringLiteral("대기")));
    EXPECT_FALSE(bar->isEnabled());
    drag(bar.get(), mid(), { 50, 0 });
    doubleClick(bar.get(), mid());
    EXPECT_TRUE(sent(a).empty());
}

TEST_F(ToolBarTest, DragMovesByTheBarWidthOrATenthOfIt)
{
    struct Case {
        const char* what;
        double from;
        double dx;
        Qt::KeyboardModifiers keys;
        double to;
    };
    // The full width of 200 is the whole range, so 100 moves by 0.5, from 0.25 to 0.75. With Alt
    // or Shift it moves by a tenth of that, 0.05, to 0.30. A drag of 150 from 0.75 would reach 1.5
    // and stops at 1.
    const Case cases[] = {
        { "plain", 0.25, 100, Qt::NoModifier, 0.75 },
        { "fine with Alt", 0.25, 100, Qt::AltModifier, 0.30 },
        { "fine with Shift", 0.25, 100, Qt::ShiftModifier, 0.30 },
        { "held at the top", 0.75, 150, Qt::NoModifier, 1.0 },
        { "held at the bottom", 0.25, -150, Qt::NoModifier, 0.0 },
    };
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report(a, OSC::Arg::f(float(c.from)));
        settle();
        // The record is emptied, so the value read below comes from this drag and not from the
        // case before.
        rec.sets.clear();
        drag(bar.get(), mid(), { c.dx, 0 }, c.keys);
        ASSERT_TRUE(lastFloat(a));
        EXPECT_NEAR(*lastFloat(a), c.to, 1e-4);
        advance(1);
    }
    EXPECT_TRUE(m->manualEdits().entry().has_value());
}

TEST_F(ToolBarTest, DoubleClickResetsWithinRange)
{
    // The reset value is held to the range 0 to 1 when written: 1.5 becomes 1, -2 becomes 0, and
    // 0.25 stays.
    const std::pair<double, double> cases[] = { { 1.5, 1.0 }, { 0.25, 0.25 }, { -2, 0 } };
    for (const auto& [resetTo, written] : cases) {
        // The reset value is fixed when the bar is built, so each case needs a bar of its own.
        make(resetTo);
        report(a, OSC::Arg::f(0.6f));
        settle();
        rec.sets.clear();
        doubleClick(bar.get(), mid());
        ASSERT_TRUE(lastFloat(a)) << resetTo;
        EXPECT_NEAR(*lastFloat(a), written, 1e-6) << resetTo;
        advance(1);
    }
}

TEST_F(ToolBarTest, LabelShowsTheValueOnTheAddressGrid)
{
    // 0.3333 on a grid of 100 steps is 33.33, rounded to 33 and divided again. The expected value
    // is divided as float and then widened, since a double 0.33 would not be exactly equal.
    EXPECT_EQ(ToolBar::onGrid(0.3333, 100), double(33.0f / 100.0f));
    EXPECT_EQ(ToolBar::onGrid(0.3333, std::nullopt), 0.3333);
    // Held to the range as well, so 1.7 ends at 1.
    EXPECT_EQ(ToolBar::onGrid(1.7, 100), 1.0);
    EXPECT_EQ(ToolBar::onGrid(0.005, 100), double(1.0f / 100.0f)); // half away from zero

    double passed = -1;
    const QString pan = QStringLiteral("/ch/01/mix/pan");
    hear(pan, OSC::Arg::f(0.3333f));
    // The formatter receives the value behind the label, so storing it shows which number the bar
    // would print.
    ToolBar onGrid(*m, pan, 0.5, 200, [&passed](double v) {
        passed = v;
        return QStringLiteral("x");
    });
    onGrid.resize(onGrid.sizeHint());
    // Painting is what calls the formatter, so without the grab `passed` could still be -1.
    onGrid.grab();
    EXPECT_EQ(passed, double(0.33f));
}

TEST(UnknownNoteTest, TooltipFallsBackToTheNote)
{
    UnknownNote bare(QStringLiteral("<b>note"), QString());
    // The tooltip escapes the note, so its angle brackets appear as characters and not as
    // formatting. The label gets the same result by being plain text.
    EXPECT_TRUE(bare.toolTip().contains(QStringLiteral("&lt;b&gt;note")));
    EXPECT_EQ(bare.label()->textFormat(), Qt::PlainText);
    UnknownNote helped(QStringLiteral("note"), QStringLiteral("help"));
    EXPECT_TRUE(helped.toolTip().contains(QStringLiteral("help")));
}

} // namespace
