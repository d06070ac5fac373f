/*
 * Blends two colours by converting both to OKLab, interpolating each coordinate and converting
 * back to sRGB. Opacity skips the conversion and is interpolated directly.
 */
#include "controls/ColorMix.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double mixLinear(double c)
{
    // Undoes the sRGB transfer curve, since the OKLab matrices expect linear light.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double mixGamma(double c)
{
    // Negative input takes the straight branch, so `pow` never gets a negative base; the clamp
    // then pulls channels outside sRGB back into range.
    const double v = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return std::clamp(v, 0.0, 1.0);
}

std::array<double, 3> toOklab(const QColor& colour)
{
    const QColor c = colour.toRgb();
    const double r = mixLinear(c.redF()), g = mixLinear(c.greenF()), b = mixLinear(c.blueF());
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return { 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
             1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
             0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s };
}

QColor fromOklab(const std::array<double, 3>& lab, double alpha)
{
    // Cubing undoes the `cbrt` in `toOklab` and keeps the sign of negative values.
    const double l = std::pow(lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2], 3);
    const double m = std::pow(lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2], 3);
    const double s = std::pow(lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2], 3);
    const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
    return QColor::fromRgbF(float(mixGamma(r)), float(mixGamma(g)), float(mixGamma(b)), float(std::clamp(alpha, 0.0, 1.0)));
}

} // namespace

QColor ColorMix::mix(const QColor& from, const QColor& to, double t)
{
    // `std::clamp` would let NaN through, so NaN counts as 0 and gives `from`.
    const double f = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    const auto a = toOklab(from);
    const auto b = toOklab(to);
    std::array<double, 3> out {};
    // Black to white at 0.5 gives lightness 0.5, which cubes to 0.125 linear and encodes to about
    // 0.39, darker than the sRGB midpoint.
    for (size_t k = 0; k < 3; ++k)
        out[k] = a[k] + (b[k] - a[k]) * f;
    return fromOklab(out, from.alphaF() + (to.alphaF() - from.alphaF()) * f);
}
