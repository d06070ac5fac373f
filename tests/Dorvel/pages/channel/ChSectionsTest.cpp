// The input, dynamics and EQ cards of the channel page: what each console
// and strip kind puts on them, their measures, their texts and resets, the
// transfer curve's dot, and that a value change does not rebuild a card.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/ChoiceMenu.h"
#include "controls/channel/ChCard.h"
#include "controls/channel/ChPreToggle.h"
#include "controls/channel/ChSquareToggle.h"
#include "controls/channel/ChVBar.h"
#include "controls/graph/EQGraph.h"
#include "controls/graph/LowCutKey.h"
#include "model/Meters.h"
#include "pages/channel/ChDynSection.h"
#include "pages/channel/ChEQSection.h"
#include "pages/channel/ChInputSection.h"
#include "pages/channel/ChTransferCurve.h"
#include "l10n/LanguageSettings.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// Takes the inner width a test wants and adds 20 for the card's side margins before calling
// ChLayout::make(), so sectionLay(600, 200) belongs to a card 220 wide. A test that resizes its
// card has to keep to the same sum, or the measures and the widget disagree.
ChLayout sectionLay(double height = 600, double inner = 140)
{
    ChLayout lay = ChLayout::make(inner + 20, height);
    return lay;
}

class ChSectionsTest : public ControlFixture {
protected:
    // Looks through the recorded writes from the newest back, so a control that wrote several
    // times is judged by its last value. With no write to the address, or one that is not a
    // number, it gives NAN. EXPECT_NEAR fails on NAN, so a missing write cannot pass for a right
    // one.
    double written(const QString& address) const
    {
        for (auto it = rec.sets.rbegin(); it != rec.sets.rend(); ++it) {
            if (it->first == address)
                return it->second.asFloat().value_or(NAN);
        }
        return NAN;
    }
};

