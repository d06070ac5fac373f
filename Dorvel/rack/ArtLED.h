#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

// A round indicator LED drawn over rack art, lit or unlit. Pure drawing:
// it reads nothing and takes no clicks.
struct ArtLED {
    bool lit = false;
    double d = 0;    // diameter in points
    QColor color;    // the rack pieces use sRGB (1.0, 0.18, 0.12)

    // The red the rack faces give their LEDs.
    static QColor red();

    double rimWidth() const;   // max(0.08 d, 0.5)
    double glowRadius() const; // 0.6 d
    QColor glowColour() const; // colour at 90 % lit, transparent unlit

    // Draws the LED centred on `centre`, glow first.
    void paint(QPainter& p, const QPointF& centre) const;
};
