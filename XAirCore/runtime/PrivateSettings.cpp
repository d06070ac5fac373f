#include "runtime/PrivateSettings.h"

#include <QTemporaryDir>
#include <QUuid>

namespace PrivateSettings {

QString file(const QString& stem)
{
    // Built on first use, so it is destroyed, and its files removed, after
    // every static store that was opened inside it.
    static QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    return folder.filePath(stem + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::WithoutBraces)
                           + QStringLiteral(".ini"));
}

} // namespace PrivateSettings
