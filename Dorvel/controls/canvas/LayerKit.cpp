/*
 * Lets a canvas describe its whole picture afresh each frame while repainting just what differs.
 * begin rewinds a cursor, the drawing calls claim kept layers slot by slot in call order and mark
 * those whose properties differ, and end hides the slots left over and returns the region to
 * repaint. paint then walks the layer tree from the root, copying many fills from the shared
 * SpriteCache. Slots are matched by position, kind and parent, so a steady order of calls keeps
 * the layers, and a differing one replaces them.
 */
#include "controls/canvas/LayerKit.h"
#include "controls/canvas/SpriteCache.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The most points of a gradient mask that is kept as a picture (a bar with
// cut corners has nine); a longer outline is a curve that moves every frame.
constexpr int keptMaskElements = 16;

qreal clampedRadius(qreal radius, const QRectF& r)
{
    return std::max<qreal>(0, std::min({ radius, r.width() / 2, r.height() / 2 }));
}

QPainterPath roundedPath(const QRectF& r, qreal radius)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(r, radius, radius);
    else
        path.addRect(r);
    return path;
}

// Sets a field and marks the layer only when the value differs, so a frame drawn with the same
// values leaves end nothing to repaint. It does not touch outlineStale; a setter whose field
// shapes the outline has to raise that itself.
template<class T>
void write(LayerKit::Layer& layer, T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    layer.changed = true;
}

// Takes the layer out of its parent's list. The erase drops a reference and the layer is still
// written to afterwards, so the caller must hold one; next does so with `old`.
void detach(LayerKit::Layer& layer)
{
    if (!layer.super)
        return;
    auto& list = layer.super->sublayers;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &layer; }), list.end());
    layer.super = nullptr;
}


} // namespace

// Sublayers can outlive their parent because slots_ holds them too. Clearing their back pointer
// avoids a dangling one: next then finds no match for such a layer and replaces it, and
// visibleRect reports it as empty.
LayerKit::Layer::~Layer()
{
    for (const auto& sub : sublayers)
        sub->super = nullptr;
}

LayerKit::LayerKit(QSizeF size) : root_(std::make_shared<Layer>())
{
    root_->frame = QRectF(QPointF(0, 0), size);
}

LayerKit::~LayerKit() = default;

void LayerKit::begin(const QSizeF& size)
{
    root_->frame = QRectF(QPointF(0, 0), size);
    n_ = 0;
    parents_.clear();
}

LayerKit::Layer* LayerKit::parent() const
{
    return parents_.empty() ? root_.get() : parents_.back();
}

// Claims the slot at the cursor and advances it. A layer of the same kind under the same parent is
// handed back with the values of its last use, so the caller has to set whatever it relies on,
// even to clear it; otherwise a new layer takes the slot.
LayerKit::Layer& LayerKit::next(Kind kind)
{
    Layer* p = parent();
    if (size_t(n_) < slots_.size()) {
        Layer& s = *slots_[size_t(n_)];
        if (s.kind == kind && s.super == p) {
            ++n_;
            if (s.hidden) {
                s.hidden = false;
                s.changed = true;
            }
            return s;
        }
    }
    auto layer = std::make_shared<Layer>();
    layer->kind = kind;
    layer->super = p;
    if (size_t(n_) < slots_.size()) {
        const std::shared_ptr<Layer> old = slots_[size_t(n_)];
        auto& list = p->sublayers;
        auto at = std::find(list.begin(), list.end(), old);
        // Paint order is list order, so under the same parent the new layer goes directly after
        // the old one; appended, it would cover the siblings that follow.
        if (at != list.end())
            list.insert(at + 1, layer);
        else
            list.push_back(layer);
        // The old layer leaves slots_, so end will not see it any more. The area it last covered
        // is saved here, or its picture would stay on the canvas.
        pending_ += old->shown.toAlignedRect().adjusted(-1, -1, 1, 1);
        old->shown = QRectF();
        detach(*old);
        slots_[size_t(n_)] = layer;
    } else {
        p->sublayers.push_back(layer);
        slots_.push_back(layer);
    }
    ++n_;
    return *layer;
}

