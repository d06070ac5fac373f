/*
 * Sets up a popup's window and paints its panel in layers: shadow, fill, then border.
 */
#include "controls/PopoverFrame.h"

#include <QPainter>
#include <QWidget>

namespace PopoverFrame {

// Call this before showing the popup, as changing window flags hides a visible window.
void prepare(QWidget* popup)
{
    popup->setWindowFlag(Qt::FramelessWindowHint, true);
    popup->setWindowFlag(Qt::NoDropShadowWindowHint, true);
    popup->setAttribute(Qt::WA_TranslucentBackground);
}

QMargins room()
{
    return QMargins(shadowRoom, shadowRoom, shadowRoom, shadowRoom);
}

void paint(QPainter& p, const QPainterPath& panel, const QColor& fill)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow: rings of falling strength, a little below the panel, as
    // a light from above would throw it.
    const QPainterPath shade = panel.translated(0, 3);
    p.setBrush(Qt::NoBrush);
    const int steps = shadowRoom - 2;
    for (int i = steps; i >= 1; --i) {
        // Of the 10 rings, the widest pen (20) has t = 1/11 and is faintest; the narrowest (2) has
        // t = 10/11. They overlap, so the shade deepens towards the panel.
        const double t = 1.0 - double(i) / (steps + 1);
        p.setPen(QPen(QColor::fromRgbF(0, 0, 0, float(0.05 * t * t)), 2.0 * i, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPath(shade);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.35f));
    p.drawPath(shade);
    // The fill must follow the shadow, whose strokes also run inwards.
    p.setBrush(fill);
    p.drawPath(panel);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(panel);
    p.restore();
}

} // namespace PopoverFrame
