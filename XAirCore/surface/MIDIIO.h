#pragma once

#include "surface/MCU.h"

#include <functional>

// The bridge between the surface driver's byte lists and a MIDI port that
// sends one message at a time.
namespace MIDIIO {

// Hands each complete channel voice message in the bytes to `body`, in
// order, one message per call; stray and incomplete bytes are dropped, and
// nothing is handed over when no complete message is found.
void eachMessage(const MIDIBytes& bytes, const std::function<void(const MIDIBytes&)>& body);

} // namespace MIDIIO
