/*
 * Pins down the OSC wire format and the meter blob format that OSC::encode, OSC::decode,
 * OSC::meterBlob and OSC::meterDB agree on. Expected layouts are spelled out by hand through the
 * helpers bytes and str4, so a mistake made alike in encoder and decoder still shows up, while
 * round trips cover the combinations. Most tests walk a table of named cases and put the case in a
 * SCOPED_TRACE, so a failure tells which row broke. The tests share no state of their own and can
 * run in any order.
 */
#include "osc/OSC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using OSC::Arg;

namespace {

// Takes ints rather than chars so that values such as 0xff can be listed: in a list of signed
// chars they would be a narrowing error. Each value is cut to its low eight bits.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int x : b)
        out.append(char(x));
    return out;
}

// Pads a text with NULs to a total size that the caller works out by hand, so the padding rule is
// stated by the test and not computed here. The total must be at least the length of s. Since s
// ends at its first NUL, data with a NUL inside has to be built with QByteArray and an explicit
// length.
QByteArray str4(const char* s, int total)
{
    QByteArray out(s);
    out.append(total - out.size(), '\0');
    return out;
}

} // namespace

TEST(OSCEncode, LayoutsAreByteExact)
{
    struct Case {
        const char* name;
        QString address;
        OSC::Args args;
        QByteArray expected;
    };
    // A text always gets at least one NUL and is filled to a multiple of 4, so one whose length is
    // already a multiple gets four more: "/abc" takes 8 bytes. The comma counts as part of the tag
    // string, so ",iii" is four bytes long and takes 8. Blobs differ: their length goes in front
    // as a big-endian int, they need no terminator, and "wxyz" gets no padding at all. Ints and
    // floats are big-endian too, so -2 becomes ff ff ff fe.
    const Case cases[] = {
        { "xinfo no args", "/xinfo", {}, str4("/xinfo", 8) + str4(",", 4) },
        { "address of 4 gets four NULs", "/abc", {}, str4("/abc", 8) + str4(",", 4) },
        { "address of 8 gets four NULs", "/abcdefg", {}, str4("/abcdefg", 12) + str4(",", 4) },
        { "address of 12 gets four NULs", "/abcdefghijk", {}, str4("/abcdefghijk", 16) + str4(",", 4) },
        { "empty address", "", {}, str4("", 4) + str4(",", 4) },
        { "one int", "/-stat/rtasource", { Arg::i(-2) },
          str4("/-stat/rtasource", 20) + str4(",i", 4) + bytes({ 0xff, 0xff, 0xff, 0xfe }) },
        { "float bits", "/a", { Arg::f(1.0f) }, str4("/a", 4) + str4(",f", 4) + bytes({ 0x3f, 0x80, 0, 0 }) },
        { "three tags pad to 4 with one NUL", "/a", { Arg::i(1), Arg::i(2), Arg::i(3) },
          str4("/a", 4) + str4(",iii", 8) + bytes({ 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3 }) },
        { "string of 4 gets 4 NULs", "/a", { Arg::s("abcd") }, str4("/a", 4) + str4(",s", 4) + str4("abcd", 8) },
        { "utf8 string", "/a", { Arg::s(QString::fromUtf8("가")) },
          str4("/a", 4) + str4(",s", 4) + bytes({ 0xea, 0xb0, 0x80, 0 }) },
        { "blob aligned has no pad", "/a", { Arg::b(QByteArray("wxyz")) },
          str4("/a", 4) + str4(",b", 4) + bytes({ 0, 0, 0, 4 }) + QByteArray("wxyz") },
        { "blob padded", "/a", { Arg::b(QByteArray("xy")) },
          str4("/a", 4) + str4(",b", 4) + bytes({ 0, 0, 0, 2 }) + str4("xy", 4) },
        { "empty blob", "/a", { Arg::b(QByteArray()) }, str4("/a", 4) + str4(",b", 4) + bytes({ 0, 0, 0, 0 }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OSC::encode(c.address, c.args), c.expected);
    }
    EXPECT_EQ(OSC::encode("/xinfo").size(), 12);
    // 16 address bytes padded to 20, then 4 for the tags and 4 for the int.
    EXPECT_EQ(OSC::encode("/-stat/rtasource", { Arg::i(1) }).size(), 28);
}

TEST(OSCEncode, NaNPayloadPassesUnchanged)
{
    const uint32_t bits = 0x7fc12345u;
    float x;
    // The bits are copied in and out with memcpy and compared as integers, because a NaN never
    // equals itself and a float comparison could not tell whether the payload survived.
    std::memcpy(&x, &bits, 4);
    const QByteArray m = OSC::encode("/a", { Arg::f(x) });
    EXPECT_EQ(m.right(4), bytes({ 0x7f, 0xc1, 0x23, 0x45 }));
    auto d = OSC::decode(m);
    // ASSERT leaves the test here on failure, so the optional is not dereferenced when empty.
    ASSERT_TRUE(d);
    float y = d->args.at(0).floatValue();
    uint32_t back;
    std::memcpy(&back, &y, 4);
    EXPECT_EQ(back, bits);
}

TEST(OSCDecode, RoundTripsEveryArgumentKind)
{
    // The sizes vary on purpose: a five-byte text, a three-byte blob, an empty text that still
    // takes four NULs, and an empty blob that is only its length. The int at the end would be
    // misread if any argument before it were skipped by the wrong number of bytes.
    const OSC::Args args = { Arg::s("Vox 1"), Arg::i(std::numeric_limits<int32_t>::min()), Arg::f(-0.75f),
                             Arg::b(QByteArray("\x01\x02\x03", 3)), Arg::s(""), Arg::b(QByteArray()), Arg::i(7) };
    auto m = OSC::decode(OSC::encode("/ch/01/config/name", args));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->address, "/ch/01/config/name");
    EXPECT_EQ(m->args, args);
}

