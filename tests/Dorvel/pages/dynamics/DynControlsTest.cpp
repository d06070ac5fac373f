// The dynamics pages' building blocks: the value bar's geometry, stepped and
// continuous gestures and grid text; the threshold fader's law, marks,
// resets and meter colour; the level and reduction readings; the
// gain-reduction meter's scale, number and bar; the time bars' laws.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "pages/dynamics/DynMeters.h"
#include "pages/dynamics/DynText.h"
#include "pages/dynamics/GRMeter.h"
#include "pages/dynamics/ThresholdFader.h"
#include "pages/dynamics/TimeBars.h"
#include "pages/dynamics/VBar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// A drag whose first movement is sideways, so the anchor is taken at no
// vertical distance and the whole `dy` counts.
void dynDrag(QWidget* w, QPointF from, double dy, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Presses, moves one point sideways, then makes the whole vertical move in one step. A
    // positive dy goes down the screen, so callers pass a negative one to raise a value.
    press(w, from, modifiers);
    moveTo(w, from + QPointF(1, 0), modifiers);
    moveTo(w, from + QPointF(1, dy), modifiers);
    release(w, from + QPointF(1, dy), modifiers);
}

class DynControlsTest : public ControlFixture {
protected:
    // Reads the model's stored value, not what a control draws. NAN stands for a cell that is
    // empty or not a float and fails every EXPECT_NEAR, so a missing write cannot pass unnoticed.
    float cellFloat(const QString& address)
    {
        const ParamBox::Value& v = m->box(address).peek();
        return v && v->asFloat() ? *v->asFloat() : NAN;
    }
    // The fallback of -1 lies below every step index, so an empty or non-integer cell cannot be
    // taken for index 0.
    int64_t cellInt(const QString& address)
    {
        const ParamBox::Value& v = m->box(address).peek();
        return v && v->asInt() ? *v->asInt() : -1;
    }
};

TEST(DynTints, GateAndCompressorTakeTheThirdAndFourthBandColours)
{
    EXPECT_EQ(gateTint, Theme::band[2]);
    EXPECT_EQ(compTint, Theme::band[3]);
}

// The bar widths fit 0.4 × column, rounded and held within 20 to 40: 52 gives 20.8, so 21; 30
// would give 12 and is raised to 20; 120 would give 48 and is cut to 40. A scale adds 24 to the
// total width. The canvas is the bar plus 20 with a scale, and the whole column without one.
TEST(VBarGeometry, WidthsFillAndHandle)
{
    struct Width { double col; double bar; double withScale; double plain; };
    for (const Width& k : { Width { 30, 20, 54, 30 }, Width { 60, 24, 84, 60 }, Width { 52, 21, 76, 52 },
                            Width { 120, 40, 144, 120 } }) {
        SCOPED_TRACE(k.col);
        EXPECT_EQ(VBar::barWidth(k.col), k.bar);
        EXPECT_EQ(VBar::totalWidth(k.col, true), k.withScale);
        EXPECT_EQ(VBar::totalWidth(k.col, false), k.plain);
        EXPECT_EQ(VBar::canvasWidth(k.col, true), k.bar + 20);
        EXPECT_EQ(VBar::canvasWidth(k.col, false), k.col);
    }

    // A travel of 146 points, the same as that of a bar 160 high. The handle's top is 146 × (1 −
    // value) − 3, so 0.5 gives 70. Its width of 26 reaches 3 points past the bar on either side.
    // Values outside 0 to 1 are clamped, and NAN is drawn as 0.
    const QRectF rect(10, 0, 20, 146);
    struct Fill { double value; bool fill; double handleTop; };
    const Fill fills[] = {
        { 0, false, 143 },
        { -0.5, false, 143 },
        { 0.5 / 146, false, 142.5 },  // half a point: no fill, handle still drawn
        { 0.6 / 146, true, 142.4 },
        { 0.5, true, 70 },
        { 1.7, true, -3 },
        { NAN, false, 143 },
    };
    for (const Fill& k : fills) {
        SCOPED_TRACE(k.value);
        EXPECT_EQ(VBar::fillRect(rect, k.value).has_value(), k.fill);
        const QRectF handle = VBar::handleRect(rect, k.value);
        EXPECT_NEAR(handle.top(), k.handleTop, 1e-9);
        EXPECT_EQ(handle.left(), 7);
        EXPECT_EQ(handle.width(), 26);
    }
    // A value above 1 fills the bar exactly and does not spill over its top.
    EXPECT_EQ(*VBar::fillRect(rect, 1.7), rect);
}

