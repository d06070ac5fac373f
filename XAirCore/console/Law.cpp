/*
 * Converts between normalised positions and real values, and writes levels and frequencies as
 * short texts. The range laws clamp the position through clamp01, and faderDB and faderValue are
 * opposite directions of one piecewise curve. The texts take their decimals from fixedText or from
 * whole-number arithmetic, so the locale does not affect them. No state is kept between calls.
 */
#include "console/Law.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Law {

double clamp01(double y)
{
    if (y <= 0)
        return 0;
    if (y > 1)
        return 1;
    return y; // not-a-number stays
}


double lin(double x, double lo, double hi)
{
    return lo + (hi - lo) * clamp01(x);
}

double unlin(double v, double lo, double hi)
{
    return clamp01((v - lo) / (hi - lo));
}

double log(double x, double lo, double hi)
{
    // Equal steps of x multiply by equal factors: halfway from 20 to 20000 is 20 · √1000, about
    // 632.
    return lo * std::pow(hi / lo, clamp01(x));
}

double unlog(double v, double lo, double hi)
{
    return clamp01(std::log(v / lo) / std::log(hi / lo));
}

double faderDB(double x)
{
    if (!(x > 0))
        return -std::numeric_limits<double>::infinity();
    // Neighbouring segments meet at the breakpoints: 0.0625 gives -60 dB, 0.25 gives -30 and 0.5
    // gives -10 on either formula. faderValue relies on these levels to choose the segment to
    // invert.
    if (x < 0.0625)
        return 480 * x - 90;
    if (x < 0.25)
        return 160 * x - 70;
    if (x < 0.5)
        return 80 * x - 50;
    if (x <= 1)
        return 40 * x - 30;
    return 10;
}

double faderValue(double dB)
{
    if (!std::isfinite(dB) || dB <= -90)
        return 0;
    double t;
    if (dB < -60)
        t = (dB + 90) / 480;
    else if (dB < -30)
        t = (dB + 70) / 160;
    else if (dB < -10)
        t = (dB + 50) / 80;
    else
        t = (dB + 30) / 40;
    if (t <= 0)
        return 0;
    if (t > 1)
        t = 1;
    // For 0 dB t is 0.75, or 767.25 steps, so 767/1023 is returned. faderDB reads that back as
    // about -0.01 dB, which the level texts round to "0.0".
    return std::round(t * 1023) / 1023;
}

QString fixedText(double value, int decimals)
{
    // Large enough for "%.*f" of the largest double with a sane precision.
    std::array<char, 512> buf;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 100)
        decimals = 100;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return QString();
    return QString::fromLatin1(buf.data(), res.ptr - buf.data());
}

QString dbText(double dB, bool plus)
{
    if (!std::isfinite(dB) || dB <= -89.9)
        return QStringLiteral("-\u221E");
    // + 0.0 turns a negative zero (a level a hair below 0 dB) into zero.
    const double r = std::round(dB * 10) / 10 + 0.0;
    // Decimals are chosen after rounding: 9.96 becomes 10 and reads "10", not "10.0".
    QString text = fixedText(r, std::fabs(r) < 10 ? 1 : 0);
    if (plus && r > 0)
        text.prepend(QLatin1Char('+'));
    return text;
}

QString faderText(double dB, bool plus)
{
    if (!std::isfinite(dB) || dB <= -89.9)
        return QStringLiteral("-\u221E");
    const double r = std::round(dB * 10) / 10 + 0.0;
    QString text = fixedText(r, 1);
    if (plus && r > 0)
        text.prepend(QLatin1Char('+'));
    return text;
}

QString hzText(double hz)
{
    if (hz >= 10000)
        return fixedText(hz / 1000, 1) + QLatin1Char('k');
    if (hz >= 1000)
        return fixedText(hz / 1000, 2) + QLatin1Char('k');
    if (hz >= 100)
        return fixedText(hz, 0);
    return fixedText(hz, 1);
}

QString eqHzText(double hz)
{
    if (!std::isfinite(hz))
        return QStringLiteral("-");
    // From 999.95 on, one decimal would read "1000.0", so the k form takes over.
    if (hz < 999.95)
        return fixedText(hz, 1);
    const double k = hz / 1000;
    const double c = std::round(k * 100);
    // Tests the rounded hundredths: 9996 Hz gives c = 1000 and reads "10k0" instead of "10k00".
    if (c / 100 >= 10) {
        const int64_t d = int64_t(std::round(k * 10));
        return QString::number(d / 10) + QLatin1Char('k') + QString::number(d % 10);
    }
    const int64_t whole = int64_t(c);
    // The zero padding keeps 1020 Hz as "1k02"; without it the text would be "1k2".
    return QString::number(whole / 100) + QLatin1Char('k') + QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

} // namespace Law
