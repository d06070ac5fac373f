/*
 * Checks which addresses have a step grid and how a position from 0 to 1 is moved onto it.
 * MixerGrid::steps looks up a step count from the address and the mixer profile; snap uses that
 * count to round a value, and leaves the value alone when there is none. The nearest and stored
 * functions take the count directly and differ in rounding, so the same input can land one step
 * apart. Expected points are divided as floats and then widened, because exact comparisons would
 * fail against a quotient computed in double.
 */
#include "console/MixerGrid.h"

#include "console/MixerProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(MixerGridSteps, XR18RuleTable)
{
    struct Case {
        const char* address;
        std::optional<int> steps;
    };
    // Matching goes by the address's parts, mainly the last one and those before it. A "fader"
    // ending is enough by itself, while "level", "pan" and "gain" also depend on what precedes
    // them: "/ch/01/mix/pan" has 100 steps but "/ch/01/mix/03/pan" has none. The headamp number is
    // compared as an integer, so "+05" counts as 5; 16 is the last input here with 144 steps, 17
    // and 18 have 64, and 19 has no grid.
    const Case cases[] = {
        { "/ch/01/mix/fader", 1023 },
        { "/dca/1/fader", 1023 },
        { "/ch/01/mix/03/level", 160 },
        { "/ch/01/mix/pan", 100 },
        { "/ch/01/eq/2/f", 200 },
        { "/ch/01/eq/2/g", 120 },
        { "/ch/01/eq/2/q", 71 },
        { "/ch/01/dyn/filter/f", 200 },
        { "/ch/01/preamp/hpf", 100 },
        { "/ch/01/preamp/rtntrim", 144 },
        { "/ch/01/automix/weight", 48 },
        { "/ch/01/gate/thr", 160 },
        { "/ch/01/dyn/thr", 120 },
        { "/ch/01/gate/range", 57 },
        { "/ch/01/gate/attack", 120 },
        { "/ch/01/dyn/attack", 120 },
        { "/ch/01/gate/hold", 100 },
        { "/ch/01/dyn/release", 100 },
        { "/ch/01/dyn/mgain", 48 },
        { "/ch/01/dyn/mix", 50 },
        { "/ch/01/dyn/knee", 5 },
        { "/bus/1/geq/1k25", 60 },
        { "/lr/geq/20", 60 },
        { "/headamp/05/gain", 144 },
        { "/headamp/16/gain", 144 },
        { "/headamp/17/gain", 64 },
        { "/headamp/18/gain", 64 },
        { "/headamp/19/gain", std::nullopt },
        { "/headamp/+05/gain", 144 },
        { "/headamp/x/gain", std::nullopt },          // not an integer: goes on, nothing matches "gain"
        { "/rtn/1/mix/03/level", std::nullopt },       // first is not ch
        { "/ch/01/mix/03/pan", std::nullopt },         // prev is not mix
        { "/ch/001/mix/03/level", 160 },               // prev "03" has two characters
        { "/ch/01/mix/003/level", std::nullopt },
        { "/ch/01/eq/x/g", std::nullopt },
        { "/ch/01/gate/mix", std::nullopt },
        { "/ch/01/mix/on", std::nullopt },
        { "//ch//01//mix//fader//", 1023 },            // empty parts are dropped
        { "fader", 1023 },
        { "/hpf", 100 },
        { "/rtntrim", 144 },
        { "/gain", std::nullopt },
        { "/", std::nullopt },
        { "", std::nullopt },
        { "/ch/01/MIX/FADER", std::nullopt },           // case-sensitive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(MixerGrid::steps(QString::fromLatin1(c.address), MixerProfile::xr18()), c.steps);
    }
}

TEST(MixerGridSteps, AuxHeadampsDependOnTheModel)
{
    struct Case {
        const MixerProfile& profile;
        std::optional<int> steps;
    };
    // Inputs 17 and 18 use the coarser 64-step gain where the model has it, so input 18 tells the
    // models apart, while input 3 must give 144 steps on each of them.
    const Case cases[] = {
        { MixerProfile::xr18(), 64 }, { MixerProfile::mr18(), 64 }, { MixerProfile::x18(), 64 },
        { MixerProfile::xr16(), std::nullopt }, { MixerProfile::xr12(), std::nullopt },
        { MixerProfile::mr12(), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile.model.toStdString());
        EXPECT_EQ(MixerGrid::steps(QStringLiteral("/headamp/18/gain"), c.profile), c.steps);
        EXPECT_EQ(MixerGrid::steps(QStringLiteral("/headamp/03/gain"), c.profile), 144);
    }
}

TEST(MixerGridSteps, X32FamilyHasNoGrid)
{
    for (const MixerProfile& p : MixerProfile::x32Models()) {
        SCOPED_TRACE(p.model.toStdString());
        EXPECT_EQ(MixerGrid::steps(QStringLiteral("/ch/01/mix/fader"), p), std::nullopt);
        // A value that lies on no fader step, so any rounding in either snap overload would show
        // up as a difference.
        const OSC::Arg v = OSC::Arg::f(0.123456f);
        EXPECT_EQ(MixerGrid::snap(v, QStringLiteral("/ch/01/mix/fader"), p), v);
        EXPECT_EQ(MixerGrid::snap(QStringLiteral("/ch/01/mix/fader"), 0.123456, p), 0.123456);
    }
}