// The outline and the text pixmap are kept in the layer's own coordinates, so a move leaves both
// valid and a new size discards both. Reversed rectangles are turned upright first, which lets the
// drawing calls rely on l.frame having no negative sides.
void LayerKit::setFrame(Layer& layer, const QRectF& frame)
{
    const QRectF f = frame.normalized();
    if (layer.frame == f)
        return;
    if (layer.frame.size() != f.size()) {
        layer.outlineStale = true;
        layer.pixmapStale = true;
    }
    layer.frame = f;
    layer.changed = true;
}

void LayerKit::setRadius(Layer& layer, qreal radius)
{
    if (layer.cornerRadius == radius)
        return;
    layer.cornerRadius = radius;
    layer.outlineStale = true;
    layer.changed = true;
}

void LayerKit::setBackground(Layer& layer, const QColor& colour)
{
    write(layer, layer.background, colour);
}

void LayerKit::setBorder(Layer& layer, qreal width, const QColor& colour)
{
    if (layer.borderWidth != width)
        layer.outlineStale = true;
    write(layer, layer.borderWidth, width);
    write(layer, layer.borderColor, colour);
}

void LayerKit::setGradient(Layer& layer, const LiveGradient& gradient)
{
    // Colours and positions together: a gradient with the same colours at
    // other positions must not keep drawing the old positions.
    if (!layer.hasGradient || !(layer.gradient == gradient)) {
        layer.gradient = gradient;
        layer.hasGradient = true;
        layer.changed = true;
    }
}

void LayerKit::fillRounded(const QRectF& rect, qreal radius, const QColor& colour)
{
    Layer& l = next(Kind::plain);
    // The frame comes before the radius, which is clamped against l.frame; the other way round it
    // would be limited by the size of the last frame.
    setFrame(l, rect);
    setBackground(l, colour);
    setRadius(l, clampedRadius(radius, l.frame));
    // Width 0 removes the ring of a slot that was a stroke in the last frame; passing the layer's
    // own colour keeps that from counting as a change.
    setBorder(l, 0, l.borderColor);
}

void LayerKit::strokeRounded(const QRectF& rect, qreal radius, const QColor& colour, qreal width)
{
    Layer& l = next(Kind::plain);
    const QRectF r = rect.normalized();
    // A border is drawn inside its frame, so the frame grows by half the width to centre the
    // stroke on the rectangle's edge: from 10 to 30 with width 2 the frame runs 9 to 31 and the
    // ring covers 9 to 11 and 29 to 31.
    setFrame(l, r.adjusted(-width / 2, -width / 2, width / 2, width / 2));
    setBackground(l, QColor());
    setBorder(l, width, colour);
    setRadius(l, clampedRadius(radius + width / 2, l.frame));
}

void LayerKit::strokeEllipse(const QRectF& rect, const QColor& colour, qreal width)
{
    const QRectF r = rect.normalized();
    Layer& l = next(Kind::plain);
    setFrame(l, r.adjusted(-width / 2, -width / 2, width / 2, width / 2));
    setBackground(l, QColor());
    setBorder(l, width, colour);
    setRadius(l, clampedRadius(std::min(r.width(), r.height()) / 2 + width / 2, l.frame));
}

