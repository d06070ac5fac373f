/*
 * Collects fader measurements in memory and dumps them as JSON on request. The free functions
 * check the environment switch and forward to one shared store, which checks its own flag again,
 * so a store built separately can run with the switch off. Each dump holds the full collection,
 * since writing does not clear it.
 */
#include "controls/FaderGeometryAudit.h"
#include "runtime/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace FaderGeometryAudit {

bool switchedOn(const std::optional<QByteArray>& value)
{
    return value && *value == "1";
}

bool enabled()
{
    // A static local, so a change of the variable after the first call has no effect; set to an
    // empty value, it counts as present but not as on.
    static const bool on = switchedOn(qEnvironmentVariableIsSet("DORVEL_LAYOUT_METRICS")
                                          ? std::optional(qgetenv("DORVEL_LAYOUT_METRICS"))
                                          : std::nullopt);
    return on;
}

Store& shared()
{
    static Store store(enabled());
    return store;
}

void record(const QString& model, const std::optional<QString>& strip, const FaderGeo& geo)
{
    if (!enabled())
        return;
    shared().record(model, strip, geo);
}

void write(const QString& directory, const QString& name)
{
    if (!enabled())
        return;
    shared().write(directory, name);
}

void Store::record(const QString& model, const std::optional<QString>& strip, const FaderGeo& geo)
{
    // Without a strip there is no key to file the numbers under.
    if (!enabled_ || !strip)
        return;
    values_[model + QLatin1Char(':') + *strip] = QHash<QString, double> {
        { QStringLiteral("width"), geo.w },         { QStringLiteral("height"), geo.h },
        { QStringLiteral("capWidth"), geo.capW },   { QStringLiteral("capHeight"), geo.capH },
        { QStringLiteral("top"), geo.top },         { QStringLiteral("travel"), geo.travel },
        { QStringLiteral("trackX"), geo.trackX },
    };
}

QByteArray Store::json() const
{
    // QJsonObject keeps its keys sorted and writes whole numbers bare.
    QJsonObject all;
    for (const auto& [key, fields] : values_) {
        QJsonObject entry;
        // QHash iterates in no fixed order; inserting into the JSON object makes the output
        // repeatable.
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            entry.insert(it.key(), it.value());
        all.insert(key, entry);
    }
    QByteArray text = QJsonDocument(all).toJson(QJsonDocument::Indented);
    // Numbers hold no slash, so every one stands in a key.
    text.replace("/", "\\/");
    return text;
}

void Store::write(const QString& directory, const QString& name) const
{
    if (!enabled_ || values_.empty())
        return;
    FileReplace::write(QDir(directory).filePath(name + QStringLiteral(".geometry.json")), json(), 0644);
}

} // namespace FaderGeometryAudit
