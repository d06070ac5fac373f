/*
 * Holds the stateless painting helpers that graphs share, plus two that prepare data: thinned
 * shortens a polyline before it is stroked, and rtaRead turns the meter store into levels for an
 * overlay. Most helpers draw straight on the painter they are given, while dot goes through a
 * LayerKit and vline first tries a cached sprite. frame wraps a caller's drawing in rounded
 * corners, and frameMask gives the matching region for a widget that cannot be clipped by that
 * painter.
 */
#include "controls/graph/GraphStyle.h"

#include "controls/ControlFonts.h"
#include "controls/canvas/LayerKit.h"
#include "controls/canvas/SpriteCache.h"
#include "look/Theme.h"
#include "model/Meters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

// Scales the alpha the colour already has instead of replacing it: alpha 0.5 at opacity 0.22 gives
// 0.11.
QColor styleAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

} // namespace

void GraphStyle::vline(QPainter& p, double x, double y0, double y1, const QColor& color, double width)
{
    // A tall antialiased line is one of the dearest things a graph draws
    // (see SpriteCache); markers keep their places, so it is copied.
    const QRectF box(x - width / 2, std::min(y0, y1), width, std::abs(y1 - y0));
    if (p.testRenderHint(QPainter::Antialiasing) && box.height() > 0 && width > 0) {
        p.save();
        // The sprite is drawn from the origin, so the painter moves to the box's corner. The
        // restore has to precede the direct fill below, which uses the graph's own coordinates.
        p.translate(box.topLeft());
        const bool copied = SpriteCache::shared().paint(
            p, box.size(), [&](const auto& add) {
                add(3);
                SpriteCache::addColour(add, color);
            },
            [&](QPainter& sp) { sp.fillRect(QRectF(QPointF(0, 0), box.size()), color); });
        p.restore();
        if (copied)
            return;
        // The same fill as the copy, so both look alike.
        p.fillRect(box, color);
        return;
    }
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(x, y0), QPointF(x, y1));
}

// Greedy: from an anchor it stretches a chord to ever later points and, at the first that fails,
// keeps the point before it as the new anchor. With tolerance 0.1, (0,0) (1,0) (2,0) (3,3) loses
// only (1,0): the chord to (2,0) fits, but for the chord to (3,3) the point (1,0) gives 3 against
// a limit of about 0.42, so (2,0) is kept.
std::vector<QPointF> GraphStyle::thinned(const std::vector<QPointF>& in, double tolerance)
{
    if (in.size() < 3)
        return in;
    std::vector<QPointF> out { in.front() };
    size_t anchor = 0;
    for (size_t i = 2; i < in.size(); ++i) {
        const QPointF a = in[anchor], b = in[i];
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double length = std::hypot(dx, dy);
        // A long run is cut into pieces so the check stays linear.
        bool fits = length > 0 && i - anchor < 64;
        // The cross product divided by the chord's length is the point's distance from the line;
        // multiplying the tolerance by the length avoids a division per point. A chord of length 0
        // has no direction, so it counts as not fitting.
        for (size_t j = anchor + 1; fits && j < i; ++j)
            fits = std::abs((in[j].x() - a.x()) * dy - (in[j].y() - a.y()) * dx) <= tolerance * length;
        if (!fits) {
            out.push_back(in[i - 1]);
            anchor = i - 1;
        }
    }
    // The loop adds at most the second to last point, so the end is not added twice.
    out.push_back(in.back());
    return out;
}

void GraphStyle::hline(QPainter& p, double y, double x0, double x1, const QColor& color, double width)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
}

void GraphStyle::background(QPainter& p, const QSizeF& size)
{
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor::fromRgbF(0.075f, 0.075f, 0.075f));
    g.setColorAt(1, QColor::fromRgbF(0.03f, 0.03f, 0.03f));
    p.fillRect(QRectF(QPointF(0, 0), size), g);
}

void GraphStyle::handle(QPainter& p, const QPointF& at, const QColor& color, double radius, bool selected, bool dimmed)
{
    const QRectF r(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.35f));
    p.drawEllipse(r.adjusted(-3, -3, 3, 3));
    QRadialGradient body(at, radius);
    body.setColorAt(0, styleAlpha(color, selected ? 0.42 : 0.2));
    body.setColorAt(1, styleAlpha(color, selected ? 0.16 : 0.06));
    p.setBrush(body);
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(styleAlpha(color, dimmed ? 0.45 : 1), selected ? 2.6 : 1.8));
    p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
    // The cross has a fixed size whatever the radius: arms of 4, or 5 when selected.
    const double a = selected ? 5 : 4;
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, dimmed ? 0.5f : 0.95f), 1.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(at.x() - a, at.y()), QPointF(at.x() + a, at.y()));
    p.drawLine(QPointF(at.x(), at.y() - a), QPointF(at.x(), at.y() + a));
    p.restore();
}

void GraphStyle::dot(LayerKit& kit, const QPointF& at, const QColor& color)
{
    // A corner radius of half the side turns these squares into circles.
    kit.fillRounded(QRectF(at.x() - 8, at.y() - 8, 16, 16), 8, styleAlpha(color, 0.22));
    const QRectF inner(at.x() - 5, at.y() - 5, 10, 10);
    kit.fillRounded(inner, 5, Qt::white);
    kit.strokeEllipse(inner, color, 1.5);
}

std::vector<float> GraphStyle::rtaRead(const Meters& meters, double now)
{
    // The size test also guards the copy below, which takes exactly 100 elements. Data whose age
    // equals staleAfter already counts as stale.
    if (now - meters.rtaAt >= Meters::staleAfter || meters.rta.size() < 100)
        return {};
    std::vector<float> out(meters.rta.begin(), meters.rta.begin() + 100);
    for (float& v : out)
        v = std::round(v);
    return out;
}

const LiveGradient& GraphStyle::rtaFill()
{
    // Built on the first call and kept, so the returned reference stays valid; the accent is read
    // only that once.
    static const LiveGradient fill = [] {
        QColor top = Theme::accent;
        top.setAlphaF(0.26f);
        QColor bottom = Theme::accent;
        bottom.setAlphaF(0.04f);
        return LiveGradient { { top, 0.0 }, { bottom, 1.0 } };
    }();
    return fill;
}

QFont GraphStyle::labelFont(double size, QFont::Weight weight)
{
    return ControlFonts::font(size, weight, true);
}

void GraphStyle::frame(QPainter& p, const QSizeF& size, double radius, const std::function<void()>& body)
{
    const QRectF rect(QPointF(0, 0), size);
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    p.save();
    // Intersecting keeps any clip the caller has set. The restore after the body drops this clip
    // and other painter state the body changed, so the outline is not cut at the corners.
    p.setClipPath(clip, Qt::IntersectClip);
    body();
    p.restore();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    // Moved in by half the pen width so the whole 1-pt line lies inside the frame; the radius
    // shrinks by the same amount to stay concentric.
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    p.restore();
}

QRegion GraphStyle::frameMask(const QSize& size, double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    // A region is made of whole pixels, so the curve's points are rounded and the corners have
    // hard steps.
    return QRegion(path.toFillPolygon().toPolygon());
}
