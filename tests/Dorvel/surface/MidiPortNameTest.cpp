// Port names as ALSA (through RtMidi) and JACK really spell them.
#include "surface/MidiPortName.h"

#include <gtest/gtest.h>

namespace {

using MidiPortName::System;

// Each raw name is parsed under its row's system, and both the bare port name and the device
// verdict are compared. The two systems need different rules: "VMPK Output:out 131:0" loses its
// client and its trailing numbers and becomes "out", while in JACK everything after the first
// colon is the port, so "Carla:events-out: 2" keeps "events-out: 2".
TEST(MidiPortNameTest, SystemNamesGiveThePortsOwnNameAndWhetherItIsADevice)
{
    struct Case {
        const char* raw;
        System system;
        const char* name;
        // Empty is an answer of its own: the name holds nothing to judge by, which must not be
        // reported as "not a device".
        std::optional<bool> hardware;
    };
    const Case cases[] = {
        // ALSA: "client:port client-number:port-number"; kernel clients are below 128.
        {"X-TOUCH COMPACT:X-TOUCH COMPACT MIDI 1 20:0", System::alsa, "X-TOUCH COMPACT MIDI 1", true},
        {"Midi Through:Midi Through Port-0 14:0", System::alsa, "Midi Through Port-0", true},
        {"X-TOUCH COMPACT (가짜):X-TOUCH COMPACT (가짜) 128:0", System::alsa, "X-TOUCH COMPACT (가짜)", false},
        {"VMPK Output:out 131:0", System::alsa, "out", false},
        {"odd name without numbers", System::alsa, "odd name without numbers", std::nullopt},
        // JACK: "client:port"; JACK renames a second client of the same name.
        {"X-TOUCH COMPACT (가짜):X-TOUCH COMPACT (가짜)", System::jack, "X-TOUCH COMPACT (가짜)", false},
        {"X-TOUCH COMPACT (가짜)-01:X-TOUCH COMPACT (가짜)", System::jack, "X-TOUCH COMPACT (가짜)", false},
        {"system:midi_capture_1", System::jack, "midi_capture_1", true},
        {"system:midi_playback_2", System::jack, "midi_playback_2", true},
        // ALSA ports bridged into JACK by a2j keep the ALSA client number.
        {"a2j:X-TOUCH COMPACT [20] (capture): X-TOUCH COMPACT MIDI 1", System::jack, "X-TOUCH COMPACT MIDI 1", true},
        {"a2j:X-TOUCH COMPACT [20] (playback): X-TOUCH COMPACT MIDI 1", System::jack, "X-TOUCH COMPACT MIDI 1", true},
        {"a2j:VMPK Output [131] (capture): out", System::jack, "out", false},
        {"Carla:events-out: 2", System::jack, "events-out: 2", false},
    };
    for (const Case& c : cases) {
        const QString raw = QString::fromUtf8(c.raw);
        SCOPED_TRACE(c.raw);
        const MidiPortName::Parsed parsed = MidiPortName::parse(raw, c.system);
        EXPECT_EQ(parsed.name, QString::fromUtf8(c.name));
        EXPECT_EQ(parsed.hardware, c.hardware);
    }
}

// Only the client part, before the colon, decides ownership. A port that merely carries our name
// under another client, as in the last line, is not ours.
TEST(MidiPortNameTest, OwnPortsAreThoseOfOurClientOrItsRenamedCopies)
{
    const QString own = QStringLiteral("Dorvel X-Touch");
    EXPECT_TRUE(MidiPortName::ownedBy(QStringLiteral("Dorvel X-Touch:Dorvel X-Touch In"), own));
    // A numeric suffix such as "-01" is JACK's renaming and still counts as us; "-beta" further
    // down is another program's name.
    EXPECT_TRUE(MidiPortName::ownedBy(QStringLiteral("Dorvel X-Touch-01:Dorvel X-Touch Out"), own));
    EXPECT_TRUE(MidiPortName::ownedBy(QStringLiteral("Dorvel X-Touch:Dorvel X-Touch Out 129:0"), own));
    // Beginning with our client name is not enough; the rest must be a rename suffix or nothing.
    EXPECT_FALSE(MidiPortName::ownedBy(QStringLiteral("Dorvel X-Touch Editor:out"), own));
    EXPECT_FALSE(MidiPortName::ownedBy(QStringLiteral("Dorvel X-Touch-beta:out"), own));
    EXPECT_FALSE(MidiPortName::ownedBy(QStringLiteral("X-TOUCH COMPACT:Dorvel X-Touch In"), own));
}

} // namespace
