/*
 * Checks the MIDI bytes the surface sends back to the controller in standard mode: fader
 * positions, encoder rings and button LEDs. Values are put into the fake host, output() builds the
 * messages, and the tests look at the returned bytes. The surface remembers what it last sent and
 * returns just the differences, so the order of output() calls matters: the first returns a full
 * frame and later ones depend on it. Configuring again or switching layers makes a full frame due.
 */
#include "XAirCore/surface/FakeSurfaceHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using A = XTouchAction;

struct XTouchStandardOutput : ::testing::Test {
    std::unique_ptr<FakeSurfaceHost> host = std::make_unique<FakeSurfaceHost>();
    XTouchSurface surface{host.get()};
    XTouchLayout layout{XTouchLayout::defaultName()};

    void SetUp() override { surface.configure(XTouchProtocol::standard, layout, 0); }

    // The value last sent for a status byte and number, or none.
    static std::optional<int> sent(const MIDIBytes& frame, uint8_t status, int number)
    {
        std::optional<int> out;
        // Relies on messages of exactly three bytes that repeat their status byte. With running
        // status the steps of three would lose their place.
        for (size_t i = 0; i + 3 <= frame.size(); i += 3)
            if (frame[i] == status && frame[i + 1] == number)
                out = frame[i + 2];
        return out;
    }
};

} // namespace

TEST_F(XTouchStandardOutput, FirstFrameThenNothing)
{
    host->putF(QStringLiteral("/ch/01/mix/fader"), 0.5);
    host->putF(QStringLiteral("/ch/02/mix/fader"), 1.2);
    host->putF(QStringLiteral("/ch/03/mix/fader"), -0.1);
    host->putF(QStringLiteral("/ch/01/mix/pan"), 0.5);
    host->putF(QStringLiteral("/ch/02/mix/pan"), 0.0);
    const auto frame = surface.output(1);
    // 80 messages of three bytes: 9 + 16 + 16 + 39.
    ASSERT_EQ(frame.size(), 240u);
    // 9 faders, 16 ring modes, 16 ring levels, then 39 LEDs.
    for (size_t i = 0; i < 41 * 3; i += 3)
        EXPECT_EQ(frame[i], 0xB0);
    for (size_t i = 41 * 3; i < 240; i += 3)
        EXPECT_EQ(frame[i], 0x90);
    EXPECT_EQ(frame[1], 1);
    EXPECT_EQ(frame[41 * 3 + 1], 0);
    // 0.5 times 127 is 63.5 and rounds up to 64. Values outside 0 to 1 are limited, so 1.2 gives
    // 127 and -0.1 gives 0.
    EXPECT_EQ(sent(frame, 0xB0, 1), 64);
    EXPECT_EQ(sent(frame, 0xB0, 2), 127);
    EXPECT_EQ(sent(frame, 0xB0, 3), 0);
    EXPECT_EQ(sent(frame, 0xB0, 10), 1) << "pan ring mode";
    // Ring modes start at number 10 and ring levels at 26. Pan 0 gives level 1, not 0, because 0
    // means a dark ring and is kept for a strip without a value.
    EXPECT_EQ(sent(frame, 0xB0, 26), 7) << "pan 0.5";
    EXPECT_EQ(sent(frame, 0xB0, 27), 1) << "pan 0";
    EXPECT_EQ(sent(frame, 0xB0, 28), 0) << "no value";
    EXPECT_EQ(sent(frame, 0xB0, 20), 2) << "send ring mode";
    EXPECT_TRUE(surface.output(2).empty());
}

