/*
 * Checks the fonts the theme sets up: the Hangul family joins the application font as a fallback,
 * and the digits font gives digits equal widths so that changing values keep their place. The
 * first test changes the font of the whole application and puts it back at the end.
 */
#include "look/ThemeFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(ThemeFonts, HangulFallsBackToNotoSansCjk)
{
    // Stops here when the family is not installed, as the checks below depend on it.
    ASSERT_TRUE(QFontDatabase::hasFamily(Theme::hangulFamily)) << "fonts-noto-cjk is missing";
    EXPECT_TRUE(QFontDatabase::writingSystems(Theme::hangulFamily).contains(QFontDatabase::Korean));
    const QFont before = QGuiApplication::font();
    Theme::installFonts();
    Theme::installFonts(); // a second call adds nothing
    const QStringList families = QGuiApplication::font().families();
    EXPECT_EQ(families.count(Theme::hangulFamily), 1);
    // When the font lists no families, its single family name stands in for the first entry.
    EXPECT_EQ(families.first(), before.families().value(0, before.family())) << "the primary family stays";
    QGuiApplication::setFont(before);
}

TEST(ThemeFonts, DigitsFontHasDigitsOfOneWidth)
{
    QFont base = QGuiApplication::font();
    for (int pixels : { 11, 13, 20 }) {
        base.setPixelSize(pixels);
        for (bool bold : { false, true }) {
            base.setBold(bold);
            const QFontMetricsF metrics(Theme::digitsFont(base));
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("0")), metrics.horizontalAdvance(QStringLiteral("8")));
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("1")), metrics.horizontalAdvance(QStringLiteral("8")));
            // Both texts have a sign, two digits, a point and a digit, so equal digits must make
            // them equally wide.
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("-12.5")),
                             metrics.horizontalAdvance(QStringLiteral("-80.0")));
        }
    }
    // A family with proportional digits is replaced, its size kept.
    QFont proportional(Theme::hangulFamily);
    proportional.setPixelSize(15);
    const QFont digits = Theme::digitsFont(proportional);
    EXPECT_EQ(digits.pixelSize(), 15);
    const QFontMetricsF metrics(digits);
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("0")), metrics.horizontalAdvance(QStringLiteral("8")));
}
