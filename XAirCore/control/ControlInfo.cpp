/*
 * Gives a strip its short key from its kind and number; strip() in ControlVocabulary.cpp reads
 * each of these spellings back, so the two change together.
 */
#include "control/ControlInfo.h"

QString ControlInfo::key(const Strip& strip)
{
    const QString n = QString::number(strip.number());
    switch (strip.kind()) {
    case Strip::Kind::ch:
        return QStringLiteral("ch") + n;
    case Strip::Kind::fxrtn:
        return QStringLiteral("fx") + n;
    case Strip::Kind::bus:
        return QStringLiteral("bus") + n;
    case Strip::Kind::fxsend:
        return QStringLiteral("fxsend") + n;
    case Strip::Kind::dca:
        return QStringLiteral("dca") + n;
    case Strip::Kind::auxin:
        return QStringLiteral("auxin") + n;
    case Strip::Kind::mtx:
        return QStringLiteral("mtx") + n;
    case Strip::Kind::aux:
        return QStringLiteral("aux");
    case Strip::Kind::lr:
        return QStringLiteral("lr");
    case Strip::Kind::mono:
        return QStringLiteral("mono");
    }
    // No default case, so a compiler that warns about switches can point out a kind without one;
    // such a kind gets an empty key.
    return QString();
}