// Builds the input card once per console and strip and compares its parts with a table row. The
// empty strings in the table mean that the part must be absent, not that its text is blank.
TEST_F(ChSectionsTest, InputRowsAndBarsPerConsole)
{
    struct Case {
        const char* what;
        const char* model;
        Strip strip;
        // Heard before the card is built. The X32 cases leave it out, so their gain bar has no
        // address although it still has title, marks and reset.
        std::optional<std::pair<const char*, int>> source; // address, value
        const char* row1; // key title, empty: no key
        const char* row1Address;
        const char* link;
        const char* linkTitle;
        // Follows the kind of preamp, not the strip: XR16 channel 1 on source 0 reads Mic Gain
        // from head amp 1, while channel 10 on source 8 reads Line Gain from head amp 17.
        const char* gainTitle;
        const char* gainAddress; // empty: none
        // The bar position of 0 dB. The mic gain runs from -12 to 60 dB, 72 dB in all, so 0 dB
        // lies at 12 / 72 = 1/6. The line gain runs from -12 to 20 dB, 32 dB in all, which gives
        // 12 / 32 = 0.375. If a range changes, its reset and its marks have to change with it.
        double reset;
        // Two commas in a row stand for a mark with an empty label. It sits where 0 dB falls,
        // between 12 and -12 on the mic scale and between 6 and -6 on the line scale.
        const char* marks; // labels joined by ','
        const char* second; // title, empty: no bar
        const char* secondAddress;
        int insertSpacing;
        bool pos;
    };
    const Case cases[] = {
        { "XR18 channel 1 on preamp 1", "XR18", Strip::ch(1), std::pair { "/ch/01/config/insrc", 0 }, "USB",
          "/ch/01/preamp/rtnsw", "/config/chlink/1-2", "L", "Mic Gain", "/headamp/01/gain", 1.0 / 6,
          "60,48,36,24,12,,-12", "USB Trim", "/ch/01/preamp/rtntrim", 10, false },
        // Line input 17 is the first line input a channel can take (the
        // XR18's line pair feeds its aux strip instead).
        { "XR16 channel on line 17", "XR16", Strip::ch(10), std::pair { "/ch/10/config/insrc", 8 }, "", "",
          "/config/chlink/9-10", "R", "Line Gain", "/headamp/17/gain", 0.375, "20,12,6,,-6,-12", "", "", 10, false },
        { "XR16 channel 1", "XR16", Strip::ch(1), std::pair { "/ch/01/config/insrc", 0 }, "", "", "/config/chlink/1-2",
          "L", "Mic Gain", "/headamp/01/gain", 1.0 / 6, "60,48,36,24,12,,-12", "", "", 10, false },
        { "X32 channel 7", "X32", Strip::ch(7), std::nullopt, "Δt", "/ch/07/delay/on", "/config/chlink/7-8", "L",
          "Mic Gain", "", 1.0 / 6, "60,48,36,24,12,,-12", "Trim", "/ch/07/preamp/trim", 6, true },
        { "X32 channel 8", "X32", Strip::ch(8), std::nullopt, "Δt", "/ch/08/delay/on", "/config/chlink/7-8", "R",
          "Mic Gain", "", 1.0 / 6, "60,48,36,24,12,,-12", "Trim", "/ch/08/preamp/trim", 6, true },
    };
    // A bus has no link address here, whereas channels are linked in pairs of an odd one and the
    // next even one. The table covers both sides: channels 7 and 8 share /config/chlink/7-8, the
    // first titled L and the second R.
    EXPECT_EQ(ChInputSection::link(Strip::bus(1)), std::nullopt);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        build(QString::fromLatin1(k.model));
        // Has to come before the card is made: the source decides which head amp the gain bar is
        // bound to, and the checks below expect that from the card's first shape.
        if (k.source)
            hear(QString::fromLatin1(k.source->first), OSC::Arg::i(k.source->second));
        ChInputSection card(*m, k.strip, sectionLay());
        settle();
        // Row 0 holds the USB return key on an XR18 and the delay key on an X32. The XR16 has
        // neither, so rowKey(0) is null there and must not be dereferenced.
        ChSquareToggle* row1 = card.rowKey(0);
        if (*k.row1) {
            ASSERT_TRUE(row1);
            EXPECT_EQ(row1->address(), std::optional<QString>(QString::fromUtf8(k.row1Address)));
            // The first letter of row1 picks the expected label: the U of USB means Return, and
            // anything else, here Δt, means Delay.
            EXPECT_EQ(card.rowLabel(0)->text(), QString::fromLatin1(*k.row1 == 'U' ? "Return" : "Delay"));
        } else {
            EXPECT_FALSE(row1);
        }
        EXPECT_EQ(card.rowKey(3)->address(), std::optional<QString>(QString::fromLatin1(k.link)));
        EXPECT_EQ(card.rowKey(3)->face().title, QString::fromLatin1(k.linkTitle));
        EXPECT_EQ(ChInputSection::link(k.strip), std::optional<QString>(QString::fromLatin1(k.link)));

        const ChVBar::Options& gain = card.gainBar()->options();
        EXPECT_EQ(gain.title, QString::fromLatin1(k.gainTitle));
        // An address that is not set becomes a null QString, which Qt compares equal to an empty
        // one. That lets the empty gainAddress of the X32 cases stand for no address.
        EXPECT_EQ(gain.address.value_or(QString()), QString::fromLatin1(k.gainAddress));
        EXPECT_NEAR(gain.reset, k.reset, 1e-12);
        QStringList labels;
        for (const ChMark& mark : gain.marks)
            labels << mark.label;
        EXPECT_EQ(labels.join(QLatin1Char(',')), QString::fromLatin1(k.marks));
        if (*k.second) {
            ASSERT_TRUE(card.secondBar());
            EXPECT_EQ(card.secondBar()->options().title, QString::fromLatin1(k.second));
            EXPECT_EQ(card.secondBar()->options().address, std::optional<QString>(QString::fromLatin1(k.secondAddress)));
        } else {
            EXPECT_FALSE(card.secondBar());
        }
        EXPECT_EQ(card.insertSpacing(), k.insertSpacing);
        EXPECT_EQ(card.insertPos() != nullptr, k.pos);
    }
}