// Shared by the stepped test and, after changes, by the continuous one. With steps set, the reset
// is an index (3); with steps at 0 it is a position.
VBar::Options ratioBar(const QString& address)
{
    VBar::Options o;
    o.address = address;
    o.title = QStringLiteral("Ratio");
    o.tint = compTint;
    o.col = 60;
    o.height = 160;
    o.steps = 12;
    o.reset = 3;
    o.scale = { { QStringLiteral("1.1"), 0 }, { QStringLiteral("100"), 1 } };
    o.text = [](double x) { return QString::number(x, 'f', 2); };
    return o;
}

TEST_F(DynControlsTest, SteppedBarEndsWheelAndDragRounding)
{
    const QString ratio = QStringLiteral("/ch/01/dyn/ratio");
    hear(ratio, OSC::Arg::i(11));
    VBar bar(*m, ratioBar(ratio));
    bar.show();
    settle();
    // The last index is steps − 1, so the drawn position is index / 11 and not index / 12.
    EXPECT_DOUBLE_EQ(bar.value(), 1.0) << "index 11 of 12 draws full";
    EXPECT_EQ(bar.width(), 84);
    EXPECT_EQ(bar.height(), 160 + 44);
    const QPointF mid = bar.rowRect().center();
    wheel(&bar, mid, 1);
    // Wheeling past either end must leave the index where it is; there is no wrap from 11 to 0 or
    // back.
    EXPECT_EQ(cellInt(ratio), 11);
    report(ratio, OSC::Arg::i(0));
    wheel(&bar, mid, -1);
    EXPECT_EQ(cellInt(ratio), 0);
    wheel(&bar, mid, 1);
    EXPECT_EQ(cellInt(ratio), 1);

    // A drag over the travel (146 pt) from index 0 writes round(x × 11).
    struct Drag { double up; int64_t index; };
    // The distance is divided by 146, multiplied by 11 and rounded: 73 gives 5.5, so 6; 13 gives
    // 0.98, so 1; 6 gives 0.45, so 0. Drags beyond the travel stop at index 11 or 0.
    for (const Drag& k : { Drag { 73, 6 }, Drag { 13, 1 }, Drag { 6, 0 }, Drag { 400, 11 }, Drag { -50, 0 } }) {
        SCOPED_TRACE(k.up);
        // Each drag starts from index 0 again, or it would add to the result of the one before.
        report(ratio, OSC::Arg::i(0));
        dynDrag(&bar, mid, -k.up);
        EXPECT_EQ(cellInt(ratio), k.index);
    }
    EXPECT_FALSE(m->manualEdits().entry()) << "a stepped bar writes programmatically";

    report(ratio, OSC::Arg::i(9));
    doubleClick(&bar, mid);
    EXPECT_EQ(cellInt(ratio), 3);
}

