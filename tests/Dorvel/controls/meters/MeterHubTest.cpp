// The meter hub: which meter entries each strip shows on each family, stale
// and missing data, what it skips, weak registration, and the model push.
#include "../ControlsSupport.h"

#include "Dorvel/model/ModelFixture.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "controls/meters/StripMeterView.h"
#include "model/Meters.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

const StripMeterView::Geo fader { 60, 320, 29, 262 };

// A window with one meter per strip, fed by its own hub on a driven clock.
struct Board {
    // Members are destroyed from last to first: the window goes first and takes its meter views
    // along while the hub still exists, and the clock outlives the hub that points to it. Keep
    // this order.
    ManualClock clock { 500.0 };
    MeterHub hub;
    Meters meters;
    QWidget window;
    std::vector<StripMeterView*> views;

    // Entry k holds -60 + k, so a view that reads the wrong index shows a different number. The
    // store is stamped with the clock's time and counts as fresh until a test moves the clock. The
    // window is shown at the end, because the hub skips views that are not on screen.
    Board(const MixerProfile& profile, const std::vector<std::pair<Strip, bool>>& strips)
    {
        hub.setClock(&clock);
        meters.profile = profile;
        meters.clear();
        for (size_t k = 0; k < meters.db.size(); ++k)
            meters.db[k] = -60.0f + float(k);
        meters.at = clock.now();
        window.resize(std::max(100, int(70 * strips.size())), 330);
        int x = 0;
        for (const auto& [strip, stereo] : strips) {
            // The window owns the views; the vector just points to them.
            auto* v = new StripMeterView(strip, stereo, fader, &window, &hub);
            v->move(x, 0);
            x += 70;
            views.push_back(v);
        }
        window.show();
    }
    // The strip must have a meter in the profile, since the index is used unchecked. For one
    // without, such as a matrix on the XR18, the tests compare with Meters::floor.
    float entry(const Strip& strip, int offset) const
    {
        return meters.db[size_t(*meters.profile.meter(strip) + offset)];
    }
};

} // namespace

