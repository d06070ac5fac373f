// The channel page's sends card against the simulated X32 demo over
// loopback: a send the console holds switched off is drawn off, and
// switching it follows on the bar.
#include "SyncedConsole.h"

#include "controls/channel/ChLayout.h"
#include "controls/channel/ChSendBar.h"
#include "model/MixerModel.h"
#include "pages/channel/ChSendsSection.h"
#include "sim/FakeXAir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ChSendsDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSyncedConsole(sim, m, QStringLiteral("X32"), true));
    }
    void TearDown() override
    {
        m.reset();
        sim.reset();
    }
    // Whether the bar is drawn off after the console's state has been read.
    static bool drawnOff(ChSendBar& bar)
    {
        bar.grab();
        return bar.drawnOff();
    }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
};

TEST_F(ChSendsDemoTest, OffSendIsDrawnOffAndFollowsItsSwitch)
{
    ChLayout lay = ChLayout::make(300, 600);
    ChSendsSection card(*m, Strip::ch(1), lay);
    card.resize(300, 600);
    ASSERT_GE(card.bars().size(), 2u);
    ChSendBar& bus1 = *card.bars()[0];
    const QString on = QStringLiteral("/ch/01/mix/01/on");
    ASSERT_EQ(bus1.onAddress(), on);
    ASSERT_TRUE(m->known(on));

    // The demo's sends start on, as a console's do.
    ASSERT_EQ(m->i(on), 1);
    EXPECT_FALSE(drawnOff(bus1));

    // Switched off with a level: drawn off, the level still readable.
    ASSERT_TRUE(m->toggle(on));
    ASSERT_TRUE(waitFor([&] { return sim->appValue(on) == OSC::Arg::i(0); }));
    EXPECT_TRUE(drawnOff(bus1));
    EXPECT_NE(bus1.shownText(), QStringLiteral("대기"));
    EXPECT_GT(m->f(bus1.address()), 0.0);

    m->toggle(on);
    ASSERT_TRUE(waitFor([&] { return sim->appValue(on) == OSC::Arg::i(1); }));
    EXPECT_FALSE(drawnOff(bus1));
}

TEST_F(ChSendsDemoTest, MatrixSendsFollowTheirOwnSwitch)
{
    ChSendsSection card(*m, Strip::lr(), ChLayout::make(300, 600));
    ASSERT_FALSE(card.bars().empty());
    ChSendBar& mtx1 = *card.bars()[0];
    ASSERT_TRUE(mtx1.onAddress().has_value());
    const QString on = *mtx1.onAddress();
    ASSERT_TRUE(m->known(on));
    const bool wasOff = m->i(on) == 0;
    EXPECT_EQ(drawnOff(mtx1), wasOff);
    ASSERT_TRUE(m->toggle(on));
    ASSERT_TRUE(waitFor([&] { return sim->appValue(on) == OSC::Arg::i(wasOff ? 1 : 0); }));
    EXPECT_EQ(drawnOff(mtx1), !wasOff);
}

} // namespace
