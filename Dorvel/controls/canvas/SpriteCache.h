#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QTransform>
#include <QtGlobal>

#include <cmath>
#include <unordered_map>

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

        key_.resize(0); // keeps its buffer for the next key
        const auto add = [this](double v) {
            const char* b = reinterpret_cast<const char*>(&v);
            key_.append(b, sizeof v);
        };
        add(s);
        add(fx);
        add(fy);
        add(size.width());
        add(size.height());
        describe(add);

        auto found = cache_.find(key_);
        if (found == cache_.end()) {
            QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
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
            found = cache_.emplace(key_, std::move(image)).first;
        }
        if (s == 1) {
            // Painter and device pixels agree: only the origin differs.
            painter.drawImage(QPointF(ix - device.dx(), iy - device.dy()), found->second);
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
        painter.drawImage(QPointF(ix, iy), found->second);
        painter.restore();
        return true;
    }

    static bool onGuiThread();

    void clear()
    {
        cache_.clear();
        bytes_ = 0;
    }

private:
    static constexpr qint64 maxSpritePixels = 512 * 512;
    static constexpr qint64 budget = 24 * 1024 * 1024;
    struct KeyHash {
        size_t operator()(const QByteArray& k) const { return size_t(qHash(k)); }
    };
    std::unordered_map<QByteArray, QImage, KeyHash> cache_;
    qint64 bytes_ = 0;
    QByteArray key_;
};