// Checks the width and height formulas on their own first, then that a built card really takes its
// sizes from them.
TEST_F(ChSectionsTest, InputMeasures)
{
    // The menu is narrower on an X32 at the same inner width, 90 against 110 at 200 and 48 against
    // 64 at 120. The bar width does not depend on the console.
    struct Case { double inner; bool x32; double menu; double bar; };
    const Case cases[] = {
        { 200, false, 110, 95 },
        { 200, true, 90, 95 },
        { 120, false, 64, 64 },
        { 120, true, 48, 64 },
    };
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(ChInputSection::menuWidth(k.inner, k.x32), k.menu) << k.inner << k.x32;
        EXPECT_DOUBLE_EQ(ChInputSection::barWidth(k.inner), k.bar) << k.inner;
    }
    // A default layout with just its top set, as the row height is checked against that one
    // measure.
    ChLayout lay;
    lay.top = 170;
    EXPECT_DOUBLE_EQ(ChInputSection::rowHeight(lay), 30);

    // The built card uses them.
    hear(QStringLiteral("/ch/01/config/insrc"), OSC::Arg::i(0));
    // Inner width 200 matches the first table row, and the card is resized to 220 to go with it.
    // The expected menu width of 110 is the figure for consoles other than the X32, since the
    // fixture's default console is used here.
    ChLayout wide = sectionLay(600, 200);
    ChInputSection card(*m, Strip::ch(1), wide);
    card.resize(220, 600);
    card.show();
    settle();
    EXPECT_EQ(card.gainBar()->width(), 95);
    EXPECT_EQ(card.secondBar()->width(), 95);
    EXPECT_DOUBLE_EQ(card.insertMenu()->faceRect().width(), 110);
}

// Covers the two kinds of change a card can hear. A switch changes the fade of the bar that is
// already there, while a new source gives the card another shape and builds it again.
TEST_F(ChSectionsTest, InputBarTextsAndUSBTrimDimming)
{
    hear(QStringLiteral("/ch/01/config/insrc"), OSC::Arg::i(0));
    ChInputSection card(*m, Strip::ch(1), sectionLay());
    settle();
    // Both are references into the options of the bars as first built, and the table below keeps
    // pointers to them. They are used before the source changes further down, because that
    // rebuilds the card.
    const auto& gain = card.gainBar()->options().format;
    const auto& trim = card.secondBar()->options().format;
    // The gain text follows -12 + 72 × value, so 0.5 reads +24.0 dB. The trim follows -18 + 36 ×
    // value, so 0.5 reads 0.0 dB with no sign, and the two ends read -18.0 and +18.0 dB.
    const std::tuple<const std::function<QString(double)>*, double, const char*> cases[] = {
        { &gain, 0.5, "+24.0 dB" }, { &gain, 0, "-12.0 dB" }, { &trim, 0.5, "0.0 dB" },
        { &trim, 0, "-18.0 dB" },   { &trim, 1, "+18.0 dB" },
    };
    for (const auto& [format, value, want] : cases)
        EXPECT_EQ((*format)(value), QString::fromLatin1(want)) << value;

    // The USB trim is faded while its return is off or not heard.
    const QString rtnsw = QStringLiteral("/ch/01/preamp/rtnsw");
    EXPECT_DOUBLE_EQ(card.secondBar()->fade(), 0.7);
    // Taken after the first settle(), so building the card for the first time is not counted as a
    // change.
    const int builds = card.builds();
    hear(rtnsw, OSC::Arg::i(1));
    settle();
    EXPECT_DOUBLE_EQ(card.secondBar()->fade(), 1.0);
    hear(rtnsw, OSC::Arg::i(0));
    settle();
    EXPECT_DOUBLE_EQ(card.secondBar()->fade(), 0.7);
    EXPECT_EQ(card.builds(), builds) << "a value is not a new shape";

    // A new source changes the card's shape: preamp 2 now.
    hear(QStringLiteral("/ch/01/config/insrc"), OSC::Arg::i(1));
    settle();
    EXPECT_EQ(card.gainBar()->options().address, std::optional<QString>(QStringLiteral("/headamp/02/gain")));
    // Exactly one more build: a single source change must not rebuild the card twice.
    EXPECT_EQ(card.builds(), builds + 1);
}

