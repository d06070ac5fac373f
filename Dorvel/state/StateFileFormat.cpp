#include "state/StateFileFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <cmath>

namespace StateFileFormat {

namespace {

// QJsonObject keeps its keys in ascending order; rebuilding every level
// makes that hold for nested objects and arrays as well, whatever built them.
QJsonValue sorted(const QJsonValue& value)
{
    if (value.isObject()) {
        const QJsonObject in = value.toObject();
        QJsonObject out;
        for (auto it = in.constBegin(); it != in.constEnd(); ++it)
            out.insert(it.key(), sorted(it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(sorted(v));
        return out;
    }
    return value;
}

} // namespace

std::optional<QJsonObject> record(const OSC::Arg& value)
{
    switch (value.type()) {
    case OSC::Arg::Type::s:
        return QJsonObject { { QStringLiteral("t"), QStringLiteral("s") }, { QStringLiteral("v"), value.text() } };
    case OSC::Arg::Type::i:
        return QJsonObject { { QStringLiteral("t"), QStringLiteral("i") },
                             { QStringLiteral("v"), qint64(value.intValue()) } };
    case OSC::Arg::Type::f:
        if (!std::isfinite(value.floatValue()))
            return std::nullopt;
        return QJsonObject { { QStringLiteral("t"), QStringLiteral("f") },
                             { QStringLiteral("v"), double(value.floatValue()) } };
    case OSC::Arg::Type::b:
        return std::nullopt;
    }
    return std::nullopt;
}

QJsonObject document(const QJsonObject& mixer, const QJsonObject& values, const QDateTime& savedAt)
{
    QJsonObject doc;
    doc.insert(QStringLiteral("format"), format);
    doc.insert(QStringLiteral("version"), qint64(version));
    doc.insert(QStringLiteral("savedAt"), savedAt.toUTC().toString(Qt::ISODate));
    doc.insert(QStringLiteral("mixer"), mixer);
    doc.insert(QStringLiteral("values"), values);
    return doc;
}

QByteArray serialise(const QJsonObject& document)
{
    return QJsonDocument(sorted(document).toObject()).toJson(QJsonDocument::Indented);
}

Read read(const QByteArray& bytes)
{
    Read out;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return out;
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("format")) != QJsonValue(format) || !o.value(QLatin1String("values")).isObject())
        return out;
    out.document = o;
    out.outcome = Read::Outcome::ok;
    const QJsonValue v = o.value(QLatin1String("version"));
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d > double(version) && std::floor(d) == d) {
            out.outcome = Read::Outcome::newer;
            out.fileVersion = d < 9.0e18 ? int64_t(d) : INT64_MAX;
        }
    }
    return out;
}

Read readFile(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).size() > maximumBytes || !file.open(QIODevice::ReadOnly))
        return {};
    // A file can grow between the size check and the read.
    const QByteArray bytes = file.read(maximumBytes + 1);
    if (bytes.size() > maximumBytes || file.error() != QFileDevice::NoError)
        return {};
    return read(bytes);
}

std::optional<QString> fileModel(const QJsonObject& document)
{
    const QJsonValue mixer = document.value(QLatin1String("mixer"));
    if (!mixer.isObject())
        return std::nullopt;
    const QJsonValue model = mixer.toObject().value(QLatin1String("model"));
    if (!model.isString())
        return std::nullopt;
    return model.toString();
}

QString proposedName(const QString& base, const QString& fallback, const QDateTime& localNow)
{
    QString clean;
    for (QChar c : base) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            clean += QLatin1Char('-');
        else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            clean += c;
    }
    qsizetype dots = 0;
    while (dots < clean.size() && clean[dots] == QLatin1Char('.'))
        ++dots;
    clean.remove(0, dots);
    if (clean.trimmed().isEmpty())
        clean = fallback;
    return clean + QLatin1Char('-') + QLocale::c().toString(localNow, QStringLiteral("yyyyMMdd-HHmm"))
        + QLatin1Char('.') + extension;
}

} // namespace StateFileFormat
