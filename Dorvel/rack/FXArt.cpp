/*
 * Loads sprite atlases and answers questions about their items. of() maps a type id to a file
 * name, looks in the shared cache, and on a miss reads the description through artFile() and both
 * pictures through decodeAtlas(). Results and failures live in one ArtCache that is emptied when
 * RackResources reports another generation. Descriptions are cached apart from the pictures, so
 * size() can answer without decoding them and both tiers share one. A finished atlas is held by
 * shared pointer and builds its knob sprites and composed picture on demand, without locking.
 */
#include "rack/FXArt.h"

#include "l10n/LanguageSettings.h"
#include "rack/FXArtMap.h"
#include "rack/RackResources.h"

#include <QJsonObject>
#include <QPainter>
#include <QSet>

#include <cmath>

namespace {

using RackResources::Json::Got;

// files keeps failed descriptions as empty values, missing the keys of atlases that could not be
// built. tick grows with the calls of of(), and the number stored beside an atlas is its last use.
struct ArtCache {
    int generation = -1;
    QHash<QString, std::optional<FXArt::File>> files;
    uint64_t tick = 0;
    QHash<QString, std::pair<std::shared_ptr<FXArt>, uint64_t>> store;
    QSet<QString> missing;
};

ArtCache& artCache()
{
    static ArtCache cache;
    if (cache.generation != RackResources::generation()) {
        // Emptied in place, so an ArtCache reference stays valid while iterators into it do not.
        // Atlases still held elsewhere live on through their shared pointer.
        cache = ArtCache {};
        cache.generation = RackResources::generation();
    }
    return cache;
}

std::optional<FXArt::File> artFile(const QString& name)
{
    ArtCache& cache = artCache();
    if (const auto it = cache.files.constFind(name); it != cache.files.constEnd())
        return *it;
    std::optional<FXArt::File> file;
    if (const std::optional<QByteArray> data = RackResources::read(QStringLiteral("fxart"), name, QStringLiteral("json")))
        file = FXArt::decodeFile(*data);
    if (!file)
        RackResources::warnOnce(QStringLiteral("fxart/") + name + QStringLiteral(".json"),
                                QStringLiteral("is missing or not a valid atlas description"));
    // A failure is stored too, so a broken file is read once per generation.
    cache.files.insert(name, file);
    return file;
}

QImage artPicture(const QString& name, const QString& extension, FXArt::Tier tier)
{
    const std::optional<QString> file = RackResources::path(QStringLiteral("fxart"), name, extension);
    if (!file)
        return {};
    return RackResources::decode(*file, tier == FXArt::Tier::small ? FXArt::smallPixels : 0);
}

std::shared_ptr<FXArt> decodeAtlas(const QString& name, const FXArt::File& file, FXArt::Tier tier)
{
    const QImage base = artPicture(name, QStringLiteral("jpg"), tier);
    if (base.isNull())
        return nullptr;
    QImage knobs = artPicture(name + QStringLiteral("-k"), QStringLiteral("png"), tier);
    if (knobs.isNull())
        return nullptr;
    // knobSprite() cuts from the knob layer with a scale taken from the base, so both must have
    // the same pixel size; a layer that differs is stretched to fit.
    if (knobs.size() != base.size()) {
        QImage fitted(base.size(), QImage::Format_ARGB32_Premultiplied);
        if (fitted.isNull())
            return nullptr;
        fitted.fill(Qt::transparent);
        QPainter p(&fitted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(fitted.rect(), knobs);
        p.end();
        knobs = fitted;
    }
    return std::make_shared<FXArt>(tier, file, base, knobs);
}

std::optional<double> artNumber(const QJsonObject& o, const QString& key, bool& ok)
{
    double v = 0;
    const Got got = RackResources::Json::number(o, key, v);
    // Only a wrong value clears ok; any other failure just leaves the field empty. ok is not set
    // back to true here, so one flag can gather several reads.
    if (got == Got::wrong)
        ok = false;
    return got == Got::ok ? std::optional(v) : std::nullopt;
}

} // namespace

// scale_ is pixels per layout unit of the picture as decoded, so it can differ between tiers: 640
// pixels for a w of 320 give 2. A w of 0 or less gives 0 instead of a division by zero.
FXArt::FXArt(Tier tier, const File& file, QImage base, QImage knobs)
    : size_(file.w, file.h)
    , scale_(file.w > 0 ? base.width() / file.w : 0)
    , tier_(tier)
    , items_(file.items)
    , base_(std::move(base))
    , knobs_(std::move(knobs))
{
}

FXArt::Tier FXArt::tierFor(double points)
{
    // Counts two pixels per point: 352 gives 704 and stays small, 353 gives 706 and asks for the
    // full tier.
    return points * 2 > 704 ? Tier::full : Tier::small;
}

std::shared_ptr<FXArt> FXArt::active(const QString& typeId, RackArt::Mode mode, double points)
{
    if (mode != RackArt::Mode::dorvel)
        return nullptr;
    return of(typeId, tierFor(points));
}

std::shared_ptr<FXArt> FXArt::of(const QString& typeId, Tier tier)
{
    const auto name = FXArtMap::baseName(typeId);
    if (!name)
        return nullptr;
    ArtCache& cache = artCache();
    const QString suffix = u'|' + QString::number(int(tier));
    const QString key = *name + suffix;
    const uint64_t now = ++cache.tick;
    if (auto it = cache.store.find(key); it != cache.store.end()) {
        it->second = now;
        return it->first;
    }
    if (cache.missing.contains(key))
        return nullptr;
    const std::optional<File> file = artFile(*name);
    std::shared_ptr<FXArt> art = file ? decodeAtlas(*name, *file, tier) : nullptr;
    if (!art) {
        if (file)
            RackResources::warnOnce(QStringLiteral("fxart/") + key, QStringLiteral("has no decodable pictures"));
        // Not tried again until the generation changes.
        cache.missing.insert(key);
        return nullptr;
    }
    cache.store.insert(key, { art, now });

    // At most one eviction per insertion: the tier's least recently asked.
    const int capacity = tier == Tier::small ? smallCapacity : fullCapacity;
    int count = 0;
    QString oldest;
    uint64_t oldestUse = UINT64_MAX;
    for (auto it = cache.store.cbegin(); it != cache.store.cend(); ++it) {
        if (!it.key().endsWith(suffix))
            continue;
        ++count;
        if (it->second < oldestUse) {
            oldestUse = it->second;
            oldest = it.key();
        }
    }
    // The new entry has the highest tick, so it is not the one dropped; one removal is enough
    // because an insertion adds one entry. The 25th small atlas, for example, pushes out the small
    // one asked for longest ago and leaves the full tier alone.
    if (count > capacity)
        cache.store.remove(oldest);
    return art;
}

std::optional<QSizeF> FXArt::size(const QString& typeId)
{
    const auto name = FXArtMap::baseName(typeId);
    if (!name)
        return std::nullopt;
    const std::optional<File> file = artFile(*name);
    if (!file)
        return std::nullopt;
    return QSizeF(file->w, file->h);
}

QString FXArt::key(double x, double y)
{
    // Rounds to half units with ties upward, so slightly different layout positions can still meet
    // the same item: (10.25, 7) gives 21:14, and so does (10.4, 7.1).
    const auto half = [](double v) { return QString::number(int64_t(std::floor(2 * v + 0.5))); };
    return half(x) + u':' + half(y);
}

bool FXArt::synchronous()
{
    static const bool now = qEnvironmentVariableIsSet("DORVEL_SNAPSHOT") || qEnvironmentVariableIsSet("DORVEL_RACKAUDIT")
        || LanguageSettings::testRunnerLoaded();
    return now;
}

std::optional<FXArt::File> FXArt::decodeFile(const QByteArray& json)
{
    const std::optional<QJsonObject> root = RackResources::Json::object(json);
    if (!root)
        return std::nullopt;
    File file;
    using RackResources::Json::number;
    if (number(*root, QStringLiteral("w"), file.w) != Got::ok || number(*root, QStringLiteral("h"), file.h) != Got::ok
        || number(*root, QStringLiteral("scale"), file.scale) != Got::ok)
        return std::nullopt;
    const QJsonValue items = root->value(QStringLiteral("items"));
    if (!items.isObject())
        return std::nullopt;
    const QJsonObject all = items.toObject();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        const QJsonObject o = it.value().toObject();
        bool ok = true;
        Item item;
        item.x = artNumber(o, QStringLiteral("x"), ok);
        item.y = artNumber(o, QStringLiteral("y"), ok);
        item.r = artNumber(o, QStringLiteral("r"), ok);
        item.a = artNumber(o, QStringLiteral("a"), ok);
        item.w = artNumber(o, QStringLiteral("w"), ok);
        item.h = artNumber(o, QStringLiteral("h"), ok);
        item.dx = artNumber(o, QStringLiteral("dx"), ok);
        item.dy = artNumber(o, QStringLiteral("dy"), ok);
        if (!ok)
            return std::nullopt;
        file.items.insert(it.key(), item);
    }
    return file;
}

