/*
 * Turns the surface's MIDI byte stream into events. MCUParser::feed collects data bytes behind the
 * current status and hands each complete message to decode, which picks the event by status and
 * number. Unfinished messages stay in the parser's members between calls, so the chunks of one
 * stream must go to the same parser in order.
 */
#include "surface/MCUParser.h"

#include <optional>

namespace {

std::optional<MCUInput> noteEvent(uint8_t number, bool down)
{
    if (number >= MCU::faderTouch && number < MCU::masterTouch)
        return MCUInput::touch(number - MCU::faderTouch, down);
    if (number == MCU::masterTouch)
        return MCUInput::touch(8, down);
    return MCUInput::button(number, down);
}

std::optional<MCUInput> decode(uint8_t status, uint8_t d0, uint8_t d1)
{
    const uint8_t channel = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80: return noteEvent(d0, false);
    // A note on with velocity 0 counts as a release.
    case 0x90: return noteEvent(d0, d1 != 0);
    case 0xB0:
        // Encoders and the jog wheel speak on MIDI channel 1 only.
        if (channel == 0 && d0 >= MCU::vpotCC && d0 < MCU::vpotCC + 8)
            return MCUInput::vpot(d0 - MCU::vpotCC, MCU::relative(d1));
        if (channel == 0 && d0 == MCU::jogCC)
            return MCUInput::jog(MCU::relative(d1));
        return MCUInput::cc(channel, d0, d1);
    case 0xE0:
        // Each fader has its own channel; the low seven bits come first, so data bytes 0 and 64
        // give 8192.
        if (channel <= 8)
            return MCUInput::fader(channel, d0 + 128 * d1);
        return std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

std::vector<MCUInput> MCUParser::feed(const MIDIBytes& bytes)
{
    std::vector<MCUInput> out;
    for (const uint8_t b : bytes) {
        // Real-time bytes may fall inside another message, so they must leave status and data
        // untouched.
        if (b >= 0xF8)
            continue;
        if (b == 0xF7) {
            inSysEx = false;
            continue;
        }
        if (b == 0xF0) {
            inSysEx = true;
            status = 0;
            data.clear();
            continue;
        }
        if (b >= 0x80) {
            inSysEx = false;
            data.clear();
            // Data after a system common message belongs to nothing we read.
            status = b < 0xF0 ? b : 0;
            continue;
        }
        if (inSysEx || status == 0)
            continue;
        data.push_back(b);
        const size_t needed = (status & 0xE0) == 0xC0 ? 1 : 2;
        if (data.size() < needed)
            continue;
        if (const auto event = decode(status, data[0], needed == 2 ? data[1] : 0))
            out.push_back(*event);
        // Status stays set for running status: 90 10 7F 10 00 yields a press and then a release of
        // key 0x10.
        data.clear();
    }
    return out;
}
