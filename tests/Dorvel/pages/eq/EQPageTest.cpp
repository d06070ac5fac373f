// The EQ page and its band controls: value fields, bars, the row layout,
// the mode tabs, the Pre check and the RTA rule, the band across strips, on
// a recording model; then the page against the simulated consoles.
#include "../../controls/ControlEvents.h"
#include "../../controls/ControlsSupport.h"
#include "Dorvel/model/RecordingModel.h"
#include "PaintCount.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/ChoiceMenu.h"
#include "controls/EntryField.h"
#include "controls/meters/MeterHub.h"
#include "feedback/FeedbackCore.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "model/MixerModel.h"
#include "pages/eq/EQBandParts.h"
#include "pages/eq/EQBandPower.h"
#include "pages/eq/EQBar.h"
#include "pages/eq/EQControls.h"
#include "pages/eq/EQCurve.h"
#include "pages/eq/EQPage.h"
#include "pages/eq/EQValueField.h"
#include "sim/FakeXAir.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;
using controls_test::key;

// Exercises the EQ page and its band controls without a console: hear() feeds the model a value as
// if a console had sent it, mouse and key helpers act on the widgets, and rec.sets holds the
// writes that result. A test looks up the latest write to an address, or finds the record empty
// where nothing may be sent, and clears rec between steps so that an earlier write cannot satisfy
// a later check. PageTest also owns the feedback, meter, band power and overlay objects that pages
// share. Pages and fields refer to the model, so they must be gone before build() replaces it.
class PageTest : public RecordingModel {
protected:
    // Searches from the end because a drag writes the same address many times and the final value
    // is the one that counts. Empty means no write, or a latest write that is not a float; a test
    // that dereferences the result asserts it first or relies on the write just made.
    std::optional<float> last(const QString& address) const
    {
        for (auto it = rec.sets.rbegin(); it != rec.sets.rend(); ++it)
            if (it->first == address)
                return it->second.asFloat();
        return std::nullopt;
    }
    // The integer twin of last(). An empty result compares unequal to any number, so EXPECT_EQ
    // against a plain value fails cleanly when nothing was written.
    std::optional<int64_t> lastInt(const QString& address) const
    {
        for (auto it = rec.sets.rbegin(); it != rec.sets.rend(); ++it)
            if (it->first == address)
                return it->second.asInt();
        return std::nullopt;
    }
    // Returns a shown and settled page owned by the caller. Opening can itself write, for instance
    // the RTA source, so tests that count writes afterwards may need to clear rec first.
    std::unique_ptr<EQPage> page(const Strip& s, QSize size = { 1280, 560 })
    {
        auto p = std::make_unique<EQPage>(*m, fb, s, nullptr, &hub, &power, &overlay);
        p->resize(size);
        p->show();
        settle();
        return p;
    }
    FeedbackCore fb;
    MeterHub hub;
    EQBandPower power { nullptr };
    EQOverlayChoice overlay { nullptr };
};

