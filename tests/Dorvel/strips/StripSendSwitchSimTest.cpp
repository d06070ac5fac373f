// Sends on fader on the X32 demo: a strip whose fader carries a send shows
// that send's own on switch, drawn off while the send is off and following
// the switch whoever flips it.
#include "SimDemoDesk.h"
#include "XAirCore/sim/FakeXAirClient.h"

#include "controls/FaderView.h"
#include "controls/shared/LitKey.h"
#include "strips/FaderReadout.h"
#include "strips/StripView.h"
#include "Dorvel/controls/ControlsSupport.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

bool sendDrawnOff(StripView* view)
{
    return view->readout()->switchedOff() && view->fader()->switchedOff() && view->look().sendOff;
}

TEST(StripSendSwitchSim, TheSendsOwnSwitchShowsOnTheStripAndFollowsTheConsole)
{
    SimDemoDesk desk(QStringLiteral("X32"));
    ASSERT_TRUE(desk.ready({ QStringLiteral("/ch/01/mix/01/on"), QStringLiteral("/ch/03/mix/01/on"),
                             QStringLiteral("/ch/01/mix/mono"), QStringLiteral("/ch/03/mix/mono") }));
    MixerModel& m = *desk.m;
    QWidget window;
    window.resize(140, 560);
    auto* ch1 = new StripView(m, Strip::ch(1), &window);
    auto* ch3 = new StripView(m, Strip::ch(3), &window);
    ch1->setGeometry(0, 0, 70, 560);
    ch3->setGeometry(70, 0, 70, 560);
    window.show();
    controls_test::settleLayouts();

    // The main mix: the strip's own fader, no send switch.
    EXPECT_EQ(ch1->sendKey(), nullptr);
    EXPECT_NE(ch1->pan(), nullptr);

    // Mix Bus 1 on the faders: the demo's sends start on, as a console's do.
    m.setTarget(SendTarget::bus(1));
    controls_test::settleLayouts();
    ASSERT_NE(ch1->sendKey(), nullptr);
    ASSERT_NE(ch3->sendKey(), nullptr);
    EXPECT_TRUE(ch1->sendKey()->isLit());
    EXPECT_FALSE(sendDrawnOff(ch1));
    EXPECT_EQ(ch1->readout()->address(), QStringLiteral("/ch/01/mix/01/level"));

    // The strip's own key switches the send off on the console.
    ch3->sendKey()->click();
    ASSERT_TRUE(waitFor([&] { return desk.sim->appValue(QStringLiteral("/ch/03/mix/01/on")) == OSC::Arg::i(0); }));
    ASSERT_TRUE(waitFor([&] { return controls_test::settleLayouts(), sendDrawnOff(ch3); }));
    EXPECT_FALSE(ch3->sendKey()->isLit());
    EXPECT_FALSE(sendDrawnOff(ch1));

    // Another desk switching channel 1's send off: the strip follows, and back on.
    FakeXAirClient other(desk.sim->port());
    for (const int on : { 0, 1 }) {
        SCOPED_TRACE(on);
        other.send(QStringLiteral("/ch/01/mix/01/on"), { OSC::Arg::i(on) });
        ASSERT_TRUE(waitFor([&] { return controls_test::settleLayouts(), sendDrawnOff(ch1) == (on == 0); }));
        EXPECT_EQ(ch1->sendKey()->isLit(), on == 1);
    }

    // The mono sends switch on "…/mix/mono": channel 1 is on the mono bus in
    // the demo, channel 3 is not.
    m.setTarget(SendTarget::main());
    m.setMonoSends(true);
    controls_test::settleLayouts();
    ASSERT_NE(ch1->sendKey(), nullptr);
    ASSERT_NE(ch3->sendKey(), nullptr);
    EXPECT_FALSE(sendDrawnOff(ch1));
    EXPECT_TRUE(sendDrawnOff(ch3));

    // Back to the main mix: the key goes, the pan comes back, nothing dimmed.
    m.setMonoSends(false);
    controls_test::settleLayouts();
    EXPECT_EQ(ch3->sendKey(), nullptr);
    EXPECT_NE(ch3->pan(), nullptr);
    EXPECT_FALSE(sendDrawnOff(ch3));
}

TEST(StripSendSwitch, OnlyX32SendsHaveASwitch)
{
    const struct {
        const char* fader;
        Strip strip;
        bool x32;
        const char* expected;
    } cases[] = {
        { "/ch/01/mix/01/level", Strip::ch(1), true, "/ch/01/mix/01/on" },
        { "/auxin/03/mix/16/level", Strip::auxin(3), true, "/auxin/03/mix/16/on" },
        { "/ch/07/mix/mlevel", Strip::ch(7), true, "/ch/07/mix/mono" },
        { "/ch/01/mix/fader", Strip::ch(1), true, nullptr },
        { "/ch/01/mix/01/level", Strip::ch(1), false, nullptr },
        { "/ch/02/mix/01/level", Strip::ch(1), true, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fader);
        const std::optional<QString> on = StripView::sendSwitch(QString::fromLatin1(c.fader), c.strip, c.x32);
        if (c.expected)
            EXPECT_EQ(on, QString::fromLatin1(c.expected));
        else
            EXPECT_FALSE(on.has_value());
    }
}

} // namespace
