#pragma once

#include <optional>

// A pair of levels in dB that one live meter frame shows: left (or mono) and
// an optional right.
struct DB2 {
    float a = -128;
    std::optional<float> b;

    friend bool operator==(const DB2&, const DB2&) = default;
};
