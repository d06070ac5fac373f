/*
 * Keeps a graph as two images, the picture and a grid layer, and repaints by copying the picture.
 * A change in a watched cell calls invalidate, which marks the picture stale and asks for a paint;
 * paintEvent then goes through rebuildNow, where draw runs inside the observation scope. A resize
 * marks both images stale.
 */
#include "pages/dynamics/CachedGraph.h"

#include "controls/canvas/RowBands.h"
#include "controls/graph/GraphStyle.h"

#include <QPainter>

#include <cmath>

CachedGraph::CachedGraph(MixerModel& model, QWidget* parent)
    : QWidget(parent), model_(model), cache_(this, [this] { invalidate(); })
{
}

void CachedGraph::invalidate()
{
    stale_ = true;
    update();
}

void CachedGraph::rebuildNow()
{
    const qreal dpr = devicePixelRatioF();
    // Compared in device pixels, so a move to a screen with another pixel ratio also redraws.
    if (!stale_ && picture_.size() == size() * dpr)
        return;
    // Cleared before draw, so an invalidate that arrives during drawing still counts for the next
    // paint.
    stale_ = false;
    ++rebuilds_;
    // One image kept while the size holds; a new picture only clears it.
    if (picture_.size() != size() * dpr) {
        picture_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(dpr);
    }
    picture_.fill(Qt::transparent);
    // A widget with no area has a null image, on which a painter cannot begin.
    if (width() > 0 && height() > 0) {
        ObservationScope scope(cache_);
        QPainter p(&picture_);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, QSizeF(size()));
    }
    drawn();
}

void CachedGraph::paintEvent(QPaintEvent*)
{
    rebuildNow();
    QPainter p(this);
    p.setOpacity(pictureOpacity());
    p.drawImage(0, 0, picture_);
}

void CachedGraph::resizeEvent(QResizeEvent*)
{
    stale_ = true;
    gridStale_ = true;
}

void CachedGraph::drawGrid(QPainter& p)
{
    const qreal dpr = devicePixelRatioF();
    if (gridStale_ || grid_.size() != size() * dpr) {
        gridStale_ = false;
        grid_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        grid_.setDevicePixelRatio(dpr);
        grid_.fill(Qt::transparent);
        QPainter g(&grid_);
        g.setRenderHint(QPainter::Antialiasing);
        paintGrid(g, QSizeF(size()));
    }
    p.drawImage(0, 0, grid_);
}

void CachedGraph::framed(QPainter& p, QSizeF size, double radius, const std::function<void()>& body)
{
    // The body must come first: clearing the corners wipes what it painted there, and a border
    // drawn earlier would be painted over.
    body();
    const QRectF rect(QPointF(0, 0), size);
    // Subtracting one path from another is the dear part of the corners:
    // the result is kept for the next picture of the same size.
    if (frame_.size != size || frame_.radius != radius || frame_.corners.isEmpty()) {
        frame_.size = size;
        frame_.radius = radius;
        QPainterPath outside;
        outside.addRect(rect);
        QPainterPath inside;
        inside.addRoundedRect(rect, radius, radius);
        frame_.corners = outside.subtracted(inside);
    }
    // Between the corners' rows the corners are empty and the border is
    // straight; a frame of part pixels has no such rows and is drawn whole.
    const QRect whole = rect.toAlignedRect();
    // A 100 × 50 frame of radius 6 gets 7 rows at each end; at 100.5 wide the aligned rect is 101
    // wide and differs, so notStraight is passed.
    const int ends = QRectF(whole) == rect ? int(std::ceil(radius)) + 1 : RowBands::notStraight;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    RowBands::paintByRows(p, whole, ends, [](const QRect&) {}, [&] { RowBands::fillPath(p, frame_.corners, Qt::black); });
    p.restore();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(GraphStyle::border, 1));
    p.setBrush(Qt::NoBrush);
    // Half a point in, the 1-pt pen covers the outermost point instead of straddling the edge; the
    // radius below shrinks by the same half to stay concentric with the cleared corners.
    const QRectF border = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    RowBands::paintByRows(p, whole, ends, [&](const QRect& middle) { RowBands::sideColumns(p, middle, GraphStyle::border); },
                          [&] { RowBands::paint(p, border, [&] { p.drawRoundedRect(border, radius - 0.5, radius - 0.5); }); });
    p.restore();
}

QPainterPath CachedGraph::polyline(const std::vector<QPointF>& points, double tolerance)
{
    QPainterPath path;
    const std::vector<QPointF> kept = GraphStyle::thinned(points, tolerance);
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i == 0)
            path.moveTo(kept[i]);
        else
            path.lineTo(kept[i]);
    }
    return path;
}
