#include "account/AppEdition.h"

#include "account/BuildInfo.h"

#include <QFileInfo>

bool AppEdition::isPublic(const std::optional<QVariantMap>& info)
{
    if (!info || info->isEmpty())
        return false;
    const QVariant edition = info->value(QStringLiteral("DorvelEdition"));
    return edition.typeId() == QMetaType::QString && edition.toString() == QLatin1String("public");
}

QVariantMap AppEdition::mainInfo()
{
    return BuildInfo::mainInfo();
}

bool AppEdition::originalArt()
{
    // A function-local static: its first reader computes it, concurrent first
    // readers wait for that one result.
    static const bool carried = originalArt(mainInfo(), QStringLiteral(":/dorvel"));
    return carried;
}

bool AppEdition::originalArt(const std::optional<QVariantMap>& info, const QString& root)
{
    return !isPublic(info) && QFileInfo(root + QStringLiteral("/fx/HALL.png")).isFile();
}
