// The value texts of the controls, from the worked numbers: pans, linear and
// logarithmic units, EQ gains in quarter decibels, faders, and the console
// grid on X Air addresses.
#include "console/Law.h"
#include "console/MixerGrid.h"
#include "console/MixerProfile.h"
#include "controls/PanBar.h"
#include "controls/ValueText.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* address;
    double value;
    const char* text;
};

void check(const MixerProfile& profile, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " @ " + std::to_string(c.value));
        EXPECT_EQ(ValueText::of(QString::fromLatin1(c.address), c.value, profile), QString::fromUtf8(c.text));
    }
}

// The value v at which the linear range lo…hi reads x.
double at(double x, double lo, double hi)
{
    return (x - lo) / (hi - lo);
}

TEST(ValueText, WithoutAGridTheValueIsReadAsItIs)
{
    const MixerProfile& x32 = MixerProfile::x32();
    ASSERT_FALSE(MixerGrid::steps(QStringLiteral("/ch/01/mix/pan"), x32));
    check(x32, {
                   // Pans: halves away from zero, no unit.
                   { "/ch/01/mix/pan", 0.5, "C" },
                   { "/ch/01/mix/pan", at(-0.49, -100, 100), "C" },
                   { "/ch/01/mix/pan", at(0.49, -100, 100), "C" },
                   { "/ch/01/mix/pan", at(-0.5, -100, 100), "L1" },
                   { "/ch/01/mix/pan", at(0.5001, -100, 100), "R1" },
                   { "/ch/01/mix/pan", 0.0, "L100" },
                   { "/ch/01/mix/pan", 1.0, "R100" },
                   // Percent never gets a decimal; other units below 10 get one,
                   // tested on the unrounded value.
                   { "/ch/01/dyn/mix", 0.05, "5 %" },
                   { "/ch/01/dyn/mix", 0.5, "50 %" },
                   { "/ch/01/gate/attack", at(9.96, 0, 120), "10.0 ms" },
                   { "/ch/01/gate/attack", at(10.0, 0, 120), "10 ms" },
                   // Linear kinds clamp to their range.
                   { "/ch/01/gate/attack", 1.5, "120 ms" },
                   // Frequencies in hertz and kilohertz.
                   { "/ch/01/eq/1/f", Law::unlog(1000.0001, 20, 20000), "1.00k Hz" },
                   { "/ch/01/eq/1/f", Law::unlog(999.96, 20, 20000), "1000 Hz" },
                   { "/ch/01/eq/1/f", Law::unlog(2500, 20, 20000), "2.50k Hz" },
                   { "/ch/01/eq/1/f", Law::unlog(80, 20, 20000), "80.0 Hz" },
                   { "/ch/01/eq/1/f", Law::unlog(12500, 20, 20000), "12.5k Hz" },
                   // A logarithmic range without a unit prints the bare number.
                   { "/ch/01/eq/1/q", Law::unlog(2, 10, 0.3), "2.00" },
                   // EQ gains in quarter decibels, the ends fixed.
                   { "/ch/01/eq/1/g", 0.5, "0.0 dB" },
                   { "/ch/01/eq/1/g", 0.0, "-15.0 dB" },
                   { "/ch/01/eq/1/g", 1.0, "+15.0 dB" },
                   { "/ch/01/eq/1/g", at(0.25, -15, 15), "+0.25 dB" },
                   { "/ch/01/eq/1/g", at(-3.5, -15, 15), "-3.5 dB" },
                   { "/ch/01/eq/1/g", at(-3.6, -15, 15), "-3.5 dB" },
                   // Faders: −∞ at the bottom; a level that rounds to 0.0 has no sign
                   // either way (the 0 dB grid point lies just below 0 dB).
                   { "/ch/01/mix/fader", 0.0, "-∞ dB" },
                   { "/ch/01/mix/fader", Law::faderValue(0), "0.0 dB" },
                   { "/ch/01/mix/fader", 0.7499, "0.0 dB" },
                   { "/ch/01/mix/fader", 0.7501, "0.0 dB" },
                   { "/ch/01/mix/fader", 0.7476, "-0.1 dB" },
                   { "/ch/01/mix/fader", Law::faderValue(5), "+5.0 dB" },
                   { "/ch/01/mix/fader", 0.5, "-10.0 dB" }, // tenths at every level
                   // Choices and switches show the normalised value itself.
                   { "/ch/01/mix/on", 1.0 / 3, "0.33" },
                   { "/ch/01/mix/on", 1.5, "1.50" },
               });
}

TEST(ValueText, XAirValuesAreShownOnTheConsoleGrid)
{
    const MixerProfile& xr18 = MixerProfile::xr18();
    const QString pan = QStringLiteral("/ch/01/mix/pan");
    const std::optional<int> steps = MixerGrid::steps(pan, xr18);
    ASSERT_TRUE(steps);
    // A value just off a grid point reads as that point.
    const double point = 0.5 + 1.0 / *steps;
    const QString expected = ValueText::of(pan, point, MixerProfile::x32());
    EXPECT_EQ(ValueText::of(pan, point + 0.2 / *steps, xr18), expected);
    // Above 1 it is shown as 1.
    EXPECT_EQ(ValueText::of(pan, 1.7, xr18), QStringLiteral("R100"));
}

TEST(EQGainText, QuarterDecibelSteps)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        { 0.5, "0.0" },      { 0.0, "-15.0" },  { -1.0, "-15.0" }, { 1.0, "+15.0" },   { 2.0, "+15.0" },
        { at(0.25, -15, 15), "+0.25" }, { at(-0.75, -15, 15), "-0.75" }, { at(3.0, -15, 15), "+3.0" },
        { at(0.1, -15, 15), "0.0" },    { at(-0.2, -15, 15), "-0.25" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EQUI::gainText(c.value), QString::fromLatin1(c.text));
    }
}

TEST(PanText, HalvesRoundAwayFromZero)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        { 0.5, "C" }, { 0.4975, "L1" }, { 0.4976, "C" }, { 0.50251, "R1" }, { 0.0, "L100" }, { 1.0, "R100" }, { 0.25, "L50" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PanBar::panText(c.value), QString::fromLatin1(c.text));
    }
}

} // namespace
