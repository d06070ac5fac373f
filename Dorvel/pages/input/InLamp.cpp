/*
 * Supplies the ink and edge colours of a lamp, and a static way to paint the same face without a
 * widget.
 */
#include "pages/input/InLamp.h"

#include "look/OKLab.h"

#include <QPainter>

#include <algorithm>

namespace {

QColor inEdge(double glow)
{
    // White at 18 % alpha, rising to 22 % at full glow.
    return QColor::fromRgbF(1, 1, 1, float(0.18 + 0.04 * glow));
}

} // namespace

InLamp::InLamp(bool lit, const QColor& color, double radius, QWidget* parent)
    : ChLamp(lit, color, radius, false, parent)
{
}

QColor InLamp::offInk()
{
    return QColor::fromRgbF(1, 1, 1, 0.75f);
}

QColor InLamp::ink(bool lit, const QColor& color)
{
    return lit ? OKLab::mix(color, Qt::black, 0.82) : offInk();
}

QColor InLamp::edge(double glow) const
{
    return inEdge(glow);
}

void InLamp::paintFace(QPainter& p, const QRectF& rect, const QColor& color, double radius, double glow)
{
    // One clamped glow feeds both the fill and the edge.
    const double g = std::clamp(glow, 0.0, 1.0);
    ChLamp::face(p, shape(rect, radius, false), color, g, inEdge(g));
}