TEST_F(PageTest, ValueFieldDragsReanchorWhenTheFineKeyChanges)
{
    const QString g = "/ch/01/eq/2/g";
    hear(g, OSC::Arg::f(0.25f));
    int touched = 0;
    EQValueField field(*m, g, [](double x) { return QString::number(x); }, "dB", Qt::white, false, [&] { ++touched; });
    field.resize(100, 24);
    field.show();
    // Each case moves 110 pixels up from 0.25. At full speed that is 110/220, giving 0.75; with
    // Alt or Shift the movement counts 0.15 times, giving 0.325.
    const struct {
        Qt::KeyboardModifiers firstHalf, secondHalf;
        float want;
    } cases[] = {
        { Qt::NoModifier, Qt::NoModifier, 0.75f },
        { Qt::AltModifier, Qt::AltModifier, 0.325f },
        { Qt::ShiftModifier, Qt::ShiftModifier, 0.325f },
        // 50 pt plain (+50/220), then 60 pt fine (+0.15·60/220).
        { Qt::NoModifier, Qt::AltModifier, float(0.25 + 50.0 / 220 + 0.15 * 60 / 220) },
    };
    for (const auto& c : cases) {
        // The previous case left its result in the model, so each drag is given the same starting
        // value again.
        m->box(g).setV(OSC::Arg::f(0.25f));
        rec = RecordingLinkPort::Record {};
        press(&field, QPointF(50, 12));
        moveTo(&field, QPointF(50, -38), c.firstHalf);
        // This move covers no distance and only swaps the key. The field must take a new anchor
        // here: the first 50 pixels keep their full worth and the next 60 count as fine, ending
        // near 0.518. Rescaling the whole drag instead would make the value jump at the key
        // change.
        moveTo(&field, QPointF(50, -38), c.secondHalf); // the key changes where the pointer rests
        moveTo(&field, QPointF(50, -98), c.secondHalf);
        release(&field, QPointF(50, -98));
        ASSERT_TRUE(last(g));
        // Half a step is the most that rounding to the 120-step grid can shift a value.
        EXPECT_NEAR(*last(g), c.want, 0.5 / 120); // the console keeps gains on 120 steps
    }
    // One call per drag, not per move: four cases of three moves each still count 4.
    EXPECT_EQ(touched, 4);

    // Past the top writes 1 and stays there.
    m->box(g).setV(OSC::Arg::f(0.9f));
    // 400 pixels would add about 1.8 to 0.9, so the result has to be clamped to 1.
    drag(&field, QPointF(50, 12), QPointF(0, -400));
    EXPECT_EQ(last(g), 1.0f);
}

