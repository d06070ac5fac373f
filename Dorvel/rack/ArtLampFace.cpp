/*
 * Adds the light of a lit lamp over a face that is already painted, and draws nothing when unlit.
 * A glow goes down first, then an elliptical light clipped to the rounded shape, then a thin
 * bright outline. Corner and glow sizes follow the shorter side, so a 40 by 20 lamp gets a corner
 * radius of 3.6 and a glow radius of 6.
 */
#include "rack/ArtLampFace.h"

#include "controls/shared/LitKey.h"
#include "rack/RackPaint.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>

namespace {

double lampShorter(const QSizeF& size)
{
    return std::min(size.width(), size.height());
}

// Multiplies the colour's own alpha instead of replacing it, so a translucent colour stays
// proportionally fainter.
QColor lampShade(QColor c, double alpha)
{
    c.setAlphaF(float(alpha * c.alphaF()));
    return c;
}

} // namespace

double ArtLampFace::cornerRadius() const
{
    return 0.18 * lampShorter(size);
}

double ArtLampFace::glowRadius() const
{
    return std::max(0.3 * lampShorter(size), 2.0);
}

void ArtLampFace::paint(QPainter& p, const QPointF& topLeft) const
{
    if (!lit || size.width() <= 0 || size.height() <= 0)
        return;
    const LitKey::Glow& amber = LitKey::amber;
    const QRectF frame(topLeft, size);
    const double r = cornerRadius();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const RackPaint::Glow glow { lampShade(amber.mid, 0.8), glowRadius() };
    RackPaint::paintGlow(p, frame.topLeft(),
                         QStringLiteral("lamp|") + QString::number(size.width(), 'f', 2) + u'x'
                             + QString::number(size.height(), 'f', 2),
                         size, glow, [&](QPainter& g) {
                             g.setPen(Qt::NoPen);
                             g.setBrush(Qt::black);
                             g.drawRoundedRect(QRectF(QPointF(0, 0), size), r, r);
                         });
    QPainterPath shape;
    shape.addRoundedRect(frame, r, r);
    // An elliptical light: a circular gradient stretched to the shape.
    const QPointF c = frame.center();
    const double rx = std::max(frame.width() / 2, 0.01);
    const double ry = std::max(frame.height() / 2, 0.01);
    QRadialGradient light(QPointF(0, 0), 1.0);
    light.setColorAt(0, lampShade(amber.light, 0.42));
    light.setColorAt(0.375, lampShade(amber.mid, 0.45));
    light.setColorAt(0.75, lampShade(amber.deep, 0.25));
    // The shape's corners lie beyond radius 1, where the gradient's default padding carries this
    // last colour on.
    light.setColorAt(1, lampShade(amber.deep, 0.25));
    QTransform stretch;
    // Scaling applies to the unit circle first and the move second, although the calls read the
    // other way round.
    stretch.translate(c.x(), c.y());
    stretch.scale(rx, ry);
    QBrush brush(light);
    brush.setTransform(stretch);
    // Plus adds the light to the pixels beneath, brightening the art instead of covering it. The
    // mode is reset before the outline, which is meant to blend normally.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.fillPath(shape, brush);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(lampShade(amber.light, 0.8), 1));
    // Half a unit of inset keeps the one-unit pen inside the frame, and the radius shrinks equally
    // to keep the corners concentric.
    p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), std::max(r - 0.5, 0.0), std::max(r - 0.5, 0.0));
    p.restore();
}