// A NUL ends a text on the wire: a U+0000 inside one would cut it short and
// shift the arguments after it, so it is left out.
TEST(OSCEncode, TextsCarryNoU0000)
{
    // The lengths are passed to fromUtf8 explicitly, as a plain literal would end at its first NUL
    // and the case would test nothing.
    const struct {
        QString text;
        QString wire;
    } cases[] = {
        { QString::fromUtf8("AB\0CD", 5), "ABCD" },
        { QString::fromUtf8("\0", 1), "" },
        { QString::fromUtf8("abc\0", 4), "abc" },
        { QString::fromUtf8("\0\0\0\0Kick", 8), "Kick" },
        { QString::fromUtf8("\xea\xb0\x80\0\xeb\x82\x98", 7), QString::fromUtf8("\xea\xb0\x80\xeb\x82\x98") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire.toStdString());
        // The same text goes before and after an int, so a text that was cut short would disturb
        // the int and the second text as well.
        const QByteArray datagram = OSC::encode("/ch/01/config/name", { Arg::s(c.text), Arg::i(7), Arg::s(c.text) });
        EXPECT_EQ(datagram, OSC::encode("/ch/01/config/name", { Arg::s(c.wire), Arg::i(7), Arg::s(c.wire) }));
        const auto m = OSC::decode(datagram);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->args, (OSC::Args { Arg::s(c.wire), Arg::i(7), Arg::s(c.wire) }));
    }
}

// Decoded texts are shared between datagrams that repeat them: many
// addresses and names, repeated and crowding each other out, of every length
// around the shared ones' limit, must still decode exactly.
TEST(OSCDecode, RepeatedTextsDecodeExactly)
{
    std::vector<std::pair<QString, QString>> messages;
    for (int ch = 1; ch <= 32; ++ch)
        for (int mix = 1; mix <= 16; ++mix)
            messages.push_back({ QStringLiteral("/ch/%1/mix/%2/level").arg(ch, 2, 10, QLatin1Char('0')).arg(mix, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("Mix %1").arg(mix) });
    // Each syllable is three bytes in UTF-8, so len / 3 of them plus len % 3 letters make a name
    // of exactly len bytes. For len 7 that is two syllables and one z. Addresses run from 1 to 61
    // characters, which covers both sides of the limit for texts as well as the empty name.
    for (int len = 0; len <= 60; ++len)
        messages.push_back({ QLatin1Char('/') + QString(len, QLatin1Char('a' + len % 26)),
                             QString::fromUtf8("\xea\xb0\x80").repeated(len / 3) + QString(len % 3, QLatin1Char('z')) });
    // The second pass meets every text again after all the others have gone by. The pass number
    // travels as an argument, so the datagrams of the two passes differ although their texts are
    // the same.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [address, name] : messages) {
            SCOPED_TRACE(address.toStdString());
            const auto m = OSC::decode(OSC::encode(address, { Arg::s(name), Arg::i(pass) }));
            ASSERT_TRUE(m);
            EXPECT_EQ(m->address, address);
            EXPECT_EQ(m->args, (OSC::Args { Arg::s(name), Arg::i(pass) }));
        }
    }
    // Ill-formed bytes read the same on every arrival.
    const QByteArray broken = str4("/a", 4) + str4(",s", 4) + bytes({ 'x', 0xff, 'y', 0 });
    for (int k = 0; k < 2; ++k) {
        const auto m = OSC::decode(broken);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->args.at(0).text(), QString::fromUtf8("x\xffy"));
    }
}

