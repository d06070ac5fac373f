#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

// Small part pictures of the rack faces ("fxparts/<base>.png"): switches,
// lamps, slider caps, ladders, decorations. A name may select one frame of
// a stack: "base@i/n" takes frame i of n stacked top to bottom, "base@hi/n"
// of n side by side. Successes are cached by the full name; a missing
// picture is looked for again next time. GUI thread only.
namespace FXPart {

// Null when the picture is missing or broken.
QImage image(const QString& name);
// The names cached under the current root.
QStringList cachedNames();

} // namespace FXPart
