#pragma once

#include "console/MixerProfile.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QFont;

// The small picture of the console in the connection pill: a plain drawing
// of the console's family with a coloured state light at its top right and
// an optional caption below. It stands in for the device pictures of the
// rack-art kit until those exist.
namespace ConsoleGlyph {

// The picture: a console not yet identified, an X Air box, an X32 desk, the
// X32 rack unit, the core unit (X32 Core and M32C).
enum class Kind { mixer, xr18, x32, rack, core };
enum class State { off, working, connected, warning, lost };

// `mixer` until the console is known, then by the profile's model (exact
// and case-sensitive) and family.
Kind kind(const MixerProfile& profile, bool known);
// The caption: "MIX" until known, "X32 R" for the rack, "CORE" for the
// X32 Core, else the profile's model name.
QString title(const MixerProfile& profile, bool known);
QColor stateColour(State state);

// Height with the caption and without.
constexpr double titledHeight = 46;
constexpr double plainHeight = 22;

// Draws the glyph into `frame` (its width is the glyph's; 46 high with the
// caption). `font` is the caption's base font.
void paint(QPainter& p, const QRectF& frame, Kind kind, const QString& title, State state, bool showsTitle,
           const QFont& font);

} // namespace ConsoleGlyph
