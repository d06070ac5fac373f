/*
 * Checks the bytes a surface sends to the device for a given state of a fake host: motor
 * positions, key lights, encoder rings and the greeting. The surface remembers what it has sent,
 * so output returns the whole state at first and afterwards only the differences. Tests that look
 * for a particular message therefore need a first frame, an actual change, or a call that makes
 * the surface forget. The time passed to output matters for faders that were moved shortly before.
 */
#include "XAirCore/surface/FakeSurfaceHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The surface holds the host's pointer, so the host must be declared first and destroyed last.
struct XTouchMackieOutput : ::testing::Test {
    std::unique_ptr<FakeSurfaceHost> host = std::make_unique<FakeSurfaceHost>();
    XTouchSurface surface{host.get()};

    // The bytes of one message at `at` within a frame, or an empty list.
    static MIDIBytes messageAt(const MIDIBytes& frame, size_t at)
    {
        // A message that would run past the end gives an empty list, which compares unequal to any
        // real message instead of reading outside the frame.
        if (at + 3 > frame.size())
            return {};
        return MIDIBytes(frame.begin() + long(at), frame.begin() + long(at) + 3);
    }
    // Every message of a frame that starts with these two bytes.
    static std::vector<MIDIBytes> messages(const MIDIBytes& frame, uint8_t status, std::optional<uint8_t> first = {})
    {
        std::vector<MIDIBytes> out;
        // Stepping by three relies on every message in a frame being three bytes long, which holds
        // for the pitch bends, notes and controllers sent here; the two-byte program change is
        // part of the greeting.
        for (size_t i = 0; i + 3 <= frame.size(); i += 3)
            if (frame[i] == status && (!first || frame[i + 1] == *first))
                out.push_back(messageAt(frame, i));
        return out;
    }
};

} // namespace

TEST_F(XTouchMackieOutput, FirstFrameIsTheWholeStateAndTheSecondIsEmpty)
{
    // Each value lights one thing in the expected frame: channel 2 off lights mute 0x11, the solo
    // of channel 3 lights 0x0A, and the selected channel 4 lights 0x1B. Values that were not set
    // give 0 and not an error.
    host->putF(QStringLiteral("/ch/01/mix/fader"), 0.75);
    host->putF(QStringLiteral("/lr/mix/fader"), 1.0);
    host->putF(QStringLiteral("/ch/01/mix/pan"), 0.5);
    host->putI(QStringLiteral("/ch/02/mix/on"), 0);
    host->putI(QStringLiteral("/-stat/solosw/03"), 1);
    host->selected = Strip::ch(4);

    // The order is part of the check: all faders, the strip keys strip by strip, the mode keys,
    // and then the rings.
    const MIDIBytes want = {
        // faders 0-8: 0.75 is 12287 (0x5F 0x7F), the master at full scale
        0xE0, 0x7F, 0x5F, 0xE1, 0, 0, 0xE2, 0, 0, 0xE3, 0, 0, 0xE4, 0, 0, 0xE5, 0, 0, 0xE6, 0, 0, 0xE7, 0, 0,
        0xE8, 0x7F, 0x7F,
        // record, solo, mute, select per strip
        0x90, 0x00, 0, 0x90, 0x08, 0, 0x90, 0x10, 0, 0x90, 0x18, 0,
        0x90, 0x01, 0, 0x90, 0x09, 0, 0x90, 0x11, 0x7F, 0x90, 0x19, 0,
        0x90, 0x02, 0, 0x90, 0x0A, 0x7F, 0x90, 0x12, 0, 0x90, 0x1A, 0,
        0x90, 0x03, 0, 0x90, 0x0B, 0, 0x90, 0x13, 0, 0x90, 0x1B, 0x7F,
        0x90, 0x04, 0, 0x90, 0x0C, 0, 0x90, 0x14, 0, 0x90, 0x1C, 0,
        0x90, 0x05, 0, 0x90, 0x0D, 0, 0x90, 0x15, 0, 0x90, 0x1D, 0,
        0x90, 0x06, 0, 0x90, 0x0E, 0, 0x90, 0x16, 0, 0x90, 0x1E, 0,
        0x90, 0x07, 0, 0x90, 0x0F, 0, 0x90, 0x17, 0, 0x90, 0x1F, 0,
        // TRACK, SEND, PAN, then the dark keys
        0x90, 0x28, 0, 0x90, 0x29, 0, 0x90, 0x2A, 0x7F, 0x90, 0x2B, 0, 0x90, 0x2C, 0, 0x90, 0x2D, 0, 0x90, 0x32, 0,
        // rings: a centred pan dot on strip 1, the rest dark
        0xB0, 0x30, 6, 0xB0, 0x31, 0, 0xB0, 0x32, 0, 0xB0, 0x33, 0, 0xB0, 0x34, 0, 0xB0, 0x35, 0, 0xB0, 0x36, 0,
        0xB0, 0x37, 0,
    };
    EXPECT_EQ(surface.output(1), want);
    // Nothing changed, so nothing is sent; invalidate makes the surface forget its last frame and
    // send it all again.
    EXPECT_TRUE(surface.output(2).empty());
    surface.invalidate();
    EXPECT_EQ(surface.output(3), want);
}

