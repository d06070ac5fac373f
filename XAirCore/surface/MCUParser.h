#pragma once

#include "surface/MCU.h"

#include <cstdint>
#include <variant>
#include <vector>

// One decoded Mackie Control event.
struct MCUInput {
    // A fader moved: index 0-7 channel strips, 8 the master; value 0-16383.
    struct Fader {
        int index = 0;
        int value = 0;
        friend bool operator==(const Fader&, const Fader&) = default;
    };
    // A fader's touch sensor changed.
    struct Touch {
        int index = 0;
        bool down = false;
        friend bool operator==(const Touch&, const Touch&) = default;
    };
    // A key was pressed or released.
    struct Button {
        uint8_t note = 0;
        bool down = false;
        friend bool operator==(const Button&, const Button&) = default;
    };
    // An encoder (0-7) turned by a signed step count.
    struct VPot {
        int index = 0;
        int delta = 0;
        friend bool operator==(const VPot&, const VPot&) = default;
    };
    struct Jog {
        int delta = 0;
        friend bool operator==(const Jog&, const Jog&) = default;
    };
    // Any other controller message; the channel is 0-15.
    struct CC {
        uint8_t channel = 0;
        uint8_t controller = 0;
        uint8_t value = 0;
        friend bool operator==(const CC&, const CC&) = default;
    };

    std::variant<Fader, Touch, Button, VPot, Jog, CC> event;

    static MCUInput fader(int index, int value) { return {Fader{index, value}}; }
    static MCUInput touch(int index, bool down) { return {Touch{index, down}}; }
    static MCUInput button(uint8_t note, bool down) { return {Button{note, down}}; }
    static MCUInput vpot(int index, int delta) { return {VPot{index, delta}}; }
    static MCUInput jog(int delta) { return {Jog{delta}}; }
    static MCUInput cc(uint8_t channel, uint8_t controller, uint8_t value) { return {CC{channel, controller, value}}; }

    friend bool operator==(const MCUInput&, const MCUInput&) = default;
};

// Running-status MIDI 1.0 parser for the Mackie Control stream. Chunks may
// start or end mid-message; System Exclusive bodies, system common and
// real-time bytes are skipped.
struct MCUParser {
    uint8_t status = 0; // running status; 0 means none
    std::vector<uint8_t> data;
    bool inSysEx = false;

    // The events completed by this chunk, in arrival order.
    std::vector<MCUInput> feed(const MIDIBytes& bytes);

    friend bool operator==(const MCUParser&, const MCUParser&) = default;
};
