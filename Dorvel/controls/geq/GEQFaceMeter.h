#pragma once

#include "console/Strip.h"
#include "controls/canvas/DB2.h"

#include <optional>
#include <variant>

class Meters;

// Which live level a graphic-EQ face shows on its LEDs: an FX slot's output,
// a console strip, or nothing.
class GEQFaceMeter {
public:
    GEQFaceMeter() = default; // none
    static GEQFaceMeter fx(int slot);
    static GEQFaceMeter strip(const Strip& strip);
    static GEQFaceMeter none() { return {}; }

    bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
    std::optional<int> fxSlot() const;
    std::optional<Strip> stripSource() const;

    // The pair the LEDs show at `now` on the meters' clock; −128 dB where
    // there is no level or the stream is older than 1.5 s.
    DB2 level(const Meters& meters, double now) const;

    friend bool operator==(const GEQFaceMeter&, const GEQFaceMeter&) = default;

private:
    std::variant<std::monostate, int, Strip> v_;
};
