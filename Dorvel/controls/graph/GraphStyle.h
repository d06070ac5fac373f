#pragma once

#include "controls/canvas/LiveGradient.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRegion>
#include <QSizeF>

#include <functional>
#include <vector>

class LayerKit;
class Meters;
class QPainter;

// The drawing vocabulary of every graph: a dark backdrop, white grid lines
// at low opacity, EQ band handles and marker dots, and the RTA source and
// fill of live RTA overlays.
namespace GraphStyle {

inline const QColor border = QColor::fromRgbF(1, 1, 1, 0.10f);
inline const QColor gridMinor = QColor::fromRgbF(1, 1, 1, 0.06f);
inline const QColor gridMajor = QColor::fromRgbF(1, 1, 1, 0.15f);
inline const QColor zero = QColor::fromRgbF(1, 1, 1, 0.34f);
inline const QColor label = QColor::fromRgbF(1, 1, 1, 0.62f);

void vline(QPainter& p, double x, double y0, double y1, const QColor& color, double width);
// A polyline as few points as draw the same line: a point is dropped while
// every point it stands for lies within `tolerance` of the straight line
// that replaces them. Strokes cost by the segment, so flat stretches
// shrinking to their ends keep them cheap; the picture does not change.
std::vector<QPointF> thinned(const std::vector<QPointF>& points, double tolerance);
void hline(QPainter& p, double y, double x0, double x1, const QColor& color, double width);
// The backdrop: white level 0.075 at the top to 0.03 at the bottom, opaque.
void background(QPainter& p, const QSizeF& size);
// One EQ band handle of radius `radius` centred on `at`: shadow, tinted
// body, ring and a white cross; larger body and ring when selected, ring
// and cross faded when dimmed.
void handle(QPainter& p, const QPointF& at, const QColor& color, double radius, bool selected, bool dimmed);
// A marker dot through the layer kit: a 16-pt halo, a white 10-pt disc and its ring.
void dot(LayerKit& kit, const QPointF& at, const QColor& color);

// The RTA levels of a live overlay at `now`: empty when the RTA is 1.5 s
// old or shorter than 100 bins, else its first 100 levels rounded to whole
// dB (halves away from zero), so an overlay redraws only on a whole-dB change.
std::vector<float> rtaRead(const Meters& meters, double now);
// Accent at 0.26 on top to 0.04 at the bottom.
const LiveGradient& rtaFill();

// The labels of graphs: system font, semibold, digits of one width.
QFont labelFont(double size, QFont::Weight weight = QFont::DemiBold);

// The frame of a graph: the body is drawn clipped to a rounded rectangle of
// `radius`, then the rectangle's 1-pt inner outline in `border` goes on top.
// Both EQ graphs use radius 8; `frameMask` cuts a live overlay below them to
// the same corners.
void frame(QPainter& p, const QSizeF& size, double radius, const std::function<void()>& body);
QRegion frameMask(const QSize& size, double radius);

} // namespace GraphStyle
