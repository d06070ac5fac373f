/*
 * Checks the theme's colour constants against the colours Qt makes from the same fractions, and
 * the mapping from a strip's colour number to its colour.
 */
#include "look/Theme.h"

#include <gtest/gtest.h>

namespace {

QColor rgbF(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

} // namespace

TEST(Theme, ConstantsMatchTheirFractionsAsQtRoundsThem)
{
    // The compile-time colours must be the colours fromRgbF would make.
    EXPECT_EQ(Theme::bg, rgbF(0.075, 0.078, 0.086));
    // Comparing whole QColor values includes the alpha, which is 1.0 unless a fourth fraction is
    // given.
    EXPECT_EQ(Theme::trim, rgbF(0.95, 0.55, 0.2));
    EXPECT_EQ(Theme::meterRed, rgbF(1.0, 0.3, 0.25));
    EXPECT_EQ(Theme::text, rgbF(1, 1, 1, 0.92));
    EXPECT_EQ(Theme::line, rgbF(1, 1, 1, 0.07));
    EXPECT_EQ(Theme::band[5], rgbF(0.85, 0.9, 0.35));
    EXPECT_EQ(Theme::band.size(), 6u);
}

TEST(Theme, StripColourNumbersWrapByEightAndNegativesAreOff)
{
    // Number 9 wraps to 1 and is red, but -9 must be off: in C++ -9 % 8 is -1, so a remainder
    // alone gives no valid index.
    const QColor off = rgbF(0.35, 0.35, 0.35);
    const QColor red = rgbF(0.93, 0.3, 0.3);
    const QColor white = rgbF(0.9, 0.9, 0.9);
    const struct {
        int number;
        QColor colour;
    } cases[] = {
        { 0, off }, { 8, off }, { -1, off }, { -3, off }, { -9, off },
        { 1, red }, { 9, red }, { 7, white }, { 15, white },
        { 3, rgbF(0.96, 0.8, 0.28) }, { 11, rgbF(0.96, 0.8, 0.28) },
        { 6, rgbF(0.32, 0.82, 0.92) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Theme::strip(c.number), c.colour) << c.number;
}
