// The dynamics graphs and side controls: where the transfer curve, its dot
// and its shading fall; the envelope's corners; the key filter's response
// and labels; the preset column's sizes; the side-chain bars' texts; the
// key-source choices; radios and lamp keys bound to cells.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/canvas/DB2.h"
#include "l10n/LanguageSettings.h"
#include "pages/dynamics/ChoiceRadios.h"
#include "pages/dynamics/DynText.h"
#include "pages/dynamics/DynToggle.h"
#include "pages/dynamics/EnvelopeGraph.h"
#include "pages/dynamics/KeySourceMenu.h"
#include "pages/dynamics/OnAndPresets.h"
#include "pages/dynamics/Radio.h"
#include "pages/dynamics/SideChainColumn.h"
#include "pages/dynamics/SideChainGraph.h"
#include "pages/dynamics/TransferGraph.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// Sets the fields the gate tests vary and leaves the others, such as ratio and make-up gain, at
// what DynShape starts them with. The stage being off is itself a case, so on is a parameter here,
// while compShape fixes it to true.
DynShape gateShape(bool on, const char* mode, double thr, double range)
{
    DynShape s;
    s.on = on;
    s.gate = true;
    s.gateMode = QLatin1String(mode);
    s.thr = thr;
    s.range = range;
    return s;
}

// A compressor that is on. The expander case starts from this shape and then sets expand, so a
// change here moves that case too.
DynShape compShape(double thr, double ratio, double mg)
{
    DynShape s;
    s.on = true;
    s.gate = false;
    s.gateMode = QStringLiteral("GATE");
    s.thr = thr;
    s.ratio = ratio;
    s.mg = mg;
    return s;
}

// The output level a curve point stands for.
double transferOut(const QPointF& pt, double lo, double h)
{
    // Simplifies to lo * y / h: y 0 at the top is 0 dB and y h at the bottom is the floor. With lo
    // -60 and h 240, y 150 gives -37.5 dB. It is the check's own inverse of the graph's y mapping
    // and doesn't call yOf, so an error in yOf can't cancel itself out.
    return (pt.y() / h - 1) * lo + lo;
}

// Checks the state-dependent parts of the look: the shaded region, the threshold line's opacity,
// the glow and the curve's colour. An off stage has no region at all, which is why the expected
// region is optional.
TEST(TransferGraphLook, ShadingThresholdAndColourFollowTheSettings)
{
    const double w = 300, h = 300;
    struct Case {
        const char* name;
        DynShape shape;
        std::optional<QRectF> region;
        double thresholdOpacity;
        bool glow;
    };
    // Thresholds are picked to land on round pixels of the 300 px width. A gate's axis starts at
    // -80 dB, so -40 falls at x 150; a compressor's starts at -60, so -30 falls at 150 too and -60
    // at 0. Gate and expander shade what lies below the threshold, ducker and compressor what lies
    // above it, so a compressor at its floor fills the whole width.
    const Case cases[] = {
        { "gate off", gateShape(false, "GATE", -40, 20), std::nullopt, 0.25, false },
        { "gate on", gateShape(true, "GATE", -40, 20), QRectF(0, 0, 150, h), 0.7, true },
        { "ducker", gateShape(true, "DUCK", -40, 20), QRectF(150, 0, 150, h), 0.7, true },
        { "compressor at its floor", compShape(-60, 4, 0), QRectF(0, 0, w, h), 0.7, true },
        { "expander", [] { DynShape s = compShape(-30, 2, 0); s.expand = true; return s; }(), QRectF(0, 0, 150, h), 0.7,
          true },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const TransferGraph::Look look = TransferGraph::look(k.shape, gateTint, w, h);
        EXPECT_EQ(look.region, k.region);
        EXPECT_DOUBLE_EQ(look.thresholdOpacity, k.thresholdOpacity);
        EXPECT_EQ(look.glow, k.glow);
        // Any stage that is off draws its curve in neutral grey, whatever tint the caller passes.
        EXPECT_EQ(look.curve, k.shape.on ? gateTint : QColor::fromRgbF(0.7f, 0.7f, 0.7f));
    }
}

