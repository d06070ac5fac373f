/*
 * Checks the alias document and converts it from and to JSON. read tests the JSON types first,
 * then fills a ChannelAliases and hands it to isValid, which looks up each strip code in the
 * profile of the stored model and tests each name. One failure rejects the whole document, so a
 * caller gets a complete one or none. toJson writes the same four fields without checking them.
 */
#include "model/ChannelAliases.h"

#include "console/ConsoleName.h"
#include "console/Human.h"
#include "console/MixerProfile.h"
#include "model/UserBankStore.h"

#include <QJsonArray>

#include <cmath>

QString ChannelAliases::code(const Strip& strip)
{
    return UserBankStore::code(strip);
}

std::optional<Strip> ChannelAliases::strip(const QString& code)
{
    return UserBankStore::strip(code);
}

bool ChannelAliases::validName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // The one name rule: joiners, variation selectors and tag characters
    // belong to real names; controls, direction controls and breaks do not.
    const QList<uint> scalars = name.toUcs4();
    for (uint c : scalars) {
        if (ConsoleName::unwritable(char32_t(c)))
            return false;
    }
    // Length counts graphemes while the loop tests scalars: a letter with one combining mark is
    // tested twice but uses one of the 40.
    return Human::graphemeCount(name) <= maximumLength;
}

bool ChannelAliases::isValid() const
{
    if (version != 1)
        return false;
    const MixerProfile profile = MixerProfile::detect(model);
    if (!profile.isX32())
        return false;
    if (names.size() > maximumNames)
        return false;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        // A code that parses is not enough: the strip must also exist on this model.
        const std::optional<Strip> s = strip(it.key());
        if (!s || !profile.has(*s) || !validName(it.value()))
            return false;
    }
    return true;
}

std::optional<ChannelAliases> ChannelAliases::read(const std::optional<QJsonValue>& value)
{
    if (!value || !value->isObject())
        return std::nullopt;
    const QJsonObject o = value->toObject();
    const QJsonValue version = o.value(QLatin1String("version"));
    const QJsonValue model = o.value(QLatin1String("model"));
    const QJsonValue mixer = o.value(QLatin1String("mixer"));
    const QJsonValue names = o.value(QLatin1String("names"));
    if (!version.isDouble() || !model.isString() || !mixer.isString() || !names.isObject())
        return std::nullopt;
    const double v = version.toDouble();
    // Refuses fractions such as 1.5, and bounds the size because casting a double beyond the
    // int64_t range is undefined.
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9.0e15)
        return std::nullopt;
    ChannelAliases doc;
    doc.version = int64_t(v);
    doc.model = model.toString();
    doc.mixer = mixer.toString();
    const QJsonObject map = names.toObject();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        doc.names.insert(it.key(), it.value().toString());
    }
    if (!doc.isValid())
        return std::nullopt;
    return doc;
}

QJsonObject ChannelAliases::toJson() const
{
    QJsonObject map;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        map.insert(it.key(), it.value());
    QJsonObject o;
    o.insert(QLatin1String("version"), double(version));
    o.insert(QLatin1String("model"), model);
    o.insert(QLatin1String("mixer"), mixer);
    o.insert(QLatin1String("names"), map);
    return o;
}
