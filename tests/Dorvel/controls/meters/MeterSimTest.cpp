// Strip meters following the simulated console's meter stream end to end:
// console → link → model → hub → views, for both families.
#include "../ControlsSupport.h"

#include "controls/meters/MeterHub.h"
#include "controls/meters/StripMeterView.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <memory>

using controls_test::spinUntil;

namespace {

// The parameter is the console model's name as a plain C string; the one test below runs once per
// name.
class MeterSim : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(MeterSim, MetersFollowTheConsoleAndDropWhenItGoesQuiet)
{
    FakeXAir::Options o;
    o.model = QString::fromLatin1(GetParam());
    o.demo = true;
    FakeXAir::Created made = FakeXAir::create(o);
    ASSERT_TRUE(made.server) << made.errorText.toStdString();
    // Owned through a pointer so that the test can destroy the console halfway through with
    // reset() while model, hub and views live on.
    std::unique_ptr<FakeXAir> console = std::move(made.server);

    MixerModel model;
    MeterHub hub;
    hub.attach(model);
    ASSERT_TRUE(model.link());
    model.link()->connect(QStringLiteral("127.0.0.1"), console->port(), {});
    ASSERT_TRUE(spinUntil([&] { return model.status() == MixerModel::Status::connected; }));

    // Read only after the link reports connected, since the strips and the stereo rule below are
    // chosen from it.
    const MixerProfile profile = model.profile();
    QWidget window;
    std::vector<StripMeterView*> views;
    std::vector<Strip> strips = profile.inputs();
    strips.push_back(Strip::lr());
    int x = 0;
    for (const Strip& s : strips) {
        // On an X32 only the main LR strip gets two bars; on the other family the effect returns
        // and aux get two as well.
        const bool stereo = profile.isX32() ? s.is(Strip::Kind::lr)
                                            : (s.is(Strip::Kind::fxrtn) || s.is(Strip::Kind::aux) || s.is(Strip::Kind::lr));
        // The window owns the views as their parent, so the vector holds plain pointers. The
        // window is declared after the hub and so is destroyed first, taking the views with it
        // while the hub still exists.
        auto* v = new StripMeterView(s, stereo, StripMeterView::Geo { 40, 200, 18, 160 }, &window, &hub);
        v->move(x, 0);
        // Views are 40 wide, so a step of 42 leaves 2 pixels between neighbours.
        x += 42;
        views.push_back(v);
    }
    window.resize(x, 210);
    window.show();

    // Counts views whose left level is above the floor. The right level is not looked at.
    auto sounding = [&] {
        int n = 0;
        for (const StripMeterView* v : views)
            n += v->last().first > Meters::floor ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(spinUntil([&] { return sounding() >= 3; })) << "no levels reached the meters";
    // What each view shows is what the store holds for its strip (within the
    // quarter-decibel the views skip).
    for (size_t k = 0; k < views.size(); ++k) {
        SCOPED_TRACE(strips[k].base().toStdString());
        EXPECT_NEAR(views[k]->last().first, model.meters().raw(strips[k], false), 0.25);
        // Quieter strips are checked by their number alone, not by a lit segment.
        if (views[k]->last().first > -60) {
            EXPECT_TRUE(views[k]->segment(0, StripMeterView::Segment::green));
        }
    }

    // The console stops; the store expires after 1.5 s and the bars drop.
    console.reset();
    // Waits for the last view to fall, not just the first; only then can the loop below expect
    // every green segment to be hidden.
    ASSERT_TRUE(spinUntil([&] { return sounding() == 0; }));
    for (const StripMeterView* v : views)
        EXPECT_FALSE(v->segment(0, StripMeterView::Segment::green));
}

INSTANTIATE_TEST_SUITE_P(Families, MeterSim, ::testing::Values("XR18", "X32"), test_names::model);
