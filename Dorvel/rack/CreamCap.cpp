/*
 * Paints the cap in layers from the bottom up: shadow, gradient body, inner line, dark outline. An
 * empty or negative frame paints nothing, and save() with restore() gives the caller its pen,
 * brush and hints back.
 */
#include "rack/CreamCap.h"

#include "rack/RackPaint.h"

#include <QLinearGradient>
#include <QPainter>

void CreamCap::paint(QPainter& p, const QRectF& frame)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const RackPaint::Glow shadow { QColor::fromRgbF(0, 0, 0, 0.45f), 1.5 };
    // The key holds the size to two decimals but no position, which fits because the callback
    // draws the shape at the origin.
    RackPaint::paintGlow(p, frame.topLeft() + QPointF(0, 1),
                         QStringLiteral("cream|") + QString::number(frame.width(), 'f', 2) + u'x'
                             + QString::number(frame.height(), 'f', 2),
                         frame.size(), shadow, [&](QPainter& g) {
                             g.setPen(Qt::NoPen);
                             g.setBrush(Qt::black);
                             g.drawRoundedRect(QRectF(QPointF(0, 0), frame.size()), 1.5, 1.5);
                         });
    QLinearGradient body(frame.topLeft(), frame.bottomLeft());
    body.setColorAt(0, QColor::fromRgbF(0.98f, 0.97f, 0.92f));
    body.setColorAt(1, QColor::fromRgbF(0.86f, 0.84f, 0.76f));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(frame, 1.5, 1.5);
    p.setBrush(Qt::NoBrush);
    // A 20 × 40 frame leaves 15 × 35 for the inner line; at 6 or less in either direction the line
    // is left out.
    const QRectF inner = frame.adjusted(2.5, 2.5, -2.5, -2.5);
    if (inner.width() > 1 && inner.height() > 1) {
        p.setPen(QPen(QColor::fromRgbF(0.62f, 0.60f, 0.53f), 1));
        p.drawRect(inner.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.setPen(QPen(QColor::fromRgbF(0.12f, 0.12f, 0.12f), 1.5));
    p.drawRoundedRect(frame.adjusted(0.75, 0.75, -0.75, -0.75), 1.5, 1.5);
    p.restore();
}
