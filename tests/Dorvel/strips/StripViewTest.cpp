// One strip column: its colours, the rows that come and go with the strip
// kind and the sends-on-fader target, and what clicks on it select.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/FaderView.h"
#include "controls/PanBar.h"
#include "look/Theme.h"
#include "strips/FaderReadout.h"
#include "strips/StripLabel.h"
#include "strips/StripLists.h"
#include "strips/StripView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ControlEvents;

// Puts one strip column in a bare window on the fixture's mixer model and compares its look, rows,
// geometry and clicks with what the model holds. A test calls show() first, then changes the model
// or feeds in a console value with hear(), and calls settle() before it reads the view again.
// Clicks run the other way: they go to a child of the view, and the model or the recorded writes
// are checked straight after. A row that the strip does not have shows up as a null pointer from
// its accessor.
class StripViewTest : public ControlFixture {
protected:
    // The window is the view's parent and owns it. Each call replaces the window, so a view
    // pointer from an earlier call must not be used again.
    StripView* show(const Strip& strip, int height = 500, int width = 60)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto* view = new StripView(*m, strip, window.get());
        view->setGeometry(0, 0, width, height);
        window->show();
        settle();
        return view;
    }
    // Deletes the window, and the view with it, while the model the view was built on still
    // exists.
    void TearDown() override { window.reset(); }

    std::unique_ptr<QWidget> window;
};

