/*
 * Splits a byte list into single messages by a round trip through packet words.
 */
#include "surface/MIDIIO.h"

namespace MIDIIO {

void eachMessage(const MIDIBytes& bytes, const std::function<void(const MIDIBytes&)>& body)
{
    for (const uint32_t word : MCU::umpWords(bytes))
        body(MCU::umpBytes(std::span<const uint32_t>(&word, 1)));
}

} // namespace MIDIIO
