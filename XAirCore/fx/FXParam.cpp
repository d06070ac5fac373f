/*
 * Converts a raw console value of one FX parameter into its real value and display text. List
 * parameters use the raw value as an index; the others go through value, then get a unit and a
 * number of decimals.
 */
#include "fx/FXParam.h"

#include "console/Law.h"

#include <algorithm>
#include <cmath>

double FXParam::value(double x) const
{
    if (!lo || !hi)
        return x;
    const double t = std::clamp(x, 0.0, 1.0);
    // With a range of 20 to 20000, 0.5 gives 20 × √1000, about 632, where the linear rule would
    // give 10010.
    if (k == QLatin1String("log"))
        return *lo * std::pow(*hi / *lo, t);
    return *lo + t * (*hi - *lo);
}

QString FXParam::text(double x) const
{
    if (isList() && items) {
        // A non-finite or out-of-range value names no item.
        const double index = std::round(x);
        if (std::isfinite(index) && index >= 0 && index < double(items->size()))
            return items->at(qsizetype(index));
        return QStringLiteral("\u2013");
    }
    const double v = value(x);
    if (u && *u == QLatin1String("Hz"))
        return Law::hzText(v) + QStringLiteral(" Hz");
    // Without a set count, larger numbers get fewer decimals: 250 stays "250", 12.34 becomes
    // "12.3" and 1.234 becomes "1.23".
    int decimals = 2;
    if (d)
        decimals = int(std::clamp<int64_t>(*d, 0, 3));
    else if (std::fabs(v) >= 100)
        decimals = 0;
    else if (std::fabs(v) >= 10)
        decimals = 1;
    QString out = QString::number(v, 'f', decimals);
    if (u && !u->isEmpty())
        out += QLatin1Char(' ') + *u;
    return out;
}

QString FXParam::title() const
{
    if (n.isEmpty())
        return n;
    // A character outside the basic plane takes two UTF-16 units, which must stay together.
    const qsizetype first = n.at(0).isHighSurrogate() && n.size() > 1 ? 2 : 1;
    return n.left(first).toUpper() + n.mid(first);
}
