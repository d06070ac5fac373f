/*
 * Checks how MIDI bytes from the controller in standard mode become mixer values. The bytes go
 * into receive(), the layout of the current layer decides what they act on, and the result shows
 * up in the fake host as recorded writes, touches, page steps or a new selection. One test drives
 * the parser alone, and a few ask the surface directly for strips, addresses or actions. The rest
 * share a fixture that configures the surface before the test body runs, so a test that edits the
 * layout has to configure again before it sends bytes.
 */
#include "XAirCore/surface/FakeSurfaceHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using A = XTouchAction;
using P = XTouchStandardParser;
using Writes = std::vector<std::pair<QString, OSC::Arg>>;

// The surface is built from a raw pointer to the host, so the host must be declared first. Members
// are destroyed in reverse order, which also keeps the host alive until the surface is gone.
struct XTouchStandardInput : ::testing::Test {
    std::unique_ptr<FakeSurfaceHost> host = std::make_unique<FakeSurfaceHost>();
    XTouchSurface surface{host.get()};
    XTouchLayout layout{QStringLiteral("test")};

    void SetUp() override { configure(); }
    void configure(int channel = 0) { surface.configure(XTouchProtocol::standard, layout, channel); }
    void in(const MIDIBytes& bytes, double now = 10) { surface.receive(bytes, now); }
    // Binds encoder k of a layer and reconfigures.
    void bindKnob(int layer, int k, XTouchBinding turn, XTouchEncoding encoding)
    {
        layout.layers[layer].knobs[k].turn = std::move(turn);
        layout.layers[layer].knobs[k].encoding = encoding;
        configure();
    }
    // Sends one complete message per value on the first MIDI channel, using layer A's encoder
    // numbers: encoder 0 is 10 and encoder 14 is 24.
    void turns(int k, std::initializer_list<int> values)
    {
        for (const int v : values)
            in({0xB0, uint8_t(10 + k), uint8_t(v)});
    }
};

} // namespace

// A new parser per case keeps running status from leaking into the next one, while the chunks of
// one case share a parser because a message may be split between two feed() calls.
TEST(XTouchStandardParser, Stream)
{
    struct Case {
        const char* name;
        int channel;
        std::vector<MIDIBytes> chunks;
        std::vector<P::Event> events;
    };
    // In the first case the second 0x0A 0x41 has no status byte and reuses 0xB0. System Exclusive
    // ends running status, so the 0x01 after 0xF7 belongs to no message and is dropped. The 0xF8
    // arrives between the two data bytes of a control change and must not disturb it. A program
    // change has one data byte, so 0x01 0x00 after 0xC0 makes two events.
    const Case cases[] = {
        {"running status", 0, {{0xB0, 0x0A, 0x41, 0x0A, 0x41}}, {P::CC{10, 65}, P::CC{10, 65}}},
        {"another channel", 0, {{0xB1, 0x0A, 0x41, 0x0A, 0x41}}, {}},
        {"the chosen channel", 3, {{0xB3, 0x01, 0x7F, 0x93, 0x10, 0x7F}}, {P::CC{1, 127}, P::Note{16, true}}},
        {"velocity 0 releases", 0, {{0x90, 0x10, 0x00, 0x80, 0x11, 0x40}}, {P::Note{16, false}, P::Note{17, false}}},
        {"System Exclusive skipped", 0, {{0xF0, 0x00, 0x20, 0x32, 0xF7, 0x01, 0xB0, 0x05, 0x06}}, {P::CC{5, 6}}},
        {"real-time inside a message", 0, {{0xB0, 0x05}, {0xF8, 0x06}}, {P::CC{5, 6}}},
        {"program change", 0, {{0xC0, 0x01, 0x00}}, {P::Program{1}, P::Program{0}}},
        {"pitch bend and pressure ignored", 0, {{0xE0, 0x01, 0x02, 0xD0, 0x05, 0xA0, 0x01, 0x02}}, {}},
    };
    for (const auto& c : cases) {
        XTouchStandardParser parser;
        parser.channel = c.channel;
        std::vector<P::Event> events;
        for (const auto& chunk : c.chunks)
            for (const auto& e : parser.feed(chunk))
                events.push_back(e);
        // The whole list is compared, so an extra event fails a case just as a missing one does.
        EXPECT_EQ(events, c.events) << c.name;
    }
}

