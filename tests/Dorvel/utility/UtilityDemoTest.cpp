// The Utility sheet's recorder and talkback against the simulated demo
// consoles over loopback.
#include "SimDemoDesk.h"
#include "WaitFor.h"

#include "controls/shared/LitKey.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"
#include "tools/LitToggle.h"
#include "utility/TapeRecorderPanel.h"
#include "utility/USBFileList.h"
#include "utility/USBRecorder.h"
#include "utility/X32MonitorPanel.h"
#include "x32/X32Tools.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads the recorder through the panel's own polling, then presses PLAY and looks at the simulated
// desk to see that the command arrived.
TEST(UtilityDemo, RecorderShowsTheXR18sTakeAndPlays)
{
    SimDemoDesk desk(QStringLiteral("XR18"));
    ASSERT_TRUE(desk.connected());
    const QString state = QStringLiteral("/-stat/tape/state");
    auto panel = std::make_unique<TapeRecorderPanel>(*desk.m);
    panel->resize(520, 500);
    panel->show(); // the poll asks for the recorder and the stick
    // The stick's entries come in any order: every row is waited for.
    const auto allNamed = [&] {
        const int rows = USBFileList::rowCount(*desk.m);
        for (int n = 1; n <= rows; ++n) {
            if (USBFileList::entry(*desk.m, n, QString()).name.isEmpty())
                return false;
        }
        // Until the row count has arrived the loop has nothing to look at, so an empty list must
        // not pass as complete.
        return rows > 0;
    };
    ASSERT_TRUE(waitFor([&] {
        return desk.m->known(state) && desk.m->known(QStringLiteral("/-stat/tape/rtime")) && allNamed();
    }));
    EXPECT_EQ(TapeRecorderPanel::fileText(*desk.m), QStringLiteral("SERVICE_1020.wav"));
    // Elapsed 12:34 and remaining 47:26 add up to a take of 60:00. time() gives no sign, so the
    // minus is put in front below.
    EXPECT_EQ(USBRecorder::time(desk.m->box(QStringLiteral("/-stat/tape/etime")).v()), QStringLiteral("12:34"));
    EXPECT_EQ(QStringLiteral("-") + USBRecorder::time(desk.m->box(QStringLiteral("/-stat/tape/rtime")).v()),
              QStringLiteral("-47:26"));
    bool marked = false;
    for (int n = 1; n <= USBFileList::rowCount(*desk.m); ++n)
        marked = marked || USBFileList::entry(*desk.m, n, QStringLiteral("SERVICE_1020.wav")).current;
    EXPECT_TRUE(marked);
    panel->keyNamed(QStringLiteral("PLAY"))->click();
    // Asks the simulator and not the model, so the press must have crossed the connection.
    EXPECT_TRUE(waitFor([&] { return desk.sim->appValue(state) == OSC::Arg::i(2); }));
    // The panel refers to the desk's model and has to go before the desk does.
    panel.reset();
}

TEST(UtilityDemo, TalkbackAOnTheX32)
{
    SimDemoDesk desk(QStringLiteral("X32"));
    ASSERT_TRUE(desk.connected());
    // No panel exists yet to ask for these values, so the test requests them and waits. The panel
    // then finds them known when it is built.
    desk.m->link()->ask(X32::toolAddresses());
    const QString dest = X32::talk(QStringLiteral("A"), QStringLiteral("destmap"));
    const QString talk = X32::talkStat(QStringLiteral("A"));
    ASSERT_TRUE(waitFor([&] { return desk.m->known(dest) && desk.m->known(talk); }));
    X32MonitorPanel panel(*desk.m);
    QStringList lit;
    // Each bit of the destination map has its own key, named TalkDestA0 to TalkDestA17.
    for (int bit = 0; bit < 18; ++bit) {
        auto* key = panel.findChild<LitKey*>(QStringLiteral("TalkDestA%1").arg(bit));
        ASSERT_NE(key, nullptr);
        if (key->isLit())
            lit << key->face().title;
    }
    EXPECT_EQ(lit, (QStringList { "1", "2" }));
    LitToggle* talkA = nullptr;
    // The toggle is found by the address it controls, and its title is checked separately.
    for (LitToggle* t : panel.findChildren<LitToggle*>()) {
        if (t->address() == talk)
            talkA = t;
    }
    ASSERT_NE(talkA, nullptr);
    EXPECT_EQ(talkA->face().title, QStringLiteral("Talk A"));
    talkA->click();
    EXPECT_TRUE(waitFor([&] { return desk.sim->appValue(talk) == OSC::Arg::i(1); }));
}

} // namespace