TEST_F(XTouchStandardOutput, RingsAndLEDs)
{
    layout.layers[0].knobs[3].turn = XTouchBinding::make(A::none, QStringLiteral("selected"));
    layout.layers[0].buttons[35] = XTouchBinding::make(A::mute, QStringLiteral("/ch/02"));
    layout.layers[0].buttons[36] = XTouchBinding::make(A::solo, QStringLiteral("/ch/03"));
    layout.layers[0].buttons[37] = XTouchBinding::make(A::select, QStringLiteral("/ch/05"));
    surface.configure(XTouchProtocol::standard, layout, 0);
    host->putF(QStringLiteral("/ch/04/mix/pan"), 0.5);
    host->putI(QStringLiteral("/ch/02/mix/on"), 0);
    host->putI(QStringLiteral("/-stat/solosw/03"), 1);
    host->selected = Strip::ch(5);
    const auto frame = surface.output(1);
    // Channel 4 does have a pan value, but the knob has no action, so its ring stays dark.
    EXPECT_EQ(sent(frame, 0xB0, 13), 2) << "none: level mode";
    EXPECT_EQ(sent(frame, 0xB0, 29), 0) << "none: dark";
    struct Lit {
        int button;
        int lit;
    };
    const Lit lit[] = {
        {9, 1},  {35, 1}, // mute bank:1 and /ch/02: muted
        {8, 0},           // ch 1 without a value
        {2, 1},  {36, 1}, // solo of ch 3
        {20, 1}, {28, 1}, {37, 1}, // select of ch 5 on both rows and by address
        {21, 0}, {32, 0}, {33, 0},
    };
    for (const auto& l : lit)
        EXPECT_EQ(sent(frame, 0x90, l.button), l.lit) << l.button;

    host->putI(QStringLiteral("/ch/02/mix/on"), 1);
    // A mute LED is lit while the strip's on value is 0. Buttons 9 and 35 reach channel 2 in
    // different ways, so one change in the host turns off both, and nothing else is sent.
    EXPECT_EQ(surface.output(2), (MIDIBytes{0x90, 9, 0, 0x90, 35, 0}));
}

// Layer B has its own numbers for incoming messages, but feedback uses one set for both layers.
// The full frame must therefore go out again after a switch, or the controller would keep showing
// layer A's values.
TEST_F(XTouchStandardOutput, LayerSwitchResendsWithTheSameNumbers)
{
    const auto a = surface.output(1);
    surface.receive({0xC0, 0x01}, 2);
    const auto b = surface.output(2);
    ASSERT_EQ(b.size(), 240u);
    for (size_t i = 0; i < 240; i += 3)
        EXPECT_EQ(b[i + 1], a[i + 1]);
    EXPECT_EQ(sent(b, 0xB0, 10), 2) << "layer B encoder 0 is EQ";
}

TEST_F(XTouchStandardOutput, TouchedAndReleasedFaders)
{
    host->putF(QStringLiteral("/ch/01/mix/fader"), 0.5);
    surface.receive({0xB0, 0x65, 0x7F}, 1);
    auto frame = surface.output(1);
    // One message fewer than a full frame: the touched fader is left out so that feedback doesn't
    // work against the finger.
    EXPECT_EQ(frame.size(), 237u);
    EXPECT_EQ(sent(frame, 0xB0, 1), std::nullopt);
    surface.receive({0xB0, 0x01, 0x20}, 2);
    EXPECT_EQ(sent(surface.output(2.1), 0xB0, 1), std::nullopt) << "held after the move";
    surface.receive({0xB0, 0x65, 0x00}, 2.2);
    EXPECT_TRUE(surface.releaseFeedbackPending());
    // The move to 32 was written to the host as 32/127, so the position sent after the release is
    // 32 again. Sending it settles the owed feedback and clears the pending flag.
    EXPECT_EQ(surface.output(2.2), (MIDIBytes{0xB0, 1, 32}));
    EXPECT_FALSE(surface.releaseFeedbackPending());
    // Released at its last sent value, the position is still sent again.
    surface.receive({0xB0, 0x65, 0x7F, 0x65, 0x00}, 3);
    EXPECT_EQ(surface.output(3), (MIDIBytes{0xB0, 1, 32}));
}

TEST_F(XTouchStandardOutput, ChannelAndNoHost)
{
    surface.configure(XTouchProtocol::standard, layout, 3);
    const auto frame = surface.output(1);
    EXPECT_EQ(frame[0], 0xB3);
    EXPECT_EQ(frame.at(41 * 3), 0x93);

    XTouchSurface alone;
    alone.configure(XTouchProtocol::standard, layout, 0);
    alone.receive({0xB0, 0x65, 0x7F, 0x65, 0x00}, 1);
    // Without a host there is nothing to send, and the empty result doesn't settle the release, so
    // the flag is still set afterwards.
    EXPECT_TRUE(alone.output(1).empty());
    EXPECT_TRUE(alone.releaseFeedbackPending());
}
