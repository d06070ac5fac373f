#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// Icons for the symbol names the views use ("slider.vertical.3", "mic.fill",
// "heart.circle.fill", ...). One table maps each name to an icon of the
// Breeze set, which ships as a resource file and is registered as the
// fallback icon theme; every icon is tinted in the colour its view gives,
// the way the views colour their symbols. A name without a table entry
// draws the question-mark icon; without the Breeze resource a simple drawn
// glyph stands in, never an empty square.
namespace Icons {

// Registers the Breeze resource (once) and makes it the fallback icon
// theme. Called by every accessor; the application calls it at start-up so
// plain QIcon::fromTheme lookups find it as well. True when it is there.
bool install();

// The icon of a symbol name, tinted in `colour`.
QIcon icon(const QString& symbol, const QColor& colour = Theme::text);
// The same as a pixmap of `size` device-independent pixels.
QPixmap pixmap(const QString& symbol, int size, const QColor& colour = Theme::text, qreal devicePixelRatio = 1.0);

// Whether the symbol has its own picture (a Breeze icon or a shape drawn
// here); other names draw the question mark.
bool isMapped(const QString& symbol);
// The freedesktop icon name a symbol maps to; empty for the plain shapes
// drawn here (circle, square, xmark, filled marks) and unknown names.
QString themeName(const QString& symbol);
// The Breeze file the symbol's icon is drawn from; empty when the symbol is
// drawn here or the Breeze resource is missing.
QString bundledFile(const QString& symbol);
// Every mapped symbol name, sorted.
QStringList symbols();

} // namespace Icons
