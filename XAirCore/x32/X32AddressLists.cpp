/*
 * Builds two flat lists of console addresses by walking the tables and path builders declared in
 * the routing and tools headers. The routing list follows the row table and the output groups, so
 * a row or group added there shows up here unasked. Nothing is cached or shared between calls.
 */
#include "x32/X32AddressLists.h"

#include "x32/X32Address.h"
#include "x32/X32Routing.h"
#include "x32/X32Tools.h"

namespace X32 {

QStringList routingAddresses()
{
    QStringList out;
    // The parts are 30 rows, 1 switch, 84 output addresses, 32 delay and 64 iQ ones, which leaves
    // 80 for the two user counts.
    out.reserve(291);
    for (const RoutingRow& row : routingRows())
        out.append(row.address());
    out.append(routSwitch());
    for (const OutputGroup& group : outputGroups()) {
        for (int i = 1; i <= group.count(); ++i) {
            out.append(outputSrc(group.id(), i));
            out.append(outputPos(group.id(), i));
        }
    }
    for (int i = 1; i <= 16; ++i) {
        out.append(outputDelayOn(i));
        out.append(outputDelayTime(i));
    }
    const QStringList leaves = IQ::leaves();
    for (int i = 1; i <= 16; ++i) {
        for (const QString& leaf : leaves)
            out.append(IQ::address(i, leaf));
    }
    for (int i = 1; i <= userInCount; ++i)
        out.append(userIn(i));
    for (int i = 1; i <= userOutCount; ++i)
        out.append(userOut(i));
    return out;
}

QStringList talkAddresses()
{
    QStringList out { talkEnable(), talkSource() };
    for (const QString& bank : { QStringLiteral("A"), QStringLiteral("B") }) {
        for (const QString& field :
             { QStringLiteral("level"), QStringLiteral("dim"), QStringLiteral("latch"), QStringLiteral("destmap") })
            out.append(talk(bank, field));
    }
    out << talkStat(QStringLiteral("A")) << talkStat(QStringLiteral("B"));
    return out;
}

} // namespace X32