void LayerKit::fillGradient(const QPainterPath& path, const LiveGradient& gradient, qreal y0, qreal y1)
{
    const QRectF box = path.boundingRect();
    // The negated tests also catch not-a-number, and they keep the divisions by the height below
    // defined. An empty path claims no slot, so the calls after it land one slot earlier than in a
    // frame where it has an area.
    if (!(box.width() > 0) || !(box.height() > 0))
        return;
    Layer& l = next(Kind::gradient);
    setFrame(l, box);
    setGradient(l, gradient);
    setRadius(l, 0);
    const QPainterPath local = path.translated(-box.topLeft());
    if (!l.masked || l.mask != local) {
        l.masked = true;
        l.mask = local;
        l.changed = true;
    }
    // The gradient's ends are fractions of the box height and may lie outside 0…1: a box from 40
    // to 60 under a gradient from 0 to 100 gets -2 and 3.
    write(l, l.start, QPointF(0.5, (y0 - box.top()) / box.height()));
    write(l, l.end, QPointF(0.5, (y1 - box.top()) / box.height()));
}

void LayerKit::fillGradientRect(const QRectF& rect, qreal radius, const LiveGradient& gradient, qreal y0, qreal y1)
{
    Layer& l = next(Kind::gradient);
    setFrame(l, rect);
    setGradient(l, gradient);
    setRadius(l, clampedRadius(radius, l.frame));
    // The slot may come from fillGradient; a mask left in place would be drawn instead of the box.
    if (l.masked) {
        l.masked = false;
        l.mask = QPainterPath();
        l.changed = true;
    }
    const qreal h = std::max<qreal>(l.frame.height(), 0.0001);
    write(l, l.start, QPointF(0.5, (y0 - l.frame.top()) / h));
    write(l, l.end, QPointF(0.5, (y1 - l.frame.top()) / h));
}

void LayerKit::line(const QPointF& a, const QPointF& b, const QColor& colour, qreal width)
{
    // Level and upright lines become plain boxes centred on the line: (10, 5) to (50, 5) with
    // width 2 fills y 4 to 6. Two equal points end here as well, with a box of no width that draws
    // nothing.
    if (a.y() == b.y()) {
        fillRounded(QRectF(std::min(a.x(), b.x()), a.y() - width / 2, std::abs(b.x() - a.x()), width), 0, colour);
        return;
    }
    if (a.x() == b.x()) {
        fillRounded(QRectF(a.x() - width / 2, std::min(a.y(), b.y()), width, std::abs(b.y() - a.y())), 0, colour);
        return;
    }
    Layer& l = next(Kind::shape);
    setFrame(l, QRectF(QPointF(0, 0), root_->frame.size()));
    QPainterPath segment(a);
    segment.lineTo(b);
    if (l.path != segment) {
        l.path = segment;
        l.changed = true;
    }
    write(l, l.stroke, colour);
    write(l, l.lineWidth, width);
}

void LayerKit::image(const QImage& img, const QRectF& rect)
{
    Layer& l = next(Kind::image);
    setFrame(l, rect);
    if (l.image.cacheKey() != img.cacheKey() || l.image.isNull() != img.isNull()) {
        l.image = img;
        l.pixmapStale = true;
        l.changed = true;
    }
}

void LayerKit::text(const QString& string, const QPointF& at, const QFont& font, const QColor& colour, qreal anchor)
{
    Layer& l = next(Kind::text);
    if (l.string != string || !(l.font == font) || l.measured.isEmpty()) {
        const QFontMetricsF metrics(font);
        l.measured = QSizeF(metrics.horizontalAdvance(string), metrics.height());
    }
    const qreal sw = l.measured.width();
    const qreal sh = l.measured.height();
    // `anchor` is the share of the text lying left of at.x(): 0 starts there, 0.5 centres, 1 ends
    // there. A text 30.4 wide and 14 high at (100, 50) with 0.5 gets x = round(84.8) = 85, y = 43
    // and width 32.
    setFrame(l, QRectF(std::round(at.x() - sw * anchor), std::round(at.y() - sh / 2), std::ceil(sw) + 1, std::ceil(sh)));
    if (l.string != string || !(l.font == font) || l.textColor != colour || l.scale != scale_) {
        l.string = string;
        l.font = font;
        l.textColor = colour;
        l.scale = scale_;
        l.pixmapStale = true;
        l.changed = true;
    }
}