TEST(OSCDecode, AcceptsShortFormsWithoutArguments)
{
    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        { "only aligned address", str4("/xinfo", 8) },
        { "comma only", str4("/xinfo", 8) + str4(",", 4) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = OSC::decode(c.data);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->address, "/xinfo");
        EXPECT_TRUE(m->args.empty());
    }
}

// Every byte of a message must be accounted for by its address, tag string
// and arguments, each padded with NULs to a multiple of 4; whatever does not
// add up was damaged or forged on the way.
TEST(OSCDecode, RejectsMalformedDatagrams)
{
    struct Case {
        const char* name;
        QByteArray data;
    };
    const QByteArray fader = OSC::encode("/ch/01/mix/fader", { Arg::f(0.25f) });
    // Each row breaks one rule while the rest is kept as plausible as possible. A blob length must
    // be checked against the bytes that remain before it is used: ffffffff would be -1 as a signed
    // number, and rounding it up to a multiple of 4 in 32 bits would wrap to 0. Tags other than
    // those for int, float, text and blob, here T and d, cause the whole message to be refused,
    // since the size of their data is not known.
    const Case cases[] = {
        { "empty", QByteArray() },
        { "no NUL anywhere", QByteArray("/xinfo") },
        { "bundle", str4("#bundle", 8) + QByteArray(8, '\0') },
        { "empty address", QByteArray(4, '\0') },
        { "no leading slash", str4("xinfo", 8) + str4(",", 4) },
        { "s then f, text unterminated", str4("/a", 4) + str4(",sf", 4) + QByteArray("abcd") },
        { "s past end", str4("/a", 4) + str4(",s", 4) },
        { "i with 3 bytes", str4("/a", 4) + str4(",i", 4) + bytes({ 0, 0, 1 }) },
        { "f with 0 bytes", str4("/a", 4) + str4(",f", 4) },
        { "tag T", str4("/a", 4) + str4(",T", 4) },
        { "tag d", str4("/a", 4) + str4(",d", 4) + QByteArray(8, '\0') },
        { "second comma", str4("/a", 4) + str4(",i,", 4) + bytes({ 0, 0, 0, 1 }) },
        { "non-ascii tag", str4("/a", 4) + QByteArray(",\xc3\xa9\0", 4) },
        { "blob length too long", str4("/a", 4) + str4(",b", 4) + bytes({ 0, 0, 0, 9 }) + QByteArray(8, 'x') },
        { "blob length huge", str4("/a", 4) + str4(",b", 4) + bytes({ 0xff, 0xff, 0xff, 0xff }) + QByteArray(8, 'x') },
        { "blob without length", str4("/a", 4) + str4(",b", 4) + bytes({ 0, 0 }) },
        // Bytes the tags do not account for.
        { "a valid float and 13 bytes more", fader + QByteArray(13, '\x7f') },
        { "a valid float and one NUL word more", fader + QByteArray(4, '\0') },
        { "arguments without tags", str4("/xinfo", 8) + bytes({ 0, 0, 0, 1 }) },
        { "tag string lacks comma", str4("/xinfo", 8) + str4("i", 4) + bytes({ 0, 0, 0, 1 }) },
        { "tag string lacks NUL", str4("/xinfo", 8) + QByteArray(",i") },
        // Padding that is short or not NUL.
        { "address padding short", QByteArray("/xinfo\0", 7) },
        { "address padding not NUL", QByteArray("/abcde\0Z", 8) + str4(",", 4) },
        { "tag padding not NUL", str4("/a", 4) + QByteArray(",i\0Z", 4) + bytes({ 0, 0, 0, 1 }) },
        { "text padding not NUL", str4("/a", 4) + str4(",s", 4) + QByteArray("hi\0Z", 4) },
        { "text padding short", str4("/a", 4) + str4(",s", 4) + QByteArray("hi\0", 3) },
        { "blob padding not NUL", str4("/a", 4) + str4(",b", 4) + bytes({ 0, 0, 0, 1 }) + QByteArray("q\0\0Z", 4) },
        { "blob padding short", str4("/a", 4) + str4(",b", 4) + bytes({ 0, 0, 0, 1 }) + QByteArray("q") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(OSC::decode(c.data).has_value());
    }
    // The unaltered message has to decode, which shows that the rows built on it are refused for
    // their extra bytes alone.
    ASSERT_TRUE(OSC::decode(fader));
}

// Ill-formed UTF-8 in an address or a text reads as one U+FFFD for each run
// of bad bytes, however many bytes the run has.
TEST(OSCDecode, IllFormedBytesAreReplacedOncePerRun)
{
    // The third-last row's literal is split because a hex escape swallows every hex digit that
    // follows, and "ab" would be taken into it.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        { "x\xffy", QStringLiteral("x\uFFFDy") },
        { "\xff\xfe\xfd(", QStringLiteral("\uFFFD(") },
        { "\xed\xa0\x80(", QStringLiteral("\uFFFD(") },            // an encoded surrogate
        { "\xc0\xa8" "ab\xe2\x80", QStringLiteral("\uFFFDab\uFFFD") }, // overlong, then cut short
        { "\xea\xb0\x80\xef\xbf\xbd", QStringLiteral("\uAC00\uFFFD") }, // well formed, kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QByteArray text = c.bytes;
        // Adds one to four NULs, never none: three bytes get one, four bytes get four. The
        // terminator is therefore always there.
        text.append(4 - text.size() % 4, '\0');
        const auto m = OSC::decode(str4("/a", 4) + str4(",s", 4) + text);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->args.at(0), Arg::s(c.text));
    }
    // An address alone, with its single NUL filling the four bytes, so the replacement is checked
    // without any tag string.
    const auto bad = OSC::decode(QByteArray("/\xff\xfe\0", 4));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->address, QStringLiteral("/\uFFFD"));
}

