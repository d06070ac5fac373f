/*
 * Checks the equaliser maths from single filters up to the cached axis of a response graph. A band
 * becomes coefficients, a chain of coefficients becomes a decibel curve over a list of points, and
 * tables supply such points spread logarithmically from 20 Hz to 20 kHz. Low cuts are built as
 * chains of one or two sections, according to their slope. The table cache is shared by the whole
 * process, so the cache test cannot assume that it starts empty.
 */
#include "eq/EQCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using namespace EQCore;

namespace {
// Half of this rate is 24000 Hz, which is why the high shelf is probed at 23999.
constexpr double fs = 48000;
}

// Bands are written as type, frequency in Hz, gain in dB and Q. The cut rows carry odd gains and
// Qs on purpose, since cuts must ignore both. The value two octaves below the low cut follows from
// a second-order Butterworth: 400 / 100 = 4, and 10·log10(1 + 4^4) is about 24.1 dB of loss.
TEST(EQCore, BandResponsesAtTheirDefiningFrequencies)
{
    struct Case {
        const char* what;
        Band band;
        double hz;
        double expectDB;
        double tol;
    };
    const Case cases[] = {
        {"peaking +6 at centre", {2, 1000, 6, 2}, 1000, 6.0, 1e-9},
        {"peaking -12 at centre", {2, 250, -12, 4}, 250, -12.0, 1e-9},
        {"VEQ is peaking", {3, 1000, 6, 2}, 1000, 6.0, 1e-9},
        {"peaking far away is flat", {2, 1000, 9, 4}, 20, 0.0, 0.01},
        {"low shelf +9 near DC", {1, 200, 9, 0.7}, 1, 9.0, 0.01},
        {"low shelf +9 far above", {1, 200, 9, 0.7}, 20000, 0.0, 0.05},
        {"high shelf -6 near Nyquist", {4, 2000, -6, 0.7}, 23999, -6.0, 0.01},
        {"low cut at corner (Q 1/1.414)", {0, 100, 12, 5}, 100, -3.0106, 0.002},
        {"low cut two octaves below", {0, 400, 0, 1}, 100, -24.1, 0.2},
        {"high cut at corner", {5, 5000, -30, 0.3}, 5000, -3.0106, 0.002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(magnitudeDB(c.band, c.hz, fs), c.expectDB, c.tol);
    }
}

TEST(EQCore, CoefficientRules)
{
    // Q is floored at 0.1 for shelves and peaking.
    for (int type : {1, 2, 4})
        EXPECT_EQ(coef({type, 800, 5, 0.05}, fs), coef({type, 800, 5, 0.1}, fs)) << type;
    // Cuts ignore gain and Q.
    for (int type : {0, 5})
        EXPECT_EQ(coef({type, 800, 5, 3}, fs), coef({type, 800, -12, 0.2}, fs)) << type;
    // VEQ and unknown types are the peaking filter.
    EXPECT_EQ(coef({3, 800, 5, 3}, fs), coef({2, 800, 5, 3}, fs));
    EXPECT_EQ(coef({9, 800, 5, 3}, fs), coef({2, 800, 5, 3}, fs));
    EXPECT_EQ(coef({-1, 800, 5, 3}, fs), coef({2, 800, 5, 3}, fs));
    // Flat peaking: numerator equals denominator, coefficients not normalised.
    const Coef flat = coef({2, 1000, 0, 1}, fs);
    EXPECT_DOUBLE_EQ(flat.b0, flat.a0);
    EXPECT_DOUBLE_EQ(flat.b1, flat.a1);
    EXPECT_DOUBLE_EQ(flat.b2, flat.a2);
    // Code that uses these coefficients has to take a0 into account and cannot treat it as 1.
    EXPECT_NE(flat.a0, 1.0);
    // The low cut divides by the constant 1.414, not sqrt(2).
    const double w = 6.283185307179586 * 1000 / fs;
    // At 1000 Hz the two divisors differ only from the fifth decimal on, about 1.09231 against
    // 1.09230, so a looser comparison would not tell them apart.
    EXPECT_DOUBLE_EQ(coef({0, 1000, 0, 1}, fs).a0, 1 + std::sin(w) / 1.414);
}

// Multiplying the powers of the sections and taking one logarithm must equal adding their
// decibels. An empty chain leaves the product at 1, which is 0 dB, and an empty point list gives
// an empty curve.
TEST(EQCore, CurveMultipliesFlooredPowers)
{
    const std::vector<Point> points{point(20, fs), point(1000, fs), point(20000, fs)};
    for (double db : curve({}, points))
        EXPECT_EQ(db, 0.0);
    EXPECT_TRUE(curve({coef({2, 1000, 6, 1}, fs)}, {}).empty());

    const Band a{2, 1000, 6, 2}, b{1, 100, -4, 0.7};
    const std::vector<Coef> chain{coef(a, fs), coef(b, fs)};
    const std::vector<double> c = curve(chain, points);
    ASSERT_EQ(c.size(), 3u);
    for (size_t i = 0; i < points.size(); ++i) {
        const double hz = points[i].hz;
        EXPECT_NEAR(c[i], magnitudeDB(a, hz, fs) + magnitudeDB(b, hz, fs), 1e-9);
        EXPECT_NEAR(c[i], totalDB(chain, hz), 1e-12);
    }
    // Each section is floored separately: a section that is exactly zero reads -180 dB.
    const Coef zero{0, 0, 0, 1, 0, 0};
    EXPECT_DOUBLE_EQ(power(zero, point(1000, fs)), 1e-18);
    // The two floors multiply to 1e-36, which is -360 dB. A single floor on the finished product
    // would stop at -180.
    EXPECT_NEAR(curve({zero, zero}, {point(1000, fs)})[0], -360.0, 1e-9);
    // A section that is not a number never reaches the logarithm.
    const Coef broken{0, 0, 0, 0, 0, 0};
    // All coefficients are zero, so the power is 0 / 0. The floor has to catch that as well as
    // small values, or one bad section would turn the whole curve into NaN.
    EXPECT_NEAR(totalDB({broken}, 1000), -180.0, 1e-9);
}

// Slopes up to 12 dB, negative ones included, use a single section. 18 dB puts a first-order
// section, recognised by its zero b2 and a2, before a second one, and 24 dB uses two second-order
// sections.
TEST(EQCore, LowCutChains)
{
    EXPECT_EQ(lowCut(100, 6, fs).size(), 1u);
    EXPECT_EQ(lowCut(100, -5, fs).size(), 1u);
    EXPECT_EQ(lowCut(100, 12, fs).size(), 1u);
    const auto third = lowCut(100, 18, fs);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].b2, 0.0);
    EXPECT_EQ(third[0].a2, 0.0);
    EXPECT_EQ(third[0].b0, 1.0);
    EXPECT_EQ(third[0].b1, -1.0);
    const auto fourth = lowCut(100, 24, fs);
    ASSERT_EQ(fourth.size(), 2u);
    EXPECT_NE(fourth[0].a2, 0.0);
    EXPECT_NE(fourth[1].a2, 0.0);

    // All are Butterworth: -3 dB at the corner, and the slope shows an octave below.
    for (int slope : {12, 18, 24}) {
        SCOPED_TRACE(slope);
        EXPECT_NEAR(lowCutDB(200, slope, 200), -3.01, 0.01);
        // Compares one and two octaves below the corner, where the slope is close to its final
        // value but not quite there. For 12 dB the levels are about -12.3 and -24.1, a step of
        // -11.8, hence the tolerance.
        const double octaveDown = lowCutDB(200, slope, 50) - lowCutDB(200, slope, 100);
        EXPECT_NEAR(octaveDown, -double(slope), 1.5);
    }
}

