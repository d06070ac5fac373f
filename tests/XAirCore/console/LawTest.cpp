/*
 * Checks the conversions between a position from 0 to 1 and the level or frequency it stands for,
 * and the texts shown for those values. Most tests run a table of cases and trace the input, so a
 * failure names its row. The range functions give unrounded results, while faderValue lands on a
 * step of 1/1023, which is why the fader also gets a round-trip test. Only the locale test touches
 * process-wide state, and it puts that back.
 */
#include "console/Law.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(LawRange, LinearAndLogarithmicPairs)
{
    // Input is clamped in both directions: a quarter of the 20-wide span gives -10 + 5 = -5, and a
    // position of 2 counts as 1.
    EXPECT_DOUBLE_EQ(Law::lin(0.25, -10, 10), -5);
    EXPECT_DOUBLE_EQ(Law::lin(-1, -10, 10), -10);
    EXPECT_DOUBLE_EQ(Law::lin(2, -10, 10), 10);
    EXPECT_EQ(Law::unlin(-50, -10, 10), 0.0);
    EXPECT_EQ(Law::unlin(50, -10, 10), 1.0);
    EXPECT_DOUBLE_EQ(Law::unlin(5, -10, 10), 0.75);

    // Equal moves multiply by equal ratios, so halfway from 20 to 2000 is 20 * sqrt(100) = 200.
    EXPECT_NEAR(Law::log(0.5, 20, 2000), 200, 1e-9);
    EXPECT_NEAR(Law::unlog(200, 20, 2000), 0.5, 1e-12);
    EXPECT_EQ(Law::unlog(10, 20, 2000), 0.0);
    EXPECT_EQ(Law::unlog(20000, 20, 2000), 1.0);
    EXPECT_DOUBLE_EQ(Law::log(Law::unlog(1234, 20, 20000), 20, 20000), 1234);

    // Not-a-number is not clamped away.
    EXPECT_TRUE(std::isnan(Law::lin(kNaN, 0, 1)));
    EXPECT_TRUE(std::isnan(Law::unlin(kNaN, 0, 1)));
    EXPECT_TRUE(std::isnan(Law::log(kNaN, 20, 2000)));
    EXPECT_TRUE(std::isnan(Law::unlog(kNaN, 20, 2000)));
}

TEST(LawFader, PositionToLevel)
{
    struct Case {
        double x;
        double dB;
    };
    // The curve is four straight segments joined at 0.0625, 0.25 and 0.5. In the top one 0.75
    // gives 40 * 0.75 - 30 = 0; in the lowest 0.03125 gives 480 * 0.03125 - 90 = -75.
    const Case cases[] = {
        { 0.0625, -60 }, { 0.25, -30 }, { 0.5, -10 }, { 1, 10 }, { 1.5, 10 },
        { 0.75, 0 }, { 0.03125, -75 }, { 0.125, -50 }, { 0.375, -20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(Law::faderDB(c.x), c.dB);
    }
    // Zero jumps to minus infinity instead of ending the lowest segment at -90, and NaN follows it
    // here. A tiny positive position still reads just above -90.
    EXPECT_EQ(Law::faderDB(0), -kInf);
    EXPECT_EQ(Law::faderDB(-0.1), -kInf);
    EXPECT_EQ(Law::faderDB(kNaN), -kInf);
    const double tiny = Law::faderDB(1e-9);
    EXPECT_GT(tiny, -90);
    EXPECT_LT(tiny, -89.99);
}

TEST(LawFader, LevelToPositionOnThe1023Grid)
{
    struct Case {
        double dB;
        double x;
    };
    // 0 dB sits at 0.75 * 1023 = 767.25, so step 767; -10 dB falls on 511.5 and goes up to 512.
    // Finite levels above 10 stop at 1, yet positive infinity gives 0.
    const Case cases[] = {
        { -90, 0 }, { -200, 0 }, { -89.99, 0 }, { -kInf, 0 }, { kInf, 0 }, { kNaN, 0 },
        { -60, 64.0 / 1023 }, { 0, 767.0 / 1023 }, { 10, 1 }, { 20, 1 },
        { -10, 512.0 / 1023 }, { -30, 256.0 / 1023 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dB);
        EXPECT_EQ(Law::faderValue(c.dB), c.x);
    }
}

TEST(LawFader, RoundTripSnapsToGrid)
{
    for (int k = 1; k <= 1023; ++k) {
        const double x = k / 1023.0;
        ASSERT_EQ(Law::faderValue(Law::faderDB(x)), x) << k;
    }
    // An off-grid position comes back as its nearest grid point.
    EXPECT_EQ(Law::faderValue(Law::faderDB(0.5002)), 512.0 / 1023);
}

TEST(LawText, LevelText)
{
    struct Case {
        double dB;
        bool plus;
        const char* text;
    };
    // Magnitudes that round to 10 or more lose their decimal, so 9.96 reads "10" but 9.94 keeps
    // "+9.9".
    const Case cases[] = {
        { -89.9, false, "-\u221E" },
        { -200, true, "-\u221E" },
        { -kInf, false, "-\u221E" },
        { kInf, false, "-\u221E" },
        { kNaN, true, "-\u221E" },
        { -89.89, false, "-90" },
        { -3.14, false, "-3.1" },
        { 5, true, "+5.0" },
        { 5, false, "5.0" },
        { 0, true, "0.0" },
        { -0.04, true, "0.0" }, // a negative zero reads as zero
        { 9.96, false, "10" },
        { 9.94, true, "+9.9" },
        { 10, true, "+10" },
        { -12.5, false, "-12" }, // "%.0f" rounds the exact half to even, as printf does
        { 0.05, true, "+0.1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dB);
        EXPECT_EQ(Law::dbText(c.dB, c.plus), QString::fromUtf8(c.text));
    }
}

TEST(LawText, FrequencyText)
{
    struct Case {
        double hz;
        const char* text;
    };
    // The unrounded frequency picks the format, so 9999 keeps two decimals as "10.00k" and 999.9
    // stays without a "k".
    const Case cases[] = {
        { 12500, "12.5k" }, { 10000, "10.0k" }, { 20000, "20.0k" }, { 9999, "10.00k" },
        { 1000, "1.00k" }, { 2500, "2.50k" }, { 999.9, "1000" }, { 250, "250" },
        { 100, "100" }, { 99.96, "100.0" }, { 20, "20.0" }, { 31.5, "31.5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_EQ(Law::hzText(c.hz), QString::fromLatin1(c.text));
    }
}

TEST(LawText, NumberTextIgnoresTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the returned buffer.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* candidates[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8" };
    bool switched = false;
    for (const char* name : candidates) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    if (!switched)
        GTEST_SKIP() << "no comma-decimal locale installed";
    const QString db = Law::dbText(-3.14);
    const QString hz = Law::hzText(1250);
    const QString fixed = Law::fixedText(1234.5, 2);
    // Restored before the checks, since the setting would otherwise carry over into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(db, QStringLiteral("-3.1"));
    EXPECT_EQ(hz, QStringLiteral("1.25k"));
    EXPECT_EQ(fixed, QStringLiteral("1234.50"));
}