// A fader has to be touched before its moves are written. Number 0x65 (101) is the touch of fader
// 0 and number 1 is its position, so the first message, a move without a touch, writes nothing but
// still counts as standard traffic.
TEST_F(XTouchStandardInput, FaderTouchMoveRelease)
{
    in({0xB0, 0x01, 0x40});
    EXPECT_TRUE(host->writes.empty());
    EXPECT_TRUE(surface.sawStandard());
    in({0xB0, 0x65, 0x7F, 0x01, 0x40}, 10);
    EXPECT_EQ(host->writes, (Writes{writeF("/ch/01/mix/fader", 64.0 / 127)}));
    // The latched address holds even after the bank moves under the finger.
    surface.restoreWorkspace(8, QStringLiteral("PAN"), 0, 0); // refused: touched
    // The position is divided by 127, so 0x7F gives exactly 1.0. It still goes to channel 1, the
    // strip fader 0 had when the finger came down.
    in({0xB0, 0x01, 0x7F});
    EXPECT_EQ(host->writes.back(), writeF("/ch/01/mix/fader", 1.0));
    // The release is sent twice but the host hears of it once, since only a change of the touch
    // state is reported. The release also leaves a position message owed to the fader, which stays
    // pending until output() runs.
    in({0xB0, 0x65, 0x00, 0x65, 0x00}, 11);
    EXPECT_EQ(host->touches, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
    EXPECT_TRUE(surface.releaseFeedbackPending());
    // Layer B's touch and fader numbers drive the same faders.
    in({0xB0, 0x77, 0x01, 0x24, 0x00});
    // 0x77 is 119, the touch of the last fader in layer B, and a value of 1 is enough to count as
    // touched. 0x24 is 36, the position of that same fader, which drives the main mix. Receiving
    // layer B numbers is what moved the surface to layer 1.
    EXPECT_EQ(surface.layer(), 1);
    EXPECT_EQ(host->writes.back(), writeF("/lr/mix/fader", 0.0));
}

// In the relative encoding 1 to 63 are steps up, and the upper half is read in two ways so that
// both common styles work. From 65 to 96 the steps are 64 minus the value, so 96 gives -32. From
// 97 on they are the value minus 128, so 97 gives -31 and 127 gives -1. Two's complement uses the
// value minus 128 from 64 up. Zero moves nothing in either encoding, and 64 nothing in the
// relative one.
TEST_F(XTouchStandardInput, RelativeEncodings)
{
    struct Case {
        XTouchEncoding encoding;
        int value;
        std::optional<double> moved; // steps of 0.01, none: nothing written
    };
    const Case cases[] = {
        {XTouchEncoding::relative, 1, 1},      {XTouchEncoding::relative, 63, 63},
        {XTouchEncoding::relative, 64, {}},    {XTouchEncoding::relative, 65, -1},
        {XTouchEncoding::relative, 96, -32},   {XTouchEncoding::relative, 97, -31},
        {XTouchEncoding::relative, 127, -1},   {XTouchEncoding::relative, 0, {}},
        {XTouchEncoding::twosComplement, 64, -64}, {XTouchEncoding::twosComplement, 127, -1},
        {XTouchEncoding::twosComplement, 5, 5},    {XTouchEncoding::twosComplement, 0, {}},
    };
    const QString send = QStringLiteral("/ch/01/mix/01/level");
    for (const auto& c : cases) {
        bindKnob(0, 0, XTouchBinding::make(A::send, QStringLiteral("selected"), 0), c.encoding);
        host->putF(send, 0.5);
        host->writes.clear();
        in({0xB0, 0x0A, uint8_t(c.value)});
        if (!c.moved) {
            EXPECT_TRUE(host->writes.empty()) << c.value;
            continue;
        }
        ASSERT_EQ(host->writes.size(), 1u) << c.value;
        // The result is held between 0 and 1: 63 steps up from 0.5 would be 1.13 and ends at 1.0,
        // and 64 steps down would be -0.14 and ends at 0.0.
        EXPECT_FLOAT_EQ(*host->f(send), float(std::clamp(0.5 + *c.moved * 0.01, 0.0, 1.0))) << c.value;
    }
}

// An absolute knob may stand far from the mixer's value, so it writes nothing until it catches
// that value by coming near it or by passing it. This keeps the sound from jumping at the first
// touch of the knob.
TEST_F(XTouchStandardInput, SoftTakeover)
{
    const QString pan = QStringLiteral("/ch/01/mix/pan");
    struct Case {
        const char* name;
        std::vector<int> positions;
        std::vector<int> written; // positions that were written, in order
    };
    // The mixer's 0.5 lies between positions 63 and 64. Position 62 is about 0.488, near enough to
    // catch, and the knob then stays caught, so the distant 30 is written too. Going from 50 to 80
    // passes 0.5, so 80 is written although it is far away.
    const Case cases[] = {
        {"far away writes nothing, near catches", {10, 20, 62, 30}, {62, 30}},
        {"crossing catches", {50, 80, 81}, {80, 81}},
        {"landing exactly on it catches", {64}, {64}},
        {"coming near from above", {100, 66}, {66}},
    };
    for (const auto& c : cases) {
        bindKnob(0, 0, XTouchBinding::make(A::pan, QStringLiteral("bank:0")), XTouchEncoding::absolute);
        host->putF(pan, 0.5);
        host->writes.clear();
        turns(0, {});
        for (const int v : c.positions)
            in({0xB0, 0x0A, uint8_t(v)});
        Writes want;
        for (const int v : c.written)
            want.emplace_back(pan, OSC::Arg::f(float(v / 127.0)));
        EXPECT_EQ(host->writes, want) << c.name;
    }

    // After a bank change the first message can catch only by nearness.
    bindKnob(0, 0, XTouchBinding::make(A::pan, QStringLiteral("selected")), XTouchEncoding::absolute);
    host->putF(pan, 0.5);
    host->writes.clear();
    in({0xB0, 0x0A, 50});
    surface.bank(1);
    in({0xB0, 0x0A, 80});
    // Going from 50 to 80 would have caught by crossing, but the bank step dropped the 50. The
    // binding follows the selected strip, so the address is the same before and after the step.
    // Position 63, about 0.496, then catches by nearness.
    EXPECT_TRUE(host->writes.empty());
    in({0xB0, 0x0A, 63});
    EXPECT_EQ(host->writes.size(), 1u);
}

// An absolute knob bound to a stepping action has no value to catch. Its direction comes from
// comparing a position with the previous one, so the first message after a configuration sets a
// reference and does nothing else.
TEST_F(XTouchStandardInput, BankAndChannelByAbsoluteEncoder)
{
    bindKnob(0, 14, XTouchBinding::make(A::bank, QStringLiteral("selected")), XTouchEncoding::absolute);
    std::vector<int> starts;
    for (const int v : {40, 41, 42, 43, 30, 29}) {
        turns(14, {v});
        starts.push_back(surface.start());
    }
    // Every bank step forgets the knob's last position, so the next message only sets it again.
    EXPECT_EQ(starts, (std::vector<int>{0, 8, 8, 16, 16, 8}));

    bindKnob(0, 13, XTouchBinding::make(A::channel, QStringLiteral("selected")), XTouchEncoding::absolute);
    host->selected = Strip::ch(16);
    std::vector<Strip> selected;
    for (const int v : {10, 11, 12, 13, 9}) {
        turns(13, {v});
        selected.push_back(host->selected);
    }
    // A channel step drops the reference as well: 10 sets it, 11 moves from channel 16 to Aux, 12
    // sets it, 13 moves on to FX return 1, and 9 sets it without stepping back.
    EXPECT_EQ(selected, (std::vector<Strip>{Strip::ch(16), Strip::aux(), Strip::aux(), Strip::fxrtn(1), Strip::fxrtn(1)}));
}

// A button acts when it goes from released to pressed. The repeated press is ignored until a
// release arrives, otherwise the second message would undo the mute at once. Layer A's buttons
// start at note 16, so 0x18 is button 8.
TEST_F(XTouchStandardInput, PressesAreEdgeTriggered)
{
    host->putI(QStringLiteral("/ch/01/mix/on"), 1);
    in({0x90, 0x18, 0x7F}); // button 8: mute bank:0
    in({0x90, 0x18, 0x7F});
    EXPECT_EQ(host->writes, (Writes{writeI("/ch/01/mix/on", 0)}));
    in({0x90, 0x18, 0x00});
    in({0x90, 0x18, 0x7F});
    EXPECT_EQ(host->writes.back(), writeI("/ch/01/mix/on", 1));
    in({0x90, 0x10, 0x00}); // a release of button 0 performs nothing
    EXPECT_EQ(host->writes.size(), 2u);
    // 0x6E is 110, the first note past layer B's last button. Taking it for a layer B button would
    // have switched the layer.
    in({0x90, 0x6E, 0x7F, 0x90, 0x7F, 0x7F}); // notes above 109 are ignored
    EXPECT_EQ(surface.layer(), 0);
}

// The layer changes in two ways: a message with the other layer's number switches first and then
// acts, and a program change of 0 or 1 selects a layer directly. Program 2 names no layer and
// leaves the current one in place.
TEST_F(XTouchStandardInput, LayersSwitchByMessageAndProgramChange)
{
    layout.layers[0].knobs[0].turn = XTouchBinding::make(A::send, QStringLiteral("selected"), 0);
    layout.layers[1].knobs[0].turn = XTouchBinding::make(A::send, QStringLiteral("selected"), 1);
    layout.layers[0].knobs[0].encoding = XTouchEncoding::relative;
    layout.layers[1].knobs[0].encoding = XTouchEncoding::relative;
    configure();
    host->putF(QStringLiteral("/ch/01/mix/01/level"), 0.5);
    host->putF(QStringLiteral("/ch/01/mix/02/level"), 0.5);

    in({0xB0, 0x25, 0x01}); // encoder 0 of layer B
    EXPECT_EQ(surface.layer(), 1);
    EXPECT_EQ(host->writes, (Writes{writeF("/ch/01/mix/02/level", 0.51)}));
    in({0xC0, 0x00});
    EXPECT_EQ(surface.layer(), 0);
    in({0xB0, 0x0A, 0x01});
    EXPECT_EQ(host->writes.back(), writeF("/ch/01/mix/01/level", 0.51));
    in({0xC0, 0x01});
    EXPECT_EQ(surface.layer(), 1);
    in({0xC0, 0x02});
    EXPECT_EQ(surface.layer(), 1);
    // A held button is forgotten by a layer switch: pressing it again acts.
    host->putI(QStringLiteral("/ch/01/mix/on"), 1);
    in({0x90, 0x4F, 0x7F}); // layer B button 8: mute bank:0
    in({0xC0, 0x00, 0xC0, 0x01});
    in({0x90, 0x4F, 0x7F});
    // The four writes are the two send moves, the mute, and the unmute from the second press. That
    // press had no release before it, so it acts only because the layer switches cleared the held
    // state.
    EXPECT_EQ(host->writes.size(), 4u);
    EXPECT_EQ(host->writes.back(), writeI("/ch/01/mix/on", 1));
}

// From start 16 the visible slots are Aux, FX returns 1 to 4 and three empty ones. That makes
// bank:3 FX return 3 and bank:7 an empty slot, while bank:8 is outside the eight. A fixed address
// must match the mixer's own form, so /ch/1 without its leading zero gives no strip.
TEST_F(XTouchStandardInput, TargetsResolveToStrips)
{
    surface.restoreWorkspace(16, QStringLiteral("PAN"), 0, 0);
    host->selected = Strip::bus(4);
    struct Case {
        const char* target;
        std::optional<Strip> strip;
    };
    const Case cases[] = {
        {"selected", Strip::bus(4)},      {"bank:3", Strip::fxrtn(3)},   {"bank:0", Strip::aux()},
        {"bank:7", std::nullopt},         {"bank:8", std::nullopt},      {"bank:-1", std::nullopt},
        {"bank:x", std::nullopt},         {"bank:", std::nullopt},       {"bank:99999999999999999999", std::nullopt},
        {"/ch/01", Strip::ch(1)},         {"/rtn/aux", Strip::aux()},    {"/dca/4", Strip::dca(4)},
        {"/dca/5", std::nullopt},         {"/ch/1", std::nullopt},       {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(surface.bindingStrip(XTouchBinding::make(A::mute, QString::fromUtf8(c.target))), c.strip) << c.target;
    // A host list of 12: bank:3 past the end is no strip.
    host->ownStrips = XTouchSurface::Slots(12, Strip::ch(2));
    surface.restoreWorkspace(4, QStringLiteral("PAN"), 0, 0);
    EXPECT_EQ(surface.bindingStrip(XTouchBinding::make(A::mute, QStringLiteral("bank:7"))), Strip::ch(2));
    // With three strips, slot 3 is already past the end even from start 0, so the lookup has to
    // respect the length of the list.
    host->ownStrips = XTouchSurface::Slots(3, Strip::ch(2));
    EXPECT_EQ(surface.bindingStrip(XTouchBinding::make(A::mute, QStringLiteral("bank:3"))), std::nullopt);
}

TEST_F(XTouchStandardInput, AddressesPerStripKind)
{
    struct Case {
        A::Value action;
        const char* target;
        int64_t index;
        std::optional<const char*> address;
    };
    // Binding indexes count from 0 and addresses from 1, so send 9 becomes mix/10 and send 10 is
    // refused. Channels have four EQ bands here, while buses and the main mix have six. INT64_MAX
    // must be refused before 1 is added, because that sum would overflow. Select and bank act on
    // the surface's own state and have no address.
    const Case cases[] = {
        {A::pan, "/ch/02", 0, "/ch/02/mix/pan"},
        {A::centerPan, "/lr", 0, "/lr/mix/pan"},
        {A::pan, "/fxsend/1", 0, {}},
        {A::pan, "/dca/1", 0, {}},
        {A::gain, "/ch/03", 0, "/headamp/03/gain"},
        {A::gain, "/bus/1", 0, {}},
        {A::send, "/ch/01", 9, "/ch/01/mix/10/level"},
        {A::send, "/ch/01", 10, {}},
        {A::send, "/ch/01", -1, {}},
        {A::send, "/bus/1", 0, {}},
        {A::eqGain, "/ch/01", 4, {}},
        {A::eqGain, "/bus/1", 4, "/bus/1/eq/5/g"},
        {A::eqFrequency, "/rtn/aux", 3, "/rtn/aux/eq/4/f"},
        {A::eqQ, "/lr", 5, "/lr/eq/6/q"},
        {A::eqQ, "/lr", 6, {}},
        {A::eqQ, "/ch/01", -1, {}},
        {A::eqQ, "/ch/01", INT64_MAX, {}},
        {A::eqFrequency, "/dca/1", 0, {}},
        {A::lowCut, "/ch/05", 0, "/ch/05/preamp/hpf"},
        {A::lowCut, "/bus/1", 0, {}},
        {A::compressorThreshold, "/bus/2", 0, "/bus/2/dyn/thr"},
        {A::compressorThreshold, "/rtn/aux", 0, {}},
        {A::compressorThreshold, "/rtn/1", 0, {}},
        {A::mute, "/dca/2", 0, "/dca/2/on"},
        {A::mute, "/fxsend/2", 0, "/fxsend/2/mix/on"},
        {A::solo, "/ch/07", 0, "/-stat/solosw/07"},
        {A::select, "/ch/07", 0, {}},
        {A::bank, "/ch/07", 0, {}},
    };
    for (const auto& c : cases) {
        const XTouchBinding binding{c.action, QString::fromUtf8(c.target), c.index, false};
        const auto address = surface.bindingAddress(binding);
        const auto want = c.address ? std::optional<QString>(QString::fromUtf8(*c.address)) : std::nullopt;
        EXPECT_EQ(address, want) << XTouchAction(c.action).rawValue().toStdString() << " " << c.target << " " << c.index;
    }
}

// Calls perform() directly, without MIDI, to fix the size of a step per action and what the delta
// means. Continuous actions scale with the delta, while paging uses at most its sign.
TEST_F(XTouchStandardInput, Perform)
{
    const auto make = [](A::Value a, const char* target = "selected", int64_t index = 0, bool fine = false) {
        return XTouchBinding{a, QString::fromUtf8(target), index, fine};
    };
    host->putF(QStringLiteral("/headamp/01/gain"), 0.5);
    host->putF(QStringLiteral("/ch/01/eq/1/g"), 0.5);
    host->putF(QStringLiteral("/ch/01/dyn/thr"), 0.5);
    host->putF(QStringLiteral("/ch/01/mix/pan"), 0.5);
    surface.perform(make(A::gain), 2);
    surface.perform(make(A::eqGain), -3);
    surface.perform(make(A::compressorThreshold), 1);
    surface.perform(make(A::pan, "selected", 0, true), 5);
    surface.perform(make(A::pan), 0);
    surface.perform(make(A::centerPan, "/ch/02"), 1); // no value there: nothing
    surface.perform(make(A::centerPan), 1);
    // Seven calls make five writes: a delta of 0 writes nothing, and neither does centering a
    // strip without a value.
    ASSERT_EQ(host->writes.size(), 5u);
    EXPECT_FLOAT_EQ(host->writes[0].second.floatValue(), float(0.5 + 2 * 0.5 / 72));
    EXPECT_FLOAT_EQ(host->writes[1].second.floatValue(), float(0.5 - 3.0 / 60));
    EXPECT_FLOAT_EQ(host->writes[2].second.floatValue(), float(0.5 + 1.0 / 120));
    // Fine mode takes a fifth of the normal 0.02 pan step, so five steps move 0.5 to 0.52. The
    // centering that follows brings it back to 0.5.
    EXPECT_FLOAT_EQ(host->writes[3].second.floatValue(), float(0.5 + 5 * 0.02 * 0.2));
    EXPECT_EQ(host->writes[4], writeF("/ch/01/mix/pan", 0.5));

    // channel stays on the last strip; select takes the binding's strip.
    const auto last = MixerProfile::xr18().allStrips().back();
    host->selected = last;
    surface.perform(make(A::channel), 3);
    EXPECT_EQ(host->selected, last);
    surface.perform(make(A::channel), -1);
    EXPECT_NE(host->selected, last);
    surface.perform(make(A::select, "bank:2"), 1);
    EXPECT_EQ(host->selected, Strip::ch(3));

    surface.perform(make(A::page), -4);
    surface.perform(make(A::nextPage), -1); // a press goes forward whatever the delta sign
    surface.perform(make(A::previousPage), 1);
    // Paging by -4 moves one page back, not four. The next-page and previous-page actions ignore
    // the delta's sign, so they give 1 and -1 here.
    EXPECT_EQ(host->pages, (std::vector<int>{-1, 1, -1}));

    in({0xB0, 0x66, 0x7F}); // touch fader 1
    surface.perform(make(A::bank), 1);
    // A touched fader blocks the bank step, and the same call works once the finger is lifted.
    EXPECT_EQ(surface.start(), 0);
    in({0xB0, 0x66, 0x00});
    surface.perform(make(A::bank), 1);
    EXPECT_EQ(surface.start(), 8);
}
