/*
 * Reads the type-to-art-name map and keeps it in function-local statics until RackResources
 * reports another generation. baseName() goes through map(), so any lookup can trigger the reload,
 * and a reference from map() may show other contents afterwards.
 */
#include "rack/FXArtMap.h"

#include "rack/RackResources.h"

#include <QJsonObject>

namespace FXArtMap {

const QHash<QString, QString>& map()
{
    static int generation = -1;
    static QHash<QString, QString> entries;
    if (generation != RackResources::generation()) {
        // Stored before reading, so a failed load leaves an empty map that is not read again in
        // this generation.
        generation = RackResources::generation();
        entries.clear();
        const std::optional<QByteArray> data = RackResources::read(QStringLiteral("fx"), QStringLiteral("map"), QStringLiteral("json"));
        std::optional<QHash<QString, QString>> decoded = data ? decode(*data) : std::nullopt;
        if (decoded)
            entries = std::move(*decoded);
        else
            RackResources::warnOnce(QStringLiteral("fx/map.json"), QStringLiteral("is missing or not a map of texts"));
    }
    return entries;
}

std::optional<QString> baseName(const QString& typeId)
{
    const QHash<QString, QString>& m = map();
    const auto it = m.constFind(typeId);
    if (it == m.constEnd())
        return std::nullopt;
    // Copies the name out, so it outlives a reload.
    return *it;
}

std::optional<QHash<QString, QString>> decode(const QByteArray& json)
{
    const std::optional<QJsonObject> root = RackResources::Json::object(json);
    if (!root)
        return std::nullopt;
    QHash<QString, QString> out;
    for (auto it = root->constBegin(); it != root->constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

} // namespace FXArtMap
