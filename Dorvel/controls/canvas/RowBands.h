#pragma once

#include <QBrush>
#include <QPen>
#include <QPainterPath>
#include <QRect>
#include <QRectF>

#include <functional>

class QPainter;

// The raster engine hands a fill of more than about a hundred spans (any
// antialiased shape or translucent rectangle taller than that many rows) to
// its worker threads when it is asked from the GUI thread, and waking them
// and waiting costs more than the fill: most of a page repaint went there.
// Painting such a shape once per band of a few device rows, clipped to the
// band, keeps every fill on the calling thread. A band only chooses which
// rows are painted, so the pixels are the same: each row is painted once,
// with the coverage and colour the whole shape gives it. That holds for
// paths (fills and strokes) and rectangles under a painter that only moves;
// under any other transform, off the GUI thread (where nothing is handed
// over) and for short shapes the drawing runs once, as it is.
//
// A high-density screen is such another transform: its painter scales
// every point to two device pixels (or one and a half), and is drawn whole.
// Banding there was tried, with band edges mapped through the scale onto
// whole device rows so the pixels stayed the same: the clip a band sets
// under a scaling painter costs the raster engine more than the hand-over
// it saves, and a setting change of the transfer and side-chain graphs and
// a repaint of the gate page took about twice as long as drawn whole.
namespace RowBands {

// Device rows a band holds at most: a row of an antialiased edge makes up to
// about five spans, and the engine splits from 96 spans up.
inline constexpr int rows = 16;
// Rows a translucent rectangle is filled in at most: it makes one span a
// row, so a taller one would be handed over whole.
inline constexpr int rectRows = 64;

// Runs `draw` once per band of the device rows `bounds` (painter
// coordinates) covers, clipped to the band; the first and last bands reach
// past `bounds`, so nothing `draw` paints outside them is lost.
// A small shape with many edge pixels to a row (a dot) asks for fewer
// `bandRows`.
void paint(QPainter& p, const QRectF& bounds, const std::function<void()>& draw, int bandRows = rows);
// The painter's fillPath, strokePath and drawPath (current pen and brush),
// banded.
void fillPath(QPainter& p, const QPainterPath& path, const QBrush& brush);
void strokePath(QPainter& p, const QPainterPath& path, const QPen& pen);
void drawPath(QPainter& p, const QPainterPath& path);

// Paints a tall shape in `rect` that is straight between `endRows` rows at
// its top and at its bottom (a rounded plate, its border, the corners left
// around it): the rows between by `straight`, as plain rectangles, and the
// end rows by `shape` clipped to them. Such a shape is so painted without
// an antialiased fill of all its rows. A short one, or one under a painter
// that does not keep `rect` on whole device pixels (where a rectangle would
// not match an antialiased edge), is painted by `shape` alone.
// `endRows` of `notStraight` says the shape has no straight rows to paint
// as rectangles (it does not fill `rect` exactly): it is painted whole.
inline constexpr int notStraight = -1;
void paintByRows(QPainter& p, const QRect& rect, int endRows, const std::function<void(const QRect&)>& straight,
                 const std::function<void()>& shape);

// The straight part of a one-pixel border inside a plate: the outermost
// column of pixels on either side of `rows`, wholly covered in `color`.
void sideColumns(QPainter& p, const QRect& rows, const QColor& color);

} // namespace RowBands