// All views are made as stereo, so it is the family's profile that decides whether the right side
// has an entry of its own. With an offset of 0, both sides have to show the same entry.
TEST(MeterHub, EachStripShowsItsOwnEntriesOnEachFamily)
{
    struct Case {
        const char* name;
        MixerProfile profile;
        Strip strip;
        int right; // offset of the right level from the strip's index
    };
    const Case cases[] = {
        { "X Air FX return is stereo", MixerProfile::xr18(), Strip::fxrtn(2), 1 },
        { "X Air aux strip is stereo", MixerProfile::xr18(), Strip::aux(), 1 },
        { "X Air main LR is stereo", MixerProfile::xr18(), Strip::lr(), 1 },
        { "X Air input channel is mono", MixerProfile::xr18(), Strip::ch(3), 0 },
        { "X32 FX return reads one entry", MixerProfile::x32(), Strip::fxrtn(2), 0 },
        { "X32 main LR is stereo", MixerProfile::x32(), Strip::lr(), 1 },
        { "X32 bus is mono", MixerProfile::x32(), Strip::bus(5), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(c.profile, { { c.strip, true } });
        board.hub.refresh(board.meters);
        EXPECT_EQ(board.views[0]->last(), std::make_pair(board.entry(c.strip, 0), board.entry(c.strip, c.right)));
    }
}

// One board goes through three kinds of missing data in turn: a strip the family does not have, an
// array that ends too early, and a store that is too old.
TEST(MeterHub, StaleMissingAndOutOfRangeLevelsShowSilence)
{
    Board board(MixerProfile::xr18(), { { Strip::ch(1), false }, { Strip::mtx(1), false }, { Strip::lr(), true } });
    board.hub.refresh(board.meters);
    EXPECT_EQ(board.views[0]->last().first, board.entry(Strip::ch(1), 0));
    EXPECT_EQ(board.views[1]->last(), std::make_pair(Meters::floor, Meters::floor)) << "no matrix on an XR18";

    // An array too short for the main LR.
    board.meters.db.resize(size_t(*board.meters.profile.meter(Strip::lr())));
    board.hub.refresh(board.meters);
    EXPECT_EQ(board.views[2]->last(), std::make_pair(Meters::floor, Meters::floor));
    EXPECT_NE(board.views[0]->last().first, Meters::floor);

    // Nothing new for 1.5 s: the next refresh drops every bar.
    board.clock.advance(1.5);
    board.meters.db.assign(40, -3.0f);
    board.hub.refresh(board.meters);
    EXPECT_EQ(board.views[0]->last().first, Meters::floor);
}

// Here the store drives the hub through its refreshed callback, and the test does not call the hub
// itself. Expiring has to reach the views the same way, so both the level and the lit green
// segment go.
TEST(MeterHub, TheStoreExpiringDropsTheBars)
{
    Board board(MixerProfile::xr18(), { { Strip::ch(1), false } });
    board.meters.refreshed = board.hub.refresher();
    board.meters.refresh();
    EXPECT_NE(board.views[0]->last().first, Meters::floor);
    ASSERT_TRUE(board.views[0]->segment(0, StripMeterView::Segment::green));

    board.clock.advance(1.6);
    board.meters.expire(board.clock.now());
    EXPECT_EQ(board.views[0]->last().first, Meters::floor);
    EXPECT_FALSE(board.views[0]->segment(0, StripMeterView::Segment::green));
}

TEST(MeterHub, ViewsOffScreenAreSkippedAndCatchUpWhenBack)
{
    Board board(MixerProfile::xr18(), { { Strip::ch(1), false }, { Strip::ch(2), false } });
    board.views[1]->hide();
    board.hub.refresh(board.meters);
    // -999 is what a view holds before its first level, so it shows that the hub passed this one
    // over and did not send it silence.
    EXPECT_EQ(board.views[1]->last().first, -999.0f);
    board.views[1]->show();
    // Showing a view does not fill it in this test; the next refresh does.
    board.hub.refresh(board.meters);
    EXPECT_EQ(board.views[1]->last().first, board.entry(Strip::ch(2), 0));

    // A strip scrolled out of its row.
    MeterHub hub;
    hub.setClock(&board.clock);
    QScrollArea area;
    auto* row = new QWidget;
    row->resize(2000, 330);
    auto* near = new StripMeterView(Strip::ch(1), false, fader, row, &hub);
    auto* far = new StripMeterView(Strip::ch(2), false, fader, row, &hub);
    far->move(1800, 0);
    // The scroll area takes ownership of the row and its meters. It is 300 wide, so the view at x
    // = 1800 counts as not hidden but still lies outside the visible part.
    area.setWidget(row);
    area.resize(300, 360);
    area.show();
    hub.refresh(board.meters);
    EXPECT_EQ(near->last().first, board.entry(Strip::ch(1), 0));
    EXPECT_EQ(far->last().first, -999.0f);
}

// Deleting a view has to take it off the hub's list without any call to unregister it. The refresh
// after each deletion shows that the hub no longer reaches for the deleted object.
TEST(MeterHub, HoldsItsViewsWeakly)
{
    Board board(MixerProfile::xr18(), { { Strip::ch(1), false }, { Strip::ch(2), false } });
    EXPECT_EQ(board.hub.viewCount(), 2);
    // The first pointer in views dangles from here on, so the rest of the test uses the second.
    delete board.views[0];
    EXPECT_EQ(board.hub.viewCount(), 1);
    board.hub.refresh(board.meters);
    EXPECT_EQ(board.views[1]->last().first, board.entry(Strip::ch(2), 0));

    auto* canvas = new LiveCanvasView(&board.window, &board.hub);
    EXPECT_EQ(board.hub.canvasCount(), 1);
    delete canvas;
    EXPECT_EQ(board.hub.canvasCount(), 0);
    board.hub.refresh(board.meters);
}

// Two canvases read the same entry and differ just in being visible, so the count of renders shows
// whether the hub fed them.
TEST(MeterHub, FeedsTheCanvasesOnScreen)
{
    Board board(MixerProfile::xr18(), {});
    auto* shown = new LiveCanvasView(&board.window, &board.hub);
    auto* hidden = new LiveCanvasView(&board.window, &board.hub);
    for (LiveCanvasView* c : { shown, hidden }) {
        c->resize(50, 50);
        // The window is on screen already, and a child added to a visible parent stays hidden
        // until it is shown.
        c->show();
        c->setCanvas<float>([](const Meters& m) { return m.db[0]; }, 0,
                            [](LayerKit& kit, QSizeF, const float&) { kit.fillRounded({ 0, 0, 10, 10 }, 0, Qt::red); });
    }
    hidden->hide();
    controls_test::settle(10); // the queued first refresh finds no store yet
    EXPECT_EQ(shown->renders(), 0);
    board.hub.refresh(board.meters);
    EXPECT_EQ(shown->renders(), 1);
    EXPECT_EQ(hidden->renders(), 0);
}

using MeterHubModel = ModelFixture;

// The hub is attached to a real model and gets no refresh call from the test: a batch of meter
// values has to reach the view by itself. The hub points to the model's own store and makes no
// copy, so it has to let go of it when the model is destroyed.
TEST_F(MeterHubModel, FollowsTheModelsMeterBatchesAndForgetsTheStoreWithIt)
{
    MeterHub hub;
    hub.attach(*m);
    QWidget window;
    window.resize(80, 330);
    auto* view = new StripMeterView(Strip::ch(1), false, fader, &window, &hub);
    window.show();

    // All entries are silent except the one for channel 1, so -12 can come from nowhere else.
    std::vector<float> frame(40, -128.0f);
    frame[size_t(*m->profile().meter(Strip::ch(1)))] = -12.0f;
    m->applyMeters({ { QStringLiteral("/meters/1"), frame } });
    EXPECT_EQ(hub.meters(), &m->meters());
    EXPECT_EQ(view->last().first, -12.0f);

    // The model's clock decides freshness.
    advance(2.0);
    // Housekeeping is what notices that the batch is 2 s old and lets the bars drop.
    m->tickHousekeeping();
    EXPECT_EQ(view->last().first, Meters::floor);

    // The hub and the view outlive the model here, so the pointer has to be null and not left
    // dangling.
    m.reset();
    EXPECT_EQ(hub.meters(), nullptr);
}
