#pragma once

#include <QColor>

// Colour mixing in the OKLab space, where equal steps look equal: a colour
// mixed toward white or black keeps its hue instead of washing out or
// turning muddy the way a mix of sRGB components does.
namespace OKLab {

// `from` moved the fraction `t` (0 to 1, clamped) toward `to`; alpha is
// mixed linearly.
QColor mix(const QColor& from, const QColor& to, double t);
inline QColor towardsWhite(const QColor& c, double t)
{
    return mix(c, QColor(255, 255, 255, c.alpha()), t);
}
inline QColor towardsBlack(const QColor& c, double t)
{
    return mix(c, QColor(0, 0, 0, c.alpha()), t);
}

} // namespace OKLab
