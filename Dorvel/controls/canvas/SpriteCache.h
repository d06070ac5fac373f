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
#include <vector>

// Antialiased fills are the costly part of a live frame: the rasterizer
// works each edge again for every bar on every frame, and a shape taller
// than about a hundred device rows is handed to worker threads and waited
// for, which costs more than the fill itself. Bars and marker lines take few
// distinct shapes (levels come in steps, positions repeat), so a filled shape
// is drawn once into a small image at its exact device-pixel phase and later
// frames copy that image, which costs a fraction of the fill. The key holds
// every input of the picture, so a copy matches a fresh fill.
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
        // One cache for the GUI thread; pictures painted elsewhere draw directly.
        if (!onGuiThread())
            return false;
        const QTransform device = painter.deviceTransform();
        if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m11() != device.m22())
            return false;
        const qreal s = device.m11();
        const QPointF at = device.map(QPointF(0, 0));
        const qreal ix = std::floor(at.x()), iy = std::floor(at.y());
        const qreal fx = at.x() - ix, fy = at.y() - iy;
        const int w = int(std::ceil(fx + size.width() * s)), h = int(std::ceil(fy + size.height() * s));
        if (w <= 0 || h <= 0 || qint64(w) * h > maxSpritePixels)
            return false;

        // The key is kept as a 128-bit fingerprint of its inputs, built as
        // they are added: a lookup touches one slot of a small table instead
        // of hashing and comparing a heap key through scattered nodes, which
        // with thousands of sprites cost more than the copies themselves.
        Fingerprint key;
        const auto add = [&key](double v) { key.add(v); };
        add(s);
        add(fx);
        add(fy);
        add(size.width());
        add(size.height());
        describe(add);

        QImage* found = find(key);
        if (!found) {
            QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
            if (image.isNull())
                return false;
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
        if (s == 1) {
            // Painter and device pixels agree: only the origin differs.
            painter.drawImage(QPointF(ix - device.dx(), iy - device.dy()), *found);
            return true;
        }
        painter.save();
        // Device pixels: undo the world-to-device scale for the copy.
        const QTransform world = painter.worldTransform();
        bool invertible = false;
        const QTransform toDevice = world.inverted(&invertible) * device;
        if (!invertible) {
            painter.restore();
            return false;
        }
        painter.setWorldTransform(toDevice.inverted());
        painter.drawImage(QPointF(ix, iy), *found);
        painter.restore();
        return true;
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
