/*
 * Maps device kinds to picture files and loads them on demand. image() tries the cache first, then
 * asks resource() for a path built from root() and raw(), and stores what loads. The root text and
 * the cache are function-level statics shared by all callers without locking.
 */
#include "controls/devices/DeviceArtwork.h"

#include <QFileInfo>
#include <QHash>

namespace DeviceArtwork {

namespace {

QString& deviceRootText()
{
    static QString text;
    return text;
}

QHash<Kind, QImage>& deviceCache()
{
    static QHash<Kind, QImage> cache;
    return cache;
}

} // namespace

QString raw(Kind kind)
{
    switch (kind) {
    case Kind::xtouch:
        return QStringLiteral("xtouch");
    case Kind::xr18:
        return QStringLiteral("xr18");
    case Kind::x32:
        return QStringLiteral("x32");
    case Kind::rack:
        return QStringLiteral("rack");
    case Kind::core:
        return QStringLiteral("core");
    case Kind::mixer:
        return QStringLiteral("mixer");
    }
    return QString();
}

// Searches `all` through raw(), so a new kind must be added to both to be found.
std::optional<Kind> fromRaw(const QString& text)
{
    for (Kind k : all) {
        if (raw(k) == text)
            return k;
    }
    return std::nullopt;
}

Kind kind(const MixerProfile& profile, bool known)
{
    if (!known)
        return Kind::mixer;
    // Exact model names are tested first, because the family test at the end can only yield x32 or
    // xr18.
    if (profile.model == QLatin1String("X32RACK"))
        return Kind::rack;
    if (profile.model == QLatin1String("X32CORE") || profile.model == QLatin1String("M32C"))
        return Kind::core;
    return profile.isX32() ? Kind::x32 : Kind::xr18;
}

QString root()
{
    const QString& set = deviceRootText();
    return set.isEmpty() ? QStringLiteral(":/dorvel") : set;
}

void setRoot(const QString& text)
{
    deviceRootText() = text;
    // The cache is keyed by kind alone, so without clearing it pictures from the old root would
    // still be returned.
    deviceCache().clear();
}

std::optional<QString> resource(Kind kind)
{
    const QString file = root() + QStringLiteral("/devices/") + raw(kind) + QStringLiteral(".png");
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    return file;
}

QImage image(Kind kind)
{
    QHash<Kind, QImage>& cache = deviceCache();
    const auto it = cache.constFind(kind);
    if (it != cache.constEnd())
        return *it;
    const std::optional<QString> file = resource(kind);
    if (!file)
        return QImage();
    QImage loaded(*file);
    if (loaded.isNull())
        return QImage();
    // Reached only by a picture that loaded, so a failure is never cached.
    cache.insert(kind, loaded);
    return loaded;
}

} // namespace DeviceArtwork