QStringList FXArt::cachedKeys()
{
    QStringList keys = artCache().store.keys();
    keys.sort();
    return keys;
}

std::optional<FXArt::Item> FXArt::item(const FXLayout::Control& control) const
{
    // A ladder is named by its doubled x alone, x = 12 giving L24. A missing coordinate counts as
    // 0.
    const QString name = control.type == QLatin1String("ladder")
        ? QStringLiteral("L") + QString::number(int64_t(std::floor(2 * control.x.value_or(0) + 0.5)))
        : key(control.x.value_or(0), control.y.value_or(0));
    const auto it = items_.constFind(name);
    if (it == items_.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QRectF> FXArt::box(const QString& name) const
{
    const auto it = items_.constFind(name);
    if (it == items_.constEnd() || !it->x || !it->y || !it->w || !it->h)
        return std::nullopt;
    // Items store their centre: x 50, y 20, w 10, h 6 gives the box from (45, 17) to (55, 23).
    return QRectF(*it->x - *it->w / 2, *it->y - *it->h / 2, *it->w, *it->h);
}

QImage FXArt::knobSprite(const Item& item)
{
    if (!item.x || !item.y || !item.r)
        return {};
    const QString name = QString::number(*item.x) + u':' + QString::number(*item.y) + u':' + QString::number(*item.r);
    if (const auto it = sprites_.constFind(name); it != sprites_.constEnd())
        return *it;
    const double left = (*item.x - *item.r) * scale_;
    const double top = (*item.y - *item.r) * scale_;
    const double side = 2 * *item.r * scale_;
    const int x0 = int(std::floor(left));
    const int y0 = int(std::floor(top));
    // Rounded outward so a partly covered pixel is kept. QRect takes its last pixel inclusively,
    // hence the − 1: with scale 2, x = 10.3 and r = 4 the span 12.6 to 28.6 becomes pixels 12 to
    // 28, 17 wide.
    const QRect wide(QPoint(x0, y0), QPoint(int(std::ceil(left + side)) - 1, int(std::ceil(top + side)) - 1));
    QImage cap = RackResources::cut(knobs_, wide);
    if (cap.isNull())
        return {}; // tried again next time
    sprites_.insert(name, cap);
    return cap;
}

QStringList FXArt::knobKeys() const
{
    QStringList keys;
    for (auto it = items_.constBegin(); it != items_.constEnd(); ++it) {
        if (it->r)
            keys << it.key();
    }
    keys.sort();
    return keys;
}

const QImage& FXArt::image()
{
    if (!image_.isNull())
        return image_;
    QImage composed(base_.size(), QImage::Format_ARGB32_Premultiplied);
    // If the buffer cannot be allocated the base alone stands in, and it is kept as the result for
    // later calls.
    if (composed.isNull()) {
        image_ = base_;
        return image_;
    }
    composed.fill(Qt::transparent);
    QPainter p(&composed);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(composed.rect(), base_);
    p.drawImage(composed.rect(), knobs_);
    p.end();
    image_ = composed;
    return image_;
}
