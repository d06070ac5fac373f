#pragma once

#include "surface/MCU.h"

#include <cstdint>
#include <variant>
#include <vector>

// Running-status parser of the X-Touch's standard MIDI mode: controller,
// note and program-change messages on one MIDI channel; everything else,
// System Exclusive bodies included, is skipped.
struct XTouchStandardParser {
    struct CC {
        int number = 0;
        int value = 0;
        friend bool operator==(const CC&, const CC&) = default;
    };
    struct Note {
        int number = 0;
        bool down = false;
        friend bool operator==(const Note&, const Note&) = default;
    };
    struct Program {
        int number = 0;
        friend bool operator==(const Program&, const Program&) = default;
    };
    using Event = std::variant<CC, Note, Program>;

    int channel = 0;    // 0-15, the channel whose messages are accepted
    uint8_t status = 0; // running status; 0 means none
    std::vector<uint8_t> data;

    // The events completed by this chunk, in arrival order.
    std::vector<Event> feed(const MIDIBytes& bytes);

    friend bool operator==(const XTouchStandardParser&, const XTouchStandardParser&) = default;
};