// Puts the drawing calls made in `body` under a layer that cuts them to the rounded rectangle.
// Calls in the body claim later slots, so the pointer in parents_ stays valid until it is popped;
// the body must not call begin, which rewinds the cursor and empties parents_.
void LayerKit::clip(const QRectF& rect, qreal radius, const std::function<void()>& body)
{
    Layer& l = next(Kind::plain);
    write(l, l.masksToBounds, true);
    setBackground(l, QColor());
    setBorder(l, 0, l.borderColor);
    setFrame(l, rect);
    setRadius(l, clampedRadius(radius, l.frame));
    // With the origin at the frame's corner the two cancel out, so the body goes on drawing in
    // canvas coordinates. It needs the frame set above.
    write(l, l.boundsOrigin, l.frame.topLeft());
    parents_.push_back(&l);
    if (body)
        body();
    parents_.pop_back();
}

int LayerKit::indexOf(const Layer* layer) const
{
    for (size_t k = 0; k < slots_.size(); ++k) {
        if (slots_[k].get() == layer)
            return int(k);
    }
    return -1;
}

// The part of the canvas a layer can reach: its frame, or its path grown by half the line width
// and a point, cut by the frames of clipping ancestors. Rounded clip corners are not taken off, so
// the answer may be slightly too large. Hidden layers, and those under a hidden parent or none,
// give an empty rectangle.
QRectF LayerKit::visibleRect(const Layer& layer) const
{
    QRectF r;
    if (layer.kind == Kind::shape) {
        const qreal grow = layer.lineWidth / 2 + 1;
        r = layer.path.boundingRect().adjusted(-grow, -grow, grow, grow).translated(layer.frame.topLeft());
    } else {
        r = layer.frame;
    }
    if (layer.hidden)
        return {};
    const Layer* at = &layer;
    while (at->super != root_.get()) {
        const Layer* up = at->super;
        if (!up || up->hidden)
            return {};
        r.translate(up->frame.topLeft() - up->boundsOrigin);
        if (up->masksToBounds) {
            QRectF bounds = up->frame;
            const Layer* above = up->super;
            for (; above && above != root_.get(); above = above->super)
                bounds.translate(above->frame.topLeft() - above->boundsOrigin);
            if (!above)
                return {};
            r &= bounds;
        }
        at = up;
    }
    return r;
}

// Empty for an index outside the slots, so the -1 of indexOf can be passed straight in.
QRectF LayerKit::canvasRect(int k) const
{
    if (k < 0 || size_t(k) >= slots_.size())
        return {};
    return visibleRect(*slots_[size_t(k)]);
}

QRegion LayerKit::end()
{
    // Slots past the cursor were not drawn this frame. They are hidden, not removed, so a later
    // frame with more calls can take them up again.
    for (size_t k = size_t(n_); k < slots_.size(); ++k) {
        if (!slots_[k]->hidden) {
            slots_[k]->hidden = true;
            slots_[k]->changed = true;
        }
    }
    pieces_.clear();
    for (const auto& s : slots_) {
        const QRectF now = visibleRect(*s);
        // The rectangle is compared as well as the flag, because a layer can be uncovered or cut
        // by a clip above it without a change of its own.
        if (!s->changed && now == s->shown)
            continue;
        // A pixel of slack for antialiased edges. An image on whole points
        // covers exactly its rectangle: a picture filling most of the canvas
        // then repaints nothing around it.
        const auto area = [&s](const QRectF& r) {
            if (s->kind == Kind::image && QRectF(r.toRect()) == r)
                return r.toRect();
            return r.toAlignedRect().adjusted(-1, -1, 1, 1);
        };
        if (!s->shown.isEmpty())
            pieces_.push_back(area(s->shown));
        if (!now.isEmpty())
            pieces_.push_back(area(now));
        s->shown = now;
        s->changed = false;
    }
    QRegion dirty = pending_;
    pending_ = QRegion();
    // Adding rectangles to a region one by one costs by the rectangles
    // already in it; a hundred moving bars would cost more than drawing
    // them. When the pieces fill much of their bounds (the case where a
    // repaint takes the bounds anyway), the bounds are the answer.
    if (pieces_.size() > 8) {
        QRect bounds;
        qint64 area = 0;
        for (const QRect& r : pieces_) {
            bounds |= r;
            area += qint64(r.width()) * r.height();
        }
        // Overlaps count more than once. With bounds of 400 × 100 = 40000, pieces adding up to
        // 5000, an eighth, are enough to return the bounds.
        if (area * 8 >= qint64(bounds.width()) * bounds.height())
            return dirty.isEmpty() ? QRegion(bounds) : dirty + bounds;
    }
    for (const QRect& r : pieces_)
        dirty += r;
    return dirty;
}

