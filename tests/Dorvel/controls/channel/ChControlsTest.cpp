// The small controls of the channel page's cards: the decibel text, the
// lamp keys and their clicks, the title, the value bar's geometry and
// gestures, the gain-reduction meter's scale and number, and the pan bowtie.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/channel/ChCircle.h"
#include "controls/channel/ChFmt.h"
#include "controls/channel/ChGRMeter.h"
#include "controls/channel/ChLamp.h"
#include "controls/channel/ChOnButton.h"
#include "controls/channel/ChPanBowtie.h"
#include "controls/channel/ChPreToggle.h"
#include "controls/channel/ChSquareToggle.h"
#include "controls/channel/ChTitle.h"
#include "controls/channel/ChVBar.h"
#include "look/Theme.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// Checks the controls without a console: hear() plays the part of a console report, synthetic
// mouse events play the user, and the result is read back from the model's cell or the control's
// own state. Case loops call build() before hear() and only then make the control, so each case
// begins with a model that has heard nothing. Geometry and text come from static functions, so
// those tests need neither a model nor a widget.
TEST(ChFmt, DecibelText)
{
    // One decimal with halves rounded away from zero: -12.25 is an exact tie and gives -12.3. The
    // sign is decided after rounding, so -0.04 and negative zero both read 0.0 dB without a minus,
    // while 0.05 gains a plus.
    const std::pair<double, const char*> cases[] = {
        { 3.04, "+3.0 dB" }, { -12.25, "-12.3 dB" }, { -0.04, "0.0 dB" }, { 0.0, "0.0 dB" },
        { -0.0, "0.0 dB" },  { 60, "+60.0 dB" },     { 0.05, "+0.1 dB" }, { -0.05, "-0.1 dB" },
    };
    for (const auto& [value, want] : cases)
        EXPECT_EQ(ChFmt::db(value), QString::fromUtf8(want)) << value;
}

class ChControlsTest : public ControlFixture {};

