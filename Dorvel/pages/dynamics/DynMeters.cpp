#include "pages/dynamics/DynMeters.h"

#include "model/Meters.h"

#include <cmath>

namespace DynMeters {

float level(const Meters& meters, const Strip& strip, double now)
{
    if (!(now - meters.at < Meters::staleAfter))
        return Meters::floor;
    const std::optional<int> index = meters.profile.meter(strip);
    if (!index || *index < 0 || size_t(*index) >= meters.db.size())
        return Meters::floor;
    const float v = meters.db[size_t(*index)];
    if (!std::isfinite(v))
        return Meters::floor;
    return std::round(v * 4.0f) / 4.0f;
}

double reduction(const Meters& meters, const Strip& strip, bool gate, double now)
{
    const std::optional<float> r = meters.reduction(strip, gate, now);
    if (!r || !std::isfinite(*r))
        return 0;
    // Rounded in double and later compared with -0.1 in double, so a
    // reduction of -0.05 becomes exactly -0.1 and shows nothing.
    return std::round(-std::abs(double(*r)) * 10) / 10;
}

} // namespace DynMeters
