/*
 * Finds, reads and decodes resource files below one switchable root, and reads typed members out
 * of their JSON. Every lookup by folder and name goes through path(), which checks the parts
 * before joining them. The root, its generation number and the set of failures already reported
 * live in one shared state that no lock guards. Failures come back as empty results, so the caller
 * decides whether to report them through warnOnce.
 */
#include "rack/RackResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QSet>

#include <cmath>

Q_LOGGING_CATEGORY(rackLog, "dorvel.rack")

namespace {

struct RackRootState {
    QString root = QStringLiteral(":/dorvel");
    int generation = 0;
    QSet<QString> warned;
};

RackRootState& rackRoot()
{
    // Built on first use, so code that runs during static initialisation finds it ready.
    static RackRootState state;
    return state;
}

bool safeRackName(const QString& name)
{
    // Two dots are refused anywhere in a name, so "a..b" fails as well as "..".
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    return !QDir::isAbsolutePath(name);
}

} // namespace

namespace RackResources {

QString root()
{
    return rackRoot().root;
}

void setRoot(const QString& root)
{
    RackRootState& s = rackRoot();
    s.root = root.isEmpty() ? QStringLiteral(":/dorvel") : root;
    // Raised even when the new root equals the old one, so setting the same root again still makes
    // caches rebuild.
    ++s.generation;
    s.warned.clear();
}

int generation()
{
    return rackRoot().generation;
}

std::optional<QString> path(const QString& folder, const QString& name, const QString& extension)
{
    if (!safeRackName(name) || !safeRackName(folder) || (!extension.isEmpty() && !safeRackName(extension)))
        return std::nullopt;
    QString file = root() + u'/' + folder + u'/' + name;
    if (!extension.isEmpty())
        file += u'.' + extension;
    return file;
}

std::optional<QByteArray> read(const QString& folder, const QString& name, const QString& extension)
{
    const std::optional<QString> file = path(folder, name, extension);
    if (!file)
        return std::nullopt;
    QFile f(*file);
    // The size is checked before reading, so an oversized file is never loaded. Exactly 4 MiB
    // still passes.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 4 * 1024 * 1024)
        return std::nullopt;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

QImage decode(const QString& file, int longest)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    if (longest > 0) {
        const QSize full = reader.size();
        // Only larger pictures are scaled: with a limit of 400, 4000 × 3000 becomes 400 × 300 and
        // 300 × 200 stays as it is.
        if (full.isValid() && std::max(full.width(), full.height()) > longest) {
            // A thumbnail straight from the file, never a scaled full decode.
            reader.setScaledSize(full.scaled(longest, longest, Qt::KeepAspectRatio));
        }
    }
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage cut(const QImage& picture, const QRect& rect)
{
    const QRect inside = rect.intersected(picture.rect());
    // Needed because QImage::copy takes a null rectangle to mean the whole picture, and a cut that
    // misses the picture ends up as one.
    if (inside.isEmpty())
        return {};
    return picture.copy(inside);
}

void warnOnce(const QString& what, const QString& why)
{
    RackRootState& s = rackRoot();
    // Only `what` is compared, so a second failure of the same resource for another reason stays
    // silent.
    if (s.warned.contains(what))
        return;
    s.warned.insert(what);
    qCWarning(rackLog).noquote() << what << why;
}

namespace Json {

Got number(const QJsonObject& o, const QString& key, double& out)
{
    const QJsonValue v = o.value(key);
    // `out` is written only on Got::ok, here and in the other readers, so a default set by the
    // caller survives.
    if (v.isUndefined() || v.isNull())
        return Got::absent;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return Got::wrong;
    out = v.toDouble();
    return Got::ok;
}

Got integer(const QJsonObject& o, const QString& key, int64_t& out)
{
    double d = 0;
    const Got got = number(o, key, d);
    if (got != Got::ok)
        return got;
    // Within 9.0e15 a double still holds each whole number exactly. So 3.0 passes, while 3.5 and
    // 1e16 are wrong.
    if (d != std::floor(d) || std::fabs(d) > 9.0e15)
        return Got::wrong;
    out = int64_t(d);
    return Got::ok;
}

Got string(const QJsonObject& o, const QString& key, QString& out)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return Got::absent;
    if (!v.isString())
        return Got::wrong;
    out = v.toString();
    return Got::ok;
}

Got boolean(const QJsonObject& o, const QString& key, bool& out)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return Got::absent;
    if (!v.isBool())
        return Got::wrong;
    out = v.toBool();
    return Got::ok;
}

std::optional<QJsonObject> object(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace Json

} // namespace RackResources