TEST(MixerGridSnap, OnlyFloatsWithAGridMove)
{
    const MixerProfile& xr18 = MixerProfile::xr18();
    const QString fader = QStringLiteral("/ch/01/mix/fader");

    // Values are clamped before rounding, so 1.7 ends at 1 and -0.3 at 0. For 0.5 the product 0.5
    // * 1023 = 511.5 rounds up to step 512.
    EXPECT_EQ(MixerGrid::snap(OSC::Arg::f(1.7f), fader, xr18), OSC::Arg::f(1.0f));
    EXPECT_EQ(MixerGrid::snap(OSC::Arg::f(-0.3f), fader, xr18), OSC::Arg::f(0.0f));
    EXPECT_EQ(MixerGrid::snap(OSC::Arg::f(0.5f), fader, xr18), OSC::Arg::f(512.0f / 1023.0f));
    // NaN stays NaN through snap, and needs isnan because it never compares equal, even to itself.
    const OSC::Arg nanOut = MixerGrid::snap(OSC::Arg::f(float(kNaN)), fader, xr18);
    ASSERT_TRUE(nanOut.isFloat());
    EXPECT_TRUE(std::isnan(nanOut.floatValue()));

    // Integers, strings and blobs pass through even at an address with a grid; the text "0.5" is
    // not parsed as a position.
    const OSC::Arg unchanged[] = { OSC::Arg::i(3), OSC::Arg::s(QStringLiteral("0.5")),
                                   OSC::Arg::b(QByteArray("\x01\x02", 2)) };
    for (const auto& v : unchanged)
        EXPECT_EQ(MixerGrid::snap(v, fader, xr18), v);
    const OSC::Arg offGrid = OSC::Arg::f(0.123456f);
    EXPECT_EQ(MixerGrid::snap(offGrid, QStringLiteral("/ch/01/mix/on"), xr18), offGrid);

    // Five steps: 0.33 * 5 = 1.65 rounds to 2, giving 2/5. The expected value is 0.4f because the
    // double 0.4 differs by more than this comparison tolerates.
    EXPECT_DOUBLE_EQ(MixerGrid::snap(QStringLiteral("/ch/01/dyn/knee"), 0.33, xr18), 0.4f);
    EXPECT_EQ(MixerGrid::snap(QStringLiteral("/ch/01/mix/on"), 0.33, xr18), 0.33);
    // Without a grid this overload does not clamp either, so 7.0 comes back as it went in.
    EXPECT_EQ(MixerGrid::snap(QStringLiteral("/ch/01/mix/on"), 7.0, xr18), 7.0);
}

TEST(MixerGridPoints, NearestAndStored)
{
    struct Case {
        double v;
        int n;
        double nearest;
        double stored;
    };
    // The nearest column rounds v * n, while the stored column takes the floor of v * (n + 0.5).
    // For 0.5 on 1023 steps these are 511.5, rounded to 512, and 511.75, cut to 511; for 0.17 on 5
    // steps they are 0.85, giving step 1, and 0.935, giving step 0. Huge and infinite inputs must
    // be clamped before they become a step number, as they fit no integer.
    const Case cases[] = {
        { 0.5, 1023, double(512.0f / 1023.0f), double(511.0f / 1023.0f) },
        { 0.17, 5, double(0.2f), 0.0 },
        { 1.0, 1023, 1.0, 1.0 },
        { 1.5, 1023, 1.0, 1.0 },
        { 1e300, 100, 1.0, 1.0 },
        { kInf, 100, 1.0, 1.0 },
        { 0.0, 1023, 0.0, 0.0 },
        { -0.2, 1023, 0.0, 0.0 },
        { -kInf, 60, 0.0, 0.0 },
        { 0.99, 5, 1.0, 1.0 },     // floor(0.99 · 5.5) = 5
        { 0.9, 5, 1.0, double(0.8f) }, // floor(4.95) = 4
        { 0.25, 2, 0.5, 0.0 },     // the half rounds away from zero; floor(0.625) = 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " / " << c.n);
        EXPECT_EQ(MixerGrid::nearest(c.v, c.n), c.nearest);
        EXPECT_EQ(MixerGrid::stored(c.v, c.n), c.stored);
    }
}

TEST(MixerGridPoints, NotANumberAndMissingGrid)
{
    // The two functions part ways on NaN: nearest hands it back, stored turns it into 0, with or
    // without a grid.
    EXPECT_TRUE(std::isnan(MixerGrid::nearest(kNaN, 1023)));
    EXPECT_EQ(MixerGrid::stored(kNaN, 1023), 0.0);
    // A step count below 1 is no grid: the value is only clamped.
    EXPECT_EQ(MixerGrid::nearest(0.37, 0), 0.37);
    EXPECT_EQ(MixerGrid::stored(0.37, -4), 0.37);
    EXPECT_EQ(MixerGrid::nearest(3.0, 0), 1.0);
    EXPECT_EQ(MixerGrid::stored(kNaN, 0), 0.0);
}

TEST(MixerGridPoints, EveryGridPointIsStoredAsItself)
{
    // What the console echoes must survive being written back.
    for (int n : { 5, 57, 71, 144, 160, 1023 }) {
        // For a grid point k/n the stored formula gives k + k/(2n), which is at most half a step
        // above k, so the floor returns k: 3/5 gives 0.6 * 5.5 = 3.3, step 3. That margin also
        // absorbs the float rounding of k/n. Both ends, 0 and n, are included.
        for (int k = 0; k <= n; ++k) {
            const double point = double(float(k) / float(n));
            ASSERT_EQ(MixerGrid::nearest(point, n), point) << n << " " << k;
            ASSERT_EQ(MixerGrid::stored(point, n), point) << n << " " << k;
        }
    }
}
