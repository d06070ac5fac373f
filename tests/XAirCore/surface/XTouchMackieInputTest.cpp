/*
 * Feeds Mackie Control bytes to a surface and checks what it does to a fake host: the values
 * written, the touches reported, the selected strip, and the surface's own bank position and mode.
 * Input enters through receive with a time in seconds, and the fake host records the writes in
 * order. Most tests use the fixture's surface and build up state step by step, so the order of
 * their lines matters. The encoder table makes a new surface for each case but shares the host.
 */
#include "XAirCore/surface/FakeSurfaceHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Writes = std::vector<std::pair<QString, OSC::Arg>>;
using Touches = std::vector<std::pair<int, bool>>;

// The host is declared before the surface because the surface is built from its pointer; members
// are destroyed in reverse order, so the host also outlives the surface.
struct XTouchMackieInput : ::testing::Test {
    std::unique_ptr<FakeSurfaceHost> host = std::make_unique<FakeSurfaceHost>();
    XTouchSurface surface{host.get()};

    void in(const MIDIBytes& bytes, double now = 10) { surface.receive(bytes, now); }
    // Touch notes start at 0x68 for fader 0, and index 8 is the master. A release is a note-on
    // with velocity 0.
    static MIDIBytes touch(int fader, bool down) { return {0x90, uint8_t(0x68 + fader), uint8_t(down ? 0x7F : 0)}; }
    // Splits a value of 0 to 16383 into seven low and seven high bits, low first: 8192 becomes 00
    // 40.
    static MIDIBytes fader(int i, int value) { return {uint8_t(0xE0 + i), uint8_t(value & 0x7F), uint8_t(value >> 7)}; }
    static MIDIBytes key(uint8_t note) { return {0x90, note, 0x7F}; }
    static MIDIBytes vpot(int i, uint8_t byte) { return {0xB0, uint8_t(0x10 + i), byte}; }
};

} // namespace

TEST_F(XTouchMackieInput, UntouchedFaderOnlyMarksTheTraffic)
{
    // Without a touch the move must not write, as it may come from the motor, but it still shows
    // that the device speaks Mackie Control.
    in(fader(2, 8192));
    EXPECT_TRUE(host->writes.empty());
    EXPECT_TRUE(surface.sawMC());
    EXPECT_FALSE(surface.sawStandard());
}

TEST_F(XTouchMackieInput, TouchMoveRefusedBankRelease)
{
    // Fader indexes start at 0 and strip numbers at 1, so fader 2 in the first bank is channel 3.
    host->putF(QStringLiteral("/ch/03/mix/fader"), 0.1);
    in(touch(2, true), 10);
    EXPECT_EQ(host->touches, (Touches{{2, true}}));
    in(key(0x2F), 10.05); // bank right, refused while touched
    EXPECT_EQ(surface.start(), 0);
    in(fader(2, 16383), 10.1);
    in(fader(2, 8192), 10.2);
    EXPECT_EQ(host->writes, (Writes{writeF("/ch/03/mix/fader", 1.0), writeF("/ch/03/mix/fader", 8192.0 / 16383)}));
    // While touched the motor is left alone.
    const auto frame = surface.output(10.3);
    // Guards the loop below, which would pass without checking anything on an empty frame.
    ASSERT_FALSE(frame.empty());
    for (size_t i = 0; i < frame.size(); i += 3)
        EXPECT_NE(frame[i], 0xE2);

    in(touch(2, false), 10.3);
    EXPECT_EQ(host->touches, (Touches{{2, true}, {2, false}}));
    // The release leaves a flag that asks for feedback at once; the next output clears it.
    EXPECT_TRUE(surface.releaseFeedbackPending());
    EXPECT_FALSE(surface.touched()[2]);
    // Immediate motor feedback to the console's value (8192 = 0x40 0x00).
    EXPECT_EQ(surface.output(10.3), (MIDIBytes{0xE2, 0x00, 0x40}));
    EXPECT_FALSE(surface.releaseFeedbackPending());
    in(key(0x2F), 10.4);
    EXPECT_EQ(surface.start(), 8);
}

