/*
 * Drives FeedbackDetector with made-up spectrum frames and checks which bands count as ringing,
 * when a hit comes out and what it holds. The detector keeps a streak per band between frames, and
 * a hit needs that streak to reach the hold, 12 frames with the default settings. The number and
 * order of frames fed therefore decide the result, and the tests start from a new detector.
 */
#include "XAirCore/feedback/FakeFeedbackHost.h"

#include "console/MixerProfile.h"
#include "feedback/FeedbackDetector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Gives back the hits of the last frame only, so n has to end on the frame under test; hits on
// earlier frames are dropped.
std::vector<FeedbackDetector::Hit> feedN(FeedbackDetector& d, const std::vector<float>& f, int n,
                                         const MixerProfile& p = MixerProfile::xr18())
{
    std::vector<FeedbackDetector::Hit> last;
    for (int i = 0; i < n; ++i)
        last = d.feed(f, p);
    return last;
}

} // namespace

TEST(FeedbackDetector, ShortFrameChangesNothing)
{
    FeedbackDetector d;
    const auto f = peakFrame(30, -20);
    feedN(d, f, 5);
    // Bands run from 0 to 99, so 99 values are one too few. The frame is skipped whole: counted as
    // a miss, it would have lowered the streak of 5.
    std::vector<float> shortFrame(f.begin(), f.begin() + 99);
    EXPECT_TRUE(d.feed(shortFrame, MixerProfile::xr18()).empty());
    EXPECT_EQ(d.streakOf(30), 5);
}

TEST(FeedbackDetector, SteadyPeakReportsEveryHoldPerFamily)
{
    const MixerProfile* profiles[] = {&MixerProfile::xr18(), &MixerProfile::x32()};
    for (const MixerProfile* p : profiles) {
        SCOPED_TRACE(p->model.toStdString());
        FeedbackDetector d;
        const auto f = peakFrame(30, -20);
        std::vector<int> reportedOn;
        double hz = 0;
        for (int i = 1; i <= 24; ++i) {
            const auto hits = d.feed(f, *p);
            if (!hits.empty()) {
                ASSERT_EQ(hits.size(), 1u);
                reportedOn.push_back(i);
                hz = hits[0].hz;
                EXPECT_FLOAT_EQ(hits[0].level, -20.0f);
                EXPECT_FLOAT_EQ(hits[0].prominence, 20.0f);
            }
        }
        EXPECT_EQ(reportedOn, (std::vector<int>{12, 24}));
        // A peak refined between its neighbours can move by half a band at most, hence 29.5 to
        // 30.5.
        EXPECT_GE(hz, p->rtaHz(29.5));
        EXPECT_LE(hz, p->rtaHz(30.5));
    }
}

TEST(FeedbackDetector, NeighbourRules)
{
    struct Case {
        const char* name;
        float rightNeighbour;  // relative to the peak
        bool qualifies;
    };
    const Case cases[] = {
        {"equal neighbour still counts", 0.0f, true},
        {"higher neighbour disqualifies", 0.1f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FeedbackDetector d;
        auto f = peakFrame(30, -20);
        // With 0.1 the neighbour stands at -19.9, above the peak at -20, so band 30 is no longer a
        // local maximum.
        f[31] = -20.0f + c.rightNeighbour;
        d.feed(f, MixerProfile::xr18());
        EXPECT_EQ(d.streakOf(30), c.qualifies ? 1 : 0);
    }
}

TEST(FeedbackDetector, ExactThresholdAndProminenceQualify)
{
    FeedbackDetector d;
    // Level -40, far neighbours -52: exactly 12 dB of prominence at exactly the threshold.
    const auto f = peakFrame(40, -40.0f, 5.0f, 12.0f);
    EXPECT_EQ(feedN(d, f, 12).size(), 1u);
    // The prominence is still 12 dB, so the level alone, 0.01 dB under the threshold, rules this
    // peak out.
    auto quieter = peakFrame(40, -40.01f, 5.0f, 12.0f);
    FeedbackDetector d2;
    d2.feed(quieter, MixerProfile::xr18());
    EXPECT_EQ(d2.streakOf(40), 0);
}

// Frame 12 completes the streak, but the level is 2 dB below that of frame 1: a full streak is not
// enough when the peak is dying away.
TEST(FeedbackDetector, SaggingPeakIsNotReported)
{
    FeedbackDetector d;
    d.feed(peakFrame(30, -20), MixerProfile::xr18());
    const auto sagged = peakFrame(30, -22);
    EXPECT_TRUE(feedN(d, sagged, 11).empty());  // the twelfth frame
    EXPECT_EQ(d.streakOf(30), 12);
    EXPECT_TRUE(feedN(d, sagged, 30).empty());  // keeps counting past the hold, never reports
}

TEST(FeedbackDetector, MissedFrameDelaysByTwo)
{
    FeedbackDetector d;
    const auto f = peakFrame(30, -20);
    auto gap = f;
    gap[30] = -60.0f;
    int reportedOn = 0;
    // Frames 1 to 5 give a streak of 5, the gap on frame 6 takes it to 4 instead of 0, and frames
    // 7 to 14 bring it to 12.
    for (int i = 1; i <= 20 && !reportedOn; ++i) {
        if (!d.feed(i == 6 ? gap : f, MixerProfile::xr18()).empty())
            reportedOn = i;
    }
    EXPECT_EQ(reportedOn, 14);
}

TEST(FeedbackDetector, BandsOutsideTheRangeNeverCount)
{
    FeedbackDetector d;
    // Band 10 is about 40 Hz on X Air, below the default 80 Hz.
    const auto f = peakFrame(10, -10);
    EXPECT_TRUE(feedN(d, f, 24).empty());
    EXPECT_EQ(d.streakOf(10), 0);
}

TEST(FeedbackDetector, ParabolaRefinesThePosition)
{
    FeedbackDetector d;
    auto f = peakFrame(50, -20);
    f[49] = -22.0f;  // a = L − 2, c = L − 8: offset 0.5 · 6 / −10 = −0.3
    f[51] = -28.0f;
    const auto hits = feedN(d, f, 12, MixerProfile::x32());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].hz, MixerProfile::x32().rtaHz(49.7), 1e-9);
}

TEST(FeedbackDetector, HzAndResetKeepSettings)
{
    EXPECT_DOUBLE_EQ(FeedbackDetector::hz(99), 20000.0);
    EXPECT_DOUBLE_EQ(FeedbackDetector::hz(0), 20.0);
    FeedbackDetector d;
    // These differ from the defaults, so a reset that also restored the defaults would show up
    // below.
    d.threshold = -30;
    d.prominence = 8;
    d.holdFrames = 5;
    d.minHz = 100;
    d.maxHz = 5000;
    feedN(d, peakFrame(50, -10), 3);
    d.reset();
    EXPECT_EQ(d.streakOf(50), 0);
    EXPECT_EQ(d.threshold, -30);
    EXPECT_EQ(d.prominence, 8);
    EXPECT_EQ(d.holdFrames, 5);
    EXPECT_EQ(d.minHz, 100);
    EXPECT_EQ(d.maxHz, 5000);
}
