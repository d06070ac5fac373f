/*
 * Builds, splits and decodes the MIDI messages of the control surface with functions that keep no
 * state. umpWords and umpBytes convert in opposite directions and share isTwoByte, so they agree
 * on message length. The builders note, cc and pitchBend keep data bytes within seven bits, so an
 * out-of-range argument cannot come out as a status byte.
 */
#include "surface/MCU.h"

#include <algorithm>
#include <cmath>

namespace MCU {

namespace {

bool isChannelVoice(uint8_t b) { return b >= 0x80 && b < 0xF0; }

// Program change and channel pressure carry one data byte, the rest two.
bool isTwoByte(uint8_t status) { return (status & 0xE0) == 0xC0; }

} // namespace

std::optional<RingMode> ringMode(uint8_t raw)
{
    if (raw > 3)
        return std::nullopt;
    return RingMode(raw);
}

std::vector<uint32_t> umpWords(const MIDIBytes& bytes)
{
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t status = bytes[i];
        // Running status is not tracked here: a message counts only if it carries its own status
        // byte.
        if (!isChannelVoice(status)) {
            ++i;
            continue;
        }
        const size_t length = isTwoByte(status) ? 2 : 3;
        if (bytes.size() - i < length)
            break;
        uint32_t word = (0x2u << 28) | (uint32_t(status) << 16) | (uint32_t(bytes[i + 1] & 0x7F) << 8);
        if (length == 3)
            word |= bytes[i + 2] & 0x7F;
        out.push_back(word);
        i += length;
    }
    return out;
}

MIDIBytes umpBytes(std::span<const uint32_t> words)
{
    MIDIBytes out;
    for (const uint32_t w : words) {
        if ((w >> 28) != 0x2)
            continue;
        const auto status = uint8_t(w >> 16);
        out.push_back(status);
        out.push_back(uint8_t((w >> 8) & 0x7F));
        if (!isTwoByte(status))
            out.push_back(uint8_t(w & 0x7F));
    }
    return out;
}

MIDIBytes note(uint8_t number, uint8_t velocity)
{
    return {0x90, uint8_t(number & 0x7F), uint8_t(velocity & 0x7F)};
}

MIDIBytes cc(uint8_t controller, uint8_t value, int channel)
{
    return {uint8_t(0xB0 | (channel & 0x0F)), uint8_t(controller & 0x7F), uint8_t(value & 0x7F)};
}

MIDIBytes pitchBend(int channel, int value)
{
    const int v = std::clamp(value, 0, faderMax);
    return {uint8_t(0xE0 | (channel & 0x0F)), uint8_t(v & 0x7F), uint8_t(v >> 7)};
}

int faderValue(double position)
{
    // Negated so that NaN, which fails every comparison, also returns 0 instead of reaching the
    // conversion to int.
    if (!(position > 0))
        return 0;
    return int(std::round(std::min(position, 1.0) * faderMax));
}

double faderPosition(int value)
{
    return std::clamp(double(value) / faderMax, 0.0, 1.0);
}

int relative(uint8_t byte)
{
    const int v = byte & 0x7F;
    if (v < 64)
        return v;
    // 0x41 gives -(65 & 63) = -1 and 0x60 gives -32; from 0x61 the other form applies, 97 - 128 =
    // -31, up to 0x7F for -1.
    if ((v & 63) < 33)
        return -(v & 63);
    return v - 128;
}

uint8_t ring(RingMode mode, int value, bool center)
{
    const int position = std::clamp(value, 0, 11);
    // Limiting the position to 11 keeps it inside the low four bits, clear of the mode: boostCut
    // at 6 with center gives 0x56.
    return uint8_t((center ? 0x40 : 0) | (uint8_t(mode) << 4) | position);
}

} // namespace MCU