TEST_F(XTouchMackieInput, TouchLatchesTheStripOfTheMoment)
{
    // The master fader writes to the host's master strip.
    host->masterStrip = Strip::bus(3);
    in(touch(8, true));
    in(fader(8, 0));
    // A touch-up of a fader that was not touched only drops its latch.
    in(touch(5, false));
    // The release of fader 5 is missing from the list: the host hears of a release only if it
    // heard of the touch.
    EXPECT_EQ(host->touches, (Touches{{8, true}}));
    EXPECT_EQ(host->writes, (Writes{writeF("/bus/3/mix/fader", 0)}));

    // A slot without a strip latches nothing: its moves write nothing.
    host->ownStrips = XTouchSurface::Slots{Strip::ch(1)};
    in(touch(4, true));
    in(fader(4, 100));
    EXPECT_EQ(host->writes.size(), 1u);
    // Slot 0 has a strip, so here it is the read-only host that stops the write.
    host->writable = false;
    in(touch(0, true));
    in(fader(0, 100));
    EXPECT_EQ(host->writes.size(), 1u);
}

TEST_F(XTouchMackieInput, EncodersByMode)
{
    host->putF(QStringLiteral("/ch/01/mix/pan"), 0.5);
    host->putF(QStringLiteral("/ch/01/mix/02/level"), 0.005);
    host->putF(QStringLiteral("/ch/01/mix/08/level"), 0.5);
    host->putF(QStringLiteral("/headamp/01/gain"), 0.25);
    host->putF(QStringLiteral("/dca/1/mix/pan"), 0.5);
    // The keys put a new surface into the wanted mode before the turn; start picks the bank, where
    // 24 begins with a bus and 40 with a DCA.
    struct Case {
        const char* name;
        std::vector<MIDIBytes> keys; // assignment keys pressed first
        int start;
        MIDIBytes turn;
        Writes writes;
    };
    // Pan moves 0.02 per step, so +3 takes 0.5 to 0.56. Sends move 0.01 per step, so 0.005 - 0.01
    // stops at 0. The first press of 0x29 enters send mode at target 1 and each further press goes
    // one on, hence two presses for bus 2 and eight for the 8th target.
    const Case cases[] = {
        {"pan +3", {}, 0, vpot(0, 0x03), {writeF("/ch/01/mix/pan", 0.56)}},
        {"pan on a DCA", {}, 40, vpot(0, 0x03), {}},
        {"pan of an empty slot", {}, 40, vpot(7, 0x03), {}},
        {"send to bus 2, -1, limited at 0", {key(0x29), key(0x29)}, 0, vpot(0, 0x41), {writeF("/ch/01/mix/02/level", 0)}},
        {"send to FX 2 (the 8th target)",
         {key(0x29), key(0x29), key(0x29), key(0x29), key(0x29), key(0x29), key(0x29), key(0x29)},
         0, vpot(0, 0x7F), {writeF("/ch/01/mix/08/level", 0.49)}},
        {"gain +1 is 0.5 dB of 72", {key(0x28)}, 0, vpot(0, 0x01), {writeF("/headamp/01/gain", 0.25 + 0.5 / 72)}},
        {"gain of a bus has no control", {key(0x28)}, 24, vpot(0, 0x01), {}},
        {"a zero step does nothing", {}, 0, vpot(0, 0x00), {}},
    };
    for (const auto& c : cases) {
        XTouchSurface s(host.get());
        s.restoreWorkspace(c.start, QStringLiteral("PAN"), 0, 0);
        for (const auto& k : c.keys)
            s.receive(k, 1);
        // The values are saved before the turn and put back after it, so that a write in one case
        // does not shift the starting value of a later one.
        const auto cells = host->cells;
        host->writes.clear();
        s.receive(c.turn, 1);
        EXPECT_EQ(host->writes, c.writes) << c.name;
        host->cells = cells;
    }
}

TEST_F(XTouchMackieInput, AssignmentKeysStepThroughSendTargets)
{
    using M = XTouchSurface::VPotMode;
    std::vector<std::pair<M, int>> seen;
    for (int i = 0; i < 3; ++i) {
        in(key(0x29));
        seen.emplace_back(surface.mode(), surface.sendIndex());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<M, int>>{{M::send, 0}, {M::send, 1}, {M::send, 2}}));
    // The index stands at 2 after three presses; eight more steps make 10, which wraps to 0.
    for (int i = 0; i < 8; ++i)
        in(key(0x29));
    EXPECT_EQ(surface.sendIndex(), 0) << "wraps after the 10th target";
    in(key(0x28));
    EXPECT_EQ(surface.mode(), M::gain);
    // Coming from another mode, the key returns to send mode without stepping, so the index is
    // still 0.
    in(key(0x29));
    EXPECT_EQ(surface.mode(), M::send);
    EXPECT_EQ(surface.sendIndex(), 0);
    in(key(0x2A));
    EXPECT_EQ(surface.mode(), M::pan);
}

