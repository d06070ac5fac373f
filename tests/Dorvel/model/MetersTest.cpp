/*
 * Checks how meter levels are stored, looked up by strip and dropped when they grow old. Levels
 * lie in flat arrays, the mixer profile says which slot belongs to a strip, and the streams carry
 * arrival times that decide whether their levels still count. The last test sends whole batches
 * through the model, which sorts the frames by stream name.
 */
#include "ModelFixture.h"

TEST(Meters, RightSideOfStereoStrips)
{
    Meters meters;
    // Each slot holds its own index, so the level returned tells which slot was read.
    for (size_t k = 0; k < meters.db.size(); ++k)
        meters.db[k] = float(k);
    const int lr = *meters.profile.meter(Strip::lr());
    EXPECT_EQ(meters.raw(Strip::lr(), true), float(lr + 1));
    EXPECT_EQ(meters.raw(Strip::lr(), false), float(lr));

    meters.profile = MixerProfile::x32();
    // Setting the profile alone does not fit the array to it; clear does, here to 73 slots.
    meters.clear();
    ASSERT_EQ(meters.db.size(), 73u);
    for (size_t k = 0; k < meters.db.size(); ++k)
        meters.db[k] = float(k);
    const int rtn = *meters.profile.meter(Strip::fxrtn(1));
    // This strip has one slot in this profile, so asking for the right side gives the same level
    // as the left.
    EXPECT_EQ(meters.raw(Strip::fxrtn(1), true), float(rtn));
    // The slot now lies beyond the array, and the floor level is returned instead of reading past
    // the end.
    meters.db.resize(2);
    EXPECT_EQ(meters.raw(Strip::lr(), false), Meters::floor);
}

TEST(Meters, FxLevelsNeedAFreshCompleteFrame)
{
    Meters meters;
    meters.fx.assign(14, 0);
    meters.fx[12] = -3;
    meters.fx[13] = -4;
    meters.fxAt = 100;
    const auto out = meters.fxLevel(1, true, 100.5);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->first, -3);
    EXPECT_EQ(out->second, -4);
    // An age of exactly 1.5 s is already too old here, while expire still keeps a stream of that
    // age.
    EXPECT_FALSE(meters.fxLevel(1, true, 101.5));
    EXPECT_FALSE(meters.fxLevel(0, false, 100.5));
    // Slot 1 reads indices 12 and 13. With 13 values the second is missing, and no half pair is
    // returned.
    meters.fx.resize(13);
    EXPECT_FALSE(meters.fxLevel(1, true, 100.5));
}

TEST(Meters, StreamsExpireAfterOneAndAHalfSecondsWithOneRefresh)
{
    Meters meters;
    int refreshes = 0;
    meters.refreshed = [&](const Meters&) { ++refreshes; };
    meters.db.assign(40, -10);
    meters.at = 100;
    meters.rta.assign(100, -20);
    meters.rtaAt = 100;
    meters.expire(101.5);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(meters.rta.size(), 100u);
    // Both streams run out in the same call but cause one refresh. The levels keep their 40 slots
    // at the floor, while the rta array is emptied.
    meters.expire(101.5001);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(meters.rta.empty());
    EXPECT_EQ(meters.db, std::vector<float>(40, Meters::floor));
    EXPECT_EQ(meters.at, 0);
}

using MeterBatches = ModelFixture;

TEST_F(MeterBatches, FramesLandByStreamAndTheRtaListenerRuns)
{
    int heard = 0;
    int refreshes = 0;
    m->setRtaListener([&] { ++heard; });
    m->meters().refreshed = [&](const Meters&) { ++refreshes; };
    // One second ahead of the clock, so the channel frame in this batch is dropped while the other
    // two land.
    m->meters().channelIgnoreUntil = clock.now() + 1;
    MixerModel::MeterBatch batch;
    batch.insert(QStringLiteral("/meters/4"), std::vector<float>(100, -30));
    batch.insert(QStringLiteral("/meters/0"), std::vector<float>(8, -5));
    batch.insert(QStringLiteral("/meters/1"), std::vector<float>(40, -6));
    m->applyMeters(batch);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(m->meters().rta.size(), 100u);
    EXPECT_DOUBLE_EQ(m->meters().rtaAt, clock.now());
    EXPECT_TRUE(m->meters().channel.empty()); // arrived before the ignore time
    EXPECT_EQ(m->meters().channelAt, 0);
    EXPECT_EQ(m->meters().db, std::vector<float>(40, -6));
    // An empty batch changes nothing and must not cause a refresh.
    m->applyMeters({});
    EXPECT_EQ(refreshes, 1);
}
