#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Plain MIDI 1.0 bytes, as the surface driver sends and receives them.
using MIDIBytes = std::vector<uint8_t>;

// The Mackie Control vocabulary of the X-Touch: note and controller numbers
// of its keys, encoders and LEDs, builders for the messages it understands,
// the 14-bit fader encoding, relative-encoder decoding, ring values, and the
// conversion between MIDI 1.0 bytes and Universal MIDI Packet words.
namespace MCU {

inline constexpr uint8_t rec = 0x00;
inline constexpr uint8_t solo = 0x08;
inline constexpr uint8_t mute = 0x10;
inline constexpr uint8_t select = 0x18;
inline constexpr uint8_t vpotPush = 0x20;
inline constexpr uint8_t assignTrack = 0x28;
inline constexpr uint8_t assignSend = 0x29;
inline constexpr uint8_t assignPan = 0x2A;
inline constexpr uint8_t assignPlugin = 0x2B;
inline constexpr uint8_t assignEQ = 0x2C;
inline constexpr uint8_t assignInstrument = 0x2D;
inline constexpr uint8_t bankLeft = 0x2E;
inline constexpr uint8_t bankRight = 0x2F;
inline constexpr uint8_t channelLeft = 0x30;
inline constexpr uint8_t channelRight = 0x31;
inline constexpr uint8_t flip = 0x32;
inline constexpr uint8_t faderTouch = 0x68;
inline constexpr uint8_t masterTouch = 0x70;
inline constexpr uint8_t vpotCC = 0x10;
inline constexpr uint8_t ringCC = 0x30;
inline constexpr uint8_t jogCC = 0x3C;
inline constexpr uint8_t modeCC = 0x7F;
inline constexpr int faderMax = 16383;

// What an encoder ring shows around its position LED.
enum class RingMode : uint8_t { dot = 0, boostCut = 1, wrap = 2, spread = 3 };
// None for raw values above 3.
std::optional<RingMode> ringMode(uint8_t raw);

// One word per complete channel voice message (message type 2, group 0);
// stray data bytes, system bytes and an incomplete tail give nothing.
std::vector<uint32_t> umpWords(const MIDIBytes& bytes);
// The MIDI 1.0 bytes of every MIDI 1.0 channel voice word; other words are skipped.
MIDIBytes umpBytes(std::span<const uint32_t> words);

// Note on, always on MIDI channel 1.
MIDIBytes note(uint8_t number, uint8_t velocity);
MIDIBytes cc(uint8_t controller, uint8_t value, int channel = 0);
// The value is limited to 0...16383 first.
MIDIBytes pitchBend(int channel, int value);

// Fader position 0...1 to its 14-bit value (nearest step, halves away from
// zero; 0 for positions at or below 0 and for NaN) and back.
int faderValue(double position);
double faderPosition(int value);

// Signed step count of a relative encoder byte: 0x01-0x3F clockwise, then the
// sign-and-magnitude form 0x41-0x60 and the two's-complement form 0x61-0x7F.
int relative(uint8_t byte);

// Encoder-ring controller value; the position is limited to 0...11.
uint8_t ring(RingMode mode, int value, bool center);

} // namespace MCU
