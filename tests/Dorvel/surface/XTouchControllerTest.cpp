// The X-Touch controller on the fake MIDI system: choosing and connecting
// the device, input, feedback, the mirror of the surface and its highlight.
#include "ControllerFixture.h"

#include "console/MixerGrid.h"
#include "surface/MixerSurfaceHost.h"

#include <algorithm>
#include <functional>

namespace {

using MCState = XTouchController::MCState;

// Touch is sent as a note: velocity 0x7F for a finger on the fader, 0 for the finger gone. A test
// that plays the first without the second leaves the fader held, which blocks its motor.
const MIDIBytes touchFirst{0x90, MCU::faderTouch, 0x7F};
const MIDIBytes releaseFirst{0x90, MCU::faderTouch, 0x00};

// The same bytes serve both ways: played as input they are the user moving fader 1, searched for
// in the output they are the motor command. The position passes through `faderValue`, so it is
// rounded to what the wire can carry.
MIDIBytes moveFirst(double position) { return MCU::pitchBend(0, MCU::faderValue(position)); }

// Looks for the bytes as one unbroken run anywhere in the stream, so messages before and after do
// not matter.
bool contains(const MIDIBytes& bytes, const MIDIBytes& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// Tests for a motor move to any position by looking for the status byte alone, 0xE0 for channel 0.
// MIDI data bytes stay below 0x80, so none of them can be taken for it.
bool hasPitchBend(const MIDIBytes& bytes, int channel)
{
    const auto status = uint8_t(0xE0 | channel);
    return std::find(bytes.begin(), bytes.end(), status) != bytes.end();
}

using XTouchControllerTest = ControllerFixture;

// The source is chosen first, and the destination then follows from it: one of the same name if
// there is one, else the first that meets the naming rule. In the first row "X-Touch One" is
// therefore the destination although the COMPACT is listed before it.
TEST_F(XTouchControllerTest, ChoosesTheDeviceAndItsDestination)
{
    const MidiEndpoint keys = port("USB Keys");
    const MidiEndpoint one = port("X-Touch One");
    const MidiEndpoint compact = port("X-TOUCH COMPACT");
    const MidiEndpoint compactOut = port("X-TOUCH COMPACT MIDI OUT");
    struct Case {
        const char* what;
        // Empty means automatic choice. A name that is set but absent gives no device at all
        // rather than falling back to another X-Touch.
        QString preferred;
        bool enabled;
        std::vector<MidiEndpoint> sources;
        std::vector<MidiEndpoint> destinations;
        std::optional<MidiEndpoint> device;
        std::optional<MidiEndpoint> destination;
    };
    const Case cases[] = {
        {"automatic: the first name holding X-TOUCH", {}, true, {keys, one, compact}, {keys, compact, one}, one, one},
        {"a preferred device that is absent", QStringLiteral("X-TOUCH EXTENDER"), true, {compact}, {compact},
         std::nullopt, std::nullopt},
        {"a preferred device need not be an X-Touch", QStringLiteral("USB Keys"), true, {compact, keys}, {keys},
         keys, keys},
        {"no destination of that name: the first meeting the rule", {}, true, {compact}, {keys, compactOut},
         compact, compactOut},
        {"no destination at all: input only", {}, true, {compact}, {keys}, compact, std::nullopt},
        {"switched off", {}, false, {keys, compact}, {compact}, std::nullopt, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        midi = FakeMidiBackend::State{};
        midi.sources = k.sources;
        midi.destinations = k.destinations;
        // The settings are written before `make`, so the controller starts with this row's choice.
        settings->setValue(QStringLiteral("xtouchDevice"), k.preferred);
        settings->setValue(QStringLiteral("xtouchEnabled"), k.enabled);
        make();

        QStringList names;
        for (const MidiEndpoint& e : k.sources)
            names << e.name;
        // The list holds every source, also those that are no X-Touch, and it is filled even when
        // the bridge is switched off, so the user can still choose.
        EXPECT_EQ(c->available(), names);
        EXPECT_EQ(c->device(), k.device ? std::optional(k.device->name) : std::nullopt);
        EXPECT_EQ(midi.source, k.device);
        EXPECT_EQ(midi.destination, k.destination);
        EXPECT_EQ(c->feedbackTimerActive(), k.destination.has_value());
        // Greeted only where there is somewhere to send.
        EXPECT_EQ(contains(midi.take(), XTouchSurface::hello()), k.destination.has_value());
    }
}

// A source without a destination still counts as a connected device. Touch and protocol detection
// work from input alone, while everything that would send must stay silent, an explicit `tick`
// included.
TEST_F(XTouchControllerTest, InputOnlyDeviceIsHeardButGetsNoFeedback)
{
    // Only the source list is filled; the destinations stay empty.
    midi.sources = {xtouch()};
    make();
    ASSERT_EQ(c->device(), QStringLiteral("X-TOUCH COMPACT"));
    play(touchFirst);
    EXPECT_TRUE(c->touching());
    EXPECT_EQ(c->mcState(), MCState::mc);
    c->tick();
    EXPECT_FALSE(c->feedbackTimerActive());
    EXPECT_TRUE(midi.sent.empty());
}

// Follows one controller through off, on, unplugged and plugged in. After each change the device,
// the connection and the feedback timer must agree, and each new connection must begin with the
// greeting.
TEST_F(XTouchControllerTest, SwitchingOffAndUnpluggingDisconnectAndPluggingInGreetsAgain)
{
    plug(xtouch());
    plug(port("USB Keys"));
    make();
    ASSERT_TRUE(c->feedbackTimerActive());
    // `take` empties what was sent so far, so the greeting found further down can only come from
    // switching on again.
    midi.take();

    c->setEnabled(false);
    EXPECT_EQ(c->device(), std::nullopt);
    EXPECT_EQ(midi.source, std::nullopt);
    EXPECT_FALSE(c->feedbackTimerActive());
    EXPECT_EQ(c->available(), (QStringList{QStringLiteral("X-TOUCH COMPACT"), QStringLiteral("USB Keys")}));
    // The setting is stored as text and is compared as such.
    EXPECT_EQ(settings->value(QStringLiteral("xtouchEnabled")).toString(), QStringLiteral("false"));

    c->setEnabled(true);
    ASSERT_EQ(c->device(), QStringLiteral("X-TOUCH COMPACT"));
    EXPECT_TRUE(contains(midi.take(), XTouchSurface::hello()));
    ASSERT_TRUE(c->highlighted());

    // The set-up poll rescans only when the port lists changed.
    const int connects = midi.sourceConnects;
    c->checkSetup();
    EXPECT_EQ(midi.sourceConnects, connects);

    unplugAll();
    c->checkSetup();
    EXPECT_EQ(c->device(), std::nullopt);
    EXPECT_EQ(midi.source, std::nullopt);
    EXPECT_FALSE(c->feedbackTimerActive());
    EXPECT_TRUE(c->available().isEmpty());
    // Without a device the mirror is empty, and the change of what the
    // surface shows switches the highlight off rather than on.
    EXPECT_TRUE(c->bankText().isEmpty());
    EXPECT_TRUE(c->modeText().isEmpty());
    EXPECT_TRUE(c->onSurface().isEmpty());
    EXPECT_FALSE(c->highlighted());

    plug(xtouch());
    c->checkSetup();
    EXPECT_EQ(c->device(), QStringLiteral("X-TOUCH COMPACT"));
    EXPECT_TRUE(c->feedbackTimerActive());
    EXPECT_TRUE(contains(midi.take(), XTouchSurface::hello()));
}

// Input reaches the controller through a queue, so a message can arrive after its connection has
// ended. It must then be dropped even though a device of the same name is connected again.
TEST_F(XTouchControllerTest, InputOfAnEarlierConnectionIsDropped)
{
    plug(xtouch());
    make();
    // `midi.play` only queues the message; `deliver` below runs the queue after the replug.
    midi.play(touchFirst); // still queued while the device is replugged
    unplugAll();
    c->checkSetup();
    plug(xtouch());
    c->checkSetup();
    deliver();
    EXPECT_FALSE(c->touching());
    // A late touch let through would open an undo gesture whose release might never come.
    EXPECT_TRUE(m->manualEdits().gestures.isEmpty());

    play(touchFirst);
    EXPECT_TRUE(c->touching());
}

// The poll must notice a lost connection even if the port lists look the same as before. Each row
// breaks something different, and all must end with both directions connected, a greeting and
// working input.
TEST_F(XTouchControllerTest, ConnectionsTheSystemDroppedAreMadeAgainAtTheNextPoll)
{
    // Same name as the device but another id, so a comparison by name alone would miss the change.
    const MidiEndpoint renamedInput = virtualPort(QStringLiteral("X-TOUCH COMPACT"), QStringLiteral("other"));
    struct Case {
        const char* what;
        // Whether the MIDI system can tell which connections still exist. If not, the port lists
        // are the only sign of a change.
        bool seesConnections;
        std::function<void(FakeMidiBackend::State&)> change;
        MidiEndpoint destination;
    };
    const Case cases[] = {
        {"a quick replug: same names, both connections gone", true,
         [](FakeMidiBackend::State& s) { s.replug(*s.source); }, xtouch()},
        {"only the device's input came back", true, [](FakeMidiBackend::State& s) { s.destination.reset(); },
         xtouch()},
        // Where the system cannot show its connections, the changed list
        // alone must bring the untouched source back too.
        {"a destination-only change after a replug", false,
         [&renamedInput](FakeMidiBackend::State& s) {
             s.replug(*s.source);
             s.destinations = {renamedInput};
         },
         renamedInput},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        midi = FakeMidiBackend::State{};
        midi.seesConnections = k.seesConnections;
        plug(xtouch());
        make();
        // Makes the controller detect the MC protocol, so that `unknown` after the poll proves the
        // state was reset; the release then leaves no finger on the fader.
        play(touchFirst);
        play(releaseFirst);
        midi.take();

        k.change(midi);
        c->checkSetup();
        EXPECT_EQ(midi.source, xtouch());
        EXPECT_EQ(midi.destination, k.destination);
        EXPECT_TRUE(contains(midi.take(), XTouchSurface::hello())) << "greeted again";
        EXPECT_EQ(c->mcState(), MCState::unknown);
        play(touchFirst);
        EXPECT_TRUE(c->touching()) << "the keys work again";

        // Nothing lost any more: the next poll leaves the connections alone.
        const int connects = midi.sourceConnects;
        c->checkSetup();
        EXPECT_EQ(midi.sourceConnects, connects);
    }
}

// Being connected outweighs the place in the list: a scan keeps the unit in use and chooses anew
// only when that unit is gone or the user picks another. Ids tell the units apart, since both have
// one name.
TEST_F(XTouchControllerTest, TheDeviceInUseStaysUntilItLeavesOrTheUserPicksAnother)
{
    // Two X-Touches of one name, each with its input and output port.
    const MidiEndpoint firstIn = virtualPort(QStringLiteral("X-TOUCH COMPACT"), QStringLiteral("first-in"));
    const MidiEndpoint firstOut = virtualPort(QStringLiteral("X-TOUCH COMPACT"), QStringLiteral("first-out"));
    const MidiEndpoint secondIn = virtualPort(QStringLiteral("X-TOUCH COMPACT"), QStringLiteral("second-in"));
    const MidiEndpoint secondOut = virtualPort(QStringLiteral("X-TOUCH COMPACT"), QStringLiteral("second-out"));
    midi.sources = {firstIn, secondIn};
    midi.destinations = {firstOut, secondOut};
    make();
    // The list tells namesakes apart by their order, adding "(2)" to the second; the name the
    // system gives stays the same.
    EXPECT_EQ(c->available(), (QStringList{QStringLiteral("X-TOUCH COMPACT"), QStringLiteral("X-TOUCH COMPACT (2)")}));
    EXPECT_EQ(midi.source, firstIn);
    EXPECT_EQ(midi.destination, firstOut);

    // The first leaves: the second takes over.
    midi.sources = {secondIn};
    midi.destinations = {secondOut};
    c->checkSetup();
    ASSERT_EQ(midi.source, secondIn);
    ASSERT_EQ(midi.destination, secondOut);
    play(touchFirst);
    play(releaseFirst);
    midi.take();

    // The first comes back, listed before the second: the second keeps the surface.
    const int connects = midi.sourceConnects;
    midi.sources = {firstIn, secondIn};
    midi.destinations = {firstOut, secondOut};
    c->checkSetup();
    EXPECT_EQ(midi.source, secondIn);
    EXPECT_EQ(midi.destination, secondOut);
    EXPECT_EQ(midi.sourceConnects, connects);
    EXPECT_FALSE(contains(midi.take(), XTouchSurface::hello())) << "not greeted again";
    play(touchFirst);
    EXPECT_TRUE(c->touching()) << "the second's faders still work";
    play(releaseFirst);

    // Choosing the one listed second drives that one, both ways; choosing the
    // first again goes back to it.
    struct Case {
        QString choice;
        MidiEndpoint source;
        MidiEndpoint destination;
    };
    // The first row picks the unit already in use, and the next two switch away and back. Source
    // and destination must change together, or one unit's faders would drive the other's motors.
    const Case cases[] = {
        {QStringLiteral("X-TOUCH COMPACT (2)"), secondIn, secondOut},
        {QStringLiteral("X-TOUCH COMPACT"), firstIn, firstOut},
        {QStringLiteral("X-TOUCH COMPACT (2)"), secondIn, secondOut},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.choice.toStdString());
        c->setPreferred(k.choice);
        EXPECT_EQ(c->device(), k.choice);
        EXPECT_EQ(midi.source, k.source);
        EXPECT_EQ(midi.destination, k.destination);
    }
}

// Two units of one model: the one chosen second is stored by its name and
// place, not by the "(2)" the list shows, so a restart finds it again even
// with the first unplugged; where its place has gone, the first of the name
// stands in.
TEST_F(XTouchControllerTest, TheSecondOfTwoNamesakesIsFoundAgainAfterARestart)
{
    const QString compact = QStringLiteral("X-TOUCH COMPACT");
    const MidiEndpoint firstIn = virtualPort(compact, QStringLiteral("first-in"));
    const MidiEndpoint firstOut = virtualPort(compact, QStringLiteral("first-out"));
    const MidiEndpoint secondIn = virtualPort(compact, QStringLiteral("second-in"));
    const MidiEndpoint secondOut = virtualPort(compact, QStringLiteral("second-out"));
    const MidiEndpoint keys = port("USB Keys (2)");
    midi.sources = {firstIn, secondIn};
    midi.destinations = {firstOut, secondOut};
    make();
    c->setPreferred(QStringLiteral("X-TOUCH COMPACT (2)"));
    ASSERT_EQ(midi.source, secondIn);
    EXPECT_EQ(settings->value(QStringLiteral("xtouchDevice")).toString(), compact);
    EXPECT_EQ(settings->value(QStringLiteral("xtouchDevicePlace")).toInt(), 2);

    struct Case {
        const char* what;
        QString device;             // as stored
        std::optional<int> place;   // as stored; none: an earlier version's store
        std::vector<MidiEndpoint> sources;
        std::vector<MidiEndpoint> destinations;
        std::optional<MidiEndpoint> source;
        std::optional<MidiEndpoint> destination;
        QString shown;              // the device line and the list's choice
    };
    // The place counts positions in the current list, not units: with the order swapped, place 2
    // is `firstIn`. An exact name wins over reading "(2)" as a place, so "USB Keys (2)" finds
    // itself. If no port has the name, nothing else is taken.
    const Case cases[] = {
        {"both there", compact, 2, {firstIn, secondIn}, {firstOut, secondOut}, secondIn, secondOut,
         QStringLiteral("X-TOUCH COMPACT (2)")},
        {"listed after the other", compact, 2, {secondIn, firstIn}, {secondOut, firstOut}, firstIn, firstOut,
         QStringLiteral("X-TOUCH COMPACT (2)")},
        {"the first unplugged", compact, 2, {secondIn}, {secondOut}, secondIn, secondOut, compact},
        {"an earlier version's \"(2)\"", QStringLiteral("X-TOUCH COMPACT (2)"), std::nullopt, {firstIn, secondIn},
         {firstOut, secondOut}, secondIn, secondOut, QStringLiteral("X-TOUCH COMPACT (2)")},
        {"an earlier version's \"(2)\", the first unplugged", QStringLiteral("X-TOUCH COMPACT (2)"), std::nullopt,
         {secondIn}, {secondOut}, secondIn, secondOut, compact},
        {"a device really named so", keys.name, std::nullopt, {firstIn, keys}, {keys}, keys, keys, keys.name},
        {"none of the name", compact, 2, {keys}, {keys}, std::nullopt, std::nullopt, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A controller puts its surface dark when destroyed, so the old one has to go while the
        // old MIDI state still stands; otherwise its bytes could land in this row's state.
        c.reset();
        midi = FakeMidiBackend::State{};
        midi.sources = k.sources;
        midi.destinations = k.destinations;
        settings->setValue(QStringLiteral("xtouchDevice"), k.device);
        if (k.place)
            settings->setValue(QStringLiteral("xtouchDevicePlace"), *k.place);
        else
            settings->remove(QStringLiteral("xtouchDevicePlace"));
        make();
        EXPECT_EQ(midi.source, k.source);
        EXPECT_EQ(midi.destination, k.destination);
        // The suffix depends on the units present now: the one stored as place 2 is shown without
        // "(2)" once it is the only one listed.
        EXPECT_EQ(c->device(), k.source ? std::optional(k.shown) : std::nullopt);
        if (k.source) {
            EXPECT_EQ(c->preferred(), k.shown);
        }
    }
}

// Being listed and being connected are separate: a refusing port stays in the list but never
// becomes the device, and the mirror stays empty.
TEST_F(XTouchControllerTest, ADeviceThatRefusesTheConnectionIsNotShownConnected)
{
    midi.refuses = true;
    plug(xtouch());
    make();
    EXPECT_EQ(c->available(), QStringList{QStringLiteral("X-TOUCH COMPACT")});
    EXPECT_EQ(c->device(), std::nullopt);
    EXPECT_TRUE(c->bankText().isEmpty());
    EXPECT_TRUE(c->onSurface().isEmpty());

    // Tried again at every look, never shown, and the console's undo history
    // (an open mouse gesture here) is not thrown away at each attempt.
    const QString gesture = QStringLiteral("mouse:/ch/01/mix/fader");
    m->manualEdits().begin(gesture);
    for (int look = 0; look < 3; ++look) {
        // Unlike the poll of a working device, each look here must try to connect again, so the
        // count has to rise every time.
        const int connects = midi.sourceConnects;
        c->checkSetup();
        EXPECT_GT(midi.sourceConnects, connects);
        EXPECT_EQ(c->device(), std::nullopt);
    }
    EXPECT_TRUE(m->manualEdits().gestures.contains(gesture));

    // Once the device accepts, the next look shows it.
    midi.refuses = false;
    c->checkSetup();
    EXPECT_EQ(c->device(), QStringLiteral("X-TOUCH COMPACT"));
    EXPECT_FALSE(c->bankText().isEmpty());
}

// Covers the explicit `putDark` in both protocols, then the same effect from destruction. After
// `putDark` the controller must stay silent for good.
TEST_F(XTouchControllerTest, QuittingPutsTheSurfaceDark)
{
    struct Case {
        XTouchProtocol mode;
        std::vector<MIDIBytes> dark; // among what goes out at quit
    };
    // The rows pick samples out of the dark message, among them the first and the eighth ring in
    // MC mode (`ringCC` to `ringCC + 7`).
    const Case cases[] = {
        {XTouchProtocol::mc, {{0x90, MCU::select, 0x00}, {0x90, MCU::assignPan, 0x00}, {0xB0, MCU::ringCC, 0x00},
                              {0xB0, uint8_t(MCU::ringCC + 7), 0x00}}},
        // Standard mode: button LEDs are notes, ring levels controllers 26-41.
        {XTouchProtocol::standard, {{0x90, 0x00, 0x00}, {0x90, 38, 0x00}, {0xB0, 26, 0x00}, {0xB0, 41, 0x00}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.mode));
        midi = FakeMidiBackend::State{};
        plug(xtouch());
        make();
        c->setProtocolMode(k.mode);
        // Lets the controller send its lit state first, and `take` then throws it away, so the
        // zeros found below come from `putDark`.
        c->tick();
        midi.take();

        c->putDark();
        const MIDIBytes dark = midi.take();
        for (const MIDIBytes& off : k.dark)
            EXPECT_TRUE(contains(dark, off)) << "missing " << int(off[0]) << " " << int(off[1]);
        // No fader moves, and nothing lights up again afterwards.
        EXPECT_FALSE(hasPitchBend(dark, 0));
        // These are the things that normally cause output: a tick sends changes, and a release
        // sends the fader back at once.
        c->tick();
        play(touchFirst);
        play(releaseFirst);
        EXPECT_TRUE(midi.sent.empty());
    }

    // A controller that goes without being told puts the surface dark too.
    midi = FakeMidiBackend::State{};
    plug(xtouch());
    make();
    midi.take();
    c.reset();
    EXPECT_TRUE(contains(midi.take(), {0x90, MCU::select, 0x00}));
}

// A unit the bridge lets go is put dark as at quit, while it still listens:
// choosing the other of two units, switching the bridge off. The unit taken
// is greeted and gets no darkness; one unplugged is sent nothing.
TEST_F(XTouchControllerTest, AUnitLetGoIsPutDark)
{
    const QString compact = QStringLiteral("X-TOUCH COMPACT");
    const MidiEndpoint firstIn = virtualPort(compact, QStringLiteral("first-in"));
    const MidiEndpoint firstOut = virtualPort(compact, QStringLiteral("first-out"));
    const MidiEndpoint secondIn = virtualPort(compact, QStringLiteral("second-in"));
    const MidiEndpoint secondOut = virtualPort(compact, QStringLiteral("second-out"));
    midi.sources = {firstIn, secondIn};
    midi.destinations = {firstOut, secondOut};
    make();
    ASSERT_EQ(midi.destination, firstOut);
    c->tick();
    midi.take();

    const MIDIBytes dark{0x90, MCU::assignPan, 0x00}; // lit in pan mode while driven
    struct Step {
        const char* what;
        std::function<void()> act;
        // The unit expected to get the dark bytes; empty if neither should.
        std::optional<MidiEndpoint> darkened;
        std::optional<MidiEndpoint> greeted;
    };
    // The steps run on one controller, each starting from the connection the last one left, so
    // their order matters. Switching on returns to the second unit because that one was chosen
    // before.
    const Step steps[] = {
        {"the other unit chosen", [&] { c->setPreferred(compact + QStringLiteral(" (2)")); }, firstOut, secondOut},
        {"switched off", [&] { c->setEnabled(false); }, secondOut, std::nullopt},
        {"switched on", [&] { c->setEnabled(true); }, std::nullopt, secondOut},
        {"the first chosen again", [&] { c->setPreferred(compact); }, secondOut, firstOut},
        // The one in use unplugged: the other takes over.
        {"unplugged", [&] {
             midi.sources = {secondIn};
             midi.destinations = {secondOut};
             c->checkSetup();
         }, std::nullopt, secondOut},
    };
    for (const Step& k : steps) {
        SCOPED_TRACE(k.what);
        k.act();
        for (const MidiEndpoint& unit : {firstOut, secondOut}) {
            // Output is looked up for each port: in one common stream, darkness sent to the wrong
            // unit would look the same as darkness sent to the right one.
            const MIDIBytes heard = midi.sentToPort(unit);
            // An empty optional equals no endpoint, so in a step without a darkened unit both
            // ports must be free of the dark bytes.
            const bool darkened = k.darkened == unit;
            EXPECT_EQ(contains(heard, dark), darkened) << unit.id.toStdString();
            EXPECT_EQ(contains(heard, XTouchSurface::hello()), k.greeted == unit) << unit.id.toStdString();
            if (darkened) {
                EXPECT_TRUE(contains(heard, {0xB0, MCU::ringCC, 0x00}));
                EXPECT_FALSE(hasPitchBend(heard, 0)) << "a fader moved";
            }
        }
        // Empties the record, so each step is judged only by what it sent itself.
        midi.take();
    }
}

// Normally only changes are sent; at a fixed interval the whole state goes out regardless. The
// test keeps the first full frame and expects the very same bytes when the next is due.
TEST_F(XTouchControllerTest, WholeStateGoesOutAgainNowAndThenButNeverUnderAFinger)
{
    plug(xtouch());
    make();
    const MIDIBytes first = midi.take();
    const MIDIBytes greeting = XTouchSurface::hello();
    ASSERT_TRUE(std::equal(greeting.begin(), greeting.end(), first.begin()));
    // What follows the greeting in the first output is the full frame. The repeat must equal it
    // without a second greeting.
    const MIDIBytes frame(first.begin() + qsizetype(greeting.size()), first.end());
    ASSERT_TRUE(hasPitchBend(frame, 0));

    // Stops 0.1 s short of the interval; the 0.2 s further down then go 0.1 s past it.
    advance(XTouchController::fullFrameSeconds - 0.1);
    c->tick();
    EXPECT_TRUE(midi.take().empty()) << "nothing changed, nothing due";
    advance(0.2);
    c->tick();
    EXPECT_EQ(midi.take(), frame) << "a ring or LED the device missed is put right";

    play(touchFirst);
    advance(XTouchController::fullFrameSeconds);
    c->tick();
    // The frame is due again and goes out, only without the held fader's position. A motor working
    // against the finger would move the fader under the user's hand.
    const MIDIBytes touched = midi.take();
    EXPECT_FALSE(touched.empty());
    EXPECT_FALSE(hasPitchBend(touched, 0)) << "the motor stays still under the finger";
}

// Runs one gesture from start to end: the touch opens an undo gesture, moves write to the console,
// the release closes the gesture and sends the motor its position straight away.
TEST_F(XTouchControllerTest, FaderGestureIsOneUndoStepAndTheMotorReturnsOnRelease)
{
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    hear(fader, OSC::Arg::f(0.5f));
    advance(1);
    plug(xtouch());
    make();
    EXPECT_TRUE(contains(midi.take(), moveFirst(0.5))) << "the motor follows the console at once";

    play(touchFirst);
    play(moveFirst(0.6));
    // A second passes between the moves; the finger still on the fader is what keeps both in one
    // undo entry.
    advance(1);
    play(moveFirst(0.7));
    EXPECT_TRUE(c->touching());
    ASSERT_FALSE(rec.sets.empty());
    EXPECT_EQ(rec.sets.back().first, fader);
    c->tick();
    EXPECT_FALSE(hasPitchBend(midi.take(), 0)) << "no motor move under the finger";

    play(releaseFirst);
    EXPECT_FALSE(c->touching());
    EXPECT_TRUE(hasPitchBend(midi.take(), 0)) << "sent on release, not at the next tick";

    const auto& entry = m->manualEdits().entry();
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->changes.size(), 1u);
    EXPECT_EQ(entry->changes.at(fader).before, MixerGrid::snap(OSC::Arg::f(0.5f), fader, m->profile()));
    EXPECT_EQ(entry->changes.at(fader).after,
              MixerGrid::snap(OSC::Arg::f(float(MCU::faderPosition(MCU::faderValue(0.7)))), fader, m->profile()));
    EXPECT_NE(m->manualEdits().state(), ManualEditLog::State::editing);
}

// The state tells which protocol the device was heard to use, not which one is set. Every
// assignment of the mode resets it to unknown until traffic arrives again, and greets the device
// even if the mode is the same.
TEST_F(XTouchControllerTest, ProtocolIsDetectedFromTrafficAndEveryAssignmentGreets)
{
    plug(xtouch());
    make();
    EXPECT_EQ(c->mcState(), MCState::unknown);
    play(touchFirst);
    EXPECT_EQ(c->mcState(), MCState::mc);
    play(releaseFirst);
    midi.take();

    // The value already held: stored and greeted all the same.
    int changes = 0;
    // The signal is tied to a real change of the mode: setting MC again stores and greets but
    // emits nothing, and the switch to standard emits once.
    QObject::connect(c.get(), &XTouchController::protocolModeChanged, [&changes] { ++changes; });
    EXPECT_FALSE(settings->contains(QStringLiteral("xtouchProtocol")));
    c->setProtocolMode(XTouchProtocol::mc);
    EXPECT_EQ(settings->value(QStringLiteral("xtouchProtocol")).toString(), QStringLiteral("MC"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(c->mcState(), MCState::unknown);
    EXPECT_EQ(midi.take(), XTouchSurface::hello());

    c->setProtocolMode(XTouchProtocol::standard);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(settings->value(QStringLiteral("xtouchProtocol")).toString(), QStringLiteral("Standard"));
    // The standard mode greeting is a controller message followed by a program change to 0, which
    // is layer A; both go out on the first MIDI channel.
    EXPECT_EQ(midi.take(), (MIDIBytes{0xB0, 0x7F, 0x00, 0xC0, 0x00}));
    EXPECT_EQ(c->modeText(), QStringLiteral("Standard · A"));
    play({0xB0, 101, 0x7F}); // fader 1 touched, in standard mode
    EXPECT_EQ(c->mcState(), MCState::standard);
}

// A layer is told to the device as a program change whose status byte holds the MIDI channel:
// channel 3 and layer 1 give 0xC3 0x01. MC mode has no layers, and layer 2 does not exist; both
// requests are ignored without a byte sent.
TEST_F(XTouchControllerTest, LayersSwitchOnlyInStandardModeAndTellTheDevice)
{
    plug(xtouch());
    struct Case {
        XTouchProtocol mode;
        int channel;
        int layer;
        // Empty marks a refused switch, after which the active layer must still be 0.
        MIDIBytes sent;
    };
    const Case cases[] = {
        {XTouchProtocol::mc, 0, 1, {}},
        {XTouchProtocol::standard, 0, 2, {}},
        {XTouchProtocol::standard, 3, 1, {0xC3, 0x01}},
        {XTouchProtocol::standard, 20, 1, {0xCF, 0x01}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.channel) + " " + std::to_string(k.layer));
        make();
        c->setProtocolMode(k.mode);
        c->setChannel(k.channel);
        midi.take();
        c->activateLayer(k.layer);
        EXPECT_EQ(midi.take(), k.sent);
        EXPECT_EQ(c->activeLayer(), k.sent.empty() ? 0 : k.layer);
        EXPECT_EQ(c->channel(), k.channel);
        EXPECT_EQ(settings->value(QStringLiteral("xtouchChannel")).toInt(), k.channel);
    }
    EXPECT_EQ(c->modeText(), QStringLiteral("Standard · B"));
}

// A restore changes bank, knob mode and layer at once, so it is refused as a whole while a fader
// is held: no bytes, same bank, same context key.
TEST_F(XTouchControllerTest, WorkspaceRestoreWaitsForTheFingersAndSendsTheLayerInStandardMode)
{
    plug(xtouch());
    make();
    c->setProtocolMode(XTouchProtocol::standard);
    play({0xB0, 101, 0x7F});
    ASSERT_TRUE(c->touching());
    const QString bank = c->bankText();
    const QString key = c->contextKey();
    midi.take();
    c->restoreWorkspace(8, QStringLiteral("GAIN"), 0, 1);
    EXPECT_TRUE(midi.sent.empty());
    EXPECT_EQ(c->bankText(), bank);
    EXPECT_EQ(c->contextKey(), key);
    EXPECT_EQ(c->surface().start(), 0);

    play({0xB0, 101, 0x00});
    midi.take();
    // With the finger gone the same call takes effect. The layer is brought into range, so 5
    // becomes 1, and the device is told with 0xC0 0x01.
    c->restoreWorkspace(8, QStringLiteral("GAIN"), 0, 5);
    EXPECT_EQ(midi.take(), (MIDIBytes{0xC0, 0x01}));
    EXPECT_EQ(c->surface().start(), 8);
    EXPECT_EQ(c->activeLayer(), 1);
    EXPECT_NE(c->bankText(), bank);

    c->setProtocolMode(XTouchProtocol::mc);
    midi.take();
    c->restoreWorkspace(0, QStringLiteral("SEND"), 0, 0);
    // In MC mode the restore applies as well, but a program change for the layer must not go out.
    EXPECT_FALSE(contains(midi.take(), {0xC0, 0x00}));
    EXPECT_EQ(c->modeText(), QStringLiteral("SEND · ") + c->surface().sendTarget()->label());
}

// The mirror is the set of strips the surface drives, the master among them, with the texts for
// bank and mode. It is refreshed by `tick`, which is why each change of the model below is
// followed by one.
TEST_F(XTouchControllerTest, MirrorShowsWhatTheSurfaceControls)
{
    plug(xtouch());
    make();
    QSet<Strip> expected{Strip::lr()};
    for (int n = 1; n <= 8; ++n)
        expected.insert(Strip::ch(n));
    EXPECT_EQ(c->onSurface(), expected);
    EXPECT_EQ(c->bankText(), c->surface().bankText());
    EXPECT_EQ(c->modeText(), QStringLiteral("PAN"));

    // The master strip follows the model's send target.
    m->setTarget(SendTarget::bus(2));
    c->tick();
    EXPECT_TRUE(c->onSurface().contains(Strip::bus(2)));
    EXPECT_FALSE(c->onSurface().contains(Strip::lr()));

    // Send mode with no send target (the host is gone).
    c->restoreWorkspace(0, QStringLiteral("SEND"), 0, 0);
    // The host is a child of the model and goes with it, so the controller has to cope with a
    // surface that lost its host: the mode text stays, and the target's label after it is empty.
    m.reset();
    c->tick();
    EXPECT_EQ(c->modeText(), QStringLiteral("SEND · "));
}

// On the task clock: the restore lights the highlight at 0 s, the mono sends change restarts it at
// 1.0 s, it is still lit at 2.0 s and 2.59 s, and it is off at 2.61 s, just past 1.0 + 1.6.
TEST_F(XTouchControllerTest, HighlightLastsFromTheLatestChange)
{
    plug(xtouch());
    make();
    ASSERT_TRUE(c->highlighted());
    tasks.advance(XTouchController::highlightSeconds);
    EXPECT_FALSE(c->highlighted());

    c->restoreWorkspace(8, QStringLiteral("PAN"), 0, 0);
    EXPECT_TRUE(c->highlighted());
    tasks.advance(1.0);
    c->tick(); // nothing changed: the highlight is not restarted
    // The change does not move the bank, yet it counts as a change of what the surface controls;
    // the next `tick` notices it.
    m->setMonoSends(true);
    c->tick();
    EXPECT_TRUE(c->highlighted());
    tasks.advance(1.0);
    EXPECT_TRUE(c->highlighted()) << "the newer change restarted the 1.6 s";
    tasks.advance(0.59);
    EXPECT_TRUE(c->highlighted());
    tasks.advance(0.02);
    EXPECT_FALSE(c->highlighted());
}

// A test run must not take hold of a real X-Touch on the machine. The name must carry one of the
// two test marks, and a port known to be hardware is refused even then; one of unknown kind is
// admitted.
TEST_F(XTouchControllerTest, TestRunAdmitsOnlyTheVirtualTestPorts)
{
    MidiEndpoint device = port("X-TOUCH COMPACT (가짜)");
    device.hardware = true;
    MidiEndpoint unknownKind = port("X-TOUCH COMPACT (시험)");
    unknownKind.hardware = std::nullopt;
    plug(device);
    plug(port("X-TOUCH COMPACT"));
    plug(port("X-TOUCH COMPACT (가짜)"));
    plug(unknownKind);
    make(true, true);
    // The refused hardware port has the same name as an admitted one, yet no "(2)" appears:
    // namesakes are counted after the filter.
    EXPECT_EQ(c->available(),
              (QStringList{QStringLiteral("X-TOUCH COMPACT (가짜)"), QStringLiteral("X-TOUCH COMPACT (시험)")}));
    EXPECT_EQ(midi.source, port("X-TOUCH COMPACT (가짜)"));
    EXPECT_EQ(midi.destination, port("X-TOUCH COMPACT (가짜)"));
}

// Three stages: before `attach` even an explicit `rescan` must not start the MIDI client; a client
// that fails to start leaves an attached controller with an empty list; a second `attach` must not
// connect again.
TEST_F(XTouchControllerTest, NothingIsScannedBeforeAttachOrWhenTheClientFails)
{
    plug(xtouch());
    make(false);
    c->rescan();
    EXPECT_FALSE(midi.started);
    EXPECT_EQ(c->device(), std::nullopt);

    midi.canStart = false;
    make();
    // `started` is true although the client failed, so it cannot be read as a sign that MIDI
    // works.
    EXPECT_TRUE(c->started());
    EXPECT_TRUE(c->available().isEmpty());
    EXPECT_FALSE(c->feedbackTimerActive());

    // A later attach only re-applies the configuration.
    midi.canStart = true;
    make();
    const int connects = midi.sourceConnects;
    c->attach(*m);
    EXPECT_EQ(midi.sourceConnects, connects);
    EXPECT_EQ(c->device(), QStringLiteral("X-TOUCH COMPACT"));
}

} // namespace

