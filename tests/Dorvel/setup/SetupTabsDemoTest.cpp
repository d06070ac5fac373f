// The preference tabs against the simulated demo consoles over loopback:
// a confirmed sample rate and a bus link reach the console.
#include "SimDemoDesk.h"
#include "WaitFor.h"

#include "model/MixerModel.h"
#include "setup/AudioMidiTab.h"
#include "setup/PrefChoice.h"
#include "setup/PrefToggle.h"
#include "setup/X32MixerTab.h"
#include "sim/FakeXAir.h"
#include "x32/X32Tools.h"
#include "xair/XR18Prefs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The question callback notes each text and answers yes, so the click on index 1 goes on to the
// console. The result is read from the simulator, not from the tab.
TEST(SetupTabsDemo, ConfirmedSampleRateReachesTheXR18)
{
    SimDemoDesk desk(QStringLiteral("XR18"));
    ASSERT_TRUE(desk.ready({ XR18Prefs::clockRate() }));
    QStringList asked;
    AudioMidiTab tab(*desk.m, [&](const QString& q) {
        asked << q;
        return true;
    });
    PrefChoice* rate = nullptr;
    // Both tests find their control by its address, and stop at the assertion when no child has
    // it.
    for (PrefChoice* c : tab.findChildren<PrefChoice*>()) {
        if (c->address() == XR18Prefs::clockRate())
            rate = c;
    }
    ASSERT_NE(rate, nullptr);
    rate->click(1);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("44.1 kHz")));
    // The write crosses the loopback link, so the simulator's value is waited for rather than
    // compared straight after the click.
    EXPECT_TRUE(waitFor([&] { return desk.sim->appValue(XR18Prefs::clockRate()) == OSC::Arg::i(1); }));
}

TEST(SetupTabsDemo, BusLinkReachesTheX32)
{
    SimDemoDesk desk(QStringLiteral("X32"));
    const QString bus34 = QStringLiteral("/config/buslink/3-4");
    ASSERT_TRUE(desk.ready({ bus34, X32::Prefs::clockRate() }));
    // The link has to start at 0: the one click toggles it, and only from 0 does that give the 1
    // expected below.
    ASSERT_EQ(desk.m->i(bus34), 0);
    X32MixerTab tab(*desk.m);
    PrefToggle* link = nullptr;
    for (PrefToggle* t : tab.findChildren<PrefToggle*>()) {
        if (t->address() == bus34)
            link = t;
    }
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("BUS 3-4"));
    link->click();
    EXPECT_TRUE(waitFor([&] { return desk.sim->appValue(bus34) == OSC::Arg::i(1); }));
}

} // namespace
