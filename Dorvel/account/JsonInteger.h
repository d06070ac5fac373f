#pragma once

#include <QJsonValue>
#include <QtGlobal>

#include <cmath>
#include <optional>

// A JSON number that is a whole number a double holds exactly (|n| ≤ 2^53);
// none for anything else, so a fraction or a huge id is refused rather than
// rounded. Used by every vendor reply the program reads.
inline std::optional<qint64> jsonInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9007199254740992.0)
        return std::nullopt;
    return qint64(d);
}
