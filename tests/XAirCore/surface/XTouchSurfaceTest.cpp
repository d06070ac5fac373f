/*
 * Checks the state the surface keeps apart from standard-mode messages: the strip list and its
 * banks of eight, the bank start, mode, send index, layer and touched faders. The strip list comes
 * from the host, either its own list or one made from the mixer profile, and it limits how far the
 * start can go. Touches tie these together, because a held fader refuses changes that would put
 * another strip under the finger. The fixture doesn't configure the surface, so its tests begin in
 * the default protocol.
 */
#include "XAirCore/surface/FakeSurfaceHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Slots = XTouchSurface::Slots;

// A bank: the given strips, padded with empty slots to 8.
void bankOf(Slots& out, std::vector<Strip> strips)
{
    // Padding looks at the total size, so a call must begin on a multiple of 8, which the previous
    // call leaves behind. Five strips added at 16 make 21, padded to 24.
    for (const auto& s : strips)
        out.emplace_back(s);
    while (out.size() % 8 != 0)
        out.emplace_back(std::nullopt);
}

// Both ends are included, and strip numbers start at 1.
std::vector<Strip> run(Strip (*make)(int64_t), int first, int last)
{
    std::vector<Strip> out;
    for (int n = first; n <= last; ++n)
        out.push_back(make(n));
    return out;
}

struct XTouchSurfaceTest : ::testing::Test {
    std::unique_ptr<FakeSurfaceHost> host = std::make_unique<FakeSurfaceHost>();
    XTouchSurface surface{host.get()};

    // In the default protocol a touch is a note, 0x68 for fader 0, unlike the control changes of
    // standard mode.
    void touch(int fader) { surface.receive({0x90, uint8_t(0x68 + fader), 0x7F}, 10); }
};

} // namespace

TEST(XTouchSurfaceSlots, ProfileBanks)
{
    Slots xr18;
    bankOf(xr18, run(&Strip::ch, 1, 8));
    bankOf(xr18, run(&Strip::ch, 9, 16));
    bankOf(xr18, {Strip::aux(), Strip::fxrtn(1), Strip::fxrtn(2), Strip::fxrtn(3), Strip::fxrtn(4)});
    bankOf(xr18, run(&Strip::bus, 1, 6));
    bankOf(xr18, run(&Strip::fxsend, 1, 4));
    bankOf(xr18, run(&Strip::dca, 1, 4));
    EXPECT_EQ(XTouchSurface::slotList(MixerProfile::xr18()), xr18);
    EXPECT_EQ(xr18.size(), 48u);

    Slots x32;
    bankOf(x32, run(&Strip::ch, 1, 32));
    bankOf(x32, run(&Strip::auxin, 1, 8));
    bankOf(x32, run(&Strip::fxrtn, 1, 8));
    bankOf(x32, run(&Strip::bus, 1, 16));
    bankOf(x32, run(&Strip::mtx, 1, 6));
    bankOf(x32, run(&Strip::dca, 1, 8));
    EXPECT_EQ(XTouchSurface::slotList(MixerProfile::x32()), x32);
    EXPECT_EQ(x32.size(), 80u); // ten banks
}

TEST(XTouchSurfaceSlots, WithoutHostEverythingIsEmpty)
{
    XTouchSurface surface;
    EXPECT_TRUE(surface.slotList().empty());
    EXPECT_EQ(surface.visible(), XTouchSurface::Visible{});
    EXPECT_EQ(surface.bankText(), QString());
    EXPECT_EQ(surface.master(), std::nullopt);
    EXPECT_EQ(surface.sendTarget(), std::nullopt);
    EXPECT_TRUE(surface.output(1).empty());

    // A host that goes away is no host.
    auto host = std::make_unique<FakeSurfaceHost>();
    XTouchSurface held(host.get());
    EXPECT_EQ(held.slotList().size(), 48u);
    // The surface outlives the host here and has to notice that it is gone, not follow a dangling
    // pointer.
    host.reset();
    EXPECT_TRUE(held.slotList().empty());
}