TEST_F(PageTest, TypedNumbersUseTheAddressLaw)
{
    const QString f = "/ch/01/eq/2/f";
    hear(f, OSC::Arg::f(0.3f));
    // Held by pointer so that the field can be destroyed before build("X32") replaces the model it
    // refers to.
    auto fieldOwner = std::make_unique<EQValueField>(*m, f, [](double x) { return QString::number(x, 'f', 3); }, "Hz",
                                                     Qt::white, false);
    EQValueField& field = *fieldOwner;
    field.resize(100, 24);
    field.show();
    settle();
    // The four spellings of 2500 Hz, with a point, a comma, a unit or k as the decimal sign, must
    // all land on about 0.699 of the scale from 20 Hz to 20 kHz. Text that is no number and
    // negative numbers are refused, not clamped.
    const struct {
        const char* typed;
        std::optional<double> want;
    } cases[] = {
        { "2.5k", std::log(125.0) / std::log(1000.0) },
        { "2.5 kHz", std::log(125.0) / std::log(1000.0) },
        { "2,5k", std::log(125.0) / std::log(1000.0) },
        { "2k5", std::log(125.0) / std::log(1000.0) },
        { "abc", std::nullopt },
        { "-5", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m->box(f).setV(OSC::Arg::f(0.3f));
        rec = RecordingLinkPort::Record {};
        doubleClick(&field, QPointF(30, 12));
        ASSERT_TRUE(field.editing());
        field.entry()->setText(QString::fromUtf8(c.typed));
        key(field.entry(), Qt::Key_Return);
        settle();
        EXPECT_FALSE(field.editing());
        if (c.want) {
            ASSERT_TRUE(last(f));
            EXPECT_NEAR(*last(f), *c.want, 0.5 / 200); // on the console's 200 frequency steps
        } else {
            // Refused input closes the entry like any other but leaves the value alone, so no
            // write at all may be recorded.
            EXPECT_TRUE(rec.sets.empty());
        }
    }
    // Escape ends without writing; a field whose value never came opens no entry.
    doubleClick(&field, QPointF(30, 12));
    field.entry()->setText("1k");
    // Cleared after the text is set and just before Escape, so a write seen below can come from
    // nothing but the key.
    rec = RecordingLinkPort::Record {};
    key(field.entry(), Qt::Key_Escape);
    EXPECT_TRUE(rec.sets.empty());
    {  // these fields go before their model does
        EQValueField waiting(*m, "/ch/01/eq/3/f", [](double) { return QString(); }, "Hz", Qt::white, false);
        waiting.resize(100, 24);
        waiting.show();
        settle();
        doubleClick(&waiting, QPointF(30, 12));
        EXPECT_FALSE(waiting.editing());
        EXPECT_EQ(waiting.readout(), L10n::text(QStringLiteral("대기")));
        EXPECT_DOUBLE_EQ(waiting.rowOpacity(), 0.45);

        // X Air shows the grid point; X32 the raw value.
        hear("/ch/01/eq/2/g", OSC::Arg::f(0.503f));
        // 0.503 is 60.36 steps of 1/120 and shows as step 60, exactly 0.5. The final true dims the
        // row to 0.38, which differs from the 0.45 of a field still waiting for its value.
        EQValueField gain(*m, "/ch/01/eq/2/g", [](double x) { return QString::number(x); }, "dB", Qt::white, true);
        EXPECT_DOUBLE_EQ(gain.displayed(), 0.5);
        EXPECT_DOUBLE_EQ(gain.rowOpacity(), 0.38);
    }
    // The next line replaces the model, so the last field that refers to the old one goes first.
    fieldOwner.reset();
    build("X32");
    hear("/ch/01/eq/2/g", OSC::Arg::f(0.503f));
    EQValueField raw(*m, "/ch/01/eq/2/g", [](double x) { return QString::number(x); }, "dB", Qt::white, false);
    EXPECT_NEAR(raw.displayed(), 0.503, 1e-6);
}

TEST_F(PageTest, BarsFillDragAndStepTheWheel)
{
    // A bipolar fill grows from the middle: on 200 pixels, 0.25 covers 50 to 100 and 0.9 covers
    // 100 to 180. A fill that would have no width, at the centre or at zero, is drawn 2 wide so
    // that it stays visible.
    const struct {
        double w, v;
        bool bipolar;
        double x, width;
    } fills[] = {
        { 200, 0.5, true, 100, 2 }, { 200, 0.25, true, 50, 50 }, { 200, 0, false, 0, 2 }, { 200, 1, false, 0, 200 },
        { 200, 0.9, true, 100, 80 },
    };
    for (const auto& c : fills) {
        const auto [x, width] = EQBar::fill(c.w, c.v, c.bipolar);
        EXPECT_DOUBLE_EQ(x, c.x) << c.v;
        EXPECT_DOUBLE_EQ(width, c.width) << c.v;
    }

    const QString g = "/ch/01/eq/1/g";
    hear(g, OSC::Arg::f(0.5f));
    EQBar bar(*m, "Gain", g, [](double x) { return QString::number(x); }, 0.5, true, Qt::red, false);
    // The sum leaves a track of exactly 200 pixels, which the next assertion confirms, so that 200
    // pixels of drag equal the full range.
    bar.resize(70 + 8 + 200 + 8 + 74, 24);
    bar.show();
    const QRectF track = bar.barRect();
    ASSERT_DOUBLE_EQ(track.width(), 200);
    const struct {
        float from;
        Qt::KeyboardModifiers mods;
        float want;
    } drags[] = { { 0.0f, Qt::NoModifier, 1.0f }, { 0.0f, Qt::AltModifier, 0.2f } };
    for (const auto& c : drags) {
        m->box(g).setV(OSC::Arg::f(c.from));
        drag(&bar, track.center(), QPointF(200, 0), c.mods);
        EXPECT_NEAR(*last(g), c.want, 1e-6);
    }
    // Three notches up from 0 dB: +1.5 dB; fine: one 1/120 grid step whatever the notches.
    const struct {
        Qt::KeyboardModifiers mods;
        double want;
    } wheels[] = { { Qt::NoModifier, 0.55 }, { Qt::AltModifier, 0.5 + 1.0 / 120 } };
    // 1.5 dB is 0.05 of the range, so each plain notch is worth about 0.0167. With Alt the three
    // notches together make one step, 0.5 to about 0.5083.
    for (const auto& c : wheels) {
        m->box(g).setV(OSC::Arg::f(0.5f));
        wheel(&bar, track.center(), 3, c.mods);
        EXPECT_NEAR(*last(g), c.want, 1e-6);
    }
    // Starts away from the reset value, since a double click on a bar already at 0.5 would prove
    // nothing.
    m->box(g).setV(OSC::Arg::f(0.9f));
    doubleClick(&bar, track.center());
    EXPECT_EQ(last(g), 0.5f);
    rec = RecordingLinkPort::Record {};
    // Without a reset value the double click must do nothing, although the address is the same one
    // that was reset above.
    EQBar noReset(*m, "Q", g, [](double x) { return QString::number(x); }, std::nullopt, false, Qt::red, false);
    noReset.resize(bar.size());
    noReset.show();
    doubleClick(&noReset, noReset.barRect().center());
    EXPECT_TRUE(rec.sets.empty());
}

TEST(EQPageLayout, RowIsWideFrom250AndColumnsStayBetween70And150)
{
    // What is left for the columns and the right-hand part after the fixed widths and the gaps of
    // 6 between n bands. For 818 and four bands that is 570, and taking off 80 per band leaves the
    // 250 at which the row turns wide.
    const auto a = [](double width, int n) { return width - 150 - 44 - 36 - 6 * (n - 1); };
    // Width where a - 80n is exactly 250 for four bands.
    const double edge = 250 + 80 * 4 + 150 + 44 + 36 + 18;
    ASSERT_DOUBLE_EQ(a(edge, 4) - 320, 250);
    // One pixel below the edge the right-hand part drops from 250 to 86 and the columns grow from
    // 78 to 119. At 400 with six bands just 140 is left, about 9 a band beside the 86, so the
    // column stops at its minimum of 70. At 1256 four bands reach both upper limits, 400 and 150,
    // while six bands keep the right-hand part at 250.
    const struct {
        double width;
        int n;
        bool wide;
        double right, column;
    } cases[] = {
        { edge, 4, true, 250, 78 }, { edge - 1, 4, false, 86, 119 }, { 400, 6, false, 86, 70 },
        { 3000, 4, true, 400, 150 }, { 1256, 4, true, 400, 150 }, { 1256, 6, true, 250, 123 },
        { 1000, 6, true, 250, 80 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "/" + std::to_string(c.n));
        const EQPage::RowLayout l = EQPage::rowLayout(c.width, c.n);
        EXPECT_EQ(l.wide, c.wide);
        EXPECT_DOUBLE_EQ(l.right, c.right);
        EXPECT_DOUBLE_EQ(l.column, c.column);
    }
}

TEST_F(PageTest, ModeTabsWriteOnlyAHeardMode)
{
    const QString mode = "/bus/1/eq/mode";
    // Mode 2 counts as a graphic mode just as mode 1 does, so the page opens on the graphic card.
    hear(mode, OSC::Arg::i(2));
    auto p = page(Strip::bus(1));
    ASSERT_TRUE(p->tab(0));
    EXPECT_TRUE(p->showGEQ());
    ASSERT_TRUE(p->graphicCard());
    EXPECT_TRUE(p->graphicCard()->isVisible());
    click(p->tab(0), QPointF(13, 62 + 29)); // "TEQ": the console stays in mode 2
    // rec was not cleared after opening, so this also shows that the page wrote nothing when it
    // appeared.
    EXPECT_TRUE(rec.sets.empty());
    click(p->tab(0), QPointF(13, 29)); // "PEQ"
    // Leaving the graphic mode writes 0; coming back from PEQ would write 1, as the end of the
    // Main LR part shows.
    EXPECT_EQ(lastInt(mode), 0);
    settle();
    EXPECT_FALSE(p->showGEQ());
    EXPECT_TRUE(p->curve()->isVisible());

    // Main LR before its mode arrives: the view changes, nothing is written.
    rec = RecordingLinkPort::Record {};
    p->setStrip(Strip::lr());
    settle();
    click(p->tab(0), QPointF(13, 62 + 29));
    settle();
    EXPECT_TRUE(p->showGEQ());
    EXPECT_TRUE(rec.sets.empty());
    // The console's mode wins over the view picked while it was unknown: 0 arrives and the page
    // returns to the curve.
    hear("/lr/eq/mode", OSC::Arg::i(0));
    settle();
    EXPECT_FALSE(p->showGEQ());
    EXPECT_TRUE(p->curve()->isVisible());
    click(p->tab(0), QPointF(13, 62 + 29));
    // The same click that wrote nothing before now writes, since the mode has been heard.
    EXPECT_EQ(lastInt("/lr/eq/mode"), 1);

    // X32 buses have no tabs, whatever their mode says. The page goes
    // before its model does, as in the program.
    p.reset();
    build("X32");
    // Mode 1 would select the graphic card on an X Air bus, which makes it the telling value to
    // feed here.
    hear(mode, OSC::Arg::i(1));
    auto x32 = page(Strip::bus(1));
    EXPECT_EQ(x32->tab(0), nullptr);
    EXPECT_FALSE(x32->showGEQ());
}

TEST_F(PageTest, PreCheckFollowsTheTapAndDetection)
{
    // What a click writes: a number, or channel 1's own source before (-1)
    // or after (-2) the EQ.
    constexpr int sourcePre = -1, sourcePost = -2;
    // A row gives what the console reported and whether detection runs, then the look of the check
    // and the number one click should write; an empty written means that the click must send
    // nothing.
    struct Case {
        const char* model;
        std::optional<int> value; // the tap (X Air) or source (X32) heard
        bool detection;
        bool checked, enabled, warn;
        std::optional<int> written;
    };
    // On the X Air, 0 is the tap before the EQ and 1 the one after, and a click writes the other.
    // With detection on, the check can be used solely while the tap is before the EQ, and then it
    // warns. On the X32 source 5 becomes 5 + 98 = 103, whichever channel the page shows.
    const Case cases[] = {
        { "XR18", std::nullopt, false, false, false, false, std::nullopt },
        { "XR18", 0, false, true, true, false, 1 },
        { "XR18", 1, false, false, true, false, 0 },
        { "XR18", 1, true, false, false, false, std::nullopt },
        { "XR18", 0, true, true, true, true, 1 },
        { "X32", 97, false, true, true, false, sourcePost },
        { "X32", 98, false, false, true, false, sourcePre },
        // Detection on: only the tap moves, the detector's source stays.
        { "X32", 5, true, true, true, true, 103 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.value.value_or(-1)) + (c.detection ? " fb" : ""));
        build(QString::fromLatin1(c.model));
        // The tap has an address of its own on the X Air; on the X32 it is part of the source
        // number, so that address is watched instead.
        const QString address = m->profile().isX32() ? m->profile().rtaSourceAddress() : m->profile().rtaPosAddress();
        if (c.value)
            hear(address, OSC::Arg::i(*c.value));
        if (!m->profile().isX32())
            hear(m->profile().rtaSourceAddress(), OSC::Arg::i(0));
        // A detector per case keeps detection from leaking into the next row through the fixture's
        // own fb.
        FeedbackCore detector;
        detector.setEnabled(c.detection);
        EQPage p(*m, detector, Strip::ch(1), nullptr, &hub, &power, &overlay);
        p.resize(1280, 560);
        p.show();
        settle();
        // Must come after settling: on the X32 the page writes its strip's source to the very
        // address checked below, and that write would pass for the click's.
        rec = RecordingLinkPort::Record {};
        const EQCheck::State s = p.preCheck()->state();
        EXPECT_EQ(s.checked, c.checked);
        EXPECT_EQ(s.enabled, c.enabled);
        EXPECT_EQ(s.warn, c.warn);
        EXPECT_FALSE(s.help.isEmpty());
        p.preCheck()->click();
        // The two negative markers are resolved here because channel 1's source number comes from
        // the profile of the model under test.
        std::optional<int64_t> want = c.written;
        const int own = m->profile().rtaSource(Strip::ch(1)).value_or(-100);
        if (c.written == sourcePre)
            want = own;
        else if (c.written == sourcePost)
            want = own + 98;
        EXPECT_EQ(lastInt(address), want);
    }
    build("X32");
    // The two sides of the border: adding 98 marks "after the EQ", so 97 is the last source before
    // it and 98 the first one behind it.
    hear(m->profile().rtaSourceAddress(), OSC::Arg::i(97));
    EXPECT_EQ(m->rtaPre(), true);
    hear(m->profile().rtaSourceAddress(), OSC::Arg::i(98));
    EXPECT_EQ(m->rtaPre(), false);
}

