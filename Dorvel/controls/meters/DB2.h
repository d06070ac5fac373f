#pragma once

#include <optional>

// A pair of levels in dB for one meter frame: the left (or only) side and,
// for a stereo strip, the right side.
struct DB2 {
    float a = -128;
    std::optional<float> b;
    friend bool operator==(const DB2&, const DB2&) = default;
};
