/*
 * Checks the meter frames a simulated console streams and the howl tones it can produce. The meter
 * tests load strip values, subscribe over a socket with "/meters", wait for frames and decode the
 * blobs; for the X32 they also run them through X32Meters, the conversion the application uses.
 * The howl tests start a tone with "/fake/feedback", then call addFeedback() directly to advance
 * it step by step and change EQ values to see whether a cut stops it. Values given to load() are
 * merged into the store, so later steps in a test build on earlier ones.
 */
#include "FakeXAirClient.h"

#include "x32/X32Meters.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

OSC::Arg s(const char* t) { return OSC::Arg::s(QString::fromUtf8(t)); }
OSC::Arg i(int n) { return OSC::Arg::i(n); }
OSC::Arg f(float x) { return OSC::Arg::f(x); }

// The blob of a meter message.
QByteArray blobOf(const OSC::Message& m)
{
    // A message without arguments, or whose first argument is no blob, gives an empty array, so
    // callers fail on a size or decoding check instead of reading a wrong type.
    return !m.args.empty() && m.args[0].isBlob() ? m.args[0].blob() : QByteArray();
}

// Waits until `count` frames of a stream have arrived; returns the last one.
std::optional<OSC::Message> frames(FakeXAirClient& c, const QString& stream, size_t count)
{
    // The count covers frames the client has kept since its last clear(), not just new ones. A
    // timeout gives nullopt.
    if (!c.waitUntil([&] { return c.all(stream).size() >= count; }))
        return std::nullopt;
    // More frames than asked for may have arrived by now, so this is the newest one and not
    // necessarily number `count`.
    return c.all(stream).back();
}

// A named, switched-on strip with this fader.
FakeXAir::Values sounding(const QString& base, float fader)
{
    // All three values matter: a strip without a name makes no sound, and the mixes hear a strip
    // only through its switch and fader. The base is an address without a trailing slash, such as
    // "/ch/01".
    return { { base + "/config/name", s("SRC") }, { base + "/mix/on", i(1) }, { base + "/mix/fader", f(fader) } };
}

// Inverse of the logarithmic frequency scale 20 Hz * 1000^x: ln(50) / ln(1000) is about 0.566, the
// stored value for 1 kHz.
float faderOf1kHz() { return float(std::log(1000.0 / 20.0) / std::log(1000.0)); }

} // namespace

TEST(FakeXAirMeters, XAirStreamsCarryTheirValueCounts)
{
    ManualClock clock;
    auto fake = makeFake("XR18", false, true, &clock);
    // Channel 1 sits at 0.75, which is 0 dB, and channel 3 at 1.0, which is +10 dB. The two show
    // whether a meter is taken before or after the fader.
    FakeXAir::Values v = sounding("/ch/01", 0.75f);
    v.insert(sounding("/ch/03", 1.0f));
    v.insert({ { "/ch/02/config/name", s("") }, { "/ch/02/mix/on", i(1) }, { "/ch/02/mix/fader", f(0.75f) } });
    // Muted with the fader down: its input meter still shows the source.
    v.insert({ { "/ch/05/config/name", s("SRC") }, { "/ch/05/mix/on", i(0) }, { "/ch/05/mix/fader", f(0.0f) } });
    fake->load(v);

    FakeXAirClient c(fake->port());
    for (const QString& stream : fake->profile().meterStreams())
        c.send("/meters", { OSC::Arg::s(stream) });
    // The selected-channel stream needs a channel as second argument, counted from 0, so 2 asks
    // for channel 3.
    c.send("/meters", { s("/meters/0"), i(2) });

    const std::pair<const char*, size_t> counts[] = {
        { "/meters/0", 8 }, { "/meters/1", 40 }, { "/meters/2", 36 }, { "/meters/3", 56 },
        { "/meters/4", 100 }, { "/meters/5", 44 }, { "/meters/6", 39 }, { "/meters/7", 16 },
    };
    // One frame of each stream is enough here, since only the number of decoded values is checked.
    for (const auto& [stream, count] : counts) {
        SCOPED_TRACE(stream);
        const auto m = frames(c, stream, 1);
        ASSERT_TRUE(m);
        const auto values = OSC::meterDB(blobOf(*m));
        ASSERT_TRUE(values);
        EXPECT_EQ(values->size(), count);
    }

    const auto input = OSC::meterDB(blobOf(*frames(c, "/meters/1", 2)));
    ASSERT_TRUE(input);
    // Channel n is at index n - 1. The window spans 3.6 dB to either side of -24 dB.
    EXPECT_GE((*input)[0], -27.6f);
    EXPECT_LE((*input)[0], -20.4f);
    EXPECT_FLOAT_EQ((*input)[1], -128.0f) << "an unnamed channel is silent";
    // Input meters come before fader and mute: +10 dB of fader or a mute
    // do not move them.
    for (const size_t k : { size_t(2), size_t(4) }) {
        EXPECT_GE((*input)[k], -27.6f) << k;
        EXPECT_LE((*input)[k], -20.4f) << k;
    }
    // Channel 4 was never given a name or any other value, so it has to be as silent as the
    // unnamed channel 2.
    EXPECT_FLOAT_EQ((*input)[3], -128.0f);
    // The main mix hears channel 3 after its fader.
    EXPECT_GE((*input)[36], -23.6f);
    EXPECT_LE((*input)[36], -16.4f);

    // The selected-channel stream follows the channel asked for (channel 3):
    // before the fader, then after it.
    const auto selected = OSC::meterDB(blobOf(*frames(c, "/meters/0", 2)));
    ASSERT_TRUE(selected);
    EXPECT_GE((*selected)[0], -27.6f);
    EXPECT_LE((*selected)[0], -20.4f);
    // Both values come from the same frame, so the source level cancels out and just the +10 dB of
    // channel 3's fader remains, which allows a tolerance as tight as 0.02 dB.
    EXPECT_NEAR((*selected)[4], (*selected)[0] + 10.0f, 0.02f);
}

