#pragma once

#include <QColor>

// Colour blends in a perceptual space (OKLab), so a tint mixed towards black
// or white keeps its hue the way the eye sees it. Opacity mixes linearly.
namespace ColorMix {

// `from` moved the fraction `t` (clamped to 0…1) of the way to `to`.
QColor mix(const QColor& from, const QColor& to, double t);
inline QColor towardsWhite(const QColor& c, double t)
{
    return mix(c, QColor(255, 255, 255, c.alpha()), t);
}
inline QColor towardsBlack(const QColor& c, double t)
{
    return mix(c, QColor(0, 0, 0, c.alpha()), t);
}

} // namespace ColorMix
