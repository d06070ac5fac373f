// The overview's arithmetic: row heights from the page height, the send
// bars on device pixels, which cells each strip kind gets, and the drawing
// numbers of the small cells.
#include "model/Meters.h"
#include "pages/mixer/GainBar.h"
#include "pages/mixer/LevelCell.h"
#include "pages/mixer/MiniDyn.h"
#include "pages/mixer/MiniEQ.h"
#include "pages/mixer/MiniPan.h"
#include "pages/mixer/MixerSendOverviewLayout.h"
#include "pages/mixer/OverviewColumn.h"
#include "pages/mixer/OverviewRows.h"
#include "pages/mixer/PreampIcons.h"
#include "pages/mixer/SendCells.h"

#include <gtest/gtest.h>

namespace {

using Layout = MixerSendOverviewLayout;
using Plan = OverviewColumn::Plan;

TEST(OverviewRowsTest, RowsFollowThePageHeight)
{
    struct Case {
        double height;
        double meter, cell;
    };
    const Case cases[] = {
        { 700, 275, 107 }, // A = 598
        { 222, 55, 21 },   // the smallest page a column fills
        { 200, 55, 21 },   // below it the column keeps its smallest form
        { 0, 55, 21 },
        { 1000.5, 413, 161 },
    };
    for (const Case& c : cases) {
        const OverviewRows rows = OverviewRows::forHeight(c.height);
        EXPECT_EQ(rows.meter, c.meter) << c.height;
        EXPECT_EQ(rows.cell, c.cell) << c.height;
        EXPECT_EQ(rows.text + rows.bar + rows.icons + rows.pan, 77);
        // From 222 points on the column fits the page, short of it only by
        // what the floors leave; below, it is taller than the page.
        if (c.height >= 222) {
            EXPECT_LE(rows.total(), c.height);
            EXPECT_LT(c.height - rows.total(), 4);
        } else {
            EXPECT_GT(rows.total(), c.height);
        }
    }
}

TEST(SendLayoutTest, BarsLandOnWholeDevicePixels)
{
    // XR18 at scale 2 in a 100-point row: 200 px, gap 6, bars of 18 px, block
    // of 194 px starting 3 px down; the FX sends start 6 px below the last bus.
    const Layout xr18({ 6, 4 }, 100, 2);
    ASSERT_EQ(xr18.rows.size(), 10u);
    for (size_t k = 0; k < xr18.rows.size(); ++k) {
        const Layout::Row& r = xr18.rows[k];
        EXPECT_EQ(r.index, int(k));
        EXPECT_EQ(r.group, k < 6 ? 0 : 1);
        EXPECT_DOUBLE_EQ(r.height, 9);
        const double px = 3 + 19 * double(k) + (k >= 6 ? 6 - 1 : 0);
        EXPECT_DOUBLE_EQ(r.y * 2, px) << k;
    }
    EXPECT_DOUBLE_EQ((xr18.rows[6].y - xr18.rows[5].y - xr18.rows[5].height) * 2, 6);

    // Every row edge is a whole device pixel, at any scale.
    for (const double scale : { 1.0, 1.5, 2.0, 3.0 }) {
        const Layout l({ 12, 4 }, 97.3, scale);
        for (const Layout::Row& r : l.rows) {
            EXPECT_DOUBLE_EQ(r.y * scale, std::round(r.y * scale)) << scale;
            EXPECT_DOUBLE_EQ(r.height * scale, std::round(r.height * scale)) << scale;
        }
    }
}

TEST(SendLayoutTest, EdgesOfTheLayout)
{
    // Too low for all bars: one pixel each, from the top, running over.
    const Layout low({ 12, 4 }, 10, 1);
    ASSERT_EQ(low.rows.size(), 16u);
    EXPECT_EQ(low.rows.front().y, 0);
    EXPECT_EQ(low.rows.front().height, 1);
    EXPECT_GT(low.rows.back().y + 1, 10);
    // An empty group keeps the position numbers of the others and adds no gap.
    const Layout gapless({ 0, 3 }, 30, 1);
    ASSERT_EQ(gapless.rows.size(), 3u);
    EXPECT_EQ(gapless.rows[0].group, 1);
    EXPECT_EQ(gapless.rows[0].y, 0); // 3 bars of 9 + 2 lines = 29, offset 0
    // Nothing to lay out.
    EXPECT_TRUE(Layout({}, 100, 2).rows.empty());
    EXPECT_TRUE(Layout({ 0, 0 }, 100, 2).rows.empty());
    EXPECT_TRUE(Layout({ 6, 4 }, 0, 2).rows.empty());
    EXPECT_TRUE(Layout({ 6, 4 }, std::nan(""), 2).rows.empty());
    // A scale below 1 counts as 1.
    EXPECT_EQ(Layout({ 6, 4 }, 100, 0.5).rows, Layout({ 6, 4 }, 100, 1).rows);
}

TEST(SendLayoutTest, BarLengthsOnDevicePixels)
{
    EXPECT_DOUBLE_EQ(SendOverview::barLength(2.0, 50, 2), 48);     // full: ends 1 pt short of the edge
    EXPECT_DOUBLE_EQ(SendOverview::barLength(0.001, 50, 2), 0.5);  // one device pixel at least
    EXPECT_DOUBLE_EQ(SendOverview::barLength(0.5, 50.3, 1), 24);   // truncated to whole pixels
}

TEST(SendCellsTest, GroupsAndMatrixAddresses)
{
    const SendOverview::Groups x32 = SendCells::groupsFor(Strip::ch(1), MixerProfile::x32());
    ASSERT_EQ(x32.size(), 2u);
    EXPECT_EQ(x32[0].size(), 12u);
    EXPECT_EQ(x32[1].size(), 4u);
    EXPECT_EQ(x32[1][0], Strip::ch(1).send(SendTarget::bus(13)));
    MixerProfile twelve = MixerProfile::x32();
    twelve.buses = 12;
    EXPECT_TRUE(SendCells::groupsFor(Strip::ch(1), twelve)[1].empty());
    const SendOverview::Groups xr18 = SendCells::groupsFor(Strip::ch(1), MixerProfile::xr18());
    EXPECT_EQ(xr18[0].size(), 6u);
    EXPECT_EQ(xr18[1].size(), 4u);
    EXPECT_EQ(xr18[1][3], Strip::ch(1).send(SendTarget::fx(4)));

    const std::optional<QStringList> mtx = MtxSendCells::addresses(Strip::bus(3), MixerProfile::x32());
    ASSERT_TRUE(mtx);
    EXPECT_EQ(mtx->size(), MixerProfile::x32().matrices);
    EXPECT_EQ(mtx->front(), QStringLiteral("/bus/3/mix/01/level"));
    MixerProfile noMatrix = MixerProfile::x32();
    noMatrix.matrices = 0;
    EXPECT_FALSE(MtxSendCells::addresses(Strip::bus(3), noMatrix));
    EXPECT_FALSE(MtxSendCells::addresses(Strip::bus(3), MixerProfile::xr18()));
    EXPECT_FALSE(MtxSendCells::addresses(Strip::ch(3), MixerProfile::x32()));
}

TEST(OverviewColumnTest, CellsOfEachStripKind)
{
    using G = Plan::Gain;
    using L = Plan::Level;
    struct Case {
        const char* what;
        Strip strip;
        const MixerProfile* profile;
        bool master;
        bool auxHeadamps;
        Plan plan; // gain, level, gate, eq, comp, pan
    };
    const MixerProfile* xr = &MixerProfile::xr18();
    const MixerProfile* x32 = &MixerProfile::x32();
    const Case cases[] = {
        { "XR18 channel", Strip::ch(1), xr, false, true, { G::controls, L::sends, true, true, true, true } },
        { "XR18 aux with preamps", Strip::aux(), xr, false, true, { G::auxControls, L::sends, false, true, false, true } },
        { "XR18 aux without", Strip::aux(), xr, false, false, { G::blank, L::sends, false, true, false, true } },
        { "XR18 FX return", Strip::fxrtn(1), xr, false, true, { G::spacer, L::sends, false, true, false, true } },
        { "XR18 DCA", Strip::dca(1), xr, false, true, { G::spacer, L::meter, false, false, false, false } },
        { "XR18 bus master", Strip::bus(2), xr, true, true, { G::spacer, L::meter, false, true, true, true } },
        { "XR18 FX send master", Strip::fxsend(2), xr, true, true, { G::spacer, L::meter, false, false, false, false } },
        { "XR18 main master", Strip::lr(), xr, true, true, { G::spacer, L::meter, false, true, true, true } },
        { "X32 channel", Strip::ch(7), x32, false, false, { G::controls, L::sends, true, true, true, true } },
        { "X32 channel as master", Strip::ch(7), x32, true, false, { G::spacer, L::meter, false, true, true, true } },
        { "X32 aux input", Strip::auxin(2), x32, false, false, { G::blank, L::sends, false, true, false, true } },
        { "X32 bus", Strip::bus(4), x32, false, false, { G::spacer, L::matrix, false, true, true, true } },
        { "X32 matrix", Strip::mtx(1), x32, false, false, { G::spacer, L::meter, false, true, true, false } },
        { "X32 mono master", Strip::mono(), x32, true, false, { G::spacer, L::meter, false, true, true, false } },
        { "X32 DCA", Strip::dca(3), x32, false, false, { G::spacer, L::meter, false, false, false, false } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverviewColumn::plan(c.strip, *c.profile, c.master, c.auxHeadamps), c.plan) << c.what;
}

TEST(OverviewColumnTest, RowsStackWithGapsAndInsets)
{
    const OverviewColumn::Rects r = OverviewColumn::rects(OverviewRows::forHeight(700), 60);
    EXPECT_EQ(r.text, QRectF(2, 2, 56, 22));
    EXPECT_EQ(r.bar.top(), 27);
    EXPECT_EQ(r.level, QRectF(2, 66, 56, 275));
    EXPECT_EQ(r.gate.top(), 344);
    EXPECT_EQ(r.pan, QRectF(2, 674, 56, 22));
}

TEST(PreampIconsTest, PairTextOrderAndSide)
{
    EXPECT_EQ(PreampIcons::link(Strip::ch(3)), QStringLiteral("3-4"));
    EXPECT_EQ(PreampIcons::link(Strip::ch(4)), QStringLiteral("3-4"));
    EXPECT_EQ(PreampIcons::link(Strip::ch(8)), QStringLiteral("7-8"));
    EXPECT_EQ(PreampIcons::link(Strip::bus(1)), QString());
    using K = PreampIcons::Kind;
    EXPECT_EQ(PreampIcons::order(Strip::ch(7)), (std::array<K, 3> { K::invert, K::phantom, K::link }));
    EXPECT_EQ(PreampIcons::order(Strip::ch(8)), (std::array<K, 3> { K::link, K::phantom, K::invert }));
    EXPECT_EQ(PreampIcons::side(51, 24), 15);
    EXPECT_EQ(PreampIcons::side(100, 24), 20);
    EXPECT_EQ(PreampIcons::side(5, 24), 0);
    EXPECT_EQ(PreampIcons::side(51, 2), 0);
}

TEST(OverviewCellGeometryTest, GainBarFromItsOrigin)
{
    struct Case {
        const char* what;
        double value;
        bool trim;
        QRectF bar;
    };
    const Case cases[] = {
        { "trim at 0 dB: a 2-point mark at the centre", 0.5, true, QRectF(51, 1, 2, 7) },
        { "trim at -18 dB: left edge to centre", 0.0, true, QRectF(1, 1, 50, 7) },
        { "gain at -12 dB: 2 points at the left", 0.0, false, QRectF(1, 1, 2, 7) },
        { "gain at +60 dB: between the insets", 1.0, false, QRectF(1, 1, 100, 7) },
        { "beyond the range is full scale", 3.0, false, QRectF(1, 1, 100, 7) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GainBar::barRect(c.value, c.trim, 102, 9), c.bar) << c.what;
}

TEST(OverviewCellGeometryTest, LevelBarsFromMinus60ToPlus6)
{
    const std::vector<LevelCell::Bar> mono = LevelCell::bars(DB2 { 6, std::nullopt }, 50, 104);
    ASSERT_EQ(mono.size(), 1u);
    EXPECT_EQ(mono[0].track, QRectF(22, 2, 6, 100));
    EXPECT_EQ(mono[0].lit, mono[0].track);
    EXPECT_FALSE(LevelCell::bars(DB2 { -60, std::nullopt }, 50, 104)[0].lit);
    const std::vector<LevelCell::Bar> stereo = LevelCell::bars(DB2 { -27, -128 }, 50, 104);
    ASSERT_EQ(stereo.size(), 2u);
    EXPECT_EQ(stereo[0].track.left(), 18);
    EXPECT_EQ(stereo[1].track.left(), 26);
    EXPECT_EQ(stereo[0].lit, QRectF(18, 52, 6, 50)); // half way
    EXPECT_FALSE(stereo[1].lit);

    // Stale meters, and a right index beyond the array, read -128 dB.
    Meters m;
    m.profile = MixerProfile::xr18();
    m.db.assign(size_t(*m.profile.meter(Strip::lr())) + 1, -10);
    m.at = 100;
    EXPECT_EQ(LevelCell::read(m, Strip::lr(), true, 100.5), (DB2 { -10, -128 }));
    EXPECT_EQ(LevelCell::read(m, Strip::lr(), true, 101.6), (DB2 { -128, -128 }));
    EXPECT_EQ(LevelCell::read(m, Strip::ch(1), false, 100.5), (DB2 { -10, std::nullopt }));
}

TEST(OverviewCellGeometryTest, MiniGraphNumbers)
{
    EXPECT_DOUBLE_EQ(MiniDyn::thresholdX(-20, 86), 3 + 80 * 0.75);
    struct Case {
        float reduction;
        std::optional<double> height; // of the bar in a view 40 x 30
    };
    const Case cases[] = { { -0.05f, std::nullopt }, { -6.0f, 6.0 }, { -30.0f, 24.0 }, { 0.0f, std::nullopt } };
    for (const Case& c : cases) {
        const std::optional<QRectF> bar = MiniDyn::grBar(MiniDyn::live(true, c.reduction), 40, 30);
        ASSERT_EQ(bar.has_value(), c.height.has_value()) << c.reduction;
        if (bar) {
            EXPECT_DOUBLE_EQ(bar->height(), *c.height) << c.reduction;
            EXPECT_EQ(bar->topLeft(), QPointF(35, 3));
        }
    }
    EXPECT_EQ(MiniDyn::live(false, -12.0f), 0); // off: no bar whatever the meters say
    EXPECT_EQ(MiniDyn::live(true, -6.1f), -6.0);
    EXPECT_EQ(MiniDyn::live(true, -6.125f), -6.25); // halves away from zero

    EXPECT_EQ(MiniPan::panText(0.375), QStringLiteral("Pan L25"));
    EXPECT_EQ(MiniPan::panText(0.5), QStringLiteral("Pan C"));
    EXPECT_EQ(MiniPan::panText(1.0), QStringLiteral("Pan R100"));
    EXPECT_FALSE(MiniPan::deflection(0.5, 51, 22));
    EXPECT_EQ(MiniPan::deflection(0.0, 51, 22), QRectF(4, 0, 22.5, 22));

    // +24 dB is drawn at the +18 dB limit, beyond the 3-point margin.
    const QPainterPath boost = MiniEQ::curve({ 24, 0 }, 1.5, 40);
    EXPECT_DOUBLE_EQ(boost.elementAt(0).y, 20 - 17 * 1.2);
    EXPECT_DOUBLE_EQ(MiniEQ::curve({ -15, 0 }, 1.5, 40).elementAt(0).y, 37);
    EXPECT_TRUE(MiniEQ::curve({}, 100, 40).isEmpty());
}

} // namespace
