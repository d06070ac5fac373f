#pragma once

#include <optional>

// A pair of meter values a live canvas draws from: `a` always, `b` when the
// drawing needs a second reading (a right channel, a reduction).
struct DB2 {
    float a = -128;
    std::optional<float> b;
    friend bool operator==(const DB2&, const DB2&) = default;
};