TEST(OSCArg, EqualityFollowsCaseAndPayload)
{
    // Floats compare by value and not by bits, hence NaN differs from itself and the two zeros are
    // equal. The kind of argument counts as well, so int 3 and float 3 differ.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(Arg::f(nan), Arg::f(nan));
    EXPECT_EQ(Arg::f(0.0f), Arg::f(-0.0f));
    EXPECT_NE(Arg::i(3), Arg::f(3.0f));
    EXPECT_NE(Arg::i(1), Arg::s("1"));
    EXPECT_EQ(Arg::b(QByteArray("ab")), Arg::b(QByteArray("ab")));
    EXPECT_NE(Arg::b(QByteArray("ab")), Arg::b(QByteArray("ba")));
    // é composed and decomposed are canonically equivalent.
    EXPECT_EQ(Arg::s(QString::fromUtf8("caf\xc3\xa9")), Arg::s(QString::fromUtf8("cafe\xcc\x81")));
    EXPECT_NE(Arg::s("A"), Arg::s("a"));
}

TEST(OSCArg, TypedViews)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Arg arg;
        std::optional<float> f;
        std::optional<int64_t> i;
    };
    // asFloat gives a float only while its magnitude is below 1e6, but that limit does not touch
    // ints, as the smallest int shows. asInt rounds halves away from zero, so 2.5 gives 3 and -2.5
    // gives -3, and it still accepts 1e6 but refuses 1e9. Texts and blobs are never parsed as
    // numbers, even when they hold digits.
    const Case cases[] = {
        { "float just under 1e6", Arg::f(999999.9f), 999999.9f, 1000000 },
        { "float 1e6", Arg::f(1e6f), std::nullopt, 1000000 },
        { "float -1e6", Arg::f(-1e6f), std::nullopt, -1000000 },
        { "half up", Arg::f(2.5f), 2.5f, 3 },
        { "half down", Arg::f(-2.5f), -2.5f, -3 },
        { "float 1e9", Arg::f(1e9f), std::nullopt, std::nullopt },
        { "nan", Arg::f(nan), std::nullopt, std::nullopt },
        { "inf", Arg::f(-inf), std::nullopt, std::nullopt },
        { "int -5", Arg::i(-5), -5.0f, -5 },
        { "int min", Arg::i(std::numeric_limits<int32_t>::min()), -2147483648.0f, -2147483648LL },
        { "string", Arg::s("12"), std::nullopt, std::nullopt },
        { "blob", Arg::b(QByteArray("1")), std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.arg.asFloat(), c.f);
        EXPECT_EQ(c.arg.asInt(), c.i);
    }
    EXPECT_EQ(Arg::s("x").asString(), QString("x"));
    EXPECT_FALSE(Arg::i(1).asString());
}