TEST(FakeXAirMeters, ChannelStreamNeedsAChannelNumber)
{
    ManualClock clock;
    auto fake = makeFake("XR18", false, true, &clock);
    FakeXAirClient c(fake->port());
    // Three requests that must start nothing: the channel stream without a channel, a stream
    // number that does not exist, and a first argument that is no string.
    c.send("/meters", { s("/meters/0") });
    c.send("/meters", { s("/meters/99") });
    c.send("/meters", { i(1) });
    c.send("/meters", { s("/meters/1") });
    // Three frames of the valid stream, requested last, give the console time to act on the
    // earlier requests. Without that wait the two checks for emptiness could pass too early.
    ASSERT_TRUE(frames(c, "/meters/1", 3));
    EXPECT_TRUE(c.all("/meters/0").empty());
    EXPECT_TRUE(c.all("/meters/99").empty());
}

TEST(FakeXAirMeters, MeterSubscriptionsLapse)
{
    ManualClock clock;
    auto fake = makeFake("XR18", false, true, &clock);
    FakeXAirClient c(fake->port());
    c.send("/meters", { s("/meters/1") });
    ASSERT_TRUE(frames(c, "/meters/1", 1));
    // Ages the subscription without a real wait. Frames also arrive while the manual clock stands
    // still, so this jump is what ends the first stream.
    clock.advance(10.0);
    // Whatever was in flight settles; then nothing more comes.
    c.send("/meters", { s("/meters/4") }); // a fresh subscription keeps the clock ticking visibly
    ASSERT_TRUE(frames(c, "/meters/4", 1));
    // Counted only after the new stream has started, so a late frame of the old one is already
    // included.
    const size_t before = c.all("/meters/1").size();
    // Three more frames of the live stream prove that the console kept sending while the count of
    // the lapsed one stayed the same.
    ASSERT_TRUE(frames(c, "/meters/4", c.all("/meters/4").size() + 3));
    EXPECT_EQ(c.all("/meters/1").size(), before);
}

