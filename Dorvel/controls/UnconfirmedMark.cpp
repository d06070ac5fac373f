/*
 * Supplies the dot and its tooltip text as free functions without state, for controls to draw over
 * their own face.
 */
#include "controls/UnconfirmedMark.h"

#include "l10n/L10n.h"
#include "look/Theme.h"

#include <QPainter>

namespace UnconfirmedMark {

void paint(QPainter& p, const QRectF& bounds)
{
    const double radius = 3.5;
    // The centre lies 5.5 in from the right and top edges: the radius of 3.5 plus a margin of 2,
    // which also takes the outer half of the ring.
    const QPointF centre(bounds.right() - radius - 2, bounds.top() + radius + 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 200), 1.5));
    p.setBrush(Theme::trim);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

QString tip()
{
    return L10n::text(QStringLiteral("믹서가 아직 확인하지 않은 값"));
}

} // namespace UnconfirmedMark
