#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(rackLog)

// Where the rack pictures, layouts and their descriptions come from: one
// root, the application's ":/dorvel" or a folder a test points it at, with
// the subfolders "fx", "fxart", "fxlayout", "fxparts" and "knobs". Changing
// the root forgets every cache built from the old one. GUI thread only.
namespace RackResources {

QString root();
// Points every rack lookup at another root (an empty text: the
// application's) and clears the caches of the old one.
void setRoot(const QString& root);
// Raised by every setRoot; caches compare it to know they belong to the root.
int generation();

// The path of `name` + "." + `extension` in `folder` under the root; none
// for a name that could leave the folder (empty, "..", a separator, a drive
// or an absolute path).
std::optional<QString> path(const QString& folder, const QString& name, const QString& extension);
// The whole file, none when it is missing or unreadable (4 MiB at most).
std::optional<QByteArray> read(const QString& folder, const QString& name, const QString& extension);

// A decoded picture, premultiplied ARGB32 with its orientation applied;
// `longest` > 0 asks for a thumbnail at most that many pixels on its
// longer side (never enlarged). Null when the file is missing or broken.
QImage decode(const QString& file, int longest = 0);
// `rect` intersected with the picture; an empty cut gives a null image.
QImage cut(const QImage& picture, const QRect& rect);

// Reports a failure of one resource once per run and root.
void warnOnce(const QString& what, const QString& why);

// Strict JSON reading: a member that is absent or null is absent; one of
// another type is an error. Integers must be whole.
namespace Json {
    enum class Got { absent, ok, wrong };
    Got number(const QJsonObject& o, const QString& key, double& out);
    Got integer(const QJsonObject& o, const QString& key, int64_t& out);
    Got string(const QJsonObject& o, const QString& key, QString& out);
    Got boolean(const QJsonObject& o, const QString& key, bool& out);
    // The one JSON object in the data, none when it is not one.
    std::optional<QJsonObject> object(const QByteArray& data);
} // namespace Json

} // namespace RackResources