TEST(FakeXAirMeters, X32StreamsUseTheConsoleWireLayouts)
{
    ManualClock clock;
    auto fake = makeFake("X32", false, true, &clock);
    fake->load(sounding("/ch/01", 0.75f));
    FakeXAirClient c(fake->port());
    for (const QString& stream : fake->profile().meterStreams())
        c.send("/meters", { OSC::Arg::s(stream) });
    c.send("/meters", { s("/meters/6"), i(0) });

    struct Expected {
        const char* stream;
        int bytes;
        const char* converted; // the application stream the link makes of it
    };
    // Most sizes are a 4-byte header plus 4 bytes per float, so "/meters/0" has 4 + 70 * 4 = 284
    // bytes. "/meters/15" packs 100 values of 2 bytes each, 204 in total. A null third field means
    // that the stream yields no application stream of its own.
    const Expected cases[] = {
        { "/meters/0", 4 + 70 * 4, "/meters/1" }, { "/meters/1", 4 + 96 * 4, "/meters/6" },
        { "/meters/2", 4 + 49 * 4, nullptr },     { "/meters/6", 4 + 4 * 4, "/meters/0" },
        { "/meters/9", 4 + 32 * 4, "/meters/3" }, { "/meters/15", 4 + 100 * 2, "/meters/4" },
        { "/meters/16", 196, "/meters/7" },
    };
    // One converter has to serve the whole test, because it keeps the main levels of "/meters/2"
    // and adds them when it converts "/meters/0" later.
    X32Meters converter;
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.stream);
        const auto m = frames(c, e.stream, 1);
        ASSERT_TRUE(m);
        const QByteArray blob = blobOf(*m);
        EXPECT_EQ(blob.size(), e.bytes);
        const auto converted = converter.convert(e.stream, blob);
        if (e.converted) {
            ASSERT_EQ(converted.size(), 1u) << "the link's conversion accepts it";
            EXPECT_EQ(converted[0].first, e.converted);
        } else {
            EXPECT_TRUE(converted.empty());
        }
    }
    // The main levels of "/meters/2" reach the converted main stream.
    const auto main = converter.convert("/meters/0", blobOf(*frames(c, "/meters/0", 1)));
    ASSERT_EQ(main.size(), 1u);
    // The wire stream has 70 floats and the converted one 73 values; the added ones start at index
    // 70 with main L.
    ASSERT_EQ(main[0].second.size(), 73u);
    EXPECT_GT(main[0].second[70], -40.0f) << "main L follows the loudest input";

    const QByteArray automix = blobOf(*frames(c, "/meters/16", 1));
    // The header of this blob counts 32-bit words: 4 + 48 * 4 gives the 196 bytes expected above.
    EXPECT_EQ(qFromLittleEndian<quint32>(automix.constData()), 48u);
    // The gains are the last eight 16-bit values, hence 16 bytes, and zero stands for 0 dB.
    EXPECT_EQ(automix.right(16), QByteArray(16, '\0')) << "automix off: eight gains of 0 dB";

    const auto levels = X32Meters::floats(blobOf(*frames(c, "/meters/0", 2)));
    ASSERT_TRUE(levels);
    // The X32 sends linear levels, so the value is converted before it is compared with the same
    // dB window as on the XR18; -24 dB is about 0.063. Silence is therefore 0.0 here and not -128.
    const float ch1 = X32::db((*levels)[0]);
    EXPECT_GE(ch1, -27.6f);
    EXPECT_LE(ch1, -20.4f);
    EXPECT_FLOAT_EQ((*levels)[1], 0.0f);

    // Gate and dynamics factors are linear already: 1.0 where nothing reduces.
    const auto dyn = X32Meters::floats(blobOf(*frames(c, "/meters/1", 1)));
    ASSERT_TRUE(dyn);
    // The 96 floats are three blocks of 32: inputs, gate and dynamics. Offset 5 in the second and
    // third block is channel 6, which was given no values in this test.
    EXPECT_FLOAT_EQ((*dyn)[32 + 5], 1.0f);
    EXPECT_FLOAT_EQ((*dyn)[64 + 5], 1.0f);
}

