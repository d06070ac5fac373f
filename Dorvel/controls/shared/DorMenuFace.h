#pragma once

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The closed face of the drop-down: the current choice's label and a small
// down-pointing triangle on a framed key. Stateless; DorTypedSelect paints it.
struct DorMenuFace {
    QString text;
    std::optional<qreal> width; // none: as wide as the content
    qreal height = 28;
    bool hovered = false;
    qreal fontSize = 12;

    // A fixed width of 90 or less gives the compact face (tighter spacing and margins).
    bool compact() const { return width && *width <= 90; }
    qreal spacing() const { return compact() ? 3 : 8; }
    qreal margin() const { return compact() ? 6 : 10; }
    // The width the face takes: `width` when set, else its content's.
    qreal faceWidth() const;
    void paint(QPainter& painter, const QRectF& rect) const;

    static constexpr qreal radius = 7;
    static constexpr qreal triangle = 7;
};
