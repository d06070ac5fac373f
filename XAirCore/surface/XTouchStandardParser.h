#pragma once

#include "surface/MCU.h"

#include <cstdint>
#include <vector>

// Running-status parser of the X-Touch's standard MIDI mode, accepting one
// MIDI channel.
struct XTouchStandardParser {
    int channel = 0; // 0-15
    uint8_t status = 0; // running status; 0 means none
    std::vector<uint8_t> data;

    friend bool operator==(const XTouchStandardParser&, const XTouchStandardParser&) = default;
};