// A bank step goes to the next multiple of 8 in its direction, while a move shifts by single
// strips. Both are limited to 0 and to the list size minus 8.
TEST_F(XTouchSurfaceTest, BankAndMoveSequences)
{
    struct Case {
        const char* name;
        std::optional<int> hostSlots; // a host list of this many strips, else the XR18 profile
        int from;
        std::vector<std::pair<char, int>> steps; // 'b' bank, 'm' move
        std::vector<int> starts;
    };
    // From start 1 a bank step right gives 8, not 9, and one left gives 0. With 12 strips the
    // highest start is 4, so the step right stops there and the step left returns to 0.
    const Case cases[] = {
        {"bank right to the last bank", {}, 0, {{'b', 1}, {'b', 1}, {'b', 1}, {'b', 1}, {'b', 1}, {'b', 1}},
         {8, 16, 24, 32, 40, 40}},
        {"bank left back to 0", {}, 40, {{'b', -1}, {'b', -1}, {'b', -1}, {'b', -1}, {'b', -1}, {'b', -1}},
         {32, 24, 16, 8, 0, 0}},
        {"bank left snaps to the boundary", {}, 0, {{'m', 1}, {'b', -1}}, {1, 0}},
        {"bank right from a moved start", {}, 0, {{'m', 1}, {'b', 1}}, {1, 8}},
        {"move stays within the list", {}, 0, {{'m', -3}, {'m', 100}, {'m', INT32_MIN}}, {0, 40, 0}},
        {"a host list of 12", 12, 0, {{'b', 1}, {'b', 1}, {'b', -1}}, {4, 4, 0}},
        {"8 or fewer slots stay at 0", 8, 0, {{'b', 1}, {'m', 1}, {'b', -1}, {'m', -1}}, {0, 0, 0, 0}},
        {"no slots at all", 0, 0, {{'b', 1}, {'m', 5}}, {0, 0}},
    };
    for (const auto& c : cases) {
        if (c.hostSlots) {
            Slots own;
            for (int n = 1; n <= *c.hostSlots; ++n)
                own.emplace_back(Strip::ch(n));
            host->ownStrips = own;
        } else {
            host->ownStrips.reset();
        }
        // The strip list has to be in place before this call, because the restored start is
        // limited by the list's length.
        surface.restoreWorkspace(c.from, QStringLiteral("PAN"), 0, 0);
        std::vector<int> starts;
        for (const auto& [kind, n] : c.steps) {
            if (kind == 'b')
                surface.bank(n);
            else
                surface.move(n);
            starts.push_back(surface.start());
        }
        EXPECT_EQ(starts, c.starts) << c.name;
    }
    // A host list of 12 shows strips 5-12 from start 4.
    host->ownStrips = Slots{};
    for (int n = 1; n <= 12; ++n)
        host->ownStrips->emplace_back(Strip::ch(n));
    // The last case left the start at 0, so this step goes to 4, the highest start for 12 strips.
    surface.bank(1);
    EXPECT_EQ(surface.visible()[0], Strip::ch(5));
    EXPECT_EQ(surface.visible()[7], Strip::ch(12));
}

// The restore is refused as a whole: mode and layer keep their values too, not just the start.
TEST_F(XTouchSurfaceTest, TouchedFaderRefusesBankMoveAndRestore)
{
    surface.restoreWorkspace(8, QStringLiteral("PAN"), 0, 0);
    touch(2);
    surface.bank(1);
    surface.move(1);
    surface.restoreWorkspace(24, QStringLiteral("GAIN"), 3, 1);
    EXPECT_EQ(surface.start(), 8);
    EXPECT_EQ(surface.mode(), XTouchSurface::VPotMode::pan);
    EXPECT_EQ(surface.layer(), 0);
}

TEST_F(XTouchSurfaceTest, RestoreWorkspaceLimitsEveryValue)
{
    struct Case {
        int start;
        const char* mode;
        int send;
        int layer;
        int wantStart;
        XTouchSurface::VPotMode wantMode;
        int wantSend;
        int wantLayer;
    };
    using M = XTouchSurface::VPotMode;
    // 1000 is cut to 40, the last full bank of 48 slots. 13 is kept as it is, since a restored
    // start needn't be a multiple of 8. Mode names are case-sensitive, and an unknown or empty one
    // falls back to pan.
    const Case cases[] = {
        {1000, "SEND", 99, 5, 40, M::send, 9, 1},
        {-5, "send", -2, -1, 0, M::pan, 0, 0},
        {13, "GAIN", 4, 1, 13, M::gain, 4, 1},
        {0, "", 0, 0, 0, M::pan, 0, 0},
    };
    for (const auto& c : cases) {
        surface.restoreWorkspace(c.start, QString::fromUtf8(c.mode), c.send, c.layer);
        EXPECT_EQ(surface.start(), c.wantStart) << c.start;
        EXPECT_EQ(surface.mode(), c.wantMode) << c.mode;
        EXPECT_EQ(surface.sendIndex(), c.wantSend) << c.send;
        EXPECT_EQ(surface.layer(), c.wantLayer) << c.layer;
    }
}

TEST_F(XTouchSurfaceTest, ConsoleChangeReleasesTouchesAndResetsBank)
{
    surface.restoreWorkspace(16, QStringLiteral("SEND"), 5, 0);
    touch(3);
    // Drops the record of the touch itself, so the check below sees the release alone.
    host->touches.clear();
    host->prof = MixerProfile::x32();
    surface.clampToProfile();
    EXPECT_EQ(host->touches, (std::vector<std::pair<int, bool>>{{3, false}}));
    EXPECT_EQ(surface.touched()[3], false);
    // Start 16 would be valid on the larger console too, so this is a reset and not a limit.
    EXPECT_EQ(surface.start(), 0);
    EXPECT_EQ(surface.sendIndex(), 0);
    EXPECT_EQ(surface.slotList().size(), 80u);
}

