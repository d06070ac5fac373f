#include "controls/canvas/RowBands.h"

#include <QCoreApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

constexpr double far = 1 << 22;

bool worthBanding(QPainter& p)
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && p.paintEngine()
        && p.paintEngine()->type() == QPaintEngine::Raster
        && p.combinedTransform().type() <= QTransform::TxTranslate;
}

// Calls `band(top, bottom)` with each band's rows in painter coordinates,
// clipped to them (the first and last reach to ±far); false when the shape
// is better drawn once, as it is, and nothing was called.
template<class Band>
bool forBands(QPainter& p, const QRectF& bounds, int bandRows, const Band& band)
{
    if (!worthBanding(p))
        return false;
    // Only a painter that moves is banded (worthBanding), so a band's rows
    // are device rows.
    const int step = std::max(1, bandRows);
    // Only the rows that can be painted are banded: those of the region
    // being repainted (the engine's system clip, in device pixels) and of
    // the painter's own clip. A band outside them would be rasterised only
    // to be thrown away, which on a tall shape cost more than banding saves.
    QRectF area = bounds;
    const QRegion& repainted = p.paintEngine()->systemClip();
    if (!repainted.isEmpty()) {
        bool invertible = false;
        const QTransform back = p.deviceTransform().inverted(&invertible);
        if (invertible)
            area &= back.mapRect(QRectF(repainted.boundingRect()));
    }
    if (p.hasClipping())
        area &= p.clipBoundingRect();
    const QTransform t = p.combinedTransform();
    const QRectF device = t.mapRect(area);
    const double top = std::floor(device.top());
    const double bottom = std::ceil(device.bottom());
    if (!(bottom - top > step))
        return false;
    // Band edges lie on whole rows of the device, whatever the painter's
    // offset: they are taken in its device frame.
    const double dx = t.dx();
    const double dy = t.dy();
    for (double y = top; y < bottom; y += step) {
        const double y0 = (y == top ? -far : y) - dy;
        const double y1 = (y + step >= bottom ? far : y + step) - dy;
        p.save();
        p.setClipRect(QRectF(-far - dx, y0, 2 * far, y1 - y0), Qt::IntersectClip);
        band(y0, y1);
        p.restore();
    }
    return true;
}

bool onlyLines(const QPainterPath& path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::ElementType type = path.elementAt(i).type;
        if (type != QPainterPath::MoveToElement && type != QPainterPath::LineToElement)
            return false;
    }
    return true;
}

} // namespace

void RowBands::paint(QPainter& p, const QRectF& bounds, const std::function<void()>& draw, int bandRows)
{
    if (!forBands(p, bounds, bandRows, [&](double, double) { draw(); }))
        draw();
}

void RowBands::fillPath(QPainter& p, const QPainterPath& path, const QBrush& brush)
{
    paint(p, path.controlPointRect(), [&] { p.fillPath(path, brush); });
}

void RowBands::strokePath(QPainter& p, const QPainterPath& path, const QPen& pen)
{
    // Stroking is the dear part of a long line, so a band strokes only the
    // segments that reach it. The outline a segment makes (its sides, the
    // round or bevelled join at each end) does not depend on the segments
    // further away, and the cap where a band's piece is cut off lies more
    // than half the pen from the band, outside its clip.
    const bool piecewise = onlyLines(path) && pen.widthF() > 0 && !pen.isCosmetic()
        && pen.style() == Qt::SolidLine
        && (pen.joinStyle() == Qt::RoundJoin || pen.joinStyle() == Qt::BevelJoin);
    if (!piecewise) {
        paint(p, path.controlPointRect(), [&] { p.strokePath(path, pen); });
        return;
    }
    const double reach = pen.widthF() / 2 + 2;
    const bool banded = forBands(p, path.controlPointRect(), rows, [&](double top, double bottom) {
        const double lo = top - reach;
        const double hi = bottom + reach;
        QPainterPath piece;
        bool open = false;
        for (int i = 0; i + 1 < path.elementCount(); ++i) {
            const QPainterPath::Element a = path.elementAt(i);
            const QPainterPath::Element b = path.elementAt(i + 1);
            if (b.type == QPainterPath::MoveToElement || std::max(a.y, b.y) < lo || std::min(a.y, b.y) > hi) {
                open = false;
                continue;
            }
            if (!open)
                piece.moveTo(a.x, a.y);
            open = true;
            piece.lineTo(b.x, b.y);
        }
        if (!piece.isEmpty())
            p.strokePath(piece, pen);
    });
    if (!banded)
        p.strokePath(path, pen);
}

void RowBands::drawPath(QPainter& p, const QPainterPath& path)
{
    paint(p, path.controlPointRect(), [&] { p.drawPath(path); });
}

void RowBands::paintByRows(QPainter& p, const QRect& rect, int endRows,
                           const std::function<void(const QRect&)>& straight, const std::function<void()>& shape)
{
    const QTransform t = p.deviceTransform();
    const bool onPixels = t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx())
        && t.dy() == std::round(t.dy());
    if (!onPixels || endRows < 0 || rect.height() <= 2 * endRows + rows) {
        shape();
        return;
    }
    straight(QRect(rect.left(), rect.top() + endRows, rect.width(), rect.height() - 2 * endRows));
    for (const QRect& end : { QRect(rect.left(), rect.top(), rect.width(), endRows),
                              QRect(rect.left(), rect.bottom() + 1 - endRows, rect.width(), endRows) }) {
        p.save();
        p.setClipRect(end, Qt::IntersectClip);
        shape();
        p.restore();
    }
}

void RowBands::sideColumns(QPainter& p, const QRect& rows, const QColor& color)
{
    // A translucent rectangle makes one span a row: a tall column is filled
    // in pieces short enough to stay on this thread.
    const int step = worthBanding(p) ? rectRows : std::max(rows.height(), 1);
    for (int top = rows.top(); top <= rows.bottom(); top += step) {
        const int height = std::min(step, rows.bottom() + 1 - top);
        p.fillRect(QRect(rows.left(), top, 1, height), color);
        p.fillRect(QRect(rows.right(), top, 1, height), color);
    }
}
