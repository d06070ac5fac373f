#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

// The lit face of a push-button lamp drawn over rack art: an amber light
// added onto the art, with a rim and a glow. Unlit it draws nothing, so the
// art's own unlit lamp shows. Pure drawing.
struct ArtLampFace {
    bool lit = false;
    QSizeF size;

    double cornerRadius() const; // 0.18 × the shorter side
    double glowRadius() const;   // max(0.3 × the shorter side, 2)

    // Draws the face in the rectangle of `size` at `topLeft`.
    void paint(QPainter& p, const QPointF& topLeft) const;
};