TEST_F(DynControlsTest, ContinuousBarFineModeReanchorsMidDrag)
{
    const QString mix = QStringLiteral("/ch/01/dyn/mix");
    // Starts from the ratio bar's options and makes them continuous: no steps, no scale, and a
    // reset that now means position 1.
    VBar::Options o = ratioBar(mix);
    o.steps = 0;
    o.reset = 1;
    o.scale.clear();
    struct Case { const char* what; Qt::KeyboardModifiers second; double want; };
    const Case cases[] = {
        // 29.2 pt up is 0.2 of the travel; the second leg (73 pt more) adds 0.5,
        // or a fifth of that in fine mode, counted from where the first leg left.
        { "plain", Qt::NoModifier, 1.0 },
        { "alt mid-drag", Qt::AltModifier, 0.8 },
        { "shift mid-drag", Qt::ShiftModifier, 0.8 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Called before the bar is made, because the bar is bound to the model that m points to at
        // that moment.
        build();
        hear(mix, OSC::Arg::f(0.5f));
        VBar bar(*m, o);
        bar.show();
        settle();
        const QPointF at = bar.rowRect().center();
        press(&bar, at);
        moveTo(&bar, at + QPointF(1, 0));
        moveTo(&bar, at + QPointF(0, -29.2));
        advance(0.05);
        // The same point as before, now with the modifier held. Switching to fine mode has to take
        // a new anchor here: measured from the first anchor, the value would drop from 0.7 to 0.5
        // + 0.2 / 5 = 0.54.
        moveTo(&bar, at + QPointF(0, -29.2), k.second);
        EXPECT_NEAR(cellFloat(mix), 0.7, 0.011) << "no jump when fine flips";
        // Another 73 points is half the travel. Plain, 0.7 + 0.5 is clamped to 1.0; in fine mode
        // only a fifth counts, so 0.7 + 0.1 = 0.8. Without the new anchor fine mode would end at
        // 0.5 + 0.7 / 5 = 0.64.
        moveTo(&bar, at + QPointF(0, -102.2), k.second);
        release(&bar, at + QPointF(0, -102.2), k.second);
        EXPECT_NEAR(cellFloat(mix), k.want, 0.011);
        EXPECT_TRUE(m->manualEdits().entry()) << "a continuous drag is one undoable edit";
        doubleClick(&bar, at);
        // The double click goes to the reset position, which for the plain case is where the drag
        // had already ended.
        EXPECT_NEAR(cellFloat(mix), 1.0, 1e-6);
    }
}

// The hold law is 0.02 × 100000^x ms. At 0.883 that is about 520 ms, which the X32 case shows. The
// XR18 case shows 502 ms, the time at 0.88, although the bar itself stays at 0.883.
TEST_F(DynControlsTest, ValueTextStatesTheStoredStepWhileTheBarIsRaw)
{
    const QString hold = QStringLiteral("/ch/01/gate/hold");
    struct Case { const char* model; float position; const char* text; };
    for (const Case& k : { Case { "XR18", 0.883f, "502 ms" }, Case { "X32", 0.883f, "520 ms" },
                           Case { "XR18", 0.0f, "0.02 ms" } }) {
        SCOPED_TRACE(k.model);
        build(QString::fromLatin1(k.model));
        hear(hold, OSC::Arg::f(k.position));
        TimeBars bars(*m, { QStringLiteral("/ch/01/gate/"), gateTint, 52, 160, 1, 502, 983 });
        bars.show();
        settle();
        EXPECT_EQ(bars.hold()->shownText(), QString::fromUtf8(k.text));
        // The bar must keep the reported position; only the text moves to the step.
        EXPECT_NEAR(bars.hold()->value(), k.position, 1e-6);
    }

    // Not yet reported: waiting, dimmed, still usable.
    build();
    TimeBars bars(*m, { QStringLiteral("/ch/01/gate/"), gateTint, 52, 160, 1, 502, 983 });
    bars.show();
    settle();
    // Without a report there is no number to state, so the text says waiting and the opacity is
    // halved.
    EXPECT_EQ(bars.attack()->shownText(), QStringLiteral("대기"));
    EXPECT_DOUBLE_EQ(bars.attack()->opacity(), 0.5);
    // The model's gate refuses a write to a cell never reported.
    doubleClick(bars.hold(), bars.hold()->rowRect().center());
    EXPECT_FALSE(m->box(hold).peek());
    // Once the console has reported any value, the same double click is let through and writes the
    // hold reset.
    hear(hold, OSC::Arg::f(0.2f));
    doubleClick(bars.hold(), bars.hold()->rowRect().center());
    settle();
    // 502 ms lies at about 0.8799, and the tolerance leaves room for rounding that position to a
    // step. The text then reads 502 ms again, so the reset time survives the round trip.
    EXPECT_NEAR(cellFloat(hold), TimeBars::holdPosition(502), 0.006);
    EXPECT_EQ(bars.hold()->shownText(), QStringLiteral("502 ms"));
}

// Attack is linear, 120 × x ms, and clamped at both ends. Hold and release are exponential: hold
// at 0.5 is the geometric mean of 0.02 and 2000, so 6.3 ms, and release is 5 × 800^x ms.
TEST(TimeBarsLaws, TextsAtTheEnds)
{
    struct Case { QString (*text)(double); double x; const char* want; };
    // The release law solved for 990 ms. It lands just under one second, where the text is still
    // in milliseconds; 4000 ms is written as 4.00 s.
    const double justBelow1000 = std::log(990.0 / 5) / std::log(800.0);
    const Case cases[] = {
        { &TimeBars::attackText, 0.5, "60 ms" },    { &TimeBars::attackText, 1.4, "120 ms" },
        { &TimeBars::attackText, -1, "0 ms" },      { &TimeBars::holdText, 0, "0.02 ms" },
        { &TimeBars::holdText, 1, "2000 ms" },      { &TimeBars::holdText, 0.5, "6.3 ms" },
        { &TimeBars::releaseText, 1, "4.00 s" },    { &TimeBars::releaseText, justBelow1000, "990 ms" },
        { &TimeBars::releaseText, 0, "5 ms" },
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.text(k.x), QString::fromUtf8(k.want)) << k.want;
    // The position and time functions must undo each other, since resets are given in milliseconds
    // but written as positions.
    EXPECT_NEAR(TimeBars::holdMs(TimeBars::holdPosition(502)), 502, 1e-9);
    EXPECT_NEAR(TimeBars::releaseMs(TimeBars::releasePosition(983)), 983, 1e-9);
    // 500 ms is beyond the attack range of 120 ms, so the position stops at 1.
    EXPECT_DOUBLE_EQ(TimeBars::attackPosition(500), 1);
}

// The position runs linearly from the low end to 0 dB. With steps it is rounded first: 0.507 × 160
// = 81.12 becomes 81, and 81 / 160 of 80 dB is 40.5, so −39.5 dB; without steps it is −39.44.
// Positions outside 0 to 1 are clamped, and NAN gives the low end.
TEST(ThresholdFaderLaw, DecibelsMarksAndMeterColour)
{
    struct Case { double position; double lo; std::optional<int> steps; double db; };
    const Case cases[] = {
        { 0.5, -80, std::nullopt, -40 }, { 0.507, -80, 160, -39.5 }, { 0.507, -80, std::nullopt, -39.44 },
        { 1.3, -60, 120, 0 },            { -2, -60, std::nullopt, -60 }, { NAN, -80, 160, -80 },
    };
    for (const Case& k : cases)
        EXPECT_NEAR(ThresholdFader::db(k.position, k.lo, k.steps), k.db, 1e-5) << k.position;
    EXPECT_EQ(QString::number(ThresholdFader::db(0.507, -80, 160), 'f', 1), QStringLiteral("-39.5"));
    // A height of 212 leaves 200 of travel with 6 at either end. The cap uses the unrounded 0.507
    // and sits at 104.6; the rounded step would put it at 104.75.
    EXPECT_NEAR(ThresholdFader::capY(0.507, 212), 200 * 0.493 + 6, 1e-9) << "the cap stays raw";

    EXPECT_EQ(ThresholdFader::marks(-80), (std::vector<int> { 0, -10, -20, -30, -40, -50, -60, -70, -80 }));
    EXPECT_EQ(ThresholdFader::marks(-60).back(), -60);
    // Marks stay on whole tens, so a low end of −65 has −60 as its last mark and none at the end
    // itself.
    EXPECT_EQ(ThresholdFader::marks(-65).back(), -60);
    EXPECT_DOUBLE_EQ(ThresholdFader::yOf(0, -80, 212), 6);
    EXPECT_DOUBLE_EQ(ThresholdFader::yOf(-80, -80, 212), 206);
    // Levels below the range are held at the bottom of the travel.
    EXPECT_DOUBLE_EQ(ThresholdFader::yOf(-200, -80, 212), 206);

    QColor green = Theme::meterGreen;
    green.setAlphaF(0.8f);
    // The comparison is strict: a level equal to the threshold is still green, and one quarter dB
    // more takes the tint.
    EXPECT_EQ(ThresholdFader::meterColor(-20.0f, -20.0, gateTint), green) << "at the threshold: green";
    EXPECT_EQ(ThresholdFader::meterColor(-19.75f, -20.0, gateTint), gateTint);
    EXPECT_EQ(ThresholdFader::meterColor(-128.0f, -80.0, gateTint), green);
}

// The two resets go to opposite ends, the gate's to the bottom and the compressor's to the top.
// Both cases use the same tint, so the reset cannot depend on it.
TEST_F(DynControlsTest, ThresholdDoubleClickAndWheel)
{
    struct Case { const char* address; double lo; float want; const char* text; };
    for (const Case& k : { Case { "/ch/01/gate/thr", -80, 0.0f, "-80.0 dB" }, Case { "/ch/01/dyn/thr", -60, 1.0f, "0.0 dB" } }) {
        SCOPED_TRACE(k.address);
        const QString address = QString::fromLatin1(k.address);
        hear(address, OSC::Arg::f(0.5f));
        MeterHub hub;
        ThresholdFader fader(*m, { Strip::ch(1), address, k.lo, gateTint, 60, 200 }, nullptr, &hub, &clock);
        fader.show();
        settle();
        EXPECT_EQ(fader.width(), 74);
        doubleClick(&fader, fader.faderRect().center());
        settle();
        // Compared exactly, since a reset has to land on the end of the range and not one step
        // short of it.
        EXPECT_EQ(cellFloat(address), k.want);
        EXPECT_EQ(fader.shownText(), QString::fromUtf8(k.text));
        // Back to the middle, so the wheel has room to raise the value; the compressor case would
        // otherwise already stand at the top.
        report(address, OSC::Arg::f(0.5f));
        wheel(&fader, fader.faderRect().center(), 1);
        EXPECT_GT(cellFloat(address), 0.5f);
    }
    // Drag: up raises, the full travel (h - 12) is the full range.
    const QString thr = QStringLiteral("/ch/01/gate/thr");
    report(thr, OSC::Arg::f(0.25f));
    MeterHub hub;
    ThresholdFader fader(*m, { Strip::ch(1), thr, -80, gateTint, 60, 200 }, nullptr, &hub, &clock);
    fader.show();
    settle();
    // The travel is 200 − 12 = 188 points, so 94 up is half the range and 0.25 becomes 0.75. The
    // tolerance is one of the gate's 160 steps.
    dynDrag(&fader, fader.faderRect().center(), -94);
    EXPECT_NEAR(cellFloat(thr), 0.75, 1.0 / 160);
}

// A meter store of the given console whose level arrays arrived at `at`.
Meters dynStore(const MixerProfile& profile, double at)
{
    // Levels and reductions carry separate arrival times, and both are set here. The uniform −30
    // dB and 0 differ from the values the tests store, so a reading taken from the wrong index
    // shows up.
    Meters s;
    s.adoptProfile(profile);
    s.db.assign(80, -30.0f);
    s.at = at;
    s.dyn.assign(80, 0.0f);
    s.dynAt = at;
    return s;
}

// Readings are rounded to a quarter dB: −20.13 is nearer to −20.25 than to −20. A level counts
// only while it is younger than 1.5 s, so an age of exactly 1.5 already gives the floor. So does a
// strip without a meter, such as a DCA, or an index beyond the end of the array.
TEST(DynMeterReadings, LevelKeepsTheProfilesPlaceAgeAndBounds)
{
    const double now = 500;
    struct Case { const char* what; MixerProfile profile; Strip strip; double age; float stored; size_t size; float want; };
    const Case cases[] = {
        { "XR18 ch 1, quarter dB", MixerProfile::xr18(), Strip::ch(1), 0, -20.13f, 80, -20.25f },
        { "XR18 ch 1, 1.49 s old", MixerProfile::xr18(), Strip::ch(1), 1.49, -12.0f, 80, -12.0f },
        { "XR18 ch 1, 1.5 s old", MixerProfile::xr18(), Strip::ch(1), 1.5, -12.0f, 80, Meters::floor },
        { "X32 matrix 1", MixerProfile::x32(), Strip::mtx(1), 0, -6.1f, 80, -6.0f },
        { "X32 matrix 1, short array", MixerProfile::x32(), Strip::mtx(1), 0, -6.0f, 64, Meters::floor },
        { "X32 mono", MixerProfile::x32(), Strip::mono(), 0, -9.0f, 80, -9.0f },
        { "XR18 DCA", MixerProfile::xr18(), Strip::dca(1), 0, -9.0f, 80, Meters::floor },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Meters s = dynStore(k.profile, now - k.age);
        // A DCA has no meter index, so nothing is stored for it and the floor has to come from the
        // missing index.
        if (const std::optional<int> i = k.profile.meter(k.strip); i && size_t(*i) < s.db.size())
            s.db[size_t(*i)] = k.stored;
        // Shortened only after the value is written. With 64 entries the X32 matrix index lies
        // past the end, which must read as the floor.
        s.db.resize(k.size);
        // An exact comparison is sound here because quarters of a dB have exact float values.
        EXPECT_EQ(DynMeters::level(s, k.strip, now), k.want);
    }
}

// A reduction is reported as zero or negative whatever sign was stored, so 6.34 becomes −6.3. Once
// it is 1.5 s old it reads 0, meaning no reduction, where a level would read the floor.
TEST(DynMeterReadings, ReductionRoundsToATenth)
{
    const double now = 500;
    struct Case { float stored; double age; double want; };
    for (const Case& k : { Case { -0.05f, 0, -0.1 }, Case { -0.3f, 0, -0.3 }, Case { 6.34f, 0, -6.3 },
                           Case { -24, 0, -24 }, Case { -24, 1.5, 0 } }) {
        SCOPED_TRACE(k.stored);
        Meters s = dynStore(MixerProfile::xr18(), now - k.age);
        s.dyn[size_t(*s.profile.dynMeter(Strip::ch(1), false))] = k.stored;
        EXPECT_DOUBLE_EQ(DynMeters::reduction(s, Strip::ch(1), false, now), k.want);
    }
}

TEST(GRMeterDrawing, ScaleNumberAndBar)
{
    // The travel leaves 7 points at either end. Marks sit at 7.25 + 200 × dB / top, so the last
    // one is at 207.25.
    const double h = 214; // travel 200
    const std::vector<GRMeter::Mark> gate = GRMeter::marks(60, 10, h);
    ASSERT_EQ(gate.size(), 7u);
    EXPECT_EQ(gate.front(), (GRMeter::Mark { 0, 7.25 }));
    EXPECT_EQ(gate.back(), (GRMeter::Mark { 60, 207.25 }));
    const std::vector<GRMeter::Mark> comp = GRMeter::marks(18, 3, h);
    ASSERT_EQ(comp.size(), 7u);
    EXPECT_EQ(comp.back().db, 18);
    EXPECT_EQ(GRMeter::marks(20, 3, h).back().db, 18) << "top only when reached exactly";
    // A step of 0 gives no marks at all, where a plain count by that step would never end.
    EXPECT_TRUE(GRMeter::marks(18, 0, h).empty());

    struct Case { double reading; std::optional<QString> number; std::optional<double> barHeight; };
    const Case cases[] = {
        { -0.1, std::nullopt, std::nullopt }, // what -0.05 rounds to
        { 0, std::nullopt, std::nullopt },
        { -0.3, QStringLiteral("-0.3"), 200 * 0.3 / 18 },
        { -6.3, QStringLiteral("-6.3"), 200 * 6.3 / 18 },
        { -24, QStringLiteral("-24.0"), 200.0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reading);
        EXPECT_EQ(GRMeter::number(k.reading), k.number);
        const std::optional<QRectF> bar = GRMeter::bar(k.reading, 18, 54, h);
        // Asserted so that the expected height can be dereferenced whenever a bar exists.
        ASSERT_EQ(bar.has_value(), k.barHeight.has_value());
        if (bar) {
            // The bar hangs from the top and grows with the reduction: −6.3 of 18 dB is 200 × 6.3
            // / 18 = 70 points. At −24 it stops at the full 200, while the number still states the
            // true reading.
            EXPECT_NEAR(bar->height(), *k.barHeight, 1e-9);
            EXPECT_EQ(bar->top(), 7);
            EXPECT_EQ(bar->left(), 44);
        }
    }
}

TEST_F(DynControlsTest, LiveMetersDrawTheStoresReadings)
{
    MeterHub hub;
    // The hub, the controls and the store built below all use the fixture's clock, so the readings
    // have no age and cannot go stale during the test.
    hub.setClock(&clock);
    QWidget window;
    auto* fader = new ThresholdFader(*m, { Strip::ch(1), QStringLiteral("/ch/01/dyn/thr"), -60, compTint, 60, 200 },
                                     &window, &hub, &clock);
    auto* gr = new GRMeter({ Strip::ch(1), false, 18, 3, compTint, 200 }, &window, &hub, &clock);
    gr->move(fader->width() + 8, 0);
    window.resize(200, 260);
    window.show();
    hear(QStringLiteral("/ch/01/dyn/thr"), OSC::Arg::f(0.5f)); // -30 dB
    settle();
    Meters s = dynStore(m->profile(), clock.now());
    s.db[0] = -29.6f; // -29.5 after rounding, above the threshold
    s.dyn[size_t(*s.profile.dynMeter(Strip::ch(1), false))] = -6.3f;
    // Hands the store to the hub directly, so no connection or meter stream is needed.
    hub.refresh(s);
    settle();
    ASSERT_TRUE(fader->meter()->hasValue());
    EXPECT_TRUE(gr->barCanvas()->hasValue());
    EXPECT_DOUBLE_EQ(std::any_cast<double>(gr->barCanvas()->value()), -6.3);
    EXPECT_DOUBLE_EQ(std::any_cast<double>(gr->numberCanvas()->value()), -6.3);
    // The well, the level (above the threshold: in the tint) and the outline.
    const LayerKit& kit = fader->meter()->kit();
    // Asserted before the slots are read; slot 1 is the level, between the well and the outline.
    ASSERT_GE(kit.used(), 3);
    EXPECT_EQ(kit.slot(1).background, compTint);
    const LayerKit& number = gr->numberCanvas()->kit();
    ASSERT_GE(number.used(), 1);
    EXPECT_EQ(number.slot(0).string, QStringLiteral("-6.3"));

    // The threshold moves above the level: the same level turns green.
    hear(QStringLiteral("/ch/01/dyn/thr"), OSC::Arg::f(0.6f)); // -24 dB
    // The hub is not refreshed again, so the change of the threshold alone must recolour the
    // level: −29.5 dB is above −30 but below −24.
    settle();
    QColor green = Theme::meterGreen;
    green.setAlphaF(0.8f);
    EXPECT_EQ(fader->meter()->kit().slot(1).background, green);
}

} // namespace