TEST_F(XTouchSurfaceTest, ConfigureAndLayers)
{
    XTouchLayout threeLayers(QStringLiteral("x"));
    threeLayers.layers.append(threeLayers.layers.front());
    surface.configure(XTouchProtocol::standard, threeLayers, 4);
    // A layout with three layers is refused along with the rest of the request: the surface stays
    // in the default protocol on channel 0, although standard mode and channel 4 were asked for.
    EXPECT_EQ(surface.protocolMode(), XTouchProtocol::mc);
    EXPECT_EQ(surface.midiChannel(), 0);

    const XTouchLayout valid(QStringLiteral("y"));
    surface.restoreWorkspace(8, QStringLiteral("GAIN"), 2, 0);
    touch(1);
    surface.receive({0xB0, 0x07, 0x01}, 10); // standard-mode traffic, noted
    host->touches.clear();
    surface.configure(XTouchProtocol::mc, valid, 20);
    // Channels run from 0 to 15, so 20 becomes 15, and -1 further down becomes 0.
    EXPECT_EQ(surface.midiChannel(), 15);
    EXPECT_EQ(surface.layout(), valid);
    // Configuring lets go of the held fader and tells the host, so no touch is left open under the
    // new settings.
    EXPECT_EQ(host->touches, (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_FALSE(surface.sawMC());
    EXPECT_FALSE(surface.sawStandard());
    // Bank, mode, send index and what was noted survive a configuration.
    EXPECT_EQ(surface.start(), 8);
    EXPECT_EQ(surface.mode(), XTouchSurface::VPotMode::gain);
    EXPECT_EQ(surface.sendIndex(), 2);
    EXPECT_EQ(surface.unknown().size(), 1);
    surface.configure(XTouchProtocol::mc, valid, -1);
    EXPECT_EQ(surface.midiChannel(), 0);

    // The first call sends everything that is due, which makes the empty second result a baseline.
    // Layers 2 and -1 don't exist and 0 is already current, so output stays empty until the real
    // switch to layer 1.
    surface.output(20);
    EXPECT_TRUE(surface.output(20).empty());
    surface.setLayer(2);
    surface.setLayer(-1);
    surface.setLayer(0);
    EXPECT_EQ(surface.layer(), 0);
    EXPECT_TRUE(surface.output(20).empty()) << "no layer change, nothing forgotten";
    surface.setLayer(1);
    EXPECT_EQ(surface.layer(), 1);
    EXPECT_FALSE(surface.output(20).empty());
}

// The text names the first and last strips present in the bank and skips empty slots, so the
// padding after FX 4 doesn't count. One strip gives a single name, and a bank without strips gives
// a dash.
TEST_F(XTouchSurfaceTest, BankText)
{
    surface.restoreWorkspace(16, QStringLiteral("PAN"), 0, 0);
    EXPECT_EQ(surface.bankText(), QStringLiteral("Aux") + QChar(0x2013) + QStringLiteral("FX 4"));
    surface.restoreWorkspace(0, QStringLiteral("PAN"), 0, 0);
    EXPECT_EQ(surface.bankText(), QStringLiteral("01") + QChar(0x2013) + QStringLiteral("08"));
    host->ownStrips = Slots{Strip::bus(2), std::nullopt};
    EXPECT_EQ(surface.bankText(), QStringLiteral("Bus 2"));
    host->ownStrips = Slots(10, std::nullopt);
    EXPECT_EQ(surface.bankText(), QString(QChar(0x2014)));
}

TEST_F(XTouchSurfaceTest, ToggleAndNudge)
{
    host->cells = {{QStringLiteral("/a"), OSC::Arg::f(0.4f)},   {QStringLiteral("/b"), OSC::Arg::s(QStringLiteral("x"))},
                   {QStringLiteral("/c"), OSC::Arg::i(3)},      {QStringLiteral("/d"), OSC::Arg::f(0.99f)},
                   {QStringLiteral("/e"), OSC::Arg::i(1)},      {QStringLiteral("/f"), OSC::Arg::f(NAN)}};
    surface.toggle(QStringLiteral("/a"));
    surface.toggle(QStringLiteral("/b"));
    surface.toggle(QStringLiteral("/c"));
    surface.toggle(QStringLiteral("/missing"));
    surface.nudge(QStringLiteral("/d"), 0.02);
    surface.nudge(QStringLiteral("/e"), -0.5);
    surface.nudge(QStringLiteral("/f"), 0.1);
    surface.nudge(QStringLiteral("/b"), 0.1);
    // Toggling writes integers: 0.4 counts as off and becomes 1, and 3 counts as on and becomes 0.
    // Nudging writes floats limited to 0 to 1, so 0.99 + 0.02 ends at 1.0, and the integer 1 less
    // 0.5 becomes 0.5. Text, NaN and missing values lead to no write.
    EXPECT_EQ(host->writes, (std::vector<std::pair<QString, OSC::Arg>>{
                                writeI("/a", 1), writeI("/c", 0), writeF("/d", 1.0), writeF("/e", 0.5)}));

    // Both addresses hold usable values, so the empty result comes from the host refusing writes.
    host->writable = false;
    host->writes.clear();
    surface.toggle(QStringLiteral("/a"));
    surface.nudge(QStringLiteral("/d"), -0.5);
    EXPECT_TRUE(host->writes.empty());
}
