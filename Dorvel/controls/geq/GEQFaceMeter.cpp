/*
 * Holds one meter source in a variant, an FX slot, a strip or nothing, and turns it into a pair of
 * levels on request. Every path without a usable reading ends at Meters::floor, so callers need no
 * separate error case.
 */
#include "controls/geq/GEQFaceMeter.h"

#include "model/Meters.h"

GEQFaceMeter GEQFaceMeter::fx(int slot)
{
    GEQFaceMeter m;
    m.v_ = slot;
    return m;
}

GEQFaceMeter GEQFaceMeter::strip(const Strip& strip)
{
    GEQFaceMeter m;
    m.v_ = strip;
    return m;
}

std::optional<int> GEQFaceMeter::fxSlot() const
{
    if (const int* slot = std::get_if<int>(&v_))
        return *slot;
    return std::nullopt;
}

std::optional<Strip> GEQFaceMeter::stripSource() const
{
    if (const Strip* s = std::get_if<Strip>(&v_))
        return *s;
    return std::nullopt;
}

DB2 GEQFaceMeter::level(const Meters& meters, double now) const
{
    if (const std::optional<int> slot = fxSlot()) {
        if (const auto pair = meters.fxLevel(*slot, true, now))
            return { pair->first, pair->second };
        return { Meters::floor, Meters::floor };
    }
    if (const std::optional<Strip> s = stripSource()) {
        // The negated comparison also sends a NaN age to the floor; a plain >= test would let it
        // through.
        if (!(now - meters.at < Meters::staleAfter))
            return { Meters::floor, Meters::floor };
        float a = Meters::floor;
        const std::optional<int> index = meters.profile.meter(*s);
        // The index is checked at both ends before it is used on db; otherwise the first level
        // stays at the floor.
        if (index && *index >= 0 && size_t(*index) < meters.db.size())
            a = meters.db[size_t(*index)];
        return { a, meters.raw(*s, true) };
    }
    return { Meters::floor, Meters::floor };
}
