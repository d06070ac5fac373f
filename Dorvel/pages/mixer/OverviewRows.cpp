/*
 * Splits the height left over after the fixed rows, rounding down: 322 points leave 220, giving a
 * meter of 101 and cells of 39.
 */
#include "pages/mixer/OverviewRows.h"

#include <algorithm>
#include <cmath>

OverviewRows OverviewRows::forHeight(double height)
{
    OverviewRows rows;
    const double h = std::isfinite(height) ? height : 0;
    const double room = std::max(h - fixed, smallest);
    rows.meter = std::floor(0.46 * room);
    rows.cell = std::floor((room - rows.meter) / 3);
    return rows;
}

double OverviewRows::total() const
{
    return text + bar + icons + meter + 3 * cell + pan + 7 * gap + 2 * inset;
}
