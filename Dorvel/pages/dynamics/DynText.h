#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QFont>

// The fixed type and colours of the gate and compressor pages: their bars,
// threshold faders, gain-reduction meters and graphs all draw with these.
// Each font is made once, on first use.
namespace DynText {

const QFont& title();     // 13 pt semibold
const QFont& label();     // 12 pt medium: bar titles, "Threshold", "GR"
QColor labelColor();      // the text colour at 75 % opacity
const QFont& scale();     // 10.5 pt medium, equal-width digits: scale numbers
QColor scaleColor();      // white at 62 % opacity
const QFont& value();     // 14 pt semibold, equal-width digits: value texts
// The value font for text drawn in live layers; the same face, so a number
// that moves from a painted label to a live layer does not change shape.
const QFont& valueNS();

} // namespace DynText

// Every gate control draws in the gate tint, every compressor control in
// the compressor tint: the third and fourth band colours.
inline constexpr QColor gateTint = Theme::band[2];
inline constexpr QColor compTint = Theme::band[3];