// With no preamp behind the channel there is no head amp address to write to. The gain bar and the
// phantom key stay on the card but carry no address, and the key is disabled as well, so a click
// cannot send anything.
TEST_F(ChSectionsTest, InputWithoutPreampIsInert)
{
    // An X Air channel fed by no preamp (source off).
    hear(QStringLiteral("/ch/03/config/insrc"), OSC::Arg::i(18));
    ChInputSection card(*m, Strip::ch(3), sectionLay());
    settle();
    EXPECT_FALSE(card.gainBar()->options().address);
    EXPECT_FALSE(card.rowKey(1)->address()) << "no preamp, no phantom power";
    EXPECT_FALSE(card.rowKey(1)->isEnabled());
    EXPECT_TRUE(card.gainBar()->toolTip().contains(QStringLiteral("HA")));
}

// An X32 channel whose preamp is another console's (split gain): the bar
// says so, in the language the screen is switched to while it shows.
TEST_F(ChSectionsTest, SplitGainSaysSoInTheLanguageShown)
{
    build(QStringLiteral("X32"));
    // An index of -1 for the channel's head amp is what makes the gain bar show the split text in
    // place of a level.
    hear(QStringLiteral("/-ha/00/index"), OSC::Arg::i(-1));
    ChInputSection card(*m, Strip::ch(1), sectionLay());
    card.resize(card.sizeHint());
    card.show();
    settle();
    // grab() paints the bar before its text is read. Without a new paint after a language change,
    // the text read could be the one from the paint before.
    const auto shown = [&] {
        card.gainBar()->grab();
        return card.gainBar()->shownText();
    };
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
    settle();
    EXPECT_EQ(shown(), QStringLiteral("분리"));
    // Kept across the switch, so the last comparison can tell a redrawn bar from a new one showing
    // the same text.
    ChVBar* bar = card.gainBar();
    LanguageSettings::shared().setLanguage(AppLanguage::english);
    settle();
    EXPECT_EQ(shown(), QStringLiteral("Split"));
    EXPECT_EQ(card.gainBar(), bar) << "the card was built anew rather than the bar redrawn";
    // The settings are shared by the whole process. Other tests here expect Korean texts such as
    // 대기, so the language is put back before this one ends.
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

// Checks the text at half travel and the value a double click writes, for the gate and the
// compressor. It also pins when the position key exists: on an X32, on the compressor card, and
// once the position has been heard. The X32 gate case hears the position too and still gets no
// key.
TEST_F(ChSectionsTest, DynamicsKeysThresholdTextsAndResets)
{
    // The reset puts a gate's threshold at the bottom of its range and a compressor's at the top,
    // which is where each of them acts least.
    struct Case { const char* what; const char* model; bool gate; bool posHeard; bool pos; const char* half; double reset; };
    const Case cases[] = {
        { "XR18 gate", "XR18", true, false, false, "-40.0 dB", 0 },
        { "XR18 compressor", "XR18", false, true, false, "-30.0 dB", 1 },
        { "X32 compressor, position not heard", "X32", false, false, false, "-30.0 dB", 1 },
        { "X32 compressor, position heard", "X32", false, true, true, "-30.0 dB", 1 },
        { "X32 gate", "X32", true, true, false, "-40.0 dB", 0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        build(QString::fromLatin1(k.model));
        const Strip strip = Strip::ch(1);
        if (k.posHeard)
            hear(QStringLiteral("/ch/01/dyn/pos"), OSC::Arg::i(0));
        const QString thr = strip.base() + (k.gate ? QStringLiteral("/gate/thr") : QStringLiteral("/dyn/thr"));
        // Half of the travel reads -40.0 dB on the gate and -30.0 dB on the compressor, so the
        // same number would show at once if a card used the other one's scale.
        hear(thr, OSC::Arg::f(0.5f));
        ChDynSection card(*m, strip, k.gate, sectionLay());
        card.resize(160, 600);
        card.show();
        settle();
        EXPECT_EQ(card.posKey() != nullptr, k.pos);
        ChVBar* bar = card.thresholdBar();
        bar->grab();
        EXPECT_EQ(bar->shownText(), QString::fromLatin1(k.half));
        doubleClick(bar, bar->barArea().center());
        EXPECT_NEAR(written(thr), k.reset, 1e-9);
    }
}

// The key is missing while the position is unknown and appears on a card that is already standing.
// A heard 1 means post, hence pre() is false. The bus address has a single digit, unlike the two
// digits of a channel.
TEST_F(ChSectionsTest, DynamicsPositionKeyAppearsWhenHeard)
{
    build(QStringLiteral("X32"));
    ChDynSection card(*m, Strip::bus(1), false, sectionLay());
    settle();
    EXPECT_FALSE(card.posKey());
    hear(QStringLiteral("/bus/1/dyn/pos"), OSC::Arg::i(1));
    settle();
    ASSERT_TRUE(card.posKey());
    EXPECT_FALSE(card.posKey()->pre());
}

// Feeds one meter value at a time to level(), which rounds it to a quarter dB and falls back to
// -128 when the reading is too old or the console has no such strip. The clock is passed in, so
// the ages are exact and nothing waits.
TEST(ChTransferCurve, DotFollowsTheMainMeterFromTheMetersProfile)
{
    const MixerProfile xr18 = MixerProfile::detect(QStringLiteral("XR18"));
    const MixerProfile x32 = MixerProfile::detect(QStringLiteral("X32"));
    const double now = 100;
    struct Case { const char* what; MixerProfile profile; Strip strip; float db; double age; double want; };
    // Rounding works on quarters: -20.1 × 4 = -80.4 goes to -80, which is -20.0 dB, and -20.125 ×
    // 4 = -80.5 goes away from zero to -81, which is -20.25 dB. The age limit leaves out its own
    // end, so a reading 1.5 s old already counts as silence.
    const Case cases[] = {
        { "channel level to the quarter dB", xr18, Strip::ch(1), -20.1f, 0, -20.0 },
        { "halves away from zero", xr18, Strip::ch(1), -20.125f, 0, -20.25 },
        { "silence", xr18, Strip::ch(1), -128, 0, -128 },
        { "1.5 s old", xr18, Strip::ch(1), -20, 1.5, -128 },
        { "1.4 s old still counts", xr18, Strip::ch(1), -20, 1.4, -20 },
        { "no such strip on X Air", xr18, Strip::mtx(1), -20, 0, -128 },
        { "X32 matrix", x32, Strip::mtx(1), -12, 0, -12 },
        { "X32 mono", x32, Strip::mono(), -6, 0, -6 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Meters meters;
        meters.adoptProfile(k.profile);
        // Every slot starts silent, so a level taken from a wrong slot reads -128 instead of the
        // value of the case.
        meters.db.assign(size_t(k.profile.isX32() ? 73 : 40), -128);
        // A matrix has no meter on an X Air, so nothing is stored there and the case expects
        // silence.
        if (const std::optional<int> index = k.profile.meter(k.strip))
            meters.db[size_t(*index)] = k.db;
        meters.at = now - k.age;
        EXPECT_DOUBLE_EQ(ChTransferCurve::level(meters, k.strip, now), k.want);
    }
}

TEST(ChTransferCurve, DotAndCurveStayInTheGraph)
{
    DynShape off;
    off.on = false;
    // No dot at or below -80 dB.
    for (double level : { -128.0, -80.0 })
        EXPECT_FALSE(ChTransferCurve::dot(off, level, 160, 160)) << level;
    // The graph covers 80 dB each way. -40 dB is halfway, and with the dynamics off the output
    // equals the input, so the dot's centre is at 80, 80 in a graph of 160 by 160.
    const std::optional<QRectF> d = ChTransferCurve::dot(off, -40, 160, 160);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->center(), QPointF(80, 80));
    EXPECT_EQ(d->size(), QSizeF(9, 9));

    // Off: the identity, from the bottom left to the top right.
    const QPainterPath line = ChTransferCurve::curve(off, 160, 160);
    // One point per pixel column with both edges included, 0 to 160, makes 161. As y grows
    // downwards, the quietest point is at y = 160 and the loudest at y = 0.
    EXPECT_EQ(line.elementCount(), 161);
    EXPECT_EQ(QPointF(line.elementAt(0)), QPointF(0, 160));
    EXPECT_EQ(QPointF(line.elementAt(160)), QPointF(160, 0));

    // A compressor with make-up gain would go above 0 dB: held at the top.
    DynShape loud;
    loud.on = true;
    loud.gate = false;
    loud.thr = -10;
    loud.ratio = 4;
    loud.mg = 24;
    // Makes sure the shape really goes over the top. If it did not, the bounds below would hold
    // even for a curve that is never clamped.
    EXPECT_GT(loud.out(0), 0);
    const QRectF box = ChTransferCurve::curve(loud, 160, 160).boundingRect();
    EXPECT_GE(box.top(), 0);
    EXPECT_LE(box.bottom(), 160);
}

// An input channel has a low cut key and a frequency bar below its graph and no band list. The
// other kinds have a band list and no low cut. The graph of the channel gives up 32 of its height
// for this.
TEST_F(ChSectionsTest, EQGraphAndLowerBlockPerStripKind)
{
    const ChLayout lay = sectionLay(600, 140);
    // A bands count of 0 means that bandList() is null, not that there is an empty list.
    struct Case { const char* what; Strip strip; double height; bool lowCut; int bands; };
    const Case cases[] = {
        { "input channel", Strip::ch(1), lay.side - 32, true, 0 },
        { "FX return", Strip::fxrtn(1), lay.side, false, 4 },
        { "bus", Strip::bus(1), lay.side, false, 6 },
        { "main LR", Strip::lr(), lay.side, false, 6 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ChEQSection card(*m, k.strip, lay);
        card.resize(160, 600);
        card.show();
        settle();
        const QWidget* frame = card.graph()->parentWidget();
        // The frame has whole pixels while the layout may hold fractions, so the expected height
        // is rounded the same way before it is compared.
        EXPECT_EQ(frame->height(), int(std::lround(k.height)));
        EXPECT_LE(frame->width(), lay.inner);
        EXPECT_FALSE(card.graph()->interactive());
        EXPECT_DOUBLE_EQ(card.graph()->range(), 20);
        EXPECT_EQ(card.lowCutKey() != nullptr, k.lowCut);
        EXPECT_EQ(card.frequencyBar() != nullptr, k.lowCut);
        if (k.bands) {
            ASSERT_TRUE(card.bandList());
            EXPECT_EQ(int(card.bandList()->rows().size()), k.bands);
        } else {
            EXPECT_FALSE(card.bandList());
        }
    }
    EXPECT_EQ(ChBandList::bands(Strip::fxsend(1)), 1);
    // Wide cards keep the graph's proportion; narrow ones cap it.
    ChLayout narrow = lay;
    // At a height of 200 the proportion of 1.38 asks for 276, more than the inner width of 150, so
    // 150 wins. For a channel the 32 come off the height before the width is worked out.
    narrow.side = 200;
    narrow.inner = 150;
    EXPECT_DOUBLE_EQ(ChEQSection::graphWidth(Strip::bus(1), narrow), 150);
    EXPECT_DOUBLE_EQ(ChEQSection::graphWidth(Strip::ch(1), lay), std::min(std::round((lay.side - 32) * 1.38), lay.inner));
}

TEST_F(ChSectionsTest, LowCutBarTextResetAndDimming)
{
    // The X32 keeps the frequency as sent (an X Air rounds it to its grid).
    build(QStringLiteral("X32"));
    const QString hpon = QStringLiteral("/ch/01/preamp/hpon");
    const QString hpf = QStringLiteral("/ch/01/preamp/hpf");
    // The scale is logarithmic from 20 to 400 Hz, so the frequency is 20 × 20^value. 0.4628 gives
    // 80.01 Hz, which reads as 80 Hz.
    hear(hpf, OSC::Arg::f(0.4628f));
    ChEQSection card(*m, Strip::ch(1), sectionLay());
    card.resize(160, 600);
    card.show();
    settle();
    ChVBar* bar = card.frequencyBar();
    bar->grab();
    EXPECT_EQ(bar->shownText(), QStringLiteral("80 Hz"));
    EXPECT_DOUBLE_EQ(bar->fade(), 0.6) << "low cut not heard";
    hear(hpon, OSC::Arg::i(1));
    settle();
    EXPECT_DOUBLE_EQ(bar->fade(), 1.0);
    hear(hpon, OSC::Arg::i(0));
    settle();
    EXPECT_DOUBLE_EQ(bar->fade(), 0.6);
    doubleClick(bar, bar->barArea().center());
    // The exact place of 80 Hz is ln 4 / ln 20 = 0.462756. The tolerance of 1e-7 leaves room for
    // the value being sent as a float, and is still tight enough to tell the reset from the 0.4628
    // heard above.
    EXPECT_NEAR(written(hpf), 0.46275642631951835, 1e-7);
    EXPECT_NEAR(ChEQSection::lowCutHz(ChEQSection::lowCutReset), 80, 1e-9);
    EXPECT_EQ(card.lowCutKey()->address(), hpon);
}

// The cases share one model and one list, and what was heard in one stays for the next. The case
// with nothing heard therefore has to stay first.
TEST_F(ChSectionsTest, BandRowsWaitForTheirValues)
{
    // The Korean placeholder a field shows until its value has arrived. It also stands in for a
    // type number outside the known ones, such as 7 or -1, while frequency and gain of the same
    // band show their values.
    const QString wait = QStringLiteral("대기");
    ChBandList list(*m, Strip::fxrtn(1));
    struct Case { const char* what; std::optional<int> type; bool heard; const char* typeText; };
    const Case cases[] = {
        { "nothing heard", std::nullopt, false, "대기" },
        { "PEQ", 2, true, "PEQ" },
        { "type 7 is no type", 7, true, "대기" },
        { "negative type", -1, true, "대기" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.type)
            hear(QStringLiteral("/rtn/1/eq/2/type"), OSC::Arg::i(*k.type));
        if (k.heard) {
            hear(QStringLiteral("/rtn/1/eq/2/f"), OSC::Arg::f(0.5f));
            hear(QStringLiteral("/rtn/1/eq/2/g"), OSC::Arg::f(0.5f));
        }
        const std::vector<ChBandList::Row> rows = list.rows();
        // An ASSERT, because the checks below index into the rows.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[1].type, QString::fromUtf8(k.typeText));
        EXPECT_EQ(rows[1].freq == wait, !k.heard);
        EXPECT_EQ(rows[1].gain == wait, !k.heard);
        // Band 1 is never heard in any case, so its row must keep waiting while band 2 fills in.
        // This catches values that land one row off.
        EXPECT_EQ(rows[0], (ChBandList::Row { wait, wait, wait }));
    }
}

} // namespace
