/*
 * Turns raw bytes into events, keeping the status and a half-received message between calls, so a
 * message may be split across chunks.
 */
#include "surface/XTouchStandardParser.h"

std::vector<XTouchStandardParser::Event> XTouchStandardParser::feed(const MIDIBytes& bytes)
{
    std::vector<Event> out;
    for (const uint8_t b : bytes) {
        // Real-time bytes may fall inside a message, so they leave status and data alone.
        if (b >= 0xF8)
            continue;
        if (b >= 0x80) {
            // A system byte ends the running status, so a System Exclusive
            // body is skipped up to the next status byte.
            status = b < 0xF0 ? b : 0;
            data.clear();
            continue;
        }
        if (status == 0)
            continue;
        data.push_back(b);
        // 0xC0 and 0xD0 messages carry one data byte, the others two.
        const size_t needed = (status & 0xE0) == 0xC0 ? 1 : 2;
        if (data.size() < needed)
            continue;
        // Other channels are still consumed in full, which keeps the framing right.
        if ((status & 0x0F) == channel) {
            switch (status & 0xF0) {
            case 0x80: out.emplace_back(Note{data[0], false}); break;
            case 0x90: out.emplace_back(Note{data[0], data[1] != 0}); break;
            case 0xB0: out.emplace_back(CC{data[0], data[1]}); break;
            case 0xC0: out.emplace_back(Program{data[0]}); break;
            default: break;
            }
        }
        data.clear();
    }
    return out;
}
