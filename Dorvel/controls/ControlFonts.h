#pragma once

#include <QFont>

// Fonts of the controls. Sizes are given in the interface's points (one
// point is one device-independent pixel), fractions included: 11.5 pt is
// eleven and a half pixels tall on every screen.
namespace ControlFonts {

// The application font at `size` points and `weight`; with `digits` set, a
// family whose digits all have one width, so changing numbers do not jitter.
QFont font(double size, QFont::Weight weight = QFont::Normal, bool digits = false);

// The explanatory notes under a setting, one size for all of them.
inline constexpr double noteSize = 11.5;
inline QFont note()
{
    return font(noteSize);
}

} // namespace ControlFonts
