/*
 * Checks the decoding of binary meter messages and their conversion into the streams the rest of
 * the program reads. Byte strings are built by hand, so the X32Meters encoders and decoders are
 * measured against something other than each other. Most tests pass a message to
 * X32Meters::convert, which returns a list of renamed streams with their values, or an empty list
 * when the message is unusable. The converter keeps state: levels and reductions from one message
 * are stored and appended to the output of later ones, so the order of calls matters in the main
 * stream test.
 */
#include "x32/X32Meters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Hand-written little-endian pieces, independent of the encoders under test.
QByteArray u32(uint32_t v)
{
    QByteArray b;
    // Shifts the lowest byte out first, so 3 becomes 03 00 00 00.
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
    return b;
}

QByteArray s16(int16_t v)
{
    // Going through the unsigned type keeps the bit pattern and makes the shift below fill with
    // zeros. -256 is 0xff00 and is written as 00 ff.
    const auto u = uint16_t(v);
    QByteArray b;
    b.append(char(u & 0xff));
    b.append(char(u >> 8));
    return b;
}

QByteArray f32(float f)
{
    uint32_t bits;
    // Copies the bits without converting the number: 1.0 is 0x3f800000 and leaves as 00 00 80 3f.
    std::memcpy(&bits, &f, 4);
    return u32(bits);
}

QByteArray handFloats(const std::vector<float>& values)
{
    // The leading word counts values, not bytes.
    QByteArray b = u32(uint32_t(values.size()));
    for (float v : values)
        b += f32(v);
    return b;
}

std::vector<float> repeat(size_t n, float v)
{
    // The round brackets matter: they ask for n copies of v, where braces would mean a list
    // holding n and v.
    return std::vector<float>(n, v);
}

// The change in decibels when a level halves, 20 * log10(2).
constexpr float kSixDB = 6.0206f;

TEST(X32Meters, FloatBlobIsByteExact)
{
    const std::vector<float> values { 1.0f, -0.5f, 0.0f };
    // The same hex string anchors the encoder, the hand-written helper and the decoder in turn, so
    // an error shared by two of them still shows.
    const QByteArray expected = QByteArray::fromHex("03000000"
                                                    "0000803f"
                                                    "000000bf"
                                                    "00000000");
    EXPECT_EQ(X32Meters::blob(values), expected);
    EXPECT_EQ(handFloats(values), expected);
    EXPECT_EQ(X32Meters::floats(expected), values);
    EXPECT_EQ(X32Meters::blob({}), u32(0));
}

