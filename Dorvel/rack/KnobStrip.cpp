/*
 * Loads the strip descriptions and cuts each strip's picture into frames on demand. Both accessors
 * go through stripCache(), which empties itself and reads the JSON again when the resource
 * generation has changed. frames() then looks for a finished list, next for a description, and
 * only after that opens the picture.
 */
#include "rack/KnobStrip.h"

#include "rack/RackResources.h"

#include <QJsonObject>

#include <algorithm>

namespace {

struct StripCache {
    int generation = -1;
    QHash<QString, KnobStrip::Info> infos;
    QHash<QString, std::vector<QImage>> frames;
};

StripCache& stripCache()
{
    static StripCache cache;
    if (cache.generation != RackResources::generation()) {
        cache = StripCache {};
        // Recorded before the read, so a missing or bad description is not read again until the
        // generation changes.
        cache.generation = RackResources::generation();
        const std::optional<QByteArray> data = RackResources::read(QStringLiteral("knobs"), QStringLiteral("knobs"), QStringLiteral("json"));
        const auto decoded = data ? KnobStrip::decode(*data) : std::nullopt;
        if (decoded)
            cache.infos = *decoded;
        else
            RackResources::warnOnce(QStringLiteral("knobs/knobs.json"), QStringLiteral("is missing or not a valid strip list"));
    }
    return cache;
}

} // namespace

namespace KnobStrip {

const QHash<QString, Info>& infos()
{
    // The reference points into the cache, whose contents are replaced on a generation change; do
    // not keep iterators into it across calls.
    return stripCache().infos;
}

std::vector<QImage> frames(const QString& name)
{
    StripCache& cache = stripCache();
    if (const auto it = cache.frames.constFind(name); it != cache.frames.constEnd())
        return *it;
    const auto info = cache.infos.constFind(name);
    if (info == cache.infos.constEnd())
        return {};
    const std::optional<QString> file = RackResources::path(QStringLiteral("knobs"), name, QStringLiteral("png"));
    if (!file)
        return {};
    const QImage picture = RackResources::decode(*file);
    if (picture.isNull())
        return {};
    std::vector<QImage> list;
    for (int64_t j = 0; j < info->frames; ++j) {
        // A frame wholly outside the picture is skipped.
        const QRect rect(int(j * info->fw), 0, int(info->fw), int(info->h));
        const QImage frame = RackResources::cut(picture, rect);
        if (!frame.isNull())
            list.push_back(frame);
    }
    // The early returns above store nothing, so a strip whose picture failed to load is tried
    // again on the next call.
    cache.frames.insert(name, list);
    return list;
}

const QSet<QString>& opaque()
{
    static const QSet<QString> names { QStringLiteral("img229"), QStringLiteral("img434"), QStringLiteral("img166"),
                                       QStringLiteral("img164"), QStringLiteral("img397") };
    return names;
}

std::optional<QHash<QString, Info>> decode(const QByteArray& json)
{
    // An empty JSON object gives an empty table, which counts as success and is distinct from
    // none.
    const std::optional<QJsonObject> root = RackResources::Json::object(json);
    if (!root)
        return std::nullopt;
    QHash<QString, Info> out;
    using RackResources::Json::Got;
    for (auto it = root->constBegin(); it != root->constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        const QJsonObject o = it.value().toObject();
        Info info;
        if (RackResources::Json::integer(o, QStringLiteral("frames"), info.frames) != Got::ok
            || RackResources::Json::integer(o, QStringLiteral("fw"), info.fw) != Got::ok
            || RackResources::Json::integer(o, QStringLiteral("h"), info.h) != Got::ok)
            return std::nullopt;
        // A negative count describes no frames.
        info.frames = std::max<int64_t>(info.frames, 0);
        out.insert(it.key(), info);
    }
    return out;
}

} // namespace KnobStrip
