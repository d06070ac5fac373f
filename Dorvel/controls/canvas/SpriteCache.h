#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QTransform>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

// Antialiased fills are the costly part of a live frame: the rasterizer
// works each edge again for every bar on every frame, and a shape taller
// than about a hundred device rows is handed to worker threads and waited
// for, which costs more than the fill itself. Bars and marker lines take few
// distinct shapes (positions repeat), so a filled shape is drawn once into a
// small image at its exact device-pixel phase and later frames copy that
// image, which costs a fraction of the fill. The key holds every input of
// the picture, so a copy matches a fresh fill. A shape that follows a live
// value to any fraction (a meter's top) would make a picture per value and
// fill the cache with pictures seen once: such a bar is painted as a band of
// one picture of its whole track instead (paintBand).
class SpriteCache {
public:
    static SpriteCache& shared();

    template<class Add>
    static void addColour(const Add& add, const QColor& colour)
    {
        const quint64 v = colour.rgba64();
        add(double(quint32(v >> 32)));
        add(double(quint32(v)));
    }

    // Paints what `render` draws in a box of `size` at the painter's origin
    // through the cache when the painter only moves and scales; `describe`
    // adds every other input of the picture to the key. Answers false when
    // the caller must paint directly.
    template<class Describe, class Render>
    bool paint(QPainter& painter, const QSizeF& size, Describe&& describe, Render&& render)
    {
        const std::optional<Placed> placed = sprite(painter, size, describe, render);
        if (!placed)
            return false;
        return copy(painter, *placed, 0, placed->image->height(), 1);
    }

    // Paints only the band of that picture between `from` and `to` (box
    // units, 0 ≤ from < to ≤ size.height()): a bar whose top follows a level
    // is a band of one picture of its whole track, so a moving level costs a
    // copy of fewer rows instead of a new picture per level. Rows the band
    // covers wholly are copied; a row it covers in part is copied at the
    // share it covers, as an antialiased fill of the band would be.
    template<class Describe, class Render>
    bool paintBand(QPainter& painter, const QSizeF& size, qreal from, qreal to, Describe&& describe,
                   Render&& render)
    {
        if (!(from >= 0 && to <= size.height() && from < to))
            return false;
        const std::optional<Placed> placed = sprite(painter, size, describe, render);
        if (!placed)
            return false;
        const int rows = placed->image->height();
        // Device rows: the picture's box and the band, from the image's first row.
        const qreal boxTop = placed->fy, boxBottom = placed->fy + size.height() * placed->s;
        const qreal bandTop = placed->fy + from * placed->s, bandBottom = placed->fy + to * placed->s;
        const auto share = [](qreal top, qreal bottom, int row) {
            return std::clamp<qreal>(std::min<qreal>(bottom, row + 1) - std::max<qreal>(top, row), 0, 1);
        };
        const int first = std::max(0, int(std::floor(bandTop)));
        const int end = std::min(rows, int(std::ceil(bandBottom)));
        int run = first; // start of the rows not yet copied that need no weight
        for (int row = first; row < end; ++row) {
            const qreal box = share(boxTop, boxBottom, row);
            const qreal band = share(bandTop, bandBottom, row);
            if (box <= 0 || band >= box - 1.0 / 1024)
                continue;
            if (!copy(painter, *placed, run, row - run, 1) || !copy(painter, *placed, row, 1, band / box))
                return false;
            run = row + 1;
        }
        return copy(painter, *placed, run, end - run, 1);
    }

    static bool onGuiThread();

    void clear()
    {
        slots_.clear();
        count_ = 0;
        bytes_ = 0;
    }
    int size() const { return count_; }

private:
    static constexpr qint64 maxSpritePixels = 512 * 512;

    // A picture found or made for a painter: where its first device pixel
    // goes and the box's phase within it.
    struct Placed {
        QImage* image;
        QTransform device;
        qreal s, ix, iy, fy;
    };

    template<class Describe, class Render>
    std::optional<Placed> sprite(QPainter& painter, const QSizeF& size, Describe& describe, Render& render)
    {
        // One cache for the GUI thread; pictures painted elsewhere draw directly.
        if (!onGuiThread())
            return std::nullopt;
        const QTransform device = painter.deviceTransform();
        if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m11() != device.m22())
            return std::nullopt;
        const qreal s = device.m11();
        // Positions and sizes count to a 1024th of a pixel, far below what
        // shows: a box placed by arithmetic that rounds a little differently
        // each frame still finds its picture.
        const auto fine = [](qreal v) { return std::round(v * 1024) / 1024; };
        const QPointF at(fine(device.dx()), fine(device.dy()));
        const qreal ix = std::floor(at.x()), iy = std::floor(at.y());
        const qreal fx = at.x() - ix, fy = at.y() - iy;
        const int w = int(std::ceil(fx + size.width() * s)), h = int(std::ceil(fy + size.height() * s));
        if (w <= 0 || h <= 0 || qint64(w) * h > maxSpritePixels)
            return std::nullopt;