TEST_F(ChControlsTest, SquareKeysLightFromTheCell)
{
    const QString phantom = QStringLiteral("/headamp/01/phantom");
    // An empty `cell` means hear() is not called. A float lights the key by its size, 1.0 but not
    // 0.4, and an integer by being 1. Opacity 0.45 marks a cell that has not been heard.
    struct Case { const char* what; std::optional<OSC::Arg> cell; bool lit; double opacity; };
    const Case cases[] = {
        { "float 1.0", OSC::Arg::f(1.0f), true, 1 },
        { "float 0.4", OSC::Arg::f(0.4f), false, 1 },
        { "integer 1", OSC::Arg::i(1), true, 1 },
        { "integer 0", OSC::Arg::i(0), false, 1 },
        { "not heard", std::nullopt, false, 0.45 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Without a new model the last case would still see the value heard in the one before.
        build();
        if (k.cell)
            hear(phantom, *k.cell);
        ChSquareToggle key(*m, phantom, { QStringLiteral("48V"), {}, false }, Theme::mute, 40, 26);
        settle();
        EXPECT_EQ(key.lit(), k.lit);
        EXPECT_DOUBLE_EQ(key.lamp()->opacity(), k.opacity);
        // An unheard key is dimmed but stays enabled; a key without any address, as below, is
        // disabled and fainter at 0.3.
        EXPECT_TRUE(key.isEnabled());
    }
    ChSquareToggle inert(*m, std::nullopt, { QStringLiteral("INS"), {}, false }, Theme::accent, 40, 26);
    EXPECT_FALSE(inert.isEnabled());
    EXPECT_DOUBLE_EQ(inert.lamp()->opacity(), 0.3);
}

TEST_F(ChControlsTest, ClicksWriteHeardCellsOnly)
{
    const QString on = QStringLiteral("/ch/01/gate/on");
    const QString invert = QStringLiteral("/ch/01/preamp/invert");
    // Both keys exist before their cells are heard, so the test also shows that they follow
    // reports which arrive later.
    ChOnButton gate(*m, QStringLiteral("Gate"), on, Theme::on);
    ChSquareToggle polarity(*m, invert, { QStringLiteral("Ø"), {}, false }, Theme::accent, 40, 26);
    gate.resize(120, 26);
    // Never heard: the model writes nothing a console has not reported.
    gate.click();
    polarity.click();
    EXPECT_EQ(writes(on), 0);
    EXPECT_EQ(writes(invert), 0);

    // Opposite starting values cover both directions of the flip: the gate goes from 0 to 1, the
    // polarity from 1 to 0.
    hear(on, OSC::Arg::i(0));
    hear(invert, OSC::Arg::i(1));
    gate.click();
    polarity.click();
    settle();
    EXPECT_EQ(m->box(on).peek(), OSC::Arg::i(1));
    EXPECT_EQ(m->box(invert).peek(), OSC::Arg::i(0));
    EXPECT_TRUE(gate.lit());
    EXPECT_FALSE(polarity.lit());
    EXPECT_FALSE(m->manualEdits().entry()) << "keys are not undoable edits";
}

TEST_F(ChControlsTest, PreKeyHelpAndFlip)
{
    const QString pos = QStringLiteral("/ch/01/mix/01/tap");
    ChPreToggle key(*m, pos, QStringLiteral("Bus 1"));
    settle();
    // Unlike the square keys, this one is disabled until its cell is heard, and its help text
    // falls back to POST.
    EXPECT_FALSE(key.isEnabled());
    EXPECT_FALSE(key.pre());
    EXPECT_TRUE(key.help().startsWith(QStringLiteral("Bus 1 위치: POST (EQ 뒤)"))) << key.help().toStdString();
    EXPECT_TRUE(key.help().endsWith(QStringLiteral("(/ch/01/mix/01/tap)")));

    // The cell counts the other way round from a plain flag: 0 is PRE and 1 is POST, so the click
    // below writes 1 and pre() turns false.
    hear(pos, OSC::Arg::i(0));
    settle();
    EXPECT_TRUE(key.pre());
    EXPECT_TRUE(key.help().startsWith(QStringLiteral("Bus 1 위치: PRE (EQ 앞)"))) << key.help().toStdString();
    key.click();
    settle();
    EXPECT_EQ(m->box(pos).peek(), OSC::Arg::i(1));
    EXPECT_FALSE(key.pre());
    EXPECT_TRUE(key.help().contains(QStringLiteral("POST (EQ 뒤)")));
}

TEST_F(ChControlsTest, TitleOpensItsPage)
{
    // Starts on another page, so the first click has a change to make.
    m->setPage(Page::channel);
    ChTitle title(*m, QStringLiteral("Gate"), Page::gate);
    EXPECT_FALSE(title.toolTip().isEmpty());
    title.click();
    EXPECT_EQ(m->page(), Page::gate);
    title.click(); // already there: nothing
    EXPECT_EQ(m->page(), Page::gate);
}

TEST(ChCircle, LabelSize)
{
    // The label size steps instead of scaling with the circle: half a point of diameter, from 27.5
    // to 28, lifts it from 12 to 14.
    EXPECT_EQ(ChCircle::fontSize(28), 14);
    EXPECT_EQ(ChCircle::fontSize(27.5), 12);
}

TEST(ChVBarGeometry, PositionsSpansAndMarkThinning)
{
    // y grows downwards and 5 points stay free at each end, so value 1 sits at 5 and value 0 at 40
    // - 5 = 35. Values outside 0 to 1 are clamped first.
    EXPECT_DOUBLE_EQ(ChVBar::yOf(1, 40), 5);
    EXPECT_DOUBLE_EQ(ChVBar::yOf(0, 40), 35);
    EXPECT_DOUBLE_EQ(ChVBar::yOf(1.7, 40), 5);
    EXPECT_DOUBLE_EQ(ChVBar::span(40), 30);
    // 18 - 10 would leave 8 points, but the span never drops below 10, which keeps drags on very
    // short bars usable. Height 20 is where the two rules meet.
    EXPECT_DOUBLE_EQ(ChVBar::span(18), 10);
    EXPECT_DOUBLE_EQ(ChVBar::span(20), 10);

    const std::vector<ChMark> close = { { 1.0, QStringLiteral("0") }, { 0.95, QStringLiteral("-3") },
                                        { 0.5, QStringLiteral("-30") } };
    // The result holds indices into the marks. With 100 usable points the second mark lies 5 below
    // the first and loses its label; the third lies 50 below and keeps it.
    EXPECT_EQ(ChVBar::labelled(close, 110), (std::vector<size_t> { 0, 2 }));
    // Unlabelled ticks never hold a label back.
    const std::vector<ChMark> gate = chDynMarks(true);
    EXPECT_EQ(ChVBar::labelled(gate, 320).size(), 8u);
}

class ChVBarTest : public ControlFixture {
protected:
    // A bar whose bar area is `area` points high.
    std::unique_ptr<ChVBar> bar(double area, double reset = 0)
    {
        // The address is `thr`, so a test that expects a value must hear that cell first.
        ChVBar::Options o;
        o.address = thr;
        o.title = QStringLiteral("Thr");
        o.marks = chDynMarks(true);
        o.color = Theme::accent;
        o.reset = reset;
        auto made = std::make_unique<ChVBar>(*m, o);
        // Adds the number, the title and the two gaps around the bar, so barArea() comes out
        // `area` high.
        made->resize(60, int(area + ChVBar::valueHeight + ChVBar::titleHeight + 2 * ChVBar::spacing));
        return made;
    }
    // Reads the cell rather than the widget, and needs it to have been heard. NAN for a value that
    // is not a float fails each EXPECT_NEAR.
    double value() const { return m->box(thr).peek()->asFloat().value_or(NAN); }
    QPointF mid(const ChVBar& b) const { return b.barArea().center(); }

    const QString thr = QStringLiteral("/ch/01/gate/thr");
};

TEST_F(ChVBarTest, DragsSweepTheUsableHeight)
{
    // A drag changes the value by -dy / span, and by a fifth of that with Alt. At height 40 the
    // span is 30, so 3 points give 0.1, or 0.02 with Alt. At height 18 it is 10, so 10 points down
    // from 0.5 would reach -0.5 and stop at 0.
    struct Case { const char* what; double area; double dy; Qt::KeyboardModifiers keys; double want; };
    const Case cases[] = {
        { "height 40: 3 points up raise 0.1", 40, -3, Qt::NoModifier, 0.6 },
        { "height 40 with Alt: 0.02", 40, -3, Qt::AltModifier, 0.52 },
        { "height 40: 30 points cover the range", 40, -30, Qt::NoModifier, 1.0 },
        { "height 18: 10 points cover the range", 18, 10, Qt::NoModifier, 0.0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        build();
        hear(thr, OSC::Arg::f(0.5f));
        auto b = bar(k.area);
        const QPointF from = mid(*b);
        press(b.get(), from, k.keys);
        moveTo(b.get(), from + QPointF(0, 1), k.keys); // the anchor, one point in
        moveTo(b.get(), from + QPointF(0, 1 + k.dy), k.keys);
        release(b.get(), from + QPointF(0, 1 + k.dy), k.keys);
        EXPECT_NEAR(value(), k.want, 1e-5);
    }
}

TEST_F(ChVBarTest, AltMidDragReanchorsWithoutAJump)
{
    hear(thr, OSC::Arg::f(0.5f));
    auto b = bar(110);
    const QPointF from = mid(*b) + QPointF(0, 40);
    // Moves a pacing interval apart, so each one is written at once.
    const auto move = [&](double dy, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        advance(0.02);
        moveTo(b.get(), from + QPointF(0, dy), keys);
    };
    press(b.get(), from);
    move(-1);
    move(-21); // 20 of 100: +0.2
    EXPECT_NEAR(value(), 0.7, 1e-5);
    // The pointer stays put and only the key changes. Without a new anchor the 20 points already
    // dragged would count at a fifth, and the value would fall back to 0.5 + 0.04 = 0.54.
    move(-21, Qt::AltModifier); // re-anchors here
    EXPECT_NEAR(value(), 0.7, 1e-5);
    move(-121, Qt::AltModifier); // 100 points: +0.2
    EXPECT_NEAR(value(), 0.9, 1e-5);
    // Measured from the Alt anchor at full speed, these 100 points would throw the value to the
    // top. The new anchor holds 0.9, and the next 10 points down take off 0.1.
    move(-121); // Alt released: re-anchors again
    move(-111); // 10 down at full speed
    EXPECT_NEAR(value(), 0.8, 1e-5);
    release(b.get(), from + QPointF(0, -111));
}

TEST_F(ChVBarTest, DoubleClickResetsWithinRange)
{
    hear(thr, OSC::Arg::f(0.2f));
    // A reset value of 1.3 lies outside the range, so the double-click has to write 1.0.
    auto b = bar(110, 1.3);
    doubleClick(b.get(), mid(*b));
    EXPECT_NEAR(value(), 1.0, 1e-6);
}

TEST_F(ChVBarTest, TextAndDimming)
{
    ChVBar::Options none;
    none.title = QStringLiteral("Trim");
    ChVBar inert(*m, none);
    inert.resize(60, 160);
    // grab() forces a paint, so opacity and text are read after the bar was drawn in its current
    // state. It is repeated after hear() for the same reason.
    inert.grab();
    // Three levels of dimming: 0.4 without an address, 0.6 with an address not yet heard, 1.0 once
    // it is heard.
    EXPECT_DOUBLE_EQ(inert.opacity(), 0.4);
    EXPECT_EQ(inert.shownText(), QStringLiteral("대기"));

    auto b = bar(110);
    b->grab();
    EXPECT_DOUBLE_EQ(b->opacity(), 0.6);
    hear(thr, OSC::Arg::f(0.5f));
    b->grab();
    EXPECT_DOUBLE_EQ(b->opacity(), 1.0);
    EXPECT_FALSE(b->shownText().isEmpty());
}

TEST(ChGRMeter, ScaleMarksAndNumber)
{
    // A height of 40 leaves 30 points for 18 dB, so marks 3 dB apart lie 5 points apart. That is
    // too tight for text, and every second one is labelled.
    const std::vector<ChGRMeter::Mark> marks = ChGRMeter::marks(18, 3, 40);
    ASSERT_EQ(marks.size(), 6u);
    QStringList labelled;
    for (const ChGRMeter::Mark& mark : marks) {
        if (mark.labelled)
            labelled << QString::number(int(mark.db));
    }
    EXPECT_EQ(labelled, (QStringList { QStringLiteral("6"), QStringLiteral("12"), QStringLiteral("18") }));
    EXPECT_DOUBLE_EQ(marks.back().y, 35.25);
    // Wide enough apart, every mark carries its label.
    for (const ChGRMeter::Mark& mark : ChGRMeter::marks(18, 6, 130))
        EXPECT_TRUE(mark.labelled);

    struct Case { std::optional<float> meter; const char* text; bool bar; };
    // A missing meter counts as no reduction. -0.05 is shown as 0.0 and has no bar either, so
    // number and bar agree.
    const Case cases[] = {
        { -0.05f, "0.0", false }, { -6.24f, "-6.2", true }, { std::nullopt, "0.0", false }, { 0.0f, "0.0", false },
    };
    for (const Case& k : cases) {
        const double g = ChGRMeter::live(k.meter);
        EXPECT_EQ(ChGRMeter::text(g), QString::fromUtf8(k.text));
        EXPECT_EQ(ChGRMeter::bar(g, 18, 40).has_value(), k.bar);
    }
    // The bar's lower edge meets the scale at the reduction.
    const QRectF six = *ChGRMeter::bar(-6, 18, 40);
    // 6 of 18 dB is a third of the 30 usable points, so the edge lies at 2.5 + 10 + 2.5 = 15.
    EXPECT_DOUBLE_EQ(six.bottom(), 2.5 + 30.0 / 3 + 2.5);
}

TEST(ChPanBowtieGeometry, FillFromTheCentre)
{
    struct Case { double value; double fill; };
    // The handle keeps 3 points free at each end, so a width of 100 has a track of 94 and the fill
    // is |value - 0.5| * 94: 0.6 gives 9.4. At 0.51 it would be 0.94, which counts as centred and
    // shows no fill. Values beyond the ends stop at half the track, 47.
    const Case cases[] = { { 0.5, 0 }, { 0.51, 0 }, { 0.52, 1.88 }, { 0.6, 9.4 }, { 1.4, 47 }, { -1, 47 } };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        const std::optional<QRectF> f = ChPanBowtie::fill(k.value, 100, 24);
        EXPECT_NEAR(f ? f->width() : 0, k.fill, 1e-9);
    }
    EXPECT_DOUBLE_EQ(ChPanBowtie::handleX(0, 100), 3);
}

TEST_F(ChControlsTest, BowtieDragsWithoutReanchoring)
{
    const QString pan = QStringLiteral("/ch/01/mix/pan");
    struct Case { Qt::KeyboardModifiers keys; double want; };
    for (const Case& k : { Case { Qt::NoModifier, 1.0 }, Case { Qt::AltModifier, 0.6 } }) {
        build();
        hear(pan, OSC::Arg::f(0.5f));
        ChPanBowtie tie(*m, pan);
        tie.resize(100, 24);
        // The pointer moves straight up with x unchanged, so vertical travel alone turns the pan:
        // 12 points reach the end at 1.0, but with Alt only add 0.1.
        drag(&tie, QPointF(50, 12), QPointF(50, 0), k.keys);
        EXPECT_NEAR(m->box(pan).peek()->asFloat().value_or(NAN), k.want, 1e-6);
    }
    ChPanBowtie tie(*m, pan);
    tie.resize(100, 24);
    // The loop left the pan at 0.6, and x = 20 is far from the middle, so 0.5 can only come from
    // the reset.
    doubleClick(&tie, QPointF(20, 12));
    EXPECT_NEAR(m->box(pan).peek()->asFloat().value_or(NAN), 0.5, 1e-7);
}

} // namespace
