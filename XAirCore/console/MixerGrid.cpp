/*
 * Looks up how many steps a console parameter has from the parts of its address, and moves values
 * onto that grid. Both snap functions ask steps() first and then call nearest(), leaving the value
 * alone when there is no count. stored() uses a different rounding rule and takes its step count
 * from the caller.
 */
#include "console/MixerGrid.h"

#include "console/Human.h"
#include "console/Law.h"

#include "console/MixerProfile.h"

#include <QStringView>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace MixerGrid {

namespace {

// A decimal integer with an optional sign, fitting in 64 bits.
std::optional<int64_t> parseInteger(QStringView part)
{
    if (part.isEmpty())
        return std::nullopt;
    qsizetype start = 0;
    bool negative = false;
    if (part.front() == QLatin1Char('+') || part.front() == QLatin1Char('-')) {
        negative = part.front() == QLatin1Char('-');
        start = 1;
    }
    // Nineteen digits and a minus sign fit the buffer. Nineteen digits can still exceed 64 bits,
    // which from_chars reports below. A plus sign is dropped because from_chars does not accept
    // one.
    if (start == part.size() || part.size() - start > 19)
        return std::nullopt;
    char digits[21];
    qsizetype len = 0;
    if (negative)
        digits[len++] = '-';
    for (qsizetype i = start; i < part.size(); ++i) {
        const QChar c = part.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digits[len++] = char(c.unicode());
    }
    int64_t value = 0;
    const auto res = std::from_chars(digits, digits + len, value);
    if (res.ec != std::errc() || res.ptr != digits + len)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> steps(const QString& address, const MixerProfile& profile)
{
    if (profile.family != MixerFamily::xair)
        return std::nullopt;

    std::vector<QStringView> parts;
    for (QStringView p : QStringView(address).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts.push_back(p);
    if (parts.empty())
        return std::nullopt;

    const QStringView last = parts.back();
    const QStringView prev = parts.size() >= 2 ? parts[parts.size() - 2] : QStringView();
    const QStringView first = parts.front();
    // The words compared are lower-case ASCII, which no other code point sequence
    // is canonically equivalent to, so plain equality is Unicode equality here.
    auto is = [](QStringView part, const char* word) { return part == QLatin1String(word); };
    auto anyPart = [&parts](const char* word) {
        for (QStringView p : parts) {
            if (p == QLatin1String(word))
                return true;
        }
        return false;
    };
    const std::optional<int64_t> prevInt = parseInteger(prev);

    if (is(prev, "geq"))
        return 60;
    if (is(first, "headamp") && is(last, "gain") && prevInt) {
        const int64_t h = *prevInt;
        if (h < 17)
            return 144;
        // Preamps 17 and 18 have a coarser grid, and only on a profile with an aux input and no
        // line inputs, such as the XR18. On an XR16 they get none.
        if ((h == 17 || h == 18) && profile.auxIn && profile.lineInputs == 0)
            return 64;
        return std::nullopt;
    }
    if (is(last, "fader"))
        return 1023;
    // The part before "level" must be two characters long, as in `/ch/01/mix/02/level`; other
    // levels get no grid.
    if (is(last, "level") && is(first, "ch") && Human::graphemeCount(prev) == 2 && anyPart("mix"))
        return 160;
    // This is the strip's own pan. In `/ch/01/mix/02/pan` a number stands before the last part, so
    // a send's pan keeps its value as sent.
    if (is(last, "pan") && is(prev, "mix"))
        return 100;
    // A band's number stands right before the last part, as in `/ch/01/eq/2/g`. Without that
    // number, g and q have no grid.
    const bool eqBand = prevInt.has_value() && anyPart("eq");
    if (is(last, "f") && (is(prev, "filter") || eqBand))
        return 200;
    if (is(last, "g") && eqBand)
        return 120;
    if (is(last, "q") && eqBand)
        return 71;
    if (is(last, "hpf"))
        return 100;
    if (is(last, "rtntrim"))
        return 144;
    if (is(last, "weight") && is(prev, "automix"))
        return 48;
    const bool gate = is(prev, "gate");
    const bool dyn = is(prev, "dyn");
    if (is(last, "thr") && gate)
        return 160;
    if (is(last, "thr") && dyn)
        return 120;
    if (is(last, "range") && gate)
        return 57;
    if (is(last, "attack") && (gate || dyn))
        return 120;
    if ((is(last, "hold") || is(last, "release")) && (gate || dyn))
        return 100;
    if (is(last, "mgain") && dyn)
        return 48;
    if (is(last, "mix") && dyn)
        return 50;
    if (is(last, "knee") && dyn)
        return 5;
    return std::nullopt;
}

OSC::Arg snap(const OSC::Arg& value, const QString& address, const MixerProfile& profile)
{
    if (!value.isFloat())
        return value;
    const std::optional<int> n = steps(address, profile);
    if (!n)
        return value;
    return OSC::Arg::f(float(nearest(double(value.floatValue()), *n)));
}

double snap(const QString& address, double value, const MixerProfile& profile)
{
    const std::optional<int> n = steps(address, profile);
    return n ? nearest(value, *n) : value;
}

double nearest(double v, int n)
{
    const double c = Law::clamp01(v);
    if (n < 1 || std::isnan(c))
        return c;
    // c·n lies in 0…n, so the rounded count is exact in a float; no integer
    // conversion is needed.
    const double k = std::round(c * double(n));
    return double(float(k) / float(n));
}

double stored(double v, int n)
{
    // Handled before clamp01, which would let not-a-number through.
    if (std::isnan(v))
        return 0;
    const double c = Law::clamp01(v);
    if (n < 1)
        return c;
    // The extra half step keeps a grid point on itself even when its float came out slightly low,
    // since k/n gives k + k/(2n) before the floor. With n = 100, 0.5 gives 50.25 and stays at 50,
    // while 0.496 gives 49.85 and drops to 49, where nearest() would go to 50.
    double k = std::floor(c * (double(n) + 0.5));
    if (k < 0)
        k = 0;
    if (k > n)
        k = n;
    return double(float(k) / float(n));
}

} // namespace MixerGrid