// On the X32 the index picks 12, 18 or 24 dB. Below zero it counts as 0, and above 2 or missing it
// gives 24. The X Air family gives 24 whatever the index.
TEST(EQCore, LowCutSlopeAndFrequencyLaws)
{
    struct Case {
        MixerFamily family;
        std::optional<int64_t> index;
        int slope;
    };
    const Case cases[] = {
        {MixerFamily::x32, -1, 12}, {MixerFamily::x32, 0, 12}, {MixerFamily::x32, 1, 18},
        {MixerFamily::x32, 2, 24},  {MixerFamily::x32, 7, 24}, {MixerFamily::x32, std::nullopt, 24},
        {MixerFamily::xair, 0, 24}, {MixerFamily::xair, 1, 24}, {MixerFamily::xair, std::nullopt, 24},
    };
    for (const Case& c : cases) {
        // 99 only labels the trace when there is no index.
        SCOPED_TRACE(c.index ? *c.index : 99);
        EXPECT_EQ(lowCutSlope(c.family, c.index), c.slope);
    }
    EXPECT_DOUBLE_EQ(lowCutHz(-0.3), 20);
    EXPECT_DOUBLE_EQ(lowCutHz(0), 20);
    // The position runs logarithmically from 20 to 400 Hz, so the middle is 20·sqrt(20), about
    // 89.44. Positions outside 0 to 1 are clamped, and NaN falls back to the low end.
    EXPECT_NEAR(lowCutHz(0.5), 89.4427, 1e-4);
    EXPECT_DOUBLE_EQ(lowCutHz(1), 400);
    EXPECT_DOUBLE_EQ(lowCutHz(1.7), 400);
    EXPECT_DOUBLE_EQ(lowCutHz(std::numeric_limits<double>::quiet_NaN()), 20);
}