// Takes one input level per shape, looks up the curve point that belongs to it and compares the
// output level read back from that point.
TEST(TransferGraphCurve, PointsFollowTheShapeAndStayOnTheAxes)
{
    // Width and height differ on purpose of the check: with a square graph, a mix-up of the two
    // axes would go unnoticed.
    const double w = 320, h = 240;
    struct Case {
        const char* name;
        DynShape shape;
        double lo;
        double in;
        double out;
    };
    // Worked outputs: the ducker takes 20 dB off -20 and gives -40, but passes -40 itself
    // unchanged, since it acts strictly above its threshold. The gate would put -50 at -110 and is
    // held at the -80 floor. Ratio 1.1 with 24 dB of gain would give about 11.3 dB and is held at
    // 0. Ratio 4 turns the 10 dB above -40 into 2.5, hence -37.5.
    const Case cases[] = {
        { "gate off: the unity line", gateShape(false, "GATE", -40, 20), -80, -60, -60 },
        { "ducker below its threshold", gateShape(true, "DUCK", -40, 20), -80, -50, -50 },
        { "ducker at its threshold", gateShape(true, "DUCK", -40, 20), -80, -40, -40 },
        { "ducker above its threshold", gateShape(true, "DUCK", -40, 20), -80, -20, -40 },
        { "gate output below the floor", gateShape(true, "GATE", -20, 60), -80, -50, -80 },
        { "make-up gain past 0 dB", compShape(-40, 1.1, 24), -60, -10, 0 },
        { "compressor, ratio 4", compShape(-40, 4, 0), -60, -30, -37.5 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::vector<QPointF> points = TransferGraph::curve(k.shape, k.lo, w, h);
        // One point per quarter dB with both ends included: 321 points for a floor of -80, 241 for
        // -60. This is an ASSERT because the lookup below indexes into the list.
        ASSERT_EQ(points.size(), size_t(-k.lo * 4 + 1));
        EXPECT_DOUBLE_EQ(points.front().x(), 0);
        EXPECT_DOUBLE_EQ(points.back().x(), w);
        // Same quarter dB step as the size: -30 on a -60 floor is 30 * 4 = index 120, the middle
        // of 241 points.
        const size_t at = size_t((k.in - k.lo) * 4);
        // Confirms that the index really is the point of this input level before its output is
        // compared.
        EXPECT_NEAR(points[at].x(), TransferGraph::xOf(k.in, k.lo, w), 1e-9);
        EXPECT_NEAR(transferOut(points[at], k.lo, h), k.out, 1e-9);
    }
}

// The dot has to sit where the curve has its point for the same level, so x and y are compared
// with xOf and yOf of the expected levels.
TEST(TransferGraphDot, RidesTheCurveAtTheInputLevel)
{
    const double w = 300, h = 300;
    struct Case {
        const char* name;
        DynShape shape;
        double level;
        std::optional<double> out;
    };
    // A level at the floor counts as no signal and hides the dot, just like one far below it. The
    // gate row reduces -50 by its range of 20 to -70, still above the gate's floor, so no clamp
    // hides an error.
    const Case cases[] = {
        { "no signal", compShape(-40, 4, 0), -128, std::nullopt },
        { "at the floor", compShape(-40, 4, 0), -60, std::nullopt },
        { "ratio 4 above the threshold", compShape(-40, 4, 0), -30, -37.5 },
        { "with make-up gain", compShape(-40, 4, 6), -30, -31.5 },
        { "gate below its threshold", gateShape(true, "GATE", -40, 20), -50, -70 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The floor depends on the kind of stage, so it comes from the shape and not from the
        // table.
        const double lo = TransferGraph::floorOf(k.shape.gate);
        const std::optional<QPointF> dot = TransferGraph::dot(k.shape, lo, k.level, w, h);
        // Settles that both are present or both absent, so that the dereferences of dot and k.out
        // below are valid.
        ASSERT_EQ(dot.has_value(), k.out.has_value());
        if (!dot)
            continue;
        EXPECT_NEAR(dot->x(), TransferGraph::xOf(k.level, lo, w), 1e-9);
        EXPECT_NEAR(dot->y(), TransferGraph::yOf(*k.out, lo, h), 1e-9);
    }
}

// Four x positions describe the attack, hold and release segments. Each corner builds on the one
// before it, so the rows show both the shortest and the longest envelope.
TEST(EnvelopeGraphCorners, SegmentsFollowThePositions)
{
    struct Case {
        const char* name;
        double a, h, r, w;
        double x0, x1, x2, x3;
    };
    // At 0 the segments keep a minimum length, 1, 8 and 10 px, so the corners never coincide. In
    // the second row the last corner would run out of the graph and is held 4 px from the right
    // edge, 300 - 4 = 296. Release 0.5 adds 17 px to the last segment, 27 to 44, and must leave
    // the first three corners where they were.
    const Case cases[] = {
        { "all at 0", 0, 0, 0, 100, 8, 9, 17, 27 },
        { "all at 1, cut at w - 4", 1, 1, 1, 300, 24, 87, 189, 296 },
        { "release alone moves the last corner", 0, 0, 0.5, 100, 8, 9, 17, 44 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const EnvelopeGraph::Corners c = EnvelopeGraph::corners(k.a, k.h, k.r, k.w, 120);
        EXPECT_NEAR(c.x0, k.x0, 1e-9);
        EXPECT_NEAR(c.x1, k.x1, 1e-9);
        EXPECT_NEAR(c.x2, k.x2, 1e-9);
        EXPECT_NEAR(c.x3, k.x3, 1e-9);
        // The peak sits at 24 % of the height, 28.8 for 120, and the base line one pixel above the
        // lower edge.
        EXPECT_NEAR(c.top, 0.24 * 120, 1e-9);
        EXPECT_EQ(c.bottom, 119);
    }
}

// magnitude() takes the frequency as a ratio to the filter's own and returns a linear amplitude,
// so 20 * log10 makes it dB.
double sideDB(int type, double f, double fc)
{
    return 20 * std::log10(SideChainGraph::magnitude(type, f / fc));
}

// Goes from the bare filter formula to the y mapping and then to the finished line, so a failure
// shows at which stage the response goes wrong.
TEST(SideChainGraphResponse, FilterShapes)
{
    struct Case {
        const char* name;
        int type;
        double f, fc;
        double db;
        double tolerance;
    };
    // -3.0103 dB is half power, 10 * log10(0.5), the usual definition of a cutoff. LC12 at a
    // quarter of its frequency loses about 12 dB per octave, so -24.1. A band pass follows 1 /
    // sqrt(1 + Q² (r - 1/r)²): at r 1.5 the bracket is 0.833, which gives -2.29 dB for Q 1 and
    // about -18.5 dB for Q 10.
    const Case cases[] = {
        { "LC12 at its frequency", 1, 100, 100, -3.0103, 1e-3 },
        { "LC12 two octaves below", 1, 25, 100, -24.1, 0.1 },
        { "LC12 above 1 kHz", 1, 1000, 100, 0, 1e-3 },
        { "HC6 at its frequency", 2, 1000, 1000, -3.0103, 1e-3 },
        { "HC6 a decade above", 2, 10000, 1000, -20.04, 0.01 },
        { "band pass Q 1 at fc", 4, 1000, 1000, 0, 1e-9 },
        { "band pass Q 10 at fc", 8, 1000, 1000, 0, 1e-9 },
        { "band pass Q 1 at 1.5 fc", 4, 1500, 1000, -2.29, 0.01 },
        { "band pass Q 10 at 1.5 fc", 8, 1500, 1000, -18.5, 0.1 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_NEAR(sideDB(k.type, k.f, k.fc), k.db, k.tolerance);
    }
    // A type past the list is a band pass of Q 3, like type 6.
    EXPECT_EQ(SideChainGraph::q(12), 3);
    EXPECT_EQ(SideChainGraph::q(-1), 3);
    EXPECT_DOUBLE_EQ(SideChainGraph::magnitude(12, 1.7), SideChainGraph::magnitude(6, 1.7));

    const double h = 100;
    // 0 dB lies at 16 % of the height and the remaining 84 % cover 36 dB. For h 100, -3.0103 dB is
    // 16 + 84 * 3.0103 / 36, about 23.02.
    EXPECT_NEAR(SideChainGraph::yOfDB(-3.0103, h), 0.16 * h + 0.84 * h * 3.0103 / 36, 1e-9);
    EXPECT_DOUBLE_EQ(SideChainGraph::yOfDB(0, h), 16);
    EXPECT_DOUBLE_EQ(SideChainGraph::yOfDB(-50, h), h) << "below -36 dB on the bottom edge";

    const std::vector<QPointF> line = SideChainGraph::response(1, 100, 300, h);
    // One point per pixel column, both edges included, which makes the x position usable as an
    // index below.
    ASSERT_EQ(line.size(), 301u);
    const double at100 = SideChainGraph::xOf(100, 300);
    const QPointF& near100 = line[size_t(std::round(at100))];
    // 100 Hz falls at x 69.9 and is rounded to column 70, whose own frequency is 20 *
    // 1000^(70/300), about 100.2 Hz. The expected value is therefore computed for the column's
    // frequency and not for 100 Hz.
    EXPECT_NEAR(near100.y(), SideChainGraph::yOfDB(sideDB(1, 20 * std::pow(1000.0, near100.x() / 300), 100), h), 1e-9);
    EXPECT_NEAR(line.back().y(), 16, 1e-6) << "20 kHz passes";
}

// The axis runs logarithmically from 20 Hz to 20 kHz, three decades. The texts are plain numbers
// and must not change with the language.
TEST(SideChainGraphLabels, DecadesOnlyInBothLanguages)
{
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        const auto labels = SideChainGraph::labels(300);
        ASSERT_EQ(labels.size(), 3u);
        const QStringList want { QStringLiteral("100"), QStringLiteral("1k"), QStringLiteral("10k") };
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(labels[i].first, want[int(i)]);
            // 100 Hz is 5 times the 20 Hz start, and each further label ten times more: 69.9,
            // 169.9 and 269.9 px on a width of 300.
            EXPECT_NEAR(labels[i].second, 300 * std::log(5 * std::pow(10.0, double(i))) / std::log(1000.0), 1e-9);
        }
    }
    // The language is shared by the whole process, so it goes back to Korean, which tests
    // elsewhere in the run expect.
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

// The expected triple is the count used, the gap and the row height. Spare height first widens the
// gap and then the rows, each between a lower and an upper limit: 3 to 8 for the gap, 18 to 28 for
// a row.
TEST(OnAndPresetsSizes, GapAndRowHeight)
{
    struct Case {
        double H;
        int count;
        OnAndPresets::Sizes want;
    };
    // In the row for 230, the 126 is six full rows of 28, 168, less the missing 27 and five gaps
    // of 3.
    const Case cases[] = {
        { 400, 6, { 6, 8, 28 } },  // free 143: gap 28.6 → 8, row 45.2 → 28
        { 400, 0, { 1, 8, 28 } },  // an empty list sizes as one
        { 100, 6, { 6, 3, 18 } },  // a very low row: at least 3 and 18, overflowing
        { 230, 6, { 6, 3, 21 } },  // free -27: gap 3, row 126 / 6 = 21
        { 200, 2, { 2, 8, 28 } },  // two presets take the free height as the gap
    };
    for (const Case& k : cases) {
        // Height and count are both traced because 400 occurs twice and wouldn't identify the row
        // alone.
        SCOPED_TRACE(k.H);
        SCOPED_TRACE(k.count);
        EXPECT_EQ(OnAndPresets::sizes(k.H, k.count), k.want);
    }
}

// Both texts come from the same 0..1 position but read it differently: the type as one of nine
// steps, the frequency as a continuous logarithmic value.
TEST(SideChainTexts, TypeAndFrequency)
{
    struct Case {
        double x;
        const char* type;
        const char* frequency;
    };
    // The type index is 8 * x rounded, so 0.33 is 2.64 and becomes 3, HC12, and 0.9 is 7.2 and
    // becomes 7. The frequency is 20 * 1000^x: 0.125 gives 47.4 Hz and 0.75 gives 3557 Hz, shown
    // as 3.56 kHz.
    const Case cases[] = {
        { 0, "LC6", "20.0 Hz" },
        { 0.125, "LC12", "47.4 Hz" },
        { 0.33, "HC12", "195.4 Hz" },
        { 0.75, "3.0", "3.56 kHz" },
        { 0.9, "5.0", "10.02 kHz" },
        { 1, "10.0", "20.00 kHz" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        EXPECT_EQ(SideChainColumn::typeText(k.x), QLatin1String(k.type));
        EXPECT_EQ(SideChainColumn::frequencyText(k.x), QLatin1String(k.frequency));
    }
    // 999.9 Hz stays in Hz; an index past the types reads as waiting.
    EXPECT_EQ(SideChainColumn::frequencyText(std::log(999.9 / 20) / std::log(1000.0)), QStringLiteral("999.9 Hz"));
    // A position of 1.5 stands for index 12, while the last type has index 8.
    EXPECT_EQ(SideChainColumn::typeText(12.0 / 8), QStringLiteral("대기"));
    LanguageSettings::shared().setLanguage(AppLanguage::english);
    EXPECT_EQ(SideChainColumn::typeText(12.0 / 8), QStringLiteral("Wait"));
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

// First the spelling of single names, then the list offered for a console model. The list pairs
// each text with an index, so leaving out a channel must not shift the index of what follows.
TEST(KeySourceChoices, LabelsAndWhatAModelOffers)
{
    struct Label {
        const char* name;
        const char* label;
    };
    // A space goes between the word and the number for channels and buses, and the leading zero
    // stays. Other names, the empty one included, pass through unchanged.
    for (const Label& k : { Label { "SELF", "Self" }, Label { "Ch16", "Ch 16" }, Label { "Ch01", "Ch 01" },
                            Label { "Bus6", "Bus 6" }, Label { "Aux1", "Aux1" }, Label { "", "" } })
        EXPECT_EQ(KeySourceMenu::label(QLatin1String(k.name)), QLatin1String(k.label)) << k.name;

    struct Model {
        const char* model;
        const char* lastChannel;
        const char* missingChannel;
    };
    for (const Model& k : { Model { "XR18", "Ch 16", nullptr }, Model { "XR12", "Ch 12", "Ch 13" } }) {
        SCOPED_TRACE(k.model);
        const MixerProfile profile = MixerProfile::detect(QLatin1String(k.model));
        const auto choices = KeySourceMenu::choices(profile);
        QStringList labels;
        for (const auto& [index, label] : choices)
            labels << label;
        // front() and back() below need a non-empty list, hence ASSERT.
        ASSERT_FALSE(choices.isEmpty());
        EXPECT_EQ(choices.front(), (std::pair<int, QString>(0, QStringLiteral("Self"))));
        EXPECT_TRUE(labels.contains(QLatin1String(k.lastChannel)));
        if (k.missingChannel) {
            EXPECT_FALSE(labels.contains(QLatin1String(k.missingChannel)));
        }
        // The 1 is Self, which comes first with index 0.
        EXPECT_EQ(choices.size(), 1 + profile.channels + profile.buses);
        // Buses keep their own indices (17 on) whatever the channel count.
        EXPECT_EQ(choices.back(), (std::pair<int, QString>(16 + profile.buses, QStringLiteral("Bus ")
                                                                              + QString::number(profile.buses))));
    }
    const MixerProfile x32 = MixerProfile::detect(QStringLiteral("X32"));
    EXPECT_EQ(KeySourceMenu::choices(x32).size(), x32.keySources().size()) << "every X32 source is usable";
}

class DynBoundTest : public ControlFixture {};

// Follows the cell in both directions: reported values light a radio, and a click writes that
// radio's index.
TEST_F(DynBoundTest, RadiosFollowTheCellAndWriteTheIndex)
{
    const QString mode = QStringLiteral("/ch/01/gate/mode");
    ChoiceRadios radios(*m, mode, { "A", "B", "C", "D", "E" }, gateTint);
    settle();
    // Until the console has reported the mode there is no value to show or replace, so the radios
    // are disabled and none is lit.
    for (Radio* r : radios.radios())
        EXPECT_FALSE(r->isEnabled()) << "nothing reported yet";
    EXPECT_EQ(radios.lit(), -1);

    struct Case {
        OSC::Arg value;
        int lit;
    };
    const Case cases[] = {
        { OSC::Arg::i(3), 3 },
        { OSC::Arg::f(2.0f), 2 },
        { OSC::Arg::f(2.5f), 3 },  // a float rounds half away from zero
        { OSC::Arg::f(0.4f), 0 },
        { OSC::Arg::i(7), -1 },    // outside the list: none
        { OSC::Arg::i(-1), -1 },
    };
    for (const Case& k : cases) {
        hear(mode, k.value);
        settle();
        EXPECT_EQ(radios.lit(), k.lit);
        // A value outside the list unlights the radios but doesn't disable them; the cell is
        // known, so the user can still choose.
        EXPECT_TRUE(radios.radios()[0]->isEnabled());
    }
    radios.show();
    settle();
    // The last value heard was -1, so no radio is lit and the click has to produce a real change.
    radios.radios()[4]->click();
    EXPECT_EQ(m->box(mode).peek(), OSC::Arg::i(4));
    EXPECT_EQ(writes(mode), 1);
    EXPECT_FALSE(m->manualEdits().entry().has_value()) << "a choice is a program write";
}

// The face is at half opacity while the cell is unknown and full afterwards, a separate matter
// from being lit, which shows the value 1.
TEST_F(DynBoundTest, LampKeyWaitsForTheCellThenToggles)
{
    const QString on = QStringLiteral("/ch/01/gate/filter/on");
    DynToggle key(*m, QStringLiteral("Filter"), on, gateTint, 66, 26);
    key.show();
    settle();
    EXPECT_FALSE(key.isEnabled());
    EXPECT_EQ(key.faceOpacity(), 0.5);
    EXPECT_EQ(key.size(), QSize(66, 26));
    hear(on, OSC::Arg::i(1));
    settle();
    EXPECT_TRUE(key.isEnabled());
    EXPECT_EQ(key.faceOpacity(), 1.0);
    EXPECT_TRUE(key.isLit());
    key.click();
    settle();
    EXPECT_EQ(m->box(on).peek(), OSC::Arg::i(0));
    EXPECT_FALSE(key.isLit());
}

// Each graph listens to its own set of cells. A missing one leaves a stale picture, a needless one
// costs redraws, so the table checks both directions.
TEST_F(DynBoundTest, CurvesRedrawOnlyWhenTheirCellsChange)
{
    TransferGraph transfer(*m, Strip::ch(1), false);
    EnvelopeGraph envelope(*m, QStringLiteral("/ch/01/dyn/"), compTint);
    SideChainGraph side(*m, QStringLiteral("/ch/01/dyn/"), compTint);
    const std::vector<CachedGraph*> graphs { &transfer, &envelope, &side };
    // Gives the graphs a size and gets their first build out of the way, so that the counts below
    // hold just what a cell change causes.
    for (CachedGraph* g : graphs) {
        g->resize(200, 150);
        g->rebuildNow();
    }
    EXPECT_EQ(side.shownOpacity(), 0.6) << "type not reported";
    EXPECT_FALSE(transfer.shape().on);

    struct Case {
        const char* address;
        OSC::Arg value;
        std::array<int, 3> rebuilt; // transfer, envelope, side chain
    };
    // The switch changes the transfer curve and the envelope but not the key filter. The last two
    // rows are the gate of the same channel and the compressor of another one, and must touch none
    // of the three.
    const Case cases[] = {
        { "/ch/01/dyn/thr", OSC::Arg::f(0.5f), { 1, 0, 0 } },
        { "/ch/01/dyn/release", OSC::Arg::f(0.5f), { 0, 1, 0 } },
        { "/ch/01/dyn/filter/type", OSC::Arg::i(1), { 0, 0, 1 } },
        { "/ch/01/dyn/on", OSC::Arg::i(1), { 1, 1, 0 } },
        { "/ch/01/gate/thr", OSC::Arg::f(0.2f), { 0, 0, 0 } },
        { "/ch/02/dyn/thr", OSC::Arg::f(0.2f), { 0, 0, 0 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.address);
        std::array<int, 3> before {};
        for (size_t i = 0; i < 3; ++i)
            before[i] = graphs[i]->rebuilds();
        // Counts are taken before the value arrives, as settle() may already let a graph rebuild.
        // rebuildNow() then catches a pending one; without a change it must not add to the count.
        hear(QLatin1String(k.address), k.value);
        settle();
        for (size_t i = 0; i < 3; ++i) {
            graphs[i]->rebuildNow();
            EXPECT_EQ(graphs[i]->rebuilds() - before[i], k.rebuilt[i]) << i;
        }
    }
    EXPECT_TRUE(transfer.shape().on);
    // Position 0.5 on the 60 dB threshold range from -60 to 0.
    EXPECT_DOUBLE_EQ(transfer.shape().thr, -30);
    EXPECT_EQ(side.shownOpacity(), 1.0);
}

} // namespace
