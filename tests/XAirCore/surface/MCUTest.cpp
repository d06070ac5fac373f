/*
 * Checks the Mackie Control byte layer with tables of literal bytes and expected results:
 * conversion between MIDI bytes and Universal MIDI Packet words, splitting a buffer into messages,
 * the number encodings for faders and encoders, and the message builders. The last test feeds byte
 * chunks to a parser and compares the decoded events. No state passes from one test to another.
 * The parser keeps its state between calls of feed, so each table row there gets a parser of its
 * own.
 */
#include "surface/MCU.h"
#include "surface/MCUParser.h"
#include "surface/MIDIIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

void PrintTo(const MCUInput& in, std::ostream* os);
void PrintTo(const MCUInput& in, std::ostream* os)
{
    // GoogleTest finds this function by argument-dependent lookup and prints an MCUInput with it
    // when a comparison fails. The int casts make notes, channels and controller values appear as
    // numbers even where they are held in a byte type, which a stream would print as a character.
    if (const auto* f = std::get_if<MCUInput::Fader>(&in.event))
        *os << "fader(" << f->index << ", " << f->value << ")";
    else if (const auto* t = std::get_if<MCUInput::Touch>(&in.event))
        *os << "touch(" << t->index << ", " << t->down << ")";
    else if (const auto* b = std::get_if<MCUInput::Button>(&in.event))
        *os << "button(" << int(b->note) << ", " << b->down << ")";
    else if (const auto* v = std::get_if<MCUInput::VPot>(&in.event))
        *os << "vpot(" << v->index << ", " << v->delta << ")";
    else if (const auto* j = std::get_if<MCUInput::Jog>(&in.event))
        *os << "jog(" << j->delta << ")";
    else if (const auto* c = std::get_if<MCUInput::CC>(&in.event))
        *os << "cc(" << int(c->channel) << ", " << int(c->controller) << ", " << int(c->value) << ")";
}

TEST(MCU, UMPConversion)
{
    // The bytes go to words and those words back to bytes. The third column is separate from the
    // first because the way back yields the cleaned messages, without the incomplete, stray or
    // system bytes of the input.
    struct Case {
        MIDIBytes bytes;
        std::vector<uint32_t> words;
        MIDIBytes back;
    };
    // A word is message type 2, group 0, then status and data: 90 10 7F becomes 0x2090107F. A
    // program change has one data byte, so its word ends in a zero byte, which must not come back
    // as data: 0x20C00500 gives C0 05.
    const Case cases[] = {
        {{0x90, 0x10, 0x7F}, {0x2090107Fu}, {0x90, 0x10, 0x7F}},
        {{0xC0, 0x05}, {0x20C00500u}, {0xC0, 0x05}},
        {{0x90, 0x10}, {}, {}},
        {{0x10, 0x20, 0xF8}, {}, {}},
        // The pair without a status byte is skipped one byte at a time.
        {{0x90, 0x10, 0x7F, 0x11, 0x7F}, {0x2090107Fu}, {0x90, 0x10, 0x7F}},
        // Data bytes are masked to 7 bits; system bytes are stepped over.
        {{0xF0, 0xB3, 0x85, 0x86, 0xE0, 0x01}, {0x20B30506u}, {0xB3, 0x05, 0x06}},
    };
    for (const auto& c : cases) {
        const auto words = MCU::umpWords(c.bytes);
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(MCU::umpBytes(words), c.back);
    }
    // Non-channel-voice words give nothing; the group nibble is ignored.
    const std::vector<uint32_t> mixed{0x10F80000u, 0x30016000u, 0x40901234u, 0x2590107Fu};
    // The first three words have message types 1, 3 and 4 and are dropped. The last has type 2 and
    // group 5, and still gives the plain three bytes.
    EXPECT_EQ(MCU::umpBytes(mixed), (MIDIBytes{0x90, 0x10, 0x7F}));
}