TEST_F(XTouchMackieInput, StripKeys)
{
    host->putI(QStringLiteral("/lr/mix/pan"), 0);
    host->putI(QStringLiteral("/ch/01/mix/on"), 1);
    host->putI(QStringLiteral("/dca/2/on"), 0);
    host->putI(QStringLiteral("/-stat/solosw/03"), 0);
    // Keys come in rows of eight, one per slot: record from 0x00, solo from 0x08, mute from 0x10,
    // select from 0x18 and encoder push from 0x20. Slot 4 is empty on purpose.
    host->ownStrips = XTouchSurface::Slots{Strip::ch(1), Strip::dca(2), Strip::ch(3), Strip::lr(), std::nullopt};
    in(key(0x10)); // mute ch 1
    in(key(0x11)); // mute DCA 2
    in(key(0x0A)); // solo ch 3
    in(key(0x0C)); // solo of an empty slot
    in(key(0x19)); // select DCA 2
    in(key(0x00)); // record: nothing
    in(key(0x23)); // push on main LR centres its pan
    in({0x90, 0x23, 0x00}); // a release never acts
    in(key(0x28));
    in(key(0x20)); // push in gain mode: nothing
    // Mute toggles a value that means on, so muting channel 1 writes 0 and unmuting DCA 2 writes
    // 1. Selecting is not a write; it shows in the host's selection.
    EXPECT_EQ(host->writes, (Writes{writeI("/ch/01/mix/on", 0), writeI("/dca/2/on", 1), writeI("/-stat/solosw/03", 1),
                                    writeF("/lr/mix/pan", 0.5)}));
    EXPECT_EQ(host->selected, Strip::dca(2));
    // Record and the keys of empty slots do nothing but are still recognised, so they are not
    // listed as unknown.
    EXPECT_TRUE(surface.unknown().isEmpty());
}

TEST_F(XTouchMackieInput, ChannelKeysAndJogMoveOneStrip)
{
    // One step right plus three from the jog wheel gives 4; below, one left and one back gives 2.
    // A whole bank left would then be -6 and stops at 0.
    in(key(0x31));
    in({0xB0, 0x3C, 0x03});
    EXPECT_EQ(surface.start(), 4);
    in(key(0x30));
    in({0xB0, 0x3C, 0x41});
    EXPECT_EQ(surface.start(), 2);
    in(key(0x2E));
    EXPECT_EQ(surface.start(), 0);
    in({0x80, 0x2F, 0x40, 0x90, 0x31, 0x00}); // releases never act
    EXPECT_EQ(surface.start(), 0);
}

TEST_F(XTouchMackieInput, UnrecognisedInputIsNoted)
{
    in(key(0x32));
    EXPECT_EQ(surface.unknown(), QStringList{QStringLiteral("노트 50")});
    in({0xB0, 0x07, 100});
    EXPECT_TRUE(surface.sawStandard());
    const QString cc7 = surface.unknown().back();
    EXPECT_TRUE(cc7.contains(QStringLiteral("7")) && cc7.contains(QStringLiteral("100"))
                && cc7.contains(QStringLiteral("1")));

    // A second surface starts with clear flags. Controller 16 on channel 2 and controller 110 are
    // noted without counting as standard traffic, while controller 101 does count. Channels are
    // shown from 1, so status B1 reads as channel 2.
    XTouchSurface other(host.get());
    other.receive({0xB1, 0x10, 0x01, 0xB0, 0x6E, 0x01}, 1);
    EXPECT_FALSE(other.sawStandard());
    EXPECT_EQ(other.unknown(), (QStringList{QStringLiteral("CC 16 = 1 (채널 2)"), QStringLiteral("CC 110 = 1 (채널 1)")}));
    other.receive({0xB0, 0x65, 0x00}, 1);
    EXPECT_TRUE(other.sawStandard());

    // Eight new keys, 51 to 58, push out the two older entries: the list keeps the latest eight,
    // oldest first.
    for (int n = 0x33; n < 0x3B; ++n)
        in(key(uint8_t(n)));
    EXPECT_EQ(surface.unknown().size(), 8);
    EXPECT_EQ(surface.unknown().front(), QStringLiteral("노트 51"));
    EXPECT_EQ(surface.unknown().back(), QStringLiteral("노트 58"));
}
