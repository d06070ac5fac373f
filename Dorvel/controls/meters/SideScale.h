#pragma once

#include <array>

class LayerKit;
class QRectF;

// The dB scale of the side meters: seven equal segments between the marks,
// linear inside each, so the quiet end keeps room to read.
namespace SideScale {

inline constexpr std::array<float, 8> marks { 0, -5, -10, -20, -30, -40, -50, -60 };

// Where a level sits on the scale: 0 at the bottom (-60 dB and below, and
// for a level that is no number) to 1 at the top (0 dB and above).
double pos(float db);

} // namespace SideScale

// One bar of a side meter.
namespace LevelBar {

// Black behind, then green up to -10 dB, yellow up to -3 dB and orange
// above, cut to the level's height.
void draw(LayerKit& kit, const QRectF& rect, float db);

} // namespace LevelBar
