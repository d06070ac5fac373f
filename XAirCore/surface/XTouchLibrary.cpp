/*
 * Reads the stored JSON into a checked set of layouts and writes it back. Loading has two stages:
 * decode reads the structure, then acceptable checks the rules that span several entries. A
 * failure in either stage gives the default library from the constructor, so a caller gets a
 * complete library in every case. Encoding writes the same three keys that decode requires,
 * without checking them first.
 */
#include "surface/XTouchLibrary.h"

#include "presets/PresetJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

std::optional<XTouchLibrary> decode(const QByteArray& bytes)
{
    // The size is tested before parsing, so oversized data is refused without the cost of building
    // a document.
    if (bytes.size() > XTouchLibrary::maximumBytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    PresetJson::Decoder d;
    XTouchLibrary out;
    QJsonValue layoutsValue;
    QJsonArray layouts;
    QJsonValue selectedValue;
    qint64 version = 0;
    if (!d.integer(o, QStringLiteral("version"), version) || !d.member(o, QStringLiteral("layouts"), layoutsValue)
        || !d.array(layoutsValue, layouts) || !d.member(o, QStringLiteral("selected"), selectedValue))
        return std::nullopt;
    out.version = version;
    const auto selected = xtouchUuid(selectedValue);
    if (!selected)
        return std::nullopt;
    out.selected = *selected;
    if (layouts.size() > XTouchLibrary::maximumLayouts)
        return std::nullopt;
    // The constructor has already put a default layout in the list; without this it would stay in
    // front of the loaded ones.
    out.layouts.clear();
    for (const auto& item : layouts) {
        auto layout = XTouchLayout::fromJson(item);
        if (!layout)
            return std::nullopt;
        out.layouts.append(std::move(*layout));
    }
    return out;
}

bool acceptable(const XTouchLibrary& library)
{
    if (library.version != 1 || library.layouts.isEmpty())
        return false;
    QSet<QUuid> ids;
    for (const auto& layout : library.layouts) {
        if (!layout.isValid() || ids.contains(layout.id))
            return false;
        ids.insert(layout.id);
    }
    // Together with the distinct ids this makes the selection unambiguous: active() finds exactly
    // one match.
    return ids.contains(library.selected);
}

} // namespace

XTouchLibrary::XTouchLibrary()
{
    const XTouchLayout first(XTouchLayout::defaultName());
    layouts = {first};
    selected = first.id;
}

XTouchLayout XTouchLibrary::active() const
{
    for (const auto& layout : layouts)
        if (layout.id == selected)
            return layout;
    if (layouts.isEmpty())
        return XTouchLayout(XTouchLayout::defaultName());
    return layouts.front();
}

XTouchLibrary XTouchLibrary::load(const std::optional<QByteArray>& data, bool* rejected)
{
    // Cleared before the first return, so absent data reports false and only refused bytes report
    // true.
    if (rejected)
        *rejected = false;
    if (!data)
        return {};
    auto library = decode(*data);
    if (!library || !acceptable(*library)) {
        if (rejected)
            *rejected = true;
        return {};
    }
    return std::move(*library);
}

std::optional<QByteArray> XTouchLibrary::encoded() const
{
    QJsonArray list;
    for (const auto& layout : layouts)
        list.append(layout.toJson());
    const QJsonObject o{{QStringLiteral("version"), qint64(version)},
                        {QStringLiteral("layouts"), list},
                        {QStringLiteral("selected"), xtouchUuidText(selected)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