TEST_F(PageTest, TheRTAFollowsTheStripUnlessDetectionHoldsIt)
{
    const QString source = m->profile().rtaSourceAddress();
    hear(source, OSC::Arg::i(0));
    hear(m->profile().rtaPosAddress(), OSC::Arg::i(1));
    auto p = page(Strip::ch(3));
    // Opening the page is enough to send the strip's source, without any click.
    EXPECT_EQ(lastInt(source), m->profile().rtaSource(Strip::ch(3)));
    fb.setEnabled(true);
    rec = RecordingLinkPort::Record {};
    p->setStrip(Strip::ch(4));
    settle();
    // While detection is on, changing strips must leave the source where the detector listens.
    EXPECT_FALSE(lastInt(source));
    fb.setEnabled(false);
    settle();
    // Once detection lets go, the page catches up with the strip it shows now, channel 4, without
    // another strip change.
    EXPECT_EQ(lastInt(source), m->profile().rtaSource(Strip::ch(4)));
    // rec was last cleared before the strip change, so neither that nor the release may have
    // touched the tap.
    EXPECT_FALSE(lastInt(m->profile().rtaPosAddress())); // the tap stays
}

TEST_F(PageTest, BandSelectionCarriesAcrossStrips)
{
    auto p = page(Strip::bus(1));
    // Buses have six bands and channels four, so band 5 has no counterpart on the next strip.
    p->setBand(5);
    p->setStrip(Strip::ch(1)); // fewer bands: back to 1
    EXPECT_EQ(p->band(), 1);
    p->setBand(3);
    p->setStrip(Strip::bus(2)); // as many or more: kept
    EXPECT_EQ(p->band(), 3);
    EXPECT_EQ(p->curve()->band(), 3);
    ASSERT_EQ(p->columns().size(), 6u);
    EXPECT_TRUE(p->columns()[2]->selected());

    // Through a strip without EQ, the band is not reset.
    p->setBand(6);
    p->setStrip(Strip::dca(1));
    // A DCA has no EQ, so the page shows a placeholder instead of its columns and curve.
    EXPECT_TRUE(p->placeholder());
    p->setStrip(Strip::ch(2));
    // Unlike the direct step from bus to channel above, arriving from the placeholder keeps band 6
    // although the channel stops at 4. The bars show the nearest existing band, 4, and no column
    // is marked.
    EXPECT_EQ(p->band(), 6);
    EXPECT_EQ(p->bars()->band(), 4);
    for (BandColumn* c : p->columns())
        EXPECT_FALSE(c->selected());

    // Picking on the curve, a column header or a type menu.
    click(p->columns()[1]->header(), QPointF(10, 10));
    EXPECT_EQ(p->band(), 2);
    // Sent as a raw event because the target is disabled. A disabled QWidget does not handle mouse
    // presses itself, yet the press must still select band 4.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p->columns()[3]->menu(), &down); // disabled: the type never came
    EXPECT_EQ(p->band(), 4);
    EXPECT_EQ(p->bars()->band(), 4);
}

