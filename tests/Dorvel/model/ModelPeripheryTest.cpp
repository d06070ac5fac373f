// The model's small services to pages and the feedback controller: the
// selected channel's meter, strip titles, the RTA source and the simulator test.
#include "ModelFixture.h"

#include "feedback/FeedbackHost.h"

using ModelPeripheryTest = ModelFixture;

TEST_F(ModelPeripheryTest, SelectingAChannelPointsItsMeterAndDropsStaleFrames)
{
    m->setSelected(Strip::ch(5));
    ASSERT_FALSE(log.channelMeters.empty());
    // The link counts channels from 0, so channel 5 is subscribed as 4, while channelStrip keeps
    // the strip number 5.
    EXPECT_EQ(log.channelMeters.back(), std::optional<int64_t>(4));
    ASSERT_FALSE(log.focus.empty());
    EXPECT_EQ(log.focus.back(), Strip::ch(5));
    EXPECT_EQ(m->meters().channelStrip, std::optional<int>(5));

    // A frame within 0.15 s still belongs to the previous channel.
    const std::vector<float> frame(8, -10.0f);
    m->applyMeters({ { "/meters/0", frame } });
    // No time has passed since the selection, so the frame is dropped. After 0.2 s the same frame
    // is taken and gets a time above 0.
    EXPECT_EQ(m->meters().channelAt, 0.0);
    advance(0.2);
    m->applyMeters({ { "/meters/0", frame } });
    EXPECT_GT(m->meters().channelAt, 0.0);

    const size_t before = log.channelMeters.size();
    m->setSelected(Strip::ch(5)); // the same strip: no new subscription
    EXPECT_EQ(log.channelMeters.size(), before);
    m->setSelected(Strip::bus(1));
    // A bus has no channel meter, so the subscription is withdrawn and channelStrip emptied;
    // otherwise the bus would show channel 5's level.
    EXPECT_EQ(log.channelMeters.back(), std::nullopt);
    EXPECT_FALSE(m->meters().channelStrip);
}

TEST_F(ModelPeripheryTest, TitlesFallBackToTheLabel)
{
    EXPECT_EQ(m->title(Strip::ch(3)), m->profile().label(Strip::ch(3)));
    hear("/ch/03/config/name", OSC::Arg::s("Snare"));
    EXPECT_EQ(m->title(Strip::ch(3)), "Snare");
}

TEST_F(ModelPeripheryTest, RTASourceIsWrittenOnlyWhenKnownAndDifferent)
{
    const QString address = m->profile().rtaSourceAddress();
    const auto index = m->profile().rtaSource(Strip::ch(2));
    // Fatal because the index is dereferenced below.
    ASSERT_TRUE(index);
    m->setRTASource(Strip::ch(2), false); // not heard yet: nothing written
    EXPECT_TRUE(log.sets.empty());
    hear(address, OSC::Arg::i(*index));
    m->setRTASource(Strip::ch(2), false); // already there
    EXPECT_TRUE(log.sets.empty());
    // Channel 2's index is the known value, so asking for channel 3 is the first real difference
    // and gives the single write.
    m->setRTASource(Strip::ch(3), false);
    ASSERT_EQ(log.sets.size(), 1u);
    EXPECT_EQ(log.sets[0].first, address);
    EXPECT_EQ(log.sets[0].second, OSC::Arg::i(*m->profile().rtaSource(Strip::ch(3))));
}

TEST(ModelIsFake, OnlyTheBuiltInSimulatorOnLoopback)
{
    struct Case {
        const char* host;
        const char* name;
        bool fake;
    };
    // Each false row differs from the first in one respect, the name or the host, so both have to
    // match.
    const Case cases[] = {
        { "127.0.0.1", "FAKE-XR18", true },
        { "127.0.0.1", "DEMO", false },
        { "192.168.1.20", "FAKE-XR18", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.name);
        // The clock and the log are declared before the model and so outlive it, as the model and
        // its link are given pointers to them.
        ManualClock clock;
        FakeLinkPort::Log log;
        MixerModel::Options o;
        o.clock = &clock;
        o.link = std::make_unique<FakeLinkPort>(&log);
        o.timers = false;
        MixerModel m(std::move(o));
        // Comes first so that the model's own host agrees with the one in the status info.
        m.connectTo(c.host, false);
        const MixerInfo info{ c.host, 10024, c.name, "XR18", "1.0" };
        m.handleStatus(MixerModel::Status::connecting, std::nullopt);
        m.handleStatus(MixerModel::Status::syncing, info);
        m.handleStatus(MixerModel::Status::connected, info);
        EXPECT_EQ(m.isFake(), c.fake);
    }
}