TEST(EQCore, LabelsAndMarks)
{
    struct Case {
        double hz;
        const char* text;
    };
    // Labels cut off rather than round: 999.99 stays "999" and 1500 becomes "1k".
    const Case cases[] = {{20, "20"},     {999.9, "999"},   {999.99, "999"}, {1000, "1k"},
                          {1500, "1k"},   {12500, "12k"},   {20000, "20k"},  {0.4, "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(hzLabel(c.hz), QString::fromLatin1(c.text)) << c.hz;
    // 520 itself still belongs to the short set of marks; the longer set starts just above it.
    EXPECT_EQ(freqMarks(520).size(), 5u);
    EXPECT_EQ(freqMarks(520.5).size(), 10u);
    EXPECT_EQ(freqMarks(520.5).front(), 20);
    EXPECT_EQ(freqMarks(520.5).back(), 20000);
}

TEST(EQCoreTable, PointsAlongTheAxis)
{
    // Unusable widths and steps still return a table that can be dereferenced, only with no points
    // in it.
    EXPECT_TRUE(table(0, 1)->empty());
    EXPECT_TRUE(table(-4, 1)->empty());
    EXPECT_TRUE(table(3, -1)->empty());
    EXPECT_TRUE(table(3, 0)->empty()); // must not loop forever
    EXPECT_TRUE(table(std::numeric_limits<double>::infinity(), 1)->empty());
    EXPECT_TRUE(table(3, std::numeric_limits<double>::quiet_NaN())->empty());

    const auto t3 = table(3, 1);
    ASSERT_EQ(t3->size(), 4u);
    EXPECT_DOUBLE_EQ(t3->front().hz, 20);
    EXPECT_NEAR(t3->back().hz, 20000, 1e-9);
    // The frequency is 20·1000^(position / width), so position 1 of 3 lands on 200 Hz.
    EXPECT_EQ(t3->at(1), point(20 * std::pow(1000.0, 1.0 / 3), 48000));

    const auto t35 = table(3.5, 1);
    ASSERT_EQ(t35->size(), 4u);
    EXPECT_LT(t35->back().hz, 20000);

    // Positions are i·step: the right edge is included only when one lands on it exactly.
    const auto exact = table(0.75, 0.25);
    ASSERT_EQ(exact->size(), 4u);
    EXPECT_NEAR(exact->back().hz, 20000, 1e-9);
    EXPECT_EQ(table(0.3, 0.1)->size(), 3u); // 3 × 0.1 is just above 0.3
}

TEST(EQCoreTable, CacheSharesNearWidthsAndEmptiesOnTheTwentySixthKey)
{
    // Widths that round to the same key share the first list (its points stay).
    const auto a = table(1400.0, 7);
    const auto b = table(1400.2, 7);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(table(1400.0, 7.5).get(), a.get());

    // Add fresh keys until one starts a fresh cache.
    double width = 5000;
    // Earlier tests may have left tables behind, so the starting count is unknown. A count of 1
    // shows that the cache has just been emptied and holds this key alone. The loop steps the
    // width once more before it ends, so the 24 keys that follow are all new and bring the count
    // to 25.
    double firstWidth = 0;
    EQCore::Table first;
    for (int i = 0; i < 30 && !first; ++i, width += 1) {
        auto t = table(width, 3);
        if (cachedTables() == 1) {
            firstWidth = width;
            first = t;
        }
    }
    ASSERT_TRUE(first);
    for (int i = 0; i < 24; ++i, width += 1)
        table(width, 3);
    EXPECT_EQ(cachedTables(), 25u);
    EXPECT_EQ(table(firstWidth, 3).get(), first.get()); // still cached
    table(width, 3);                                    // the 26th key
    EXPECT_EQ(cachedTables(), 1u);
    const auto again = table(firstWidth, 3);
    // The test still holds the old list, so its memory cannot be reused and a different pointer
    // proves a new computation.
    EXPECT_NE(again.get(), first.get()); // computed anew
    EXPECT_EQ(*again, *first);
}

TEST(EQCoreTable, ConcurrentCallersAgree)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes its own element and nothing is moved
    // meanwhile.
    std::vector<EQCore::Table> got(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&got, i] { got[size_t(i)] = table(777, 1.5); });
    for (auto& t : threads)
        t.join();
    for (const auto& g : got) {
        // Equal contents would not be enough: callers racing for one key must all end up with the
        // same list.
        EXPECT_EQ(g.get(), got[0].get());
        EXPECT_EQ(g->size(), got[0]->size());
    }
}