TEST(MCU, EachMessageHandsOverOneCompleteMessageAtATime)
{
    // Fifty controller messages make 150 bytes, so a splitter that handed over the buffer in
    // larger pieces, or stopped early, would miss the expected count of 50.
    MIDIBytes fifty;
    for (int i = 0; i < 50; ++i)
        fifty.insert(fifty.end(), {0xB0, uint8_t(i), 0x01});
    fifty.push_back(0x90); // an incomplete tail is dropped
    std::vector<MIDIBytes> sent;
    MIDIIO::eachMessage(fifty, [&](const MIDIBytes& m) { sent.push_back(m); });
    ASSERT_EQ(sent.size(), 50u);
    EXPECT_EQ(sent.front(), (MIDIBytes{0xB0, 0x00, 0x01}));
    EXPECT_EQ(sent.back(), (MIDIBytes{0xB0, 49, 0x01}));

    // The callback must not run for an empty buffer, nor for a stray data byte followed by a
    // note-on that lacks its velocity.
    int calls = 0;
    MIDIIO::eachMessage({}, [&](const MIDIBytes&) { ++calls; });
    MIDIIO::eachMessage({0x7F, 0x90, 0x10}, [&](const MIDIBytes&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(MCU, FaderEncoding)
{
    // Positions are limited to 0 to 1, scaled by 16383 and rounded: 0.5 gives 8191.5 and so 8192.
    // NaN has to be caught explicitly, since it fails ordinary range comparisons; it maps to 0.
    const std::pair<double, int> values[] = {
        {0, 0}, {-0.1, 0}, {1.5, 16383}, {0.5, 8192}, {1, 16383}, {NAN, 0}, {INFINITY, 16383}, {-INFINITY, 0},
    };
    for (const auto& [position, value] : values)
        EXPECT_EQ(MCU::faderValue(position), value) << position;
    // The way back divides by the same 16383, so 8192 is slightly above one half. Values outside
    // the 14-bit range end at 1.0 or 0.0.
    EXPECT_NEAR(MCU::faderPosition(8192), 0.50003, 0.000005);
    EXPECT_EQ(MCU::faderPosition(20000), 1.0);
    EXPECT_EQ(MCU::faderPosition(-3), 0.0);
}

TEST(MCU, RelativeEncoderBytes)
{
    // Two encodings share the negative half. Up to 0x60 the byte is 64 plus the count, so 0x60 is
    // 64 - 96 = -32; from 0x61 it is two's complement in 7 bits, so 0x61 is 97 - 128 = -31. The
    // top bit is masked off first, which makes 0x81 equal to 0x01.
    const std::pair<uint8_t, int> cases[] = {
        {0x01, 1}, {0x3F, 63}, {0x41, -1}, {0x60, -32}, {0x61, -31}, {0x7F, -1}, {0x00, 0}, {0x81, 1},
    };
    for (const auto& [byte, steps] : cases)
        EXPECT_EQ(MCU::relative(byte), steps) << int(byte);
}

TEST(MCU, MessageBuilders)
{
    // The ring byte is 0x40 for the centre light, the mode shifted left by four, and a position
    // limited to 0 to 11. Wrap at 5 with the light is 0x40 + 0x20 + 5 = 0x65.
    EXPECT_EQ(MCU::ring(MCU::RingMode::wrap, 5, true), 0x65);
    EXPECT_EQ(MCU::ring(MCU::RingMode::dot, 0, false), 0);
    EXPECT_EQ(MCU::ring(MCU::RingMode::dot, 20, false), 11);
    EXPECT_EQ(MCU::ring(MCU::RingMode::spread, -4, false), 0x30);
    EXPECT_EQ(MCU::ringMode(3), MCU::RingMode::spread);
    EXPECT_EQ(MCU::ringMode(4), std::nullopt);

    // Pitch bend sends the low seven bits first: 12287 is 95 * 128 + 127, hence 7F 5F.
    // Out-of-range fader values are limited, whereas notes, controller values and channels are
    // masked, so channel 17 wraps to 1.
    EXPECT_EQ(MCU::pitchBend(8, 20000), (MIDIBytes{0xE8, 0x7F, 0x7F}));
    EXPECT_EQ(MCU::pitchBend(0, -5), (MIDIBytes{0xE0, 0x00, 0x00}));
    EXPECT_EQ(MCU::pitchBend(2, 12287), (MIDIBytes{0xE2, 0x7F, 0x5F}));
    EXPECT_EQ(MCU::note(0x99, 0xFF), (MIDIBytes{0x90, 0x19, 0x7F}));
    EXPECT_EQ(MCU::cc(0x30, 0x86, 17), (MIDIBytes{0xB1, 0x30, 0x06}));
}

TEST(MCUParser, Stream)
{
    using In = MCUInput;
    // The chunks of a row are fed one after another, and the events are those of the whole row, so
    // a row can cut a message anywhere.
    struct Case {
        const char* name;
        std::vector<MIDIBytes> chunks;
        std::vector<In> events;
    };
    // Notes 0x68 to 0x70 are the nine fader touches, numbered 0 to 8; the notes on either side are
    // keys. Controllers 0x10 to 0x17 are encoders on the first channel, and a note with velocity 0
    // counts as a release.
    const Case cases[] = {
        {"touch, then its release by running status in a later chunk",
         {{0x90, 0x68, 0x7F}, {0x68, 0x00}},
         {In::touch(0, true), In::touch(0, false)}},
        {"press and release of a key", {{0x90, 0x18, 0x7F, 0x18, 0x00}}, {In::button(0x18, true), In::button(0x18, false)}},
        {"master touch", {{0x90, 0x70, 0x7F}}, {In::touch(8, true)}},
        {"note above the touches is a key", {{0x90, 0x71, 0x7F}}, {In::button(0x71, true)}},
        {"note off on another channel", {{0x83, 0x6F, 0x40}}, {In::touch(7, false)}},
        {"a status byte ends System Exclusive", {{0xF0, 0x00, 0x20, 0x90, 0x10, 0x7F}}, {In::button(0x10, true)}},
        {"no status after System Exclusive", {{0xF0, 0x10, 0x7F, 0xF7, 0x10, 0x7F}}, {}},
        {"fader split over two chunks", {{0xE8, 0x7F}, {0x7F}}, {In::fader(8, 16383)}},
        {"pitch bend above channel 9", {{0xE9, 0x00, 0x40}}, {}},
        {"jog", {{0xB0, 0x3C, 0x41}}, {In::jog(-1)}},
        {"encoder", {{0xB0, 0x17, 0x03}}, {In::vpot(7, 3)}},
        {"encoder numbers on channel 2 are plain controllers", {{0xB1, 0x10, 0x01}}, {In::cc(1, 0x10, 1)}},
        {"real-time bytes inside a message", {{0x90, 0xF8, 0x20, 0xFE, 0x7F}}, {In::button(0x20, true)}},
        {"system common drops the running status", {{0x90, 0x20, 0x7F, 0xF3, 0x01, 0x20, 0x7F}}, {In::button(0x20, true)}},
        {"pressure and program change give nothing",
         {{0xA0, 0x10, 0x10, 0xC0, 0x05, 0xD0, 0x05, 0xB0, 0x07, 0x64}},
         {In::cc(0, 7, 100)}},
    };
    for (const auto& c : cases) {
        // A new parser for each row keeps the running status or half a message of one row from
        // leaking into the next.
        MCUParser parser;
        std::vector<In> events;
        for (const auto& chunk : c.chunks)
            for (const auto& e : parser.feed(chunk))
                events.push_back(e);
        EXPECT_EQ(events, c.events) << c.name;
    }
}