TEST(X32Meters, FloatBlobDecodingRejectsShortData)
{
    struct Case {
        const char* name;
        QByteArray data;
        // Count 0 is a valid message and gives an empty vector, which is not the same as the empty
        // optional for unusable data.
        std::optional<std::vector<float>> want;
    };
    // Two floats need 4 + 2 * 4 = 12 bytes, so 11 are refused. The huge count guards the size
    // calculation: in 32 bits, 4 + 4 * 0xffffffff wraps round to 0 and would look satisfied.
    const Case cases[] = {
        { "count 0", u32(0), std::vector<float> {} },
        { "3 bytes", QByteArray(3, '\0'), std::nullopt },
        { "empty", QByteArray(), std::nullopt },
        { "count 2 with 11 bytes", u32(2) + f32(1.0f) + QByteArray(3, '\0'), std::nullopt },
        { "huge count", u32(0xffffffffu) + f32(1.0f), std::nullopt },
        { "trailing bytes ignored", u32(1) + f32(2.0f) + QByteArray(5, 'x'), std::vector<float> { 2.0f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(X32Meters::floats(c.data), c.want);
    }
}

TEST(X32Meters, RtaBlobIsByteExact)
{
    // Three values: word count 2, six bytes of values and two zero bytes.
    const QByteArray got = X32Meters::rtaBlob({ -1.0f, 200.0f, 0.5f });
    // Each value is multiplied by 256 and held to 16 bits: -1 gives -256, 0.5 gives 128, and 200
    // would give 51200 and stops at 32767. The last s16(0) is the filler that completes the second
    // word.
    const QByteArray want = u32(2) + s16(-256) + s16(32767) + s16(128) + s16(0);
    EXPECT_EQ(got, want);
    EXPECT_EQ(got.size(), 12);

    struct Case {
        float db;
        int16_t q;
    };
    // 127.99609375 * 256 is exactly 32767, the highest value reached without clamping. NaN lands
    // at the top of the range and negative infinity at the bottom.
    const Case cases[] = {
        { 0.001953125f, 1 },  // 0.5/256 rounds away from zero
        { -0.001953125f, -1 },
        { -128.0f, -32768 },
        { -200.0f, -32768 },
        { 127.99609375f, 32767 },
        { std::numeric_limits<float>::quiet_NaN(), 32767 },
        { -std::numeric_limits<float>::infinity(), -32768 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        // The second value fills the word, so no padding is involved and the count is 1.
        EXPECT_EQ(X32Meters::rtaBlob({ c.db, 0.0f }), u32(1) + s16(c.q) + s16(0));
    }
}

// Pins the limits of the three conversions. db() stays within -128 and 24, so 100, which works out
// at 40 dB, gives 24, yet infinity gives the floor. grDB() stays within -60 and 0, and reads NaN
// as no reduction, whereas db() reads it as silence.
TEST(X32Meters, ScaleConversions)
{
    EXPECT_FLOAT_EQ(X32::db(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(X32::db(100.0f), 24.0f);
    EXPECT_FLOAT_EQ(X32::db(0.0f), -128.0f);
    EXPECT_FLOAT_EQ(X32::db(-1.0f), -128.0f);
    EXPECT_FLOAT_EQ(X32::db(1e-30f), -128.0f);
    EXPECT_FLOAT_EQ(X32::db(std::numeric_limits<float>::quiet_NaN()), -128.0f);
    EXPECT_FLOAT_EQ(X32::db(std::numeric_limits<float>::infinity()), -128.0f);
    EXPECT_NEAR(X32::db(0.5f), -6.0206f, 1e-3);

    EXPECT_FLOAT_EQ(X32::grDB(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(X32::grDB(2.0f), 0.0f);
    EXPECT_NEAR(X32::grDB(0.5f), -6.0206f, 1e-3);
    EXPECT_FLOAT_EQ(X32::grDB(0.0f), -60.0f);
    EXPECT_FLOAT_EQ(X32::grDB(-0.3f), -60.0f);
    EXPECT_FLOAT_EQ(X32::grDB(1e-5f), -60.0f);
    EXPECT_FLOAT_EQ(X32::grDB(std::numeric_limits<float>::quiet_NaN()), 0.0f);

    // The formula alone would give a tiny positive number here; the expected result is exactly 0.
    EXPECT_FLOAT_EQ(X32::lin(-127.0f), 0.0f);
    EXPECT_FLOAT_EQ(X32::lin(0.0f), 1.0f);
    EXPECT_NEAR(X32::lin(-6.0206f), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(X32::lin(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(X32Meters, MainStreamAppendsRememberedMainLevels)
{
    X32Meters m;
    // Nothing has been remembered yet, so the main levels at 70 to 72 start at the -128 floor.
    auto out = m.convert("/meters/0", X32Meters::blob(repeat(70, 1.0f)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].first, "/meters/1");
    ASSERT_EQ(out[0].second.size(), size_t(X32::meterCount));
    for (int i = 0; i < 70; ++i)
        EXPECT_FLOAT_EQ(out[0].second[size_t(i)], 0.0f) << i;
    EXPECT_FLOAT_EQ(out[0].second[70], -128.0f);
    EXPECT_FLOAT_EQ(out[0].second[72], -128.0f);

    EXPECT_TRUE(m.convert("/meters/0", X32Meters::blob(repeat(69, 1.0f))).empty());

    // "/meters/2" produces nothing itself but feeds the next conversions.
    std::vector<float> two = repeat(49, 1.0f);
    // Entries 22 to 24 are the main levels and reappear at 70 to 72 of the main stream.
    two[22] = 0.5f;
    two[23] = 1.0f;
    two[24] = 0.0f;
    two[25] = 0.5f;  // bus 1 reduction
    two[47] = 0.25f; // main LR reduction
    EXPECT_TRUE(m.convert("/meters/2", handFloats(two)).empty());
    // The same input as the first call now gives other values at the end, which can only come from
    // the stored message.
    out = m.convert("/meters/0", handFloats(repeat(70, 1.0f)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].second[70], -6.0206f, 1e-3);
    EXPECT_FLOAT_EQ(out[0].second[71], 0.0f);
    EXPECT_FLOAT_EQ(out[0].second[72], -128.0f);

    // Entries 32 to 63 hold the gates of 32 channels and 64 to 95 their dynamics. Entry 32
    // therefore becomes dyn[0] and entry 95 becomes dyn[63].
    std::vector<float> one = repeat(96, 1.0f);
    one[32] = 0.5f; // gate of channel 1
    one[95] = 0.0f; // dynamics of channel 32
    out = m.convert("/meters/1", handFloats(one));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].first, "/meters/6");
    const auto& dyn = out[0].second;
    ASSERT_EQ(dyn.size(), size_t(X32::dynCount));
    EXPECT_NEAR(dyn[0], -6.0206f, 1e-3);
    EXPECT_FLOAT_EQ(dyn[63], -60.0f);
    EXPECT_NEAR(dyn[64], -6.0206f, 1e-3); // bus 1, remembered from "/meters/2"
    // Stored entries from 25 on follow at 64, so the main LR reduction in entry 47 lands at 64 +
    // 22 = 86.
    EXPECT_NEAR(dyn[86], -12.0412f, 1e-3);
    EXPECT_FLOAT_EQ(dyn[87], 0.0f);
    EXPECT_FLOAT_EQ(m.chDyn[0], dyn[0]);
}

// Each list is one value short or otherwise unusable, and filled so that storing it would show:
// 0.5 would read about -6 dB, while the fields must keep their starting values.
TEST(X32Meters, UnusableMessagesChangeNothing)
{
    X32Meters m;
    EXPECT_TRUE(m.convert("/meters/2", handFloats(repeat(48, 0.5f))).empty());
    EXPECT_TRUE(m.convert("/meters/2", QByteArray::fromHex("0100")).empty());
    EXPECT_FLOAT_EQ(m.main[0], -128.0f);
    EXPECT_FLOAT_EQ(m.outDyn[0], 0.0f);
    EXPECT_TRUE(m.convert("/meters/5", handFloats(repeat(200, 1.0f))).empty());
    EXPECT_TRUE(m.convert("/meters/1", handFloats(repeat(95, 0.5f))).empty());
    EXPECT_FLOAT_EQ(m.chDyn[0], 0.0f);
    EXPECT_TRUE(m.convert("/meters/9", QByteArray()).empty());
}

TEST(X32Meters, SelectedChannelStream)
{
    X32Meters m;
    // Four inputs are spread over eight outputs, with the two 0.5 levels filling three places.
    const auto out = m.convert("/meters/6", handFloats({ 1.0f, 0.5f, 1.0f, 0.5f }));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].first, "/meters/0");
    const auto& v = out[0].second;
    ASSERT_EQ(v.size(), 8u);
    const float half = X32::db(0.5f);
    const std::vector<float> want { 0, 0, half, 0, half, half, 0, 0 };
    for (size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(v[i], want[i]) << i;
}

TEST(X32Meters, FxStream)
{
    // A slot takes four input values and produces 14 outputs, with the inputs at 0, 1, 12 and 13
    // and the floor between them. Thirty values complete seven slots.
    std::vector<float> raw = repeat(30, 1.0f);
    raw[0] = 0.5f;
    const auto v = X32::fxMeters(raw);
    ASSERT_EQ(v.size(), 112u);
    EXPECT_NEAR(v[0], -6.0206f, 1e-3);
    EXPECT_FLOAT_EQ(v[1], 0.0f);
    for (int i = 2; i < 12; ++i)
        EXPECT_FLOAT_EQ(v[size_t(i)], -128.0f);
    EXPECT_FLOAT_EQ(v[12], 0.0f);
    EXPECT_FLOAT_EQ(v[6 * 14 + 13], 0.0f);  // slot 7 complete (values 24-27)
    for (int i = 7 * 14; i < 112; ++i)       // slot 8 has only two of its four values
        EXPECT_FLOAT_EQ(v[size_t(i)], -128.0f);

    X32Meters m;
    const auto out = m.convert("/meters/9", X32Meters::blob(repeat(32, 1.0f)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].first, "/meters/3");
    EXPECT_FLOAT_EQ(out[0].second[7 * 14 + 13], 0.0f);
    // convert() insists on all 32 values, although fxMeters() above accepts 30.
    EXPECT_TRUE(m.convert("/meters/9", X32Meters::blob(repeat(31, 1.0f))).empty());
}

TEST(X32Meters, RtaStream)
{
    struct Case {
        const char* name;
        QByteArray data;
        bool usable;
    };
    std::vector<float> hundred(100);
    // Each value equals its negated position, so a shifted or shortened result is visible in the
    // last element.
    for (size_t i = 0; i < hundred.size(); ++i)
        hundred[i] = -float(i);
    QByteArray byHand = u32(50);
    for (float v : hundred)
        byHand += s16(int16_t(v * 256));
    std::vector<float> more = hundred;
    more.resize(120, -5.0f);
    // The count is in 32-bit words, so 100 values of 16 bits give 50. With 120 values the message
    // is still usable, but only the first 100 come out.
    const Case cases[] = {
        { "100 values, count 50 by hand", byHand, true },
        { "100 values, encoder", X32Meters::rtaBlob(hundred), true },
        { "120 values", X32Meters::rtaBlob(more), true },
        { "99 values, count 99", u32(99) + byHand.mid(4, 198), false },
        { "count mismatch", u32(7) + byHand.mid(4), false },
        { "empty", QByteArray(), false },
    };
    EXPECT_EQ(X32Meters::rtaBlob(hundred), byHand);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new converter for each row keeps stored state from leaking between cases.
        X32Meters m;
        const auto out = m.convert("/meters/15", c.data);
        if (!c.usable) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].first, "/meters/4");
        ASSERT_EQ(out[0].second.size(), 100u);
        EXPECT_FLOAT_EQ(out[0].second[0], 0.0f);
        EXPECT_FLOAT_EQ(out[0].second[99], -99.0f);
    }
}

TEST(X32Meters, AutomixStream)
{
    // Builds 4 bytes of count, 176 of filler and eight 16-bit gains, 196 in total; 48 words is
    // (196 - 4) / 4. The filler is not zero, so gains read from the wrong offset would not pass
    // for real ones. The resize pads missing gains with zeros or cuts the message short.
    auto automix = [](uint32_t count, std::vector<int16_t> gains, qsizetype size = 196) {
        QByteArray b = u32(count) + QByteArray(176, '\x55');
        for (int16_t g : gains)
            b += s16(g);
        b.resize(size, '\0');
        return b;
    };
    X32Meters m;
    // 256 steps make one kSixDB. The positive gain is held at 0, and -5000 comes to about -117.6
    // dB, just inside the floor.
    const auto out = m.convert("/meters/16", automix(48, { 256, -256, 0, -32768, -1, 0, 0, -5000 }));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].first, "/meters/7");
    const auto& g = out[0].second;
    ASSERT_EQ(g.size(), 8u);
    EXPECT_FLOAT_EQ(g[0], 0.0f);
    EXPECT_FLOAT_EQ(g[1], -kSixDB);
    EXPECT_FLOAT_EQ(g[2], 0.0f);
    EXPECT_FLOAT_EQ(g[3], -128.0f); // -770 dB clamps
    EXPECT_FLOAT_EQ(g[4], -kSixDB / 256.0f);
    EXPECT_FLOAT_EQ(g[7], -5000.0f * kSixDB / 256.0f);

    // The size is right and only the count is wrong; the next line has the right count and lacks
    // one byte.
    EXPECT_TRUE(m.convert("/meters/16", automix(47, { 0 })).empty());
    EXPECT_TRUE(m.convert("/meters/16", automix(48, { 0 }, 195)).empty());
}

TEST(X32Meters, StripPositions)
{
    struct Case {
        const char* name;
        Strip strip;
        std::optional<int64_t> meter, gate, dyn;
    };
    const std::optional<int64_t> none;
    // The main LR takes two meter positions, 70 and 71, which is why mono is at 72, but only one
    // reduction position, so there mono follows directly at 87. The huge bus number must give
    // nothing, as adding an offset to it would overflow.
    const Case cases[] = {
        { "ch1", Strip::ch(1), 0, 0, 32 },
        { "ch32", Strip::ch(32), 31, 31, 63 },
        { "ch40", Strip::ch(40), 39, 39, 71 },
        { "auxin1", Strip::auxin(1), 32, none, none },
        { "fxrtn8", Strip::fxrtn(8), 47, none, none },
        { "bus1", Strip::bus(1), 48, none, 64 },
        { "mtx6", Strip::mtx(6), 69, none, 85 },
        { "lr", Strip::lr(), 70, none, 86 },
        { "mono", Strip::mono(), 72, none, 87 },
        { "fxsend", Strip::fxsend(1), none, none, none },
        { "dca", Strip::dca(1), none, none, none },
        { "aux", Strip::aux(), none, none, none },
        { "huge bus", Strip::bus(std::numeric_limits<int64_t>::max()), none, none, none },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(X32::meterIndex(c.strip), c.meter);
        // The flag chooses the gate when true and the dynamics when false; only the channel rows
        // have a gate.
        EXPECT_EQ(X32::dynIndex(c.strip, true), c.gate);
        EXPECT_EQ(X32::dynIndex(c.strip, false), c.dyn);
    }
    EXPECT_EQ(X32::meterCounts().size(), 7);
    EXPECT_EQ(X32::meterCounts().value("/meters/15"), 100);
    EXPECT_EQ(X32::meterStreams().size(), 6);
}

} // namespace