TEST_F(XTouchMackieOutput, MotorDeadband)
{
    // Positions are written as motor steps out of 16383, so the differences can be read directly:
    // 20 steps are held back and 25 are sent.
    host->putF(QStringLiteral("/ch/01/mix/fader"), 1000.0 / 16383);
    surface.output(1);
    host->putF(QStringLiteral("/ch/01/mix/fader"), 1020.0 / 16383);
    EXPECT_TRUE(surface.output(2).empty());
    // 1025 is just 5 steps from the last host value but 25 from the 1000 last sent. The comparison
    // is with the sent value, so slow changes still add up to a move.
    host->putF(QStringLiteral("/ch/01/mix/fader"), 1025.0 / 16383);
    EXPECT_EQ(surface.output(3), (MIDIBytes{0xE0, 1025 & 0x7F, 1025 >> 7}));
    host->putF(QStringLiteral("/ch/01/mix/fader"), 1000.0 / 16383);
    EXPECT_EQ(surface.output(4), (MIDIBytes{0xE0, 1000 & 0x7F, 1000 >> 7}));
}

TEST_F(XTouchMackieOutput, EmptySlotsAreNeutral)
{
    // Slot 1 is empty although channel 2 has a value and is selected; none of that may show on the
    // second strip.
    host->ownStrips = XTouchSurface::Slots{Strip::ch(1), std::nullopt};
    host->putF(QStringLiteral("/ch/02/mix/fader"), 0.5);
    host->selected = Strip::ch(2);
    const auto frame = surface.output(1);
    // The neutral state is sent explicitly, so the fader goes down and the lights go dark instead
    // of keeping what the previous bank left there.
    EXPECT_EQ(messages(frame, 0xE1), (std::vector<MIDIBytes>{{0xE1, 0, 0}}));
    for (uint8_t note : {0x01, 0x09, 0x11, 0x19})
        EXPECT_EQ(messages(frame, 0x90, note), (std::vector<MIDIBytes>{{0x90, note, 0}}));
    EXPECT_EQ(messages(frame, 0xB0, 0x31), (std::vector<MIDIBytes>{{0xB0, 0x31, 0}}));
}

