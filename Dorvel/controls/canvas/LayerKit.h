#pragma once

#include "controls/canvas/LiveGradient.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

// An immediate-mode drawing kit for graphics that change at the meter rate
// (RTA curves, gain-reduction bars, lamps). A drawing function issues the
// same operations every frame; each operation keeps its own retained layer
// ("slot") from frame to frame, and a slot changes only where its inputs
// changed. The kit answers each frame with the region that really changed,
// so the canvas repaints just that, from cached paths and pixmaps.
//
// Slot k belongs to the k-th operation of a frame. A slot is reused when the
// operation asks for the same kind of layer under the same parent (clip
// container); otherwise a new layer takes its place, directly above the old
// one. Slots a frame does not reach are hidden, never freed, and shown again
// when a later frame reaches them. Z-order follows the order of operations.
//
// Coordinates are the canvas's (origin top left, y downwards). GUI thread only.
class LayerKit {
public:
    enum class Kind { plain, gradient, shape, image, text };

    // A retained layer. Frames are in the parent's bounds coordinates; a
    // clip container's bounds start at its own origin, so operations inside
    // a clip use canvas coordinates unchanged.
    struct Layer {
        Kind kind = Kind::plain;
        Layer* super = nullptr; // none: detached (replaced, or its container was)
        std::vector<std::shared_ptr<Layer>> sublayers;
        bool hidden = false;
        QRectF frame;
        QPointF boundsOrigin;
        // plain
        QColor background; // invalid: none
        qreal cornerRadius = 0;
        qreal borderWidth = 0;
        QColor borderColor;
        bool masksToBounds = false;
        // gradient
        LiveGradient gradient;
        bool hasGradient = false;
        QPointF start { 0.5, 0 };
        QPointF end { 0.5, 1 };
        bool masked = false;
        QPainterPath mask; // in the layer's own coordinates
        // shape
        QPainterPath path; // in the layer's own coordinates
        QColor stroke;
        qreal lineWidth = 0;
        // image
        QImage image;
        // text
        QString string;
        QFont font;
        QColor textColor;
        qreal scale = 0;

        QSizeF measured; // the text's size in its font

        // Canvas rectangle it covered when last accounted; empty when not shown.
        QRectF shown;
        bool changed = true;
        // Caches, rebuilt at the next paint after their inputs changed: the
        // outline and border ring of a plain layer, the text or image pixmap.
        mutable QPainterPath outline;
        mutable QPainterPath ring;
        mutable bool outlineStale = true;
        mutable QPixmap pixmap;
        mutable bool pixmapStale = true;

        ~Layer();
    };

    explicit LayerKit(QSizeF size = {});
    LayerKit(const LayerKit&) = delete;
    LayerKit& operator=(const LayerKit&) = delete;
    ~LayerKit();

    // ---- frames -----------------------------------------------------------
    // Starts a frame at the canvas size.
    void begin(const QSizeF& size);
    // Hides the slots the frame did not reach; answers the canvas region
    // whose picture changed since the last frame.
    QRegion end();
    // Paints every shown layer that meets `exposed`.
    void paint(QPainter& painter, const QRect& exposed) const;

    // Device pixel ratio for text pixmaps (2 until told).
    void setScale(qreal scale) { scale_ = scale; }
    qreal scale() const { return scale_; }

    // ---- drawing operations (inside a frame) -------------------------------
    void fillRounded(const QRectF& rect, qreal radius, const QColor& colour);
    // The stroke is centred on the rectangle's edge.
    void strokeRounded(const QRectF& rect, qreal radius, const QColor& colour, qreal width);
    // A circle for a square rectangle, a capsule otherwise.
    void strokeEllipse(const QRectF& rect, const QColor& colour, qreal width);
    // Fills the path; the colours run vertically from canvas y0 to y1. A
    // path without width or height draws nothing and uses no slot.
    void fillGradient(const QPainterPath& path, const LiveGradient& gradient, qreal y0, qreal y1);
    void fillGradientRect(const QRectF& rect, qreal radius, const LiveGradient& gradient, qreal y0, qreal y1);
    void line(const QPointF& a, const QPointF& b, const QColor& colour, qreal width);
    void image(const QImage& image, const QRectF& rect);
    // Text centred vertically on `at`; anchor 0 puts its left edge there,
    // 0.5 its centre, 1 its right edge.
    void text(const QString& string, const QPointF& at, const QFont& font, const QColor& colour, qreal anchor);
    // Operations issued in `body` are cut to the rounded rectangle.
    void clip(const QRectF& rect, qreal radius, const std::function<void()>& body);

    // ---- inspection ---------------------------------------------------------
    int slotCount() const { return int(slots_.size()); }
    int used() const { return n_; }
    const Layer& slot(int k) const { return *slots_[size_t(k)]; }
    const Layer& root() const { return *root_; }
    // The slot index of a layer, -1 for the root or a layer outside the slots.
    int indexOf(const Layer* layer) const;
    // Where a slot's layer lies on the canvas; empty when it is not shown.
    QRectF canvasRect(int k) const;

private:
    Layer& next(Kind kind);
    Layer* parent() const;
    static void setFrame(Layer& layer, const QRectF& frame);
    static void setRadius(Layer& layer, qreal radius);
    static void setBackground(Layer& layer, const QColor& colour);
    static void setBorder(Layer& layer, qreal width, const QColor& colour);
    void setGradient(Layer& layer, const LiveGradient& gradient);
    QRectF visibleRect(const Layer& layer) const;
    void paintLayer(QPainter& painter, const Layer& layer, const QPointF& offset, const QRectF& exposed) const;

    std::shared_ptr<Layer> root_;
    std::vector<std::shared_ptr<Layer>> slots_;
    std::vector<Layer*> parents_;
    int n_ = 0;
    qreal scale_ = 2;
    QRegion pending_; // changed canvas area of layers taken out of the tree
    std::vector<QRect> pieces_; // scratch of end(), kept to spare allocations
};