// A page that shows what it was told paints nothing more: parents that set
// a field's colour while they paint once kept the two repainting each other
// on every pass of the event loop.
TEST_F(PageTest, ASettledPagePaintsNothingMore)
{
    // One strip with four bands and one with six, so both row layouts have to come to rest.
    for (const Strip& s : { Strip::ch(1), Strip::bus(1) }) {
        auto p = page(s);
        settle();
        // Created after settling, so the paints of opening the page are not counted. Two widgets
        // that keep repainting each other would then show up within the ten passes below.
        PaintCount count;
        for (int pass = 0; pass < 10; ++pass)
            QCoreApplication::processEvents();
        EXPECT_TRUE(count.painted.isEmpty()) << s.base().toStdString() << ": " << count.painted.join(' ').toStdString();
    }
}

TEST_F(PageTest, KeysSpecAndColumns)
{
    hear("/ch/01/eq/on", OSC::Arg::i(0));
    // Gains start at 0.8 so that RESET has something to change. The types cover a cut at band 1,
    // ordinary bands in the middle and, at band 4, a number beyond the cuts.
    for (int b = 1; b <= 4; ++b) {
        hear(QStringLiteral("/ch/01/eq/%1/g").arg(b), OSC::Arg::f(0.8f));
        hear(QStringLiteral("/ch/01/eq/%1/f").arg(b), OSC::Arg::f(0.2f * b));
        hear(QStringLiteral("/ch/01/eq/%1/type").arg(b), OSC::Arg::i(b == 1 ? 0 : (b == 4 ? 6 : 2)));
    }
    auto p = page(Strip::ch(1));
    p->eqKey()->click();
    EXPECT_EQ(lastInt("/ch/01/eq/on"), 1);
    p->resetKey()->click();
    for (int b = 1; b <= 4; ++b)
        EXPECT_EQ(last(QStringLiteral("/ch/01/eq/%1/g").arg(b)), 0.5f);
    EXPECT_TRUE(p->columns()[0]->cut());   // LCut
    EXPECT_FALSE(p->columns()[3]->cut());  // a type after HCut is not a cut
    // A cut has no use for gain, so that row is dimmed while the frequency row stays at full
    // strength. The EQ was switched on above, so the dimming comes from the type alone.
    EXPECT_DOUBLE_EQ(p->columns()[0]->field(0)->rowOpacity(), 0.38);
    EXPECT_DOUBLE_EQ(p->columns()[0]->field(1)->rowOpacity(), 1);
    EXPECT_EQ(BandColumn::name(Strip::lr(), 2), "Low2");
    EXPECT_EQ(BandColumn::name(Strip::ch(1), 4), "High");
    ASSERT_TRUE(p->lowCut());
    EXPECT_TRUE(TestMark::find(p.get(), "eq curve"));
    EXPECT_TRUE(TestMark::find(p.get(), "eq pre"));

    // Starts with the RTA hidden to show that the link works one way: ticking the spectrogram
    // brings the RTA with it, and unticking it leaves the RTA on.
    overlay.setShowRTA(false);
    p->specCheck()->click();
    EXPECT_TRUE(overlay.showSpec());
    EXPECT_TRUE(overlay.showRTA());
    p->specCheck()->click();
    EXPECT_FALSE(overlay.showSpec());
    EXPECT_TRUE(overlay.showRTA());
    EXPECT_TRUE(p->curve()->showRTA());

    // Opened beside the first page, sharing its model and overlay choice. An effects send has no
    // EQ, so no curve is ever made for it.
    auto send = page(Strip::fxsend(1));
    EXPECT_TRUE(send->placeholder());
    EXPECT_EQ(send->curve(), nullptr);
}

} // namespace