TEST_F(XTouchMackieOutput, TouchedAndHeldFaders)
{
    host->putF(QStringLiteral("/ch/04/mix/fader"), 0.5);
    // Note 0x6B is 0x68 + 3, the touch of the fourth fader, whose pitch bend status is 0xE3.
    surface.receive({0x90, 0x6B, 0x7F}, 1);
    EXPECT_TRUE(messages(surface.output(1), 0xE3).empty());
    surface.receive({0x90, 0x6B, 0x00}, 2);
    EXPECT_EQ(messages(surface.output(2), 0xE3), (std::vector<MIDIBytes>{{0xE3, 0x00, 0x40}}));
    EXPECT_TRUE(surface.output(2).empty());

    // A move at 10.0, then the touch cleared by a console change at 10.1:
    // the motor rests until 0.25 s after the move.
    surface.receive({0x90, 0x6B, 0x7F, 0xE3, 0x00, 0x20}, 10.0);
    // Changing the mixer profile drops the touch without a release from the device, so the
    // immediate feedback of a real release does not apply.
    host->prof = MixerProfile::xr16();
    EXPECT_TRUE(messages(surface.output(10.1), 0xE3).empty());
    EXPECT_FALSE(surface.touched()[3]);
    // At 10.2 just 0.2 s have passed since the move; at 10.26 the 0.25 s are over and the position
    // goes out once.
    EXPECT_TRUE(messages(surface.output(10.2), 0xE3).empty());
    EXPECT_EQ(messages(surface.output(10.26), 0xE3).size(), 1u);
}

TEST_F(XTouchMackieOutput, MuteLED)
{
    // The light has three levels: 0x7F for the strip's own mute, 1 for a mute through a group, and
    // 0 for neither.
    struct Case {
        const char* name;
        Strip strip;
        std::map<QString, int> cells;
        uint8_t led;
    };
    const QString chOn = QStringLiteral("/ch/01/mix/on");
    const QString chGroups = QStringLiteral("/ch/01/grp/mute");
    // In the group mask the lowest bit is group 1, so 0b10 is group 2. A group mutes the strip
    // only if its bit is set and the group itself is on. A missing value leaves the light dark.
    const Case cases[] = {
        {"muted", Strip::ch(1), {{chOn, 0}}, 0x7F},
        {"muted through group 2", Strip::ch(1), {{chOn, 1}, {chGroups, 0b10}, {QStringLiteral("/config/mute/2"), 1}}, 1},
        {"group 2 off", Strip::ch(1), {{chOn, 1}, {chGroups, 0b10}, {QStringLiteral("/config/mute/2"), 0}}, 0},
        {"group of another strip", Strip::ch(1), {{chOn, 1}, {chGroups, 0b01}, {QStringLiteral("/config/mute/2"), 1}}, 0},
        {"DCA on", Strip::dca(1), {{QStringLiteral("/dca/1/on"), 1}}, 0},
        {"DCA off", Strip::dca(1), {{QStringLiteral("/dca/1/on"), 0}}, 0x7F},
        {"no value", Strip::ch(1), {}, 0},
    };
    for (const auto& c : cases) {
        host->cells.clear();
        for (const auto& [a, v] : c.cells)
            host->putI(a, v);
        host->ownStrips = XTouchSurface::Slots{c.strip};
        // Some neighbouring cases expect the same light, and without this call the unchanged value
        // would not be sent again.
        surface.invalidate();
        EXPECT_EQ(messages(surface.output(1), 0x90, 0x10), (std::vector<MIDIBytes>{{0x90, 0x10, c.led}})) << c.name;
    }

    // Group numbers reach 64: a mask of -1 sets every bit up to group 64,
    // and only group 64 is on.
    host->prof.muteGroups = 64;
    host->cells.clear();
    host->putI(chOn, 1);
    // Group 64 is bit 63, so the mask has to be widened to 64 bits with its sign; a mask filled
    // with zeros above bit 31 would leave the light dark.
    host->putI(chGroups, -1);
    host->putI(QStringLiteral("/config/mute/64"), 1);
    host->ownStrips = XTouchSurface::Slots{Strip::ch(1)};
    surface.invalidate();
    EXPECT_EQ(messages(surface.output(1), 0x90, 0x10), (std::vector<MIDIBytes>{{0x90, 0x10, 1}}));
}