TEST(OSCMeter, BlobLayoutAndClamping)
{
    // The count and the values are little-endian, unlike the rest of OSC. A level is stored as a
    // signed 16-bit number of 1/256 dB: 0.5 gives 128, bytes 80 00, and -90 gives -23040, bytes 00
    // a6.
    EXPECT_EQ(OSC::meterBlob({ 0.5f, -90.0f }), bytes({ 2, 0, 0, 0, 0x80, 0, 0x00, 0xA6 }));
    const float inf = std::numeric_limits<float>::infinity();
    auto levels = OSC::meterDB(OSC::meterBlob({ 200.0f, -200.0f, std::numeric_limits<float>::quiet_NaN(), inf, -inf,
                                                 1.0f / 512.0f, -1.0f / 512.0f }));
    ASSERT_TRUE(levels);
    // Levels out of range stick to the ends of the 16-bit range, and NaN reads as the top one.
    // 1/512 dB is half a step and rounds away from zero to a full step. Exact comparison works
    // because these fractions over 256 fit a float without loss.
    const std::vector<float> expected = { 32767 / 256.0f, -128.0f, 32767 / 256.0f, 32767 / 256.0f, -128.0f,
                                          1 / 256.0f, -1 / 256.0f };
    EXPECT_EQ(*levels, expected);
    auto back = OSC::meterDB(bytes({ 2, 0, 0, 0, 0x80, 0, 0x00, 0xA6 }));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::vector<float>{ 0.5f, -90.0f }));
}

TEST(OSCMeter, CountValidation)
{
    // Writes the count independently of how many values follow, so the two can disagree. Value j
    // has j as its low byte.
    auto blob = [](uint32_t count, int values) {
        QByteArray b = bytes({ int(count & 0xff), int((count >> 8) & 0xff), int((count >> 16) & 0xff), int(count >> 24) });
        for (int j = 0; j < values; ++j)
            b += bytes({ j, 0 });
        return b;
    };
    struct Case {
        const char* name;
        QByteArray data;
        std::optional<size_t> count;
    };
    // With k values after the four-byte count c, the blob is accepted if c equals k, or if c is
    // half of k rounded up. So 3 goes with 6 values and 2 goes with 3. The result always holds the
    // k values present, not c of them. A blob shorter than the count, or with half a value at its
    // end, is refused.
    const Case cases[] = {
        { "count 0, empty", blob(0, 0), 0 },
        { "five bytes", blob(0, 0) + QByteArray(1, 'x'), std::nullopt },
        { "three bytes", QByteArray(3, '\0'), std::nullopt },
        { "c = k", blob(4, 4), 4 },
        { "2c = k", blob(3, 6), 6 },
        { "2c = k + 1", blob(2, 3), 3 },
        { "mismatch", blob(5, 3), std::nullopt },
        { "huge count", blob(0xffffffffu, 2), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = OSC::meterDB(c.data);
        // Once both sides agree on having a value, checking r is enough to make *c.count valid
        // too.
        ASSERT_EQ(r.has_value(), c.count.has_value());
        if (r) {
            EXPECT_EQ(r->size(), *c.count);
        }
    }
}
