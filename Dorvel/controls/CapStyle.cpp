/*
 * Turns a cap look into its stored name, its proportions and its picture. The name ties these
 * together: it is the saved setting, the key in the metrics table and part of the artwork's
 * resource path. The table and the pictures are loaded on first use and then kept for the life of
 * the program.
 */
#include "controls/CapStyle.h"

#include "controls/CapArt.h"
#include "controls/ControlDefaults.h"

#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Indexed by CapStyle::Value, so the order must match the enum.
const char* const raws[] = { "xtouch", "chrome", "b6", "a28", "x32", "black", "analog", "metal" };

} // namespace

const std::vector<CapStyle>& CapStyle::allCases()
{
    static const std::vector<CapStyle> all { xtouch, chrome, b6, a28, x32, black, analog, metal };
    return all;
}

std::optional<CapStyle> CapStyle::fromRaw(const QString& raw)
{
    for (const CapStyle style : allCases()) {
        if (raw == QLatin1String(raws[style.value()]))
            return style;
    }
    return std::nullopt;
}

CapStyle CapStyle::current()
{
    return fromRaw(ControlDefaults::shared().capStyleRaw()).value_or(xtouch);
}

QString CapStyle::raw() const
{
    return QLatin1String(raws[value_]);
}

CapStyle::Meta CapStyle::meta() const
{
    if (value_ == xtouch)
        return Meta { 144, 240, 0.49, 0.51 };
    return metas().value(raw(), Meta {});
}

QHash<QString, CapStyle::Meta> CapStyle::parseMetas(const QByteArray& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return {};
    QHash<QString, Meta> table;
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        // One bad entry rejects the whole table, so every look falls back to the default
        // proportions together. A number written as a string, such as "120", counts as bad;
        // additional keys are ignored.
        if (!it->isObject())
            return {};
        const QJsonObject entry = it->toObject();
        double numbers[4];
        const char* const keys[] = { "w", "h", "lineTop", "lineBottom" };
        for (int k = 0; k < 4; ++k) {
            const QJsonValue v = entry.value(QLatin1String(keys[k]));
            if (!v.isDouble() || !std::isfinite(v.toDouble()))
                return {};
            numbers[k] = v.toDouble();
        }
        table.insert(it.key(), Meta { numbers[0], numbers[1], numbers[2], numbers[3] });
    }
    return table;
}

const QHash<QString, CapStyle::Meta>& CapStyle::metas()
{
    // A failed read is kept as an empty table and is not tried again.
    static const QHash<QString, Meta> table = [] {
        QFile file(QStringLiteral(":/dorvel/controls/caps.json"));
        if (!file.open(QIODevice::ReadOnly))
            return QHash<QString, Meta> {};
        return parseMetas(file.readAll());
    }();
    return table;
}

QImage CapStyle::image() const
{
    if (value_ == xtouch)
        return {};
    // Filled without a lock, so calls must stay on one thread.
    static std::map<Value, QImage> images;
    if (const auto it = images.find(value_); it != images.end())
        return it->second;
    QImage picture;
    const QString artwork = QStringLiteral(":/dorvel/controls/cap-") + raw() + QStringLiteral(".png");
    if (QFile::exists(artwork))
        picture = QImageReader(artwork).read();
    // Covers artwork that is absent as well as artwork that cannot be decoded.
    if (picture.isNull()) {
        // Drawn at twice the look's own units, so it stays crisp when shrunk.
        const Meta m = meta();
        // The limits keep odd metrics from asking for an empty or huge picture: 120 × 240 gives
        // 240 × 480 pixels, while a width of 1000 is cut to 800.
        const QSize size(int(std::lround(std::clamp(m.w, 8.0, 400.0) * 2)),
                         int(std::lround(std::clamp(m.h, 8.0, 400.0) * 2)));
        picture = CapArt::drawnPicture(*this, size);
    }
    images.emplace(value_, picture);
    return picture;
}
