/*
 * Keeps each layer of a graphic EQ face as a cached pixmap, so that most paints are plain copies.
 * A set() call compares the new fields with the old and marks the whole picture or a region out of
 * date; drawing waits for the next paintEvent(), which calls the subclass's drawPicture(), clears
 * the marks and copies the exposed part to the widget. Several changes between two paints
 * therefore cost one drawing.
 */
#include "controls/geq/GEQFaceLayers.h"

#include <QPaintEvent>
#include <QPainter>

#include <utility>

GEQLayerBase::GEQLayerBase(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void GEQLayerBase::stale()
{
    stale_ = true;
    partial_ = QRegion();
    lastDirty_ = rect();
    update();
}

void GEQLayerBase::staleIn(const QRegion& region)
{
    // A pending full redraw already covers any region, and a null picture has nothing to patch, so
    // both cases mark everything.
    if (stale_ || picture_.isNull()) {
        stale();
        return;
    }
    // Regions add up until the next paint, while lastDirty_ keeps just the latest one.
    partial_ += region;
    lastDirty_ = region;
    update(region);
}

void GEQLayerBase::paintEvent(QPaintEvent* event)
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (pixels.isEmpty())
        return;
    if (stale_ || picture_.size() != pixels || picture_.devicePixelRatio() != dpr) {
        if (picture_.size() != pixels) {
            picture_ = QPixmap(pixels);
            picture_.setDevicePixelRatio(dpr);
        }
        picture_.fill(Qt::transparent);
        QPainter p(&picture_);
        drawPicture(p, QSizeF(size()));
        stale_ = false;
        partial_ = QRegion();
        ++drawn_;
    } else if (!partial_.isEmpty()) {
        QPainter p(&picture_);
        p.setClipRegion(partial_);
        // Source mode replaces the old pixels with transparency. Under SourceOver a transparent
        // fill changes nothing, and the old caps would show beneath the new ones.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : partial_)
            p.fillRect(r, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawPicture(p, QSizeF(size()));
        partial_ = QRegion();
        ++drawn_;
    }
    QPainter p(this);
    const QRect r = event->rect();
    // The source rectangle is in device pixels: at a ratio of 2, an exposed 20 × 10 area at (10,
    // 5) is read as 40 × 20 at (20, 10).
    p.drawPixmap(r, picture_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toRect());
}

void GEQPanelLayer::set(const Fields& fields)
{
    if (fields == f_)
        return;
    f_ = fields;
    stale();
}

void GEQPanelLayer::drawPicture(QPainter& p, QSizeF size)
{
    GEQArt::draw(p, GEQArt::Layout::fit(size, f_.banks), {}, f_.title, f_.accent, f_.master, f_.highlight,
                 GEQArt::Part::panel);
}

void GEQMovingLayer::set(const Fields& fields)
{
    if (fields == f_)
        return;
    const Fields old = std::exchange(f_, fields);
    if (old.banks != f_.banks || old.master != f_.master || width() <= 0 || height() <= 0) {
        stale();
        return;
    }
    // Only the columns and knobs whose values changed: a cap (with its
    // shadow) stays inside its band column, a turning knob inside a square
    // of 1.5 times its size.
    const GEQArt::Layout l = GEQArt::Layout::fit(size(), f_.banks);
    // An index past the end reads as no value, so lists of different lengths compare without
    // reading out of range.
    auto at = [](const GEQValues& v, size_t n) { return n < v.size() ? v[n] : std::nullopt; };
    QRegion dirty;
    for (size_t n = 0; n < size_t(f_.banks) * 32; ++n) {
        // Each bank takes 32 entries: slots 0 to 30 are bands and slot 31 is the knob. Entry 40 is
        // bank 1, slot 8; entry 63 is the knob of bank 1.
        if (at(old.values, n) == at(f_.values, n))
            continue;
        const int bank = int(n / 32);
        const int slot = int(n % 32);
        QRectF r;
        if (slot < 31) {
            r = l.bandHit(bank, slot);
        } else if (f_.master) {
            const double side = 1.5 * 112 * l.k;
            const QPointF c = l.knobCentre(bank);
            r = QRectF(c.x() - side / 2, c.y() - side / 2, side, side);
        } else {
            continue;
        }
        // Rounding outwards plus one unit keeps antialiased edges inside the area that is cleared.
        dirty += r.toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    if (!dirty.isEmpty())
        staleIn(dirty);
}

void GEQMovingLayer::drawPicture(QPainter& p, QSizeF size)
{
    GEQArt::draw(p, GEQArt::Layout::fit(size, f_.banks), f_.values, QString(), Qt::transparent, f_.master, {},
                 GEQArt::Part::moving);
}