void LayerKit::paint(QPainter& painter, const QRect& exposed) const
{
    const QRectF area(exposed);
    for (const auto& sub : root_->sublayers)
        paintLayer(painter, *sub, QPointF(0, 0), area);
}

// Draws one layer and, by recursion, those inside it: its content first, then the children, then
// the border, which therefore lies over them. `offset` turns the layer's frame into canvas
// coordinates, in which `exposed` is given too.
void LayerKit::paintLayer(QPainter& painter, const Layer& l, const QPointF& offset, const QRectF& exposed) const
{
    if (l.hidden)
        return;
    const QRectF r = l.frame.translated(offset);
    const QRectF reach = l.kind == Kind::shape ? l.path.boundingRect()
                                                     .adjusted(-l.lineWidth, -l.lineWidth, l.lineWidth, l.lineWidth)
                                                     .translated(r.topLeft())
                                               : r;
    // intersects is false for an empty rectangle, so a reach without width or height counts as a
    // hit and the branches below decide. A layer out of reach still goes on when it has children,
    // which make their own test.
    const bool meets = reach.intersects(exposed) || (reach.width() == 0 || reach.height() == 0);
    if (!meets && l.sublayers.empty())
        return;

    // The outline is made only when something draws with it: a box copied
    // from the sprite cache needs none, and live boxes change every frame.
    const auto outline = [&l]() -> const QPainterPath& {
        if (l.outlineStale) {
            const QRectF local(QPointF(0, 0), l.frame.size());
            l.outline = roundedPath(local, l.cornerRadius);
            l.ring = QPainterPath();
            if (l.borderWidth > 0) {
                const qreal w = l.borderWidth;
                l.ring = l.outline.subtracted(
                    roundedPath(local.adjusted(w, w, -w, -w), std::max<qreal>(0, l.cornerRadius - w)));
            }
            l.outlineStale = false;
        }
        return l.outline;
    };

    painter.save();
    painter.translate(r.topLeft());
    switch (l.kind) {
    case Kind::plain:
        if (meets && l.background.isValid() && l.background.alpha() > 0 && !l.frame.isEmpty()) {
            if (l.cornerRadius > 0) {
                const bool copied = SpriteCache::shared().paint(
                    painter, l.frame.size(),
                    [&](const auto& add) {
                        // A key holds what the picture depends on besides its size. It opens with
                        // a number for the kind of picture (0 here, 1 to 5 below), so that equal
                        // values of two kinds do not meet.
                        add(0);
                        add(l.cornerRadius);
                        SpriteCache::addColour(add, l.background);
                    },
                    [&](QPainter& sp) { sp.fillPath(outline(), l.background); });
                if (!copied) {
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.fillPath(outline(), l.background);
                }
            } else {
                // Off the pixel grid a translucent box is blended row by row
                // (handed to worker threads when tall); on the grid, or opaque,
                // the unsmoothed fill snaps to whole pixels as the copy would
                // and is already a plain copy. Bars whose top moves every frame
                // would only churn the cache.
                const QRectF box(QPointF(0, 0), l.frame.size());
                // The test is made in device pixels: at a scale of 1.5 a box starting at x = 3
                // begins at 4.5 and is off the grid, while one at x = 4 begins at 6.
                const QRectF device = painter.deviceTransform().mapRect(box);
                const bool onGrid = device == QRectF(device.toRect());
                const bool copied = !onGrid && l.background.alpha() < 255
                    && SpriteCache::shared().paint(
                        painter, l.frame.size(),
                        [&](const auto& add) {
                            add(2);
                            SpriteCache::addColour(add, l.background);
                        },
                        [&](QPainter& sp) {
                            sp.setRenderHint(QPainter::Antialiasing, false);
                            sp.fillRect(box, l.background);
                        });
                if (!copied) {
                    painter.setRenderHint(QPainter::Antialiasing, false);
                    painter.fillRect(box, l.background);
                }
            }
        }
        break;
    case Kind::gradient:
        if (meets) {
            const QSizeF s = l.frame.size();
            QLinearGradient g(QPointF(l.start.x() * s.width(), l.start.y() * s.height()),
                              QPointF(l.end.x() * s.width(), l.end.y() * s.height()));
            g.setStops(l.gradient.stops());
            const auto shape = [&]() -> const QPainterPath& { return l.masked ? l.mask : outline(); };
            // A square box under a vertical gradient it lies within (a meter
            // bar's lit part over its track) is a band of one picture of the
            // whole gradient: its top may follow a level to any fraction
            // without a picture per level.
            const qreal span0 = std::min(l.start.y(), l.end.y()) * s.height();
            const qreal span1 = std::max(l.start.y(), l.end.y()) * s.height();
            const qreal slack = 1e-6 * std::max<qreal>(1, s.height());
            if (!l.masked && l.cornerRadius == 0 && l.start.x() == l.end.x() && span0 <= slack
                && span1 >= s.height() - slack && span1 - span0 > 0 && s.width() > 0) {
                // For a box from 40 to 60 under a gradient from 0 to 100, span0 is -40 and span1
                // is 60; the track is 100 high and the box is its band from 40 to 60.
                const QSizeF track(s.width(), span1 - span0);
                painter.translate(0, span0);
                const bool banded = SpriteCache::shared().paintBand(
                    painter, track, std::max<qreal>(0, -span0), std::min(track.height(), s.height() - span0),
                    [&](const auto& add) {
                        add(5);
                        add(l.start.y() < l.end.y() ? 1 : -1);
                        for (qsizetype k = 0; k < l.gradient.colors.size(); ++k) {
                            SpriteCache::addColour(add, l.gradient.colors[k]);
                            add(k < l.gradient.locations.size() ? l.gradient.locations[k] : -1.0);
                        }
                    },
                    [&](QPainter& sp) {
                        const bool down = l.start.y() < l.end.y();
                        QLinearGradient whole(QPointF(0, down ? 0 : track.height()), QPointF(0, down ? track.height() : 0));
                        whole.setStops(l.gradient.stops());
                        QPainterPath box;
                        box.addRect(QRectF(QPointF(0, 0), track));
                        sp.fillPath(box, whole);
                    });
                // Taken back before the break as well: the fill below and the children both count
                // from the layer's corner.
                painter.translate(0, -span0);
                if (banded)
                    break;
            }
            // Boxes are kept, and so are masks of a few points: bars with cut
            // corners take few distinct heights, as levels come in steps.
            // Free-form masks (RTA curves) differ every frame and are filled.
            const bool kept = !l.masked || l.mask.elementCount() <= keptMaskElements;
            const bool copied = kept
                && SpriteCache::shared().paint(
                    painter, s,
                    [&](const auto& add) {
                        add(l.masked ? 4 : 1);
                        if (l.masked) {
                            add(l.mask.fillRule());
                            for (int k = 0; k < l.mask.elementCount(); ++k) {
                                const QPainterPath::Element e = l.mask.elementAt(k);
                                add(e.type);
                                add(e.x);
                                add(e.y);
                            }
                        }
                        add(l.cornerRadius);
                        add(l.start.x());
                        add(l.start.y());
                        add(l.end.x());
                        add(l.end.y());
                        for (qsizetype k = 0; k < l.gradient.colors.size(); ++k) {
                            SpriteCache::addColour(add, l.gradient.colors[k]);
                            add(k < l.gradient.locations.size() ? l.gradient.locations[k] : -1.0);
                        }
                    },
                    [&](QPainter& sp) { sp.fillPath(shape(), g); });
            if (!copied) {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.fillPath(shape(), g);
            }
        }
        break;
    case Kind::shape:
        if (meets && l.stroke.alpha() > 0 && l.lineWidth > 0) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.strokePath(l.path, QPen(l.stroke, l.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        }
        break;
    case Kind::image:
        if (meets && !l.image.isNull()) {
            // An image made at the size it is shown (device pixels) is a
            // plain copy; any other is scaled smoothly into the frame.
            const QSizeF natural = QSizeF(l.image.size()) / l.image.devicePixelRatio();
            // A 200 × 100 image with a pixel ratio of 2 is 100 × 50 points; a frame 100.5 wide is
            // within a point of that and still takes the unscaled copy.
            if (std::abs(natural.width() - l.frame.width()) < 1 && std::abs(natural.height() - l.frame.height()) < 1) {
                painter.drawImage(QPointF(0, 0), l.image);
            } else {
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRectF(QPointF(0, 0), l.frame.size()), l.image, QRectF(l.image.rect()));
            }
        }
        break;
    case Kind::text:
        if (meets && !l.string.isEmpty()) {
            if (l.pixmapStale) {
                const qreal dpr = l.scale > 0 ? l.scale : 1;
                QPixmap pm(QSize(int(std::ceil(l.frame.width() * dpr)), int(std::ceil(l.frame.height() * dpr))));
                pm.setDevicePixelRatio(dpr);
                pm.fill(Qt::transparent);
                QPainter tp(&pm);
                tp.setRenderHint(QPainter::TextAntialiasing);
                tp.setFont(l.font);
                tp.setPen(l.textColor);
                tp.drawText(QPointF(0, QFontMetricsF(l.font).ascent()), l.string);
                tp.end();
                l.pixmap = pm;
                l.pixmapStale = false;
            }
            painter.drawPixmap(QPointF(0, 0), l.pixmap);
        }
        break;
    }
    if (!l.sublayers.empty()) {
        // A save of its own ends the clip before the border is drawn.
        painter.save();
        if (l.masksToBounds) {
            painter.setRenderHint(QPainter::Antialiasing, l.cornerRadius > 0);
            // The outline counts from the layer's corner, so the clip is set before the
            // translation is undone below. Intersecting keeps the clips of the layers outside.
            painter.setClipPath(outline(), Qt::IntersectClip);
        }
        // Children sit in this layer's bounds: canvas position = r.topLeft − boundsOrigin.
        const QPointF childOffset = r.topLeft() - l.boundsOrigin;
        painter.translate(-r.topLeft());
        for (const auto& sub : l.sublayers)
            paintLayer(painter, *sub, childOffset, exposed);
        painter.restore();
    }
    if (meets && l.kind == Kind::plain && l.borderWidth > 0 && l.borderColor.alpha() > 0) {
        outline(); // makes the ring
        // An outline keeps its size while what it frames moves: a tall ring
        // filled afresh each frame would be handed to worker threads.
        const bool copied = SpriteCache::shared().paint(
            painter, l.frame.size(),
            [&](const auto& add) {
                add(3);
                add(l.cornerRadius);
                add(l.borderWidth);
                SpriteCache::addColour(add, l.borderColor);
            },
            [&](QPainter& sp) { sp.fillPath(l.ring, l.borderColor); });
        if (!copied) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(l.ring, l.borderColor);
        }
    }
    painter.restore();
}
