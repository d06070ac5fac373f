#include "xair/SoloConfig.h"

namespace SoloConfig {

const QStringList& addresses()
{
    static const QStringList list = {
        QStringLiteral("/config/solo/level"),   QStringLiteral("/config/solo/source"),
        QStringLiteral("/config/solo/sourcetrim"), QStringLiteral("/config/solo/chmode"),
        QStringLiteral("/config/solo/busmode"), QStringLiteral("/config/solo/dimpfl"),
        QStringLiteral("/config/solo/dimatt"),  QStringLiteral("/config/solo/mute"),
        QStringLiteral("/config/solo/mono"),    QStringLiteral("/config/solo/dim"),
    };
    return list;
}

} // namespace SoloConfig