        // The key is kept as a 128-bit fingerprint of its inputs, built as
        // they are added: a lookup touches one slot of a small table instead
        // of hashing and comparing a heap key through scattered nodes, which
        // with thousands of sprites cost more than the copies themselves.
        Fingerprint key;
        const auto add = [&key](double v) { key.add(v); };
        add(s);
        add(fx);
        add(fy);
        add(fine(size.width()));
        add(fine(size.height()));
        describe(add);

        QImage* found = find(key);
        if (!found) {
            QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
            if (image.isNull())
                return std::nullopt;
            image.fill(0);
            QPainter sp(&image);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.translate(fx, fy);
            sp.scale(s, s);
            render(sp);
            sp.end();
            if (bytes_ + image.sizeInBytes() > budget)
                clear();
            bytes_ += image.sizeInBytes();
            found = insert(key, std::move(image));
        }
        return Placed { found, device, s, ix, iy, fy };
    }

    // Copies `count` rows of a placed picture from `row` on, at `opacity`.
    static bool copy(QPainter& painter, const Placed& placed, int row, int count, qreal opacity)
    {
        if (count <= 0)
            return true;
        const QRect rows(0, row, placed.image->width(), count);
        const qreal was = painter.opacity();
        if (opacity < 1)
            painter.setOpacity(was * opacity);
        if (placed.s == 1) {
            // Painter and device pixels agree: only the origin differs.
            painter.drawImage(QPointF(placed.ix - placed.device.dx(), placed.iy + row - placed.device.dy()), *placed.image,
                              rows);
            painter.setOpacity(was);
            return true;
        }
        painter.save();
        // Device pixels: undo the world-to-device scale for the copy.
        const QTransform world = painter.worldTransform();
        bool invertible = false;
        const QTransform toDevice = world.inverted(&invertible) * placed.device;
        if (invertible) {
            painter.setWorldTransform(toDevice.inverted());
            painter.drawImage(QPointF(placed.ix, placed.iy + row), *placed.image, rows);
        }
        painter.restore();
        painter.setOpacity(was);
        return invertible;
    }
    static constexpr qint64 budget = 24 * 1024 * 1024;

    // Two independent 64-bit hashes of every input in order: two different
    // pictures share a fingerprint with odds of about 2^-128.
    struct Fingerprint {
        quint64 a = 0x243f6a8885a308d3ull, b = 0x13198a2e03707344ull;
        static quint64 mix(quint64 x)
        {
            x ^= x >> 30;
            x *= 0xbf58476d1ce4e5b9ull;
            x ^= x >> 27;
            x *= 0x94d049bb133111ebull;
            x ^= x >> 31;
            return x;
        }
        void add(double v)
        {
            quint64 bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            a = mix(a ^ bits) + 0x9e3779b97f4a7c15ull;
            b = mix(b + bits * 0xff51afd7ed558ccdull) ^ 0xc4ceb9fe1a85ec53ull;
        }
        bool operator==(const Fingerprint&) const = default;
    };
    struct Slot {
        Fingerprint key;
        QImage image; // null: empty slot
    };

    // Open addressing with linear probing, kept at most half full.
    QImage* find(const Fingerprint& key)
    {
        if (slots_.empty())
            return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(key.a) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.image.isNull())
                return nullptr;
            if (slot.key == key)
                return &slot.image;
        }
    }
    QImage* insert(const Fingerprint& key, QImage image)
    {
        if (size_t(count_ + 1) * 2 > slots_.size()) {
            std::vector<Slot> old = std::move(slots_);
            slots_ = std::vector<Slot>(std::max<size_t>(old.size() * 2, 1024));
            for (Slot& o : old)
                if (!o.image.isNull())
                    place(o.key, std::move(o.image));
        }
        ++count_;
        return place(key, std::move(image));
    }
    QImage* place(const Fingerprint& key, QImage image)
    {
        const size_t mask = slots_.size() - 1;
        size_t i = size_t(key.a) & mask;
        while (!slots_[i].image.isNull())
            i = (i + 1) & mask;
        slots_[i].key = key;
        slots_[i].image = std::move(image);
        return &slots_[i].image;
    }

    std::vector<Slot> slots_;
    int count_ = 0;
    qint64 bytes_ = 0;
};