TEST_F(StripViewTest, ColoursFollowTheConsoleColourModuloEight)
{
    const QString colour = QStringLiteral("/ch/03/config/color");
    StripView* view = show(Strip::ch(3));
    // Never heard: the grey of colour 0, no tint, and an empty cell now exists.
    ASSERT_NE(m->existingBox(colour), nullptr);
    // An existing cell is not yet a known value: showing the strip makes the cell, and the colour
    // counts as known only once the console has sent it.
    EXPECT_FALSE(m->known(colour));
    EXPECT_EQ(view->look().stripColor, Theme::strip(0));
    EXPECT_FALSE(view->look().tinted);

    // sameAs is the index modulo 8: 9 gives 1 and 15 gives 7. Index 8 gives 0, so it has to lose
    // the tint just as 0 does.
    const struct {
        int index;
        bool tinted;
        int sameAs;
    } cases[] = { { 0, false, 0 }, { 8, false, 0 }, { 1, true, 1 }, { 9, true, 1 }, { 15, true, 7 }, { 4, true, 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        hear(colour, OSC::Arg::i(c.index));
        settle();
        EXPECT_EQ(view->look().tinted, c.tinted);
        EXPECT_EQ(view->look().stripColor, Theme::strip(c.sameAs));
    }
}

TEST_F(StripViewTest, TheSendTargetAndMonoSendsRecolourAndHideThePan)
{
    StripView* view = show(Strip::ch(1));
    // The strip is selected because the mark colour and the bold label checked below belong to a
    // selected strip.
    m->setSelected(Strip::ch(1));
    settle();
    ASSERT_NE(view->pan(), nullptr);
    EXPECT_EQ(view->readout()->address(), QStringLiteral("/ch/01/mix/fader"));
    EXPECT_EQ(view->look().markColor, Theme::accent);

    struct Case {
        const char* what;
        SendTarget target;
        bool mono;
        bool pan;
        QColor readout;
        QColor mark; // border and selected label
    };
    // The tint is asked of the model, not written as a constant, so the test holds for whatever
    // colour the model gives bus 3.
    const QColor bus3 = StripLists::tint(*m, SendTarget::bus(3));
    // The main mix comes last on purpose: the pan row hidden by the three cases before it has to
    // come back.
    const Case cases[] = {
        { "bus 3", SendTarget::bus(3), false, false, Theme::solo, bus3 },
        { "FX send 2", SendTarget::fx(2), false, false, Theme::band[0], StripLists::tint(*m, SendTarget::fx(2)) },
        { "mono sends", SendTarget::main(), true, false, Theme::band[2], Theme::band[2] },
        { "main mix", SendTarget::main(), false, true, Theme::accent, Theme::accent },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m->setTarget(c.target);
        m->setMonoSends(c.mono);
        settle();
        // pan() is asked again in each round, since the row comes and goes with the target and an
        // earlier pointer may be stale.
        EXPECT_EQ(view->pan() != nullptr, c.pan);
        // Readout and fader are both held to the model's address for the current target, so
        // neither can stay behind on the old one.
        EXPECT_EQ(view->readout()->address(), m->faderAddress(Strip::ch(1)));
        EXPECT_EQ(view->fader()->address(), m->faderAddress(Strip::ch(1)));
        EXPECT_EQ(view->readoutColor(true), c.readout);
        EXPECT_EQ(view->look().markColor, c.mark);
        EXPECT_EQ(view->label()->color(), c.mark);
        EXPECT_TRUE(view->label()->bold());
    }

    // Not selected: a white readout on the main mix, a grey regular label.
    m->setSelected(Strip::ch(2));
    // The last case left the target on the main mix with mono sends off, so only the selection
    // differs from the state just checked.
    settle();
    EXPECT_EQ(view->readoutColor(false), QColor::fromRgbF(0.92f, 0.92f, 0.92f));
    EXPECT_FALSE(view->look().selected);
    EXPECT_FALSE(view->label()->bold());
    EXPECT_EQ(view->label()->color(), QColor::fromRgbF(0.75f, 0.75f, 0.75f));
}

TEST_F(StripViewTest, RowsFollowTheStripKind)
{
    struct Case {
        const char* model;
        Strip strip;
        bool solo;
        bool pan;
        bool muteGroups;
    };
    // The rows vary independently: a DCA has solo alone, an FX send has mute groups alone, and the
    // main strip has solo and pan but no mute groups.
    const Case cases[] = {
        { "XR18", Strip::ch(1), true, true, true },      { "XR18", Strip::dca(2), true, false, false },
        { "XR18", Strip::lr(), true, true, false },      { "XR18", Strip::fxrtn(1), true, true, true },
        { "X32", Strip::fxsend(1), false, false, true }, { "X32", Strip::mtx(1), true, false, false },
        { "X32", Strip::mono(), true, false, false },    { "X32", Strip::auxin(1), true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.strip.base().toStdString());
        build(QString::fromLatin1(c.model));
        StripView* view = show(c.strip);
        EXPECT_EQ(view->soloKey() != nullptr, c.solo);
        EXPECT_EQ(view->pan() != nullptr, c.pan);
        EXPECT_EQ(view->muteGroups() != nullptr, c.muteGroups);
        EXPECT_EQ(view->label()->text(), m->profile().label(c.strip));
        // Every row keeps its height whether shown or stood in for.
        EXPECT_EQ(view->readout()->height(), FaderReadout::boxHeight);
        // The view goes before the next round's build() sets up another console under it.
        window.reset();
    }
}

TEST_F(StripViewTest, ADCAMutesOnItsOwnSwitch)
{
    StripView* view = show(Strip::dca(2));
    // Forgets what was written while the strip was set up, so the counts below cover the click
    // alone.
    rec.sets.clear();
    // Both addresses are heard as on, so the click could act on either, and the write counts tell
    // which one it used.
    hear(QStringLiteral("/dca/2/on"), OSC::Arg::i(1));
    hear(QStringLiteral("/dca/2/mix/on"), OSC::Arg::i(1));
    settle();
    click(view->muteKey(), QPointF(10, 10));
    EXPECT_EQ(writes(QStringLiteral("/dca/2/on")), 1);
    EXPECT_EQ(writes(QStringLiteral("/dca/2/mix/on")), 0);
}

TEST_F(StripViewTest, ClicksSelectAndADoubleClickOpensTheChannelPage)
{
    struct Case {
        const char* what;
        Page page;
        bool twice;
        Page after;
    };
    // A single click leaves the EQ page open but turns the FX and meter pages to the channel page.
    // A double-click does so from the EQ page too.
    const Case cases[] = {
        { "double-click on the EQ page", Page::eq, true, Page::channel },
        { "click on the FX page", Page::fx, false, Page::channel },
        { "click on the meter page", Page::meter, false, Page::channel },
        { "click on the EQ page", Page::eq, false, Page::eq },
        { "double-click on the Channel page", Page::channel, true, Page::channel },
    };
    StripView* view = show(Strip::ch(5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Selecting channel 1 again makes each round prove its own click; otherwise channel 5
        // would still be selected from the round before.
        m->setSelected(Strip::ch(1));
        m->setPage(c.page);
        const QPointF onLabel(20, 10);
        if (c.twice)
            doubleClick(view->label(), onLabel);
        else
            click(view->label(), onLabel);
        EXPECT_EQ(m->selected(), Strip::ch(5));
        EXPECT_EQ(m->page(), c.after);
    }

    // A click on a control selects too, and goes to the control.
    m->setSelected(Strip::ch(1));
    click(view->readout(), QPointF(10, 10));
    EXPECT_EQ(m->selected(), Strip::ch(5));
}

TEST_F(StripViewTest, RowSpacingTightensBelowAColumnOf380)
{
    // The column is measured inside its 6 + 2 pixel margins.
    const struct {
        // A height of 387 leaves 387 - 8 = 379 and gets the tight spacing, while 388 leaves
        // exactly 380 and gets the wide one.
        int height;
        int spacing;
    } cases[] = { { 387, 4 }, { 388, 6 }, { 300, 4 }, { 700, 6 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        StripView* view = show(Strip::ch(1), c.height);
        EXPECT_EQ(view->rowSpacing(), c.spacing);
        // The fader takes what the fixed rows leave.
        EXPECT_GT(view->fader()->height(), c.height - 260);
    }
}

// The narrowest strip a row gives (48) still shows the fader's dB numbers:
// the fader reaches into the side margins as far as it needs, no further,
// and stays inside the strip.
TEST_F(StripViewTest, NarrowStripsKeepTheFaderScaleNumbers)
{
    // At 48 the margins would leave 40, so the fader takes 44 and reaches 4 pixels into them. At
    // 60 it gets the plain 52.
    for (const int width : { 48, 50, 60 }) {
        SCOPED_TRACE(width);
        StripView* view = show(Strip::ch(1), 500, width);
        const QRect fader = view->fader()->geometry();
        EXPECT_TRUE(view->fader()->geo().labels);
        EXPECT_EQ(fader.width(), std::max(width - 8, 44));
        EXPECT_GE(fader.left(), 0);
        // QRect::right() is the last pixel inside the rectangle, so width - 1 is the furthest it
        // may reach.
        EXPECT_LE(fader.right(), width - 1);
    }
}

} // namespace
