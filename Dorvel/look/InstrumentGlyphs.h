#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// Pictures of instruments and stage gear drawn in code, for the symbol
// names whose icon-theme stand-in is missing or shared with another name
// (a guitar and a bass, an outline and a filled microphone, a speaker and
// its filled twin): each name gets a picture of its own that still reads
// at the 9-point size of a name plate. Drawn in black; the caller tints.
namespace InstrumentGlyphs {

bool has(const QString& symbol);
// Draws the symbol into the square centred in `box`.
void draw(QPainter& painter, const QRectF& box, const QString& symbol);

} // namespace InstrumentGlyphs
