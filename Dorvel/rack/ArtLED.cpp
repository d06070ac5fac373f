/*
 * Paints the LED in layers, each sized from d: a glow when lit, then the disc, then a dark rim on
 * top. Painter state is saved and restored around them, so the caller's pen, brush and hints
 * survive.
 */
#include "rack/ArtLED.h"

#include "rack/RackPaint.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

QColor ArtLED::red()
{
    return QColor::fromRgbF(1.0f, 0.18f, 0.12f);
}

// The floor takes over below d = 6.25: d = 10 gives 0.8, d = 4 gives 0.5.
double ArtLED::rimWidth() const
{
    return std::max(0.08 * d, 0.5);
}

double ArtLED::glowRadius() const
{
    return 0.6 * d;
}

QColor ArtLED::glowColour() const
{
    QColor c = color;
    c.setAlphaF(lit ? 0.9f * color.alphaF() : 0.0f);
    return c;
}

void ArtLED::paint(QPainter& p, const QPointF& centre) const
{
    // Written as a negation so that NaN is rejected along with zero and negative diameters.
    if (!(d > 0))
        return;
    const QRectF frame(centre.x() - d / 2, centre.y() - d / 2, d, d);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (lit) {
        const RackPaint::Glow glow { glowColour(), glowRadius() };
        RackPaint::paintGlow(p, frame.topLeft(), QStringLiteral("led|") + QString::number(d, 'f', 2), frame.size(),
                             glow, [&](QPainter& g) {
                                 g.setPen(Qt::NoPen);
                                 g.setBrush(Qt::black);
                                 g.drawEllipse(QRectF(0, 0, d, d));
                             });
        QRadialGradient fill(centre, 0.55 * d);
        QColor soft = color;
        soft.setAlphaF(0.7f * color.alphaF());
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(0.5, color);
        fill.setColorAt(1, soft);
        p.setBrush(fill);
    } else {
        QColor faint = color;
        faint.setAlphaF(0.22f * color.alphaF());
        p.setBrush(faint);
    }
    p.setPen(Qt::NoPen);
    p.drawEllipse(frame);
    const double w = rimWidth();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.55f), w));
    // The pen straddles its path, so insetting by half its width keeps the rim inside the disc:
    // 0.4 for d = 10.
    p.drawEllipse(frame.adjusted(w / 2, w / 2, -w / 2, -w / 2));
    p.restore();
}