// A fresh X32 has every bus and matrix send switched on, as a real one
// does; its mono sends and the rest of its switches start off.
TEST(FakeXAirMeters, X32SeedsItsSendSwitchesOn)
{
    auto fake = makeFake("X32");
    const std::pair<const char*, int> cases[] = {
        { "/ch/01/mix/01/on", 1 },  { "/ch/32/mix/16/on", 1 }, { "/auxin/08/mix/03/on", 1 },
        { "/bus/1/mix/01/on", 1 },  { "/ch/01/mix/on", 1 },    { "/ch/01/mix/mono", 0 },
        { "/ch/01/eq/on", 0 },
    };
    for (const auto& [address, on] : cases) {
        SCOPED_TRACE(address);
        // appValue() takes application addresses, which is why bus 1 is written "/bus/1" here
        // although X32 wire addresses pad the number to two digits.
        const std::optional<OSC::Arg> v = fake->appValue(QString::fromUtf8(address));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->asInt(), on);
    }
}

// The mixes the simulated consoles meter hear the strips that send to them:
// an X32 bus is silent while the only send to it is switched off; an X Air
// FX send meter moves with a channel's send, and Mon/Solo with its solo.
TEST(FakeXAirMeters, MixMetersFollowTheSendsAndTheirSwitches)
{
    ManualClock clock;
    {
        auto x32 = makeFake("X32", false, true, &clock);
        FakeXAirClient c(x32->port());
        X32Meters converter;
        // Off, on and off again: the last round shows that the bus falls silent once its send is
        // switched off, and does not merely start out silent.
        for (const int on : { 0, 1, 0 }) {
            SCOPED_TRACE(on);
            FakeXAir::Values v = sounding("/ch/01", 0.75f);
            v.insert({ { "/ch/01/mix/01/level", f(0.75f) }, { "/ch/01/mix/01/on", i(on) },
                       { "/bus/1/mix/on", i(1) }, { "/bus/1/mix/fader", f(0.75f) } });
            x32->load(v);
            // Frames from the previous round would show the old switch position. One sent just
            // before load() can still arrive after this clear, so the second frame is awaited
            // rather than the first.
            c.clear();
            c.send("/meters", { s("/meters/0") });
            const auto frame = frames(c, "/meters/0", 2);
            ASSERT_TRUE(frame);
            const auto levels = converter.convert("/meters/0", blobOf(*frame));
            ASSERT_EQ(levels.size(), 1u);
            // The index comes from the profile and applies to the converted application stream,
            // not to the 70 floats on the wire.
            const float bus1 = levels[0].second[size_t(*x32->profile().meter(Strip::bus(1)))];
            if (on)
                EXPECT_GT(bus1, -40.0f);
            else
                EXPECT_LE(bus1, -120.0f);
            EXPECT_LE(levels[0].second[size_t(*x32->profile().meter(Strip::bus(2)))], -120.0f) << "nothing sends to bus 2";
        }
    }
    {
        auto xr = makeFake("XR18", false, true, &clock);
        FakeXAirClient c(xr->port());
        // Send 07 of a channel feeds FX 1, whose meter is at index 32. Nothing feeds FX 2 at index
        // 33, so it serves as the silent counterpart.
        FakeXAir::Values v = sounding("/ch/01", 0.75f);
        v.insert({ { "/ch/01/mix/07/level", f(0.5f) }, { "/fxsend/1/mix/on", i(1) }, { "/fxsend/1/mix/fader", f(0.75f) },
                   { "/config/solo/source", i(0) } });
        xr->load(v);
        // Clears, subscribes again and takes the second frame, so the call before the solo and the
        // one after it do not share frames.
        const auto input = [&] {
            c.clear();
            c.send("/meters", { s("/meters/1") });
            const auto frame = frames(c, "/meters/1", 2);
            return frame ? OSC::meterDB(blobOf(*frame)) : std::nullopt;
        };
        const auto fed = input();
        ASSERT_TRUE(fed);
        EXPECT_GT((*fed)[32], -50.0f) << "FX 1 send";
        EXPECT_LE((*fed)[33], -120.0f) << "FX 2 send";
        EXPECT_LE((*fed)[38], -120.0f) << "no solo, monitor source off";
        // Only the solo switch changes; name, fader and send keep the values loaded above.
        xr->load({ { "/-stat/solosw/01", i(1) } });
        const auto soloed = input();
        ASSERT_TRUE(soloed);
        EXPECT_NEAR((*soloed)[38], (*soloed)[0], 3.0f) << "Mon/Solo hears the soloed channel";
    }
}

// ---- howl tones ---------------------------------------------------------------

