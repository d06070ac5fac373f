#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The FX artwork map "fx/map.json": FX type id to the base name of its art
// files (the photo in "fx", the atlas in "fxart"); several ids may share
// one. Read once per root; a broken map (one value not a text included) is
// empty, and every type then goes without art.
namespace FXArtMap {

const QHash<QString, QString>& map();
std::optional<QString> baseName(const QString& typeId);
// Decodes a map; none on any error.
std::optional<QHash<QString, QString>> decode(const QByteArray& json);

} // namespace FXArtMap
