/*
 * Turns normalised values into the text a control shows, and holds the tables the EQ views share.
 * ValueText::of first moves the value to the address's grid where it has one, then picks the
 * wording by the parameter's kind: linear, logarithmic, fader, or else the bare number with two
 * decimals. EQ gains and pans are tested before the general linear case, because they replace its
 * number format.
 */
#include "controls/ValueText.h"

#include "console/Human.h"
#include "console/Law.h"
#include "console/MixerGrid.h"
#include "console/MixerProfile.h"

#include "eq/EQCore.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

QString withUnit(QString number, const QString& unit)
{
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

QString panText(double x)
{
    // Rounding comes first, so -0.4 reads "C" and not "L0".
    const double n = std::round(x);
    if (n == 0)
        return QStringLiteral("C");
    return (n < 0 ? QStringLiteral("L") : QStringLiteral("R")) + QString::number(int64_t(std::abs(n)));
}

} // namespace

QString EQUI::gainText(double value)
{
    const double v = value > 1 ? 1 : value;
    const double gain = v <= 0 ? -15 : v * 30 - 15;
    // 0.51 gives a gain of 0.3, which is 1.2 quarters, rounded to 1 and shown as "+0.25".
    // Not-a-number passes both comparisons above and is caught below.
    const double quarters = std::round(gain * 4);
    if (quarters == 0 || std::isnan(quarters))
        return QStringLiteral("0.0");
    const double q = quarters / 4;
    // Odd quarters end in .25 or .75 and need the second decimal; even ones end in .0 or .5.
    const bool odd = std::fmod(std::abs(quarters), 2) == 1;
    const QString digits = Law::fixedText(std::abs(q), odd ? 2 : 1);
    return (q > 0 ? QStringLiteral("+") : QStringLiteral("-")) + digits;
}

double EQUI::defaultHz(int bands, int band)
{
    static constexpr std::array<double, 6> six { 80, 200, 630, 2000, 6300, 12500 };
    static constexpr std::array<double, 4> four { 125, 500, 2000, 10000 };
    const auto pick = [band](const auto& table) {
        const int last = int(table.size()) - 1;
        // Bands count from 1 and the table from 0: band 9 of the six takes index 5, 12500 Hz.
        return table[size_t(std::clamp(band - 1, 0, last))];
    };
    return bands == 6 ? pick(six) : pick(four);
}

std::vector<double> EQUI::freqMarks(double width)
{
    return EQCore::freqMarks(width);
}

QStringList EQUI::names(int bands)
{
    if (bands == 6)
        return { QStringLiteral("Low"), QStringLiteral("Low2"), QStringLiteral("LoMid"),
                 QStringLiteral("HiMid"), QStringLiteral("High2"), QStringLiteral("High") };
    return { QStringLiteral("Low"), QStringLiteral("LoMid"), QStringLiteral("HiMid"), QStringLiteral("High") };
}

QString ValueText::level(double position, bool plus)
{
    return Law::faderText(Law::faderDB(position), plus);
}

QString ValueText::of(const QString& address, double value, const MixerProfile& profile)
{
    double v = value;
    if (const std::optional<int> n = MixerGrid::steps(address, profile))
        v = MixerGrid::nearest(value, *n);

    const ParamKind kind = profile.kind(address);
    if (Human::isEQGain(address)) {
        // gainText has the range -15 to 15 built in, so an EQ gain with other bounds goes on to
        // the general linear text.
        if (const ParamKind::Lin* lin = kind.asLin(); lin && lin->lo == -15 && lin->hi == 15)
            return EQUI::gainText(v) + QStringLiteral(" dB");
    }

    if (const ParamKind::Lin* lin = kind.asLin()) {
        const double x = Law::lin(v, lin->lo, lin->hi);
        if (address.endsWith(QLatin1String("/pan")))
            return panText(x);
        const bool oneDecimal = std::abs(x) < 10 && lin->unit != QLatin1String("%");
        return withUnit(Law::fixedText(x, oneDecimal ? 1 : 0), lin->unit);
    }
    if (const ParamKind::Log* lg = kind.asLog()) {
        const double x = Law::log(v, lg->lo, lg->hi);
        if (lg->unit == QLatin1String("Hz"))
            return Law::hzText(x) + QStringLiteral(" Hz");
        return withUnit(Law::fixedText(x, x < 10 ? 2 : 0), lg->unit);
    }
    if (kind.isFader())
        return ValueText::level(v, true) + QStringLiteral(" dB");
    return Law::fixedText(v, 2);
}
