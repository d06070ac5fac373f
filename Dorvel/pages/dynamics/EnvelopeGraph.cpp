/*
 * Draws the envelope from the positions of three cells under one prefix. draw() reads the cells,
 * corners() turns them into points, and the same outline then serves for the fill and the strokes;
 * the grid is painted separately because it depends on the size alone.
 */
#include "pages/dynamics/EnvelopeGraph.h"

#include "controls/canvas/RowBands.h"
#include "controls/graph/GraphStyle.h"
#include "model/MixerModel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest half point and adds a quarter: 50.3 becomes 50.5 and then 50.75.
double envelopeSnap(double v)
{
    return std::round(2 * v) / 2 + 0.25;
}

// Replaces the colour's alpha rather than scaling it.
QColor envelopeAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

// The cell's float, unclamped; 0 without one.
double envelopePosition(MixerModel& m, const QString& address)
{
    const ParamBox::Value& v = m.box(address).v();
    const std::optional<float> f = v ? v->asFloat() : std::nullopt;
    return f ? double(*f) : 0.0;
}

} // namespace

EnvelopeGraph::EnvelopeGraph(MixerModel& model, QString prefix, const QColor& tint, QWidget* parent)
    : CachedGraph(model, parent), prefix_(std::move(prefix)), tint_(tint)
{
}

void EnvelopeGraph::setPrefix(const QString& prefix)
{
    if (prefix == prefix_)
        return;
    prefix_ = prefix;
    // The new prefix means other cells, so what was drawn for the old ones has to go.
    invalidate();
}

// With all three positions at 0.5 on a 200 × 100 graph, the corners fall at x = 16, 38, 80 and
// 134, with the plateau at 24 and the floor at 99.
EnvelopeGraph::Corners EnvelopeGraph::corners(double a, double h, double r, double w, double hh)
{
    Corners c;
    c.x0 = 0.08 * w;
    c.x1 = c.x0 + w * (0.2 * a + 0.01);
    c.x2 = c.x1 + w * (0.26 * h + 0.08);
    // With every position at 1 the shares add up to 1.07 of the width, so the release end needs
    // this limit to stay on the graph.
    c.x3 = std::min(c.x2 + w * (0.34 * r + 0.1), w - 4);
    c.top = 0.24 * hh;
    c.bottom = hh - 1;
    return c;
}

void EnvelopeGraph::paintGrid(QPainter& p, QSizeF size)
{
    const double w = size.width(), hh = size.height();
    GraphStyle::background(p, size);
    for (double f : { 0.25, 0.5, 0.75 })
        GraphStyle::hline(p, envelopeSnap(hh * f), 0, w, GraphStyle::gridMinor, 1);
    for (int i = 1; i <= 7; ++i)
        GraphStyle::vline(p, envelopeSnap(w * i / 8), 0, hh, GraphStyle::gridMinor, 1);
}

void EnvelopeGraph::draw(QPainter& p, QSizeF size)
{
    MixerModel& m = model();
    const bool on = m.i(prefix_ + QStringLiteral("on")) != 0;
    const double a = envelopePosition(m, prefix_ + QStringLiteral("attack"));
    const double h = envelopePosition(m, prefix_ + QStringLiteral("hold"));
    const double r = envelopePosition(m, prefix_ + QStringLiteral("release"));
    const double w = size.width(), hh = size.height();
    framed(p, size, 8, [&] {
        drawGrid(p);

        const Corners c = corners(a, h, r, w, hh);
        QPainterPath outline(QPointF(c.x0, c.bottom));
        outline.lineTo(c.x1, c.top);
        outline.lineTo(c.x2, c.top);
        outline.lineTo(c.x3, c.bottom);
        QPainterPath fill = outline;
        // Only the copy is closed; the outline stays open so that no line is stroked along the
        // floor.
        fill.closeSubpath();
        const QColor col = on ? tint_ : QColor::fromRgbF(0.7f, 0.7f, 0.7f);
        QLinearGradient g(0, c.top, 0, c.bottom);
        g.setColorAt(0, envelopeAlpha(col, on ? 0.42 : 0.18));
        g.setColorAt(1, envelopeAlpha(col, on ? 0.1 : 0.04));
        RowBands::fillPath(p, fill, g);
        QPen marker(envelopeAlpha(col, 0.6), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // Dash lengths count in pen widths, here 1, so dashes and gaps are 3 points each.
        marker.setDashPattern({ 3, 3 });
        p.setPen(marker);
        p.drawLine(QPointF(c.x1, 0), QPointF(c.x1, hh));
        p.drawLine(QPointF(c.x2, 0), QPointF(c.x2, hh));
        // The wide faint stroke must come before the solid line, or it would tint it.
        if (on)
            RowBands::strokePath(p, outline, QPen(envelopeAlpha(col, 0.16), 7.04, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        RowBands::strokePath(p, outline, QPen(col, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    });
}
