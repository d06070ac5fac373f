#pragma once

#include "rack/FXLayout.h"
#include "rack/RackArt.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

// A decoded sprite atlas of one FX picture at one of two tiers: the base
// picture, the knob layer with the caps at rest, and the named items of its
// description ("fxart/<name>.json", ".jpg" and "-k.png"). Atlases are cached
// per file and tier, the least recently asked one dropped beyond 24 small or
// 6 full ones; failures are remembered for the run. GUI thread only.
class FXArt {
public:
    enum class Tier { small = 0, full = 1 };

    struct Item {
        std::optional<double> x, y, r, a, w, h, dx, dy;
        friend bool operator==(const Item&, const Item&) = default;
    };
    struct File {
        double w = 0;
        double h = 0;
        double scale = 0;
        QHash<QString, Item> items;
    };

    static constexpr int smallCapacity = 24;
    static constexpr int fullCapacity = 6;
    // Thumbnails of the small tier are at most this many pixels long.
    static constexpr int smallPixels = 640;

    // `full` above 352 points drawn width, else `small`.
    static Tier tierFor(double points);
    // The atlas of an FX type id in sprite mode at the tier `points` asks
    // for; none in photo mode.
    static std::shared_ptr<FXArt> active(const QString& typeId, RackArt::Mode mode, double points);
    static std::shared_ptr<FXArt> of(const QString& typeId, Tier tier);
    // The description's size without decoding pictures.
    static std::optional<QSizeF> size(const QString& typeId);
    // The item name of a layout position: doubled and rounded, "X:Y".
    static QString key(double x, double y);
    // Pictures render at once (screenshot and audit runs, tests) instead of
    // waiting for their paced turn.
    static bool synchronous();
    // Decodes a description; none on any error.
    static std::optional<File> decodeFile(const QByteArray& json);
    // The cache keys held now ("<file>|0" small, "<file>|1" full).
    static QStringList cachedKeys();

    QSizeF size() const { return size_; }
    double scale() const { return scale_; }
    Tier tier() const { return tier_; }
    const QHash<QString, Item>& items() const { return items_; }
    const QImage& base() const { return base_; }
    const QImage& knobs() const { return knobs_; }

    std::optional<Item> item(const FXLayout::Control& control) const;
    std::optional<QRectF> box(const QString& name) const;
    // The knob cap of a knob item cut from the knob layer; null when the
    // item is no knob or its circle misses the layer.
    QImage knobSprite(const Item& item);
    QStringList knobKeys() const;
    // The base picture with the knob layer drawn over it, built once.
    const QImage& image();

    FXArt(Tier tier, const File& file, QImage base, QImage knobs);

private:
    QSizeF size_;
    double scale_ = 0;
    Tier tier_;
    QHash<QString, Item> items_;
    QImage base_;
    QImage knobs_;
    QImage image_;
    QHash<QString, QImage> sprites_;
};