TEST(FakeXAirFeedback, ToneLandsOnTheFamilysRTABands)
{
    // The bands are indexes into 100 RTA values. The same 1 kHz tone is centred one band higher on
    // the X32 than on the XR18.
    struct Case {
        const char* model;
        std::vector<int> lit;
        std::vector<int> dark;
    };
    const Case cases[] = {
        { "XR18", { 55, 56, 57 }, { 54, 58 } },
        { "X32", { 56, 57, 58 }, { 55, 59 } },
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.model);
        auto fake = makeFake(cs.model);
        FakeXAirClient c(fake->port());
        c.send("/fake/feedback", { f(1000.0f) });
        // The tone is started over the socket, but addFeedback() is called directly. Without this
        // barrier the call could run before the console has handled the message.
        ASSERT_TRUE(c.barrier());
        // -90 dB is the floor, so a band that still holds exactly this value was not touched by
        // the tone.
        std::vector<float> rta(100, -90.0f);
        fake->addFeedback(rta);
        for (const int band : cs.lit)
            EXPECT_GT(rta[size_t(band)], -90.0f) << band;
        for (const int band : cs.dark)
            EXPECT_FLOAT_EQ(rta[size_t(band)], -90.0f) << band;
        const float peak = *std::max_element(rta.begin(), rta.end());
        // A tone starts at -45 dB and its first step adds 1.2 dB, which gives the upper limit of
        // -43.8. The lower limit allows for a tone that falls between two bands: half a band at 14
        // dB per band is 7 dB, so -50.8.
        EXPECT_LE(peak, -43.8f);
        EXPECT_GT(peak, -43.8f - 14.0f * 0.5f);
    }
}

TEST(FakeXAirFeedback, ToneGrowsToItsCeilingAndDiesOnceNotched)
{
    auto fake = makeFake("XR18");
    FakeXAirClient c(fake->port());
    c.send("/fake/feedback", { f(1000.0f) });
    ASSERT_TRUE(c.barrier());
    std::vector<float> rta(100, -90.0f);
    // Each call is one growth step: 30 steps of 1.2 dB lift the tone from -45 to -9 dB. The next
    // would reach -7.8 and is held at the ceiling of -8, where the one after it stays.
    for (int k = 0; k < 30; ++k)
        fake->addFeedback(rta);
    EXPECT_NEAR(fake->feedbackTones().at(1000.0), -9.0f, 1e-3);
    fake->addFeedback(rta);
    EXPECT_FLOAT_EQ(fake->feedbackTones().at(1000.0), -8.0f);
    fake->addFeedback(rta);
    EXPECT_FLOAT_EQ(fake->feedbackTones().at(1000.0), -8.0f);

    // A gain of 0.3 is -6 dB on the scale from -15 to +15 dB, deep enough to count as a notch.
    // From now on the tone loses 2.5 dB per call, so the first takes it from -8 to -10.5.
    fake->load({ { "/lr/eq/on", i(1) }, { "/lr/eq/2/type", i(2) }, { "/lr/eq/2/f", f(faderOf1kHz()) },
                 { "/lr/eq/2/g", f(0.3f) } });
    fake->addFeedback(rta);
    EXPECT_FLOAT_EQ(fake->feedbackTones().at(1000.0), -10.5f);
    // The fall from -10.5 to below -95 dB takes 34 calls, ending at -95.5, so 40 leave some room.
    // The loop stops as soon as the tone has been removed.
    for (int k = 0; k < 40 && !fake->feedbackTones().empty(); ++k)
        fake->addFeedback(rta);
    EXPECT_TRUE(fake->feedbackTones().empty()) << "removed once below -95 dB";
}

