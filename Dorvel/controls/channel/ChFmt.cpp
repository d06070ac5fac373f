/*
 * Rounds before choosing the sign, so 0.04 and -0.04 both give "0.0 dB".
 */
#include "controls/channel/ChFmt.h"

#include <cmath>

QString ChFmt::db(double value)
{
    double r = std::round(value * 10) / 10;
    if (r == 0)
        r = 0; // no negative zero
    const QString sign = r > 0 ? QStringLiteral("+") : QString();
    return sign + QString::number(r, 'f', 1) + QStringLiteral(" dB");
}
