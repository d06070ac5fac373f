/*
 * Holds two constant lists for the X Air solo node, one of addresses and one of monitor source
 * names, each built on first use and then shared by reference.
 */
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

const QStringList& sources()
{
    // The position is the console's value, so entries must not be reordered: single bus n is 5 + n
    // (6 to 11), and the stereo pairs follow at 12, 13 and 14.
    static const QStringList list = {
        QStringLiteral("Off"),     QStringLiteral("LR"),      QStringLiteral("LR (PFL)"), QStringLiteral("LR (AFL)"),
        QStringLiteral("AUX"),     QStringLiteral("USB 17/18"), QStringLiteral("Bus 1"),  QStringLiteral("Bus 2"),
        QStringLiteral("Bus 3"),   QStringLiteral("Bus 4"),   QStringLiteral("Bus 5"),    QStringLiteral("Bus 6"),
        QStringLiteral("Bus 1/2"), QStringLiteral("Bus 3/4"), QStringLiteral("Bus 5/6"),
    };
    return list;
}

} // namespace SoloConfig