TEST(FakeXAirFeedback, NotchTestOnTheWatchedOutput)
{
    auto fake = makeFake("XR18");
    const FakeXAir::Values peq { { "/lr/eq/on", i(1) }, { "/lr/eq/2/type", i(2) },
                                 { "/lr/eq/2/f", f(faderOf1kHz()) }, { "/lr/eq/2/g", f(0.3f) } };
    fake->load(peq);
    struct Probe {
        double hz;
        bool notched;
    };
    // The probes lie just inside and outside the reach of the notch: the edges are between 880 and
    // 895 Hz and between 1118 and 1135 Hz. A sixth of an octave to either side, about 891 and 1122
    // Hz, fits them.
    for (const Probe& p : { Probe { 1000, true }, Probe { 895, true }, Probe { 1118, true }, Probe { 880, false },
                            Probe { 1135, false } }) {
        SCOPED_TRACE(p.hz);
        EXPECT_EQ(fake->notchedAt(p.hz), p.notched);
    }

    fake->load({ { "/lr/eq/2/g", f(0.4f) } });
    EXPECT_FALSE(fake->notchedAt(1000)) << "-3 dB is no cut";
    // The gain goes back to the -6 dB that counted before, so the filter type alone decides the
    // result.
    fake->load({ { "/lr/eq/2/g", f(0.3f) }, { "/lr/eq/2/type", i(1) } });
    EXPECT_FALSE(fake->notchedAt(1000)) << "only types 2 and 3 count";
    fake->load({ { "/lr/eq/2/type", i(3) }, { "/lr/eq/on", i(0) } });
    EXPECT_FALSE(fake->notchedAt(1000)) << "EQ switched off";

    // Graphic EQ mode: only the graphic bands count.
    fake->load({ { "/lr/eq/on", i(1) }, { "/lr/eq/mode", i(1) } });
    // The parametric band still holds its cut at 1 kHz, and the EQ is on again. The switch to
    // graphic mode is what makes it stop counting.
    EXPECT_FALSE(fake->notchedAt(1000));
    fake->load({ { "/lr/geq/1k", f(0.3f) } });
    EXPECT_TRUE(fake->notchedAt(1000));
}

TEST(FakeXAirFeedback, WatchedOutputFollowsTheRTASource)
{
    auto xr = makeFake("XR18");
    EXPECT_EQ(xr->feedbackOutput(), Strip::lr());
    // The RTA source number of a bus is looked up in the profile, while the feedback side has to
    // map the stored number back to the strip.
    xr->load({ { "/-stat/rta/source", i(*xr->profile().rtaSource(Strip::bus(2))) } });
    EXPECT_EQ(xr->feedbackOutput(), Strip::bus(2));
    xr->load({ { "/-stat/rta/source", i(1) } }); // channel 1 is no feedback target
    EXPECT_EQ(xr->feedbackOutput(), Strip::lr());

    // A notch on the watched bus counts; one on main LR then does not.
    xr->load({ { "/-stat/rta/source", i(*xr->profile().rtaSource(Strip::bus(2))) }, { "/bus/2/eq/on", i(1) },
               { "/bus/2/eq/mode", i(0) }, { "/bus/2/eq/4/type", i(2) }, { "/bus/2/eq/4/f", f(faderOf1kHz()) },
               { "/bus/2/eq/4/g", f(0.0f) }, { "/lr/eq/on", i(1) }, { "/lr/eq/1/type", i(2) },
               { "/lr/eq/1/f", f(faderOf1kHz()) }, { "/lr/eq/1/g", f(0.0f) } });
    // Both outputs now have a 15 dB cut at 1 kHz, so this alone does not show which one was read;
    // the next step does.
    EXPECT_TRUE(xr->notchedAt(1000));
    // A gain of 0.5 is flat. Main LR keeps its deep cut, so a true result here would mean that the
    // wrong output was read.
    xr->load({ { "/bus/2/eq/4/g", f(0.5f) } });
    EXPECT_FALSE(xr->notchedAt(1000));

    auto x32 = makeFake("X32");
    const auto post = x32->profile().rtaSource(Strip::mtx(3), true);
    ASSERT_TRUE(post);
    // The X32 holds the source under another address than the X Air's /-stat/rta/source.
    x32->load({ { "/-stat/rtasource", i(*post) } });
    EXPECT_EQ(x32->feedbackOutput(), Strip::mtx(3));
    // X32 addresses are read in wire form.
    x32->load({ { "/mtx/03/eq/on", i(1) }, { "/mtx/03/eq/1/type", i(2) }, { "/mtx/03/eq/1/f", f(faderOf1kHz()) },
                { "/mtx/03/eq/1/g", f(0.2f) } });
    EXPECT_TRUE(x32->notchedAt(1000));
}