TEST_F(XTouchMackieOutput, Rings)
{
    struct Case {
        const char* mode;
        std::optional<double> value; // none: no value at the address
        uint8_t ring;
    };
    // Pan is a dot at 1 + the value times 10, rounded: 0.04 stays at 1 and 0.05 moves to 2. Gain
    // and send add 0x20 for the wrap mode to the value times 11, rounded: 0.5 gives 5.5, so 6 and
    // 0x26. A value of 0 still sends 0x20, while a missing one sends plain 0.
    const Case cases[] = {
        {"PAN", 0.5, 6},      {"PAN", 0.0, 1},      {"PAN", 1.0, 11},  {"PAN", 0.04, 1}, {"PAN", 0.05, 2},
        {"PAN", {}, 0},       {"GAIN", 0.0, 0x20},  {"GAIN", 0.5, 0x26}, {"GAIN", 1.0, 0x2B}, {"GAIN", {}, 0},
        {"SEND", 0.0, 0x20},  {"SEND", 0.5, 0x26},  {"SEND", 1.0, 0x2B}, {"SEND", {}, 0},
    };
    const std::map<QString, QString> addressOf = {
        {QStringLiteral("PAN"), QStringLiteral("/ch/01/mix/pan")},
        {QStringLiteral("GAIN"), QStringLiteral("/headamp/01/gain")},
        {QStringLiteral("SEND"), QStringLiteral("/ch/01/mix/01/level")},
    };
    for (const auto& c : cases) {
        const QString mode = QString::fromUtf8(c.mode);
        host->cells.clear();
        if (c.value)
            host->putF(addressOf.at(mode), *c.value);
        surface.restoreWorkspace(0, mode, 0, 0);
        EXPECT_EQ(messages(surface.output(1), 0xB0, 0x30), (std::vector<MIDIBytes>{{0xB0, 0x30, c.ring}}))
            << c.mode << " " << c.value.value_or(-1);
    }
    host->putF(QStringLiteral("/dca/1/mix/pan"), 0.5);
    // Position 40 puts DCA 1 on the first strip, which has no pan control, so its ring stays dark
    // despite the stored value. The last case above also ended at 0, so the expected message shows
    // that restoring a workspace causes a new send.
    surface.restoreWorkspace(40, QStringLiteral("PAN"), 0, 0);
    EXPECT_EQ(messages(surface.output(1), 0xB0, 0x30), (std::vector<MIDIBytes>{{0xB0, 0x30, 0}}));
}

TEST_F(XTouchMackieOutput, AssignmentLEDsFollowTheMode)
{
    // The first frame is discarded, so the next one contains just what the key press changed: gain
    // lights up and pan goes dark.
    surface.output(1);
    surface.receive({0x90, 0x28, 0x7F}, 1);
    const auto frame = surface.output(2);
    EXPECT_EQ(messages(frame, 0x90), (std::vector<MIDIBytes>{{0x90, 0x28, 0x7F}, {0x90, 0x2A, 0}}));
}

TEST_F(XTouchMackieOutput, GreetingsAndNoHost)
{
    MIDIBytes hello;
    // The Mackie Control greeting sends controller 127 with value 1 on all 16 channels.
    for (uint8_t c = 0; c < 16; ++c)
        hello.insert(hello.end(), {uint8_t(0xB0 + c), 0x7F, 0x01});
    EXPECT_EQ(surface.initialization(), hello);

    // In standard mode the greeting uses the configured channel, here 3 in the low half of both
    // status bytes, and adds a program change that carries the restored layer 1.
    surface.configure(XTouchProtocol::standard, XTouchLayout(QStringLiteral("l")), 3);
    surface.restoreWorkspace(0, QStringLiteral("PAN"), 0, 1);
    EXPECT_EQ(surface.initialization(), (MIDIBytes{0xB3, 0x7F, 0x00, 0xC3, 0x01}));

    // Without a host the touch is still tracked, but output has no state to send. It must also
    // leave the pending release alone, so that the feedback is not lost.
    XTouchSurface alone;
    alone.receive({0x90, 0x68, 0x7F}, 1);
    alone.receive({0x90, 0x68, 0x00}, 1);
    EXPECT_TRUE(alone.releaseFeedbackPending());
    EXPECT_TRUE(alone.output(2).empty());
    EXPECT_TRUE(alone.releaseFeedbackPending());
}
