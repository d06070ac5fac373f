/*
 * Pins the conversion between what a person enters or reads and the OSC arguments or positions
 * behind it, for both mixer profiles and down to the exact Korean refusal texts. The encode tests
 * and the numbered-choices test build EncodeCase rows and hand them to check(), which calls
 * Human::encode and compares the argument or the refusal. The other tests call parseNumber, typed,
 * describe, spec, bitMask and smaller helpers directly, mostly from local tables. Tests share
 * constants and helper functions but no changing state, so they can run in any order; the locale
 * test puts back the process setting it changes.
 */
#include "console/Human.h"

#include "console/ChannelIconPolicy.h"
#include "console/ChannelNamePolicy.h"
#include "console/Law.h"
#include "fx/FXTable.h"
#include "x32/X32Tools.h"
#include "xair/XR18Choices.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Passed as numbers, not as text, to reach the numeric side of encode. The two sides refuse
// differently: on a fader the number kInf gets the range message, while the text "+inf" gets the
// unreadable one.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returned by reference, and the case structs below store that reference, so the profile has to
// outlive the table that names it.
const MixerProfile& xr18() { return MixerProfile::xr18(); }
const MixerProfile& x32() { return MixerProfile::x32(); }

// Expected outcome of one encode: an argument or a refusal text.
struct Expect {
    // If this is set, the row expects success and error stays empty; if not, check() compares the
    // refusal text. The helpers below fill one side each.
    std::optional<OSC::Arg> arg;
    QString error;
};
// Takes a double so that a row can state its formula, such as 512.0 / 1023, and narrows to float
// once at the end. The choice between f() and i() is part of the expectation, because check()
// compares the argument type too.
Expect f(double x) { return { OSC::Arg::f(float(x)), {} }; }
Expect i(int32_t n) { return { OSC::Arg::i(n), {} }; }
Expect s(const QString& t) { return { OSC::Arg::s(t), {} }; }
Expect refused(const QString& message) { return { std::nullopt, message }; }

// The C++ type of the value matters as much as its content. On a four-group DCA mask the text "5"
// is an item number and is refused, while the number 5 is the raw mask for groups 1 and 3.
struct EncodeCase {
    const char* what;
    const char* address;
    const MixerProfile& profile;
    Human::Value value;
    Expect expect;
};

// The ASSERT macros return from this function alone, so one failed row does not keep the calling
// loop from trying the rest.
void check(const EncodeCase& c)
{
    // Rows of a table often share an address, so the label is what tells them apart in a failure
    // report.
    SCOPED_TRACE(std::string(c.what) + " @ " + c.address);
    // The empty third argument is the effect type lookup. Rows that need a known effect type
    // cannot go through here, which is why the effect parameter test calls encode itself.
    const Human::Encoded e = Human::encode(u8(c.address), c.value, {}, c.profile);
    // Fails when both are set and also when neither is. Later lines rest on this: the message that
    // dereferences e.error is evaluated when arg is missing, and then error must be there.
    ASSERT_NE(e.arg.has_value(), e.error.has_value()) << "exactly one of argument and error";
    // The whole text is compared, so rewording a message in the encoder means changing the tables
    // here as well.
    if (!c.expect.arg) {
        ASSERT_TRUE(e.error) << "expected a refusal";
        EXPECT_EQ(*e.error, c.expect.error);
        return;
    }
    ASSERT_TRUE(e.arg) << "refused: " << e.error->toStdString();
    const OSC::Arg& want = *c.expect.arg;
    // Type before value: an int 1 where a float 1 is wanted fails here instead of passing as the
    // same number.
    ASSERT_EQ(e.arg->type(), want.type());
    // Floats get gtest's tolerance of four units in the last place, since encoder and table may
    // reach the same position by different arithmetic. Ints and texts must match exactly.
    if (want.isFloat())
        EXPECT_FLOAT_EQ(e.arg->floatValue(), want.floatValue());
    else
        EXPECT_EQ(*e.arg, want);
}

// A fader has three refusals: this one for a number it cannot take (+12, infinity, NaN),
// faderNumber for a value that is no number at all (a truth value, nothing), and unreadableLevel()
// for text that does not read as a level.
const QString faderRange = u8("페이더 · 센드 범위는 -inf ~ +10 dB");
const QString faderNumber = u8("dB 숫자가 필요 (예: -10, -inf)");
const QString toggleNeeded = u8("on/off 가 필요");
QString unreadableLevel(const char* text)
{
    return u8("'") + u8(text) + u8("' 을(를) dB 레벨로 읽을 수 없음 (예: -10, -inf)");
}

} // namespace

// The two ends behave differently. Too low is taken as the bottom, so -95 and -1e308 give 0, while
// too high is refused instead of becoming 1, so that a slip such as 1e308 cannot open the fader
// fully.
TEST(HumanEncode, Faders)
{
    const char* a = "/ch/01/mix/fader";
    // Positions land on steps of 1/1023. -10 dB lies at 0.5, and 0.5 × 1023 = 511.5 goes up to
    // 512; 0 dB lies at 0.75, and 767.25 goes down to 767. The rows therefore expect step / 1023:
    // the gap of about 0.0005 between 512/1023 and 0.5 is far more than the float comparison
    // allows.
    const EncodeCase cases[] = {
        { "-inf", a, xr18(), "-inf", f(0) },
        { "off", a, xr18(), "off", f(0) },
        { "-oo", a, xr18(), "-OO", f(0) },
        { "number -inf", a, xr18(), -kInf, f(0) },
        { "-∞ as shown", a, xr18(), "-\u221E dB", f(0) },
        { "-∞ without its unit", a, xr18(), "-\u221E", f(0) },
        { "+10 dB as shown", a, xr18(), "+10 dB", f(1) },
        { "-90", a, xr18(), "-90", f(0) },
        { "-10 rounds 511.5 up", a, xr18(), "-10", f(512.0 / 1023) },
        { "0 dB", a, xr18(), "0 dB", f(767.0 / 1023) },
        { "+10", a, xr18(), "+10", f(1) },
        { "integer 10", a, xr18(), 10, f(1) },
        { "send level", "/ch/01/mix/03/level", xr18(), "-10", f(512.0 / 1023) },
        { "+12", a, xr18(), "+12", refused(faderRange) },
        // Below the floor there is only the fader's −∞.
        { "-95", a, xr18(), "-95", f(0) },
        { "-100 dB", a, xr18(), "-100 dB", f(0) },
        { "number -1e308", a, xr18(), -1e308, f(0) },
        { "loud", a, xr18(), "loud", refused(unreadableLevel("loud")) },
        // The bare words are the bottom, as the dB box writes it; any
        // other infinity must not land on the same 0 and mute the strip.
        { "inf", a, xr18(), "inf", f(0) },
        { "∞", a, xr18(), "\u221E", f(0) },
        { "oo", a, xr18(), "oo", f(0) },
        { "+inf", a, xr18(), "+inf", refused(unreadableLevel("+inf")) },
        { "+∞", a, xr18(), "+\u221E", refused(unreadableLevel("+\u221E")) },
        { "Infinity", a, xr18(), "Infinity", refused(unreadableLevel("Infinity")) },
        { "-Infinity", a, xr18(), "-Infinity", refused(unreadableLevel("-Infinity")) },
        { "1e999", a, xr18(), "1e999", refused(unreadableLevel("1e999")) },
        { "1e999k", a, xr18(), "1e999k", refused(unreadableLevel("1e999k")) },
        { "number +inf", a, xr18(), kInf, refused(faderRange) },
        { "1e308", a, xr18(), 1e308, refused(faderRange) },
        { "nan", a, xr18(), "nan", refused(unreadableLevel("nan")) },
        { "number nan", a, xr18(), kNaN, refused(faderRange) },
        { "truth value", a, xr18(), true, refused(faderNumber) },
        { "no value", a, xr18(), Human::Value(), refused(faderNumber) },
        { "x32 fader", a, x32(), "-10", f(512.0 / 1023) },
    };
    for (const EncodeCase& c : cases)
        check(c);
}

// A unit in the text is checked against the unit of the address, not just dropped. "1.5 khz" on a
// dB value and "0.06k" on a time would parse as 1500 and 60, yet both are refused with a message
// that names the expected unit.
TEST(HumanEncode, LinearRangesAndEQGains)
{
    const char* geq = "/lr/geq/1k"; // −15…15 dB, not an EQ band gain
    // Same range as geq, but xr18() first snaps an EQ band gain to 0.25 dB: 3.1 becomes 3.0 and 18
    // / 30 = 0.6, while 3.2 becomes 3.25 and 18.25 / 30 = 73 / 120. x32() keeps 3.1 and gives 18.1
    // / 30.
    const char* eq = "/ch/01/eq/2/g";
    // The answer to an infinity, as number or word. "-inf" is a real position on a fader, but on a
    // range with a finite low end it must not turn into -15 dB.
    const QString number15 = u8("숫자가 필요 (-15.0 ~ 15.0 dB)");
    // The position is (value - lo) / (hi - lo), so 3 dB gives 18 / 30 = 0.6 and "1,5" gives 16.5 /
    // 30 = 0.55. A value a hair outside, such as 15.0000005, counts as the end itself; 15.1 is
    // refused. Quoted input is cut after 40 characters: the row of 52 letters comes back as 26 +
    // 14 letters and an ellipsis.
    const EncodeCase cases[] = {
        { "3 dB", geq, xr18(), "3 dB", f(0.6) },
        { "unit in capitals", geq, xr18(), "3DB", f(0.6) },
        { "as shown", geq, xr18(), "3.00 dB", f(0.6) },
        { "a frequency is no level", geq, xr18(), "1.5 khz",
          refused(u8("'1.5 khz' 은(는) 레벨이 아님: 이 값의 단위는 dB (-15.0 ~ 15.0 dB)")) },
        { "no number", geq, xr18(), "abc", refused(u8("'abc' 을(를) dB 값으로 읽을 수 없음 (-15.0 ~ 15.0 dB)")) },
        { "infinite", geq, xr18(), kInf, refused(number15) },
        { "-inf word", geq, xr18(), "-inf", refused(number15) },
        { "decimal comma", geq, xr18(), "1,5", f(0.55) },
        { "a long text is quoted short", geq, xr18(), "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
          refused(u8("'abcdefghijklmnopqrstuvwxyzabcdefghijklmn\u2026' 을(를) dB 값으로 읽을 수 없음 (-15.0 ~ 15.0 dB)")) },
        { "X Air EQ gain snaps to 0.25 dB", eq, xr18(), "3.1", f(0.6) },
        { "X Air EQ gain 3.2", eq, xr18(), 3.2, f(73.0 / 120) },
        { "X32 EQ gain does not snap", eq, x32(), "3.1", f((3.1 + 15) / 30) },
        { "inside the margin", eq, xr18(), 15.0000005, f(1) },
        { "inside the low margin", eq, xr18(), -15.0000005, f(0) },
        { "beyond the margin", eq, xr18(), 15.1, refused(u8("범위 밖 (-15.0 ~ 15.0 dB)")) },
        { "knee", "/ch/01/dyn/knee", xr18(), 2.5, f(0.5) },
        { "mix percent", "/ch/01/dyn/mix", xr18(), "50%", f(0.5) },
        { "mix percent unreadable", "/ch/01/dyn/mix", xr18(), "half",
          refused(u8("'half' 을(를) 퍼센트로 읽을 수 없음 (0.00 ~ 100 %)")) },
        { "attack unreadable", "/ch/01/dyn/attack", xr18(), "fast",
          refused(u8("'fast' 을(를) 시간으로 읽을 수 없음 (0.00 ~ 120 ms)")) },
        { "the k of a frequency is no time", "/ch/01/dyn/attack", xr18(), "0.06k",
          refused(u8("'0.06k' 은(는) 시간이 아님: 이 값의 단위는 ms (0.00 ~ 120 ms)")) },
        { "range message fmt", "/ch/01/dyn/attack", xr18(), 121, refused(u8("범위 밖 (0.00 ~ 120 ms)")) },
    };
    for (const EncodeCase& c : cases)
        check(c);
}

// Pan maps by (pan + 100) / 200, so L50 is -50 and gives 50 / 200 = 0.25. The letter form has its
// own path: R150 stops at 1, while the plain text 150 is refused as out of range.
TEST(HumanEncode, Pans)
{
    const char* a = "/ch/01/mix/pan";
    // The refusal quotes the whole entry with its letter, so "L 50" must come back as typed and
    // not as the "50" left after the L.
    const auto number = [](const char* text) { return u8("'") + u8(text) + u8("' 을(를) 숫자로 읽을 수 없음 (-100 ~ 100)"); };
    const EncodeCase cases[] = {
        { "C", a, xr18(), "C", f(0.5) },
        { "c", a, xr18(), "c", f(0.5) },
        { "L50", a, xr18(), "L50", f(0.25) },
        { "l50", a, xr18(), "l50", f(0.25) },
        { "r100", a, xr18(), "r100", f(1) },
        { "R150 has no range message", a, xr18(), "R150", f(1) },
        { "text 50", a, xr18(), "50", f(0.75) },
        { "number -50", a, xr18(), -50, f(0.25) },
        { "text 150", a, xr18(), "150", refused(u8("범위 밖 (-100 ~ 100)")) },
        { "space after L", a, xr18(), "L 50", refused(number("L 50")) },
        { "L alone", a, xr18(), "L", refused(number("L")) },
        { "LNAN is no position", a, xr18(), "LNAN", refused(number("LNAN")) },
        { "Linf", a, xr18(), "Linf", refused(number("Linf")) },
        { "send pan", "/ch/01/mix/03/pan", xr18(), "R50", f(0.75) },
    };
    for (const EncodeCase& c : cases)
        check(c);
}

// The position is ln(v / lo) / ln(hi / lo). On 20 to 20000 Hz, 1 kHz gives ln 50 / ln 1000, about
// 0.566. A logarithm needs a positive argument, so 0 and -5 get a message of their own instead of
// the range message.
TEST(HumanEncode, LogarithmicRanges)
{
    const char* a = "/ch/01/eq/1/f";
    // Q has lo = 10 and hi = 0.3, so 10 gives 0 and 0.3 gives 1, and a range check that assumed lo
    // < hi would refuse every Q. At 19.99 Hz the formula would yield a slightly negative position;
    // the margin makes it 0.
    const EncodeCase cases[] = {
        { "1k", a, xr18(), "1k", f(std::log(50.0) / std::log(1000.0)) },
        { "1 kHz", a, xr18(), "1 khz", f(std::log(50.0) / std::log(1000.0)) },
        { "as the EQ page shows it", "/ch/01/eq/3/f", xr18(), "1k00 Hz", f(std::log(50.0) / std::log(1000.0)) },
        { "3k21 Hz", a, xr18(), "3k21 Hz", f(std::log(3210.0 / 20) / std::log(1000.0)) },
        { "3.21 kHz", a, xr18(), "3.21 kHz", f(std::log(3210.0 / 20) / std::log(1000.0)) },
        { "unreadable", a, xr18(), "3k21x Hz", refused(u8("'3k21x Hz' 을(를) 주파수로 읽을 수 없음 (20.0 ~ 20000 Hz)")) },
        { "0", a, xr18(), "0", refused(u8("양수가 필요 (20.0 ~ 20000 Hz)")) },
        { "negative", a, xr18(), -5, refused(u8("양수가 필요 (20.0 ~ 20000 Hz)")) },
        { "19.99 inside the margin", a, xr18(), "19.99", f(0) },
        { "20000", a, xr18(), 20000, f(1) },
        { "25000", a, xr18(), 25000, refused(u8("범위 밖 (20.0 ~ 20000 Hz)")) },
        { "Q runs downwards", "/ch/01/eq/1/q", xr18(), 0.3, f(1) },
        { "Q 10", "/ch/01/eq/1/q", xr18(), "10", f(0) },
        { "Q message keeps lo first", "/ch/01/eq/1/q", xr18(), 20, refused(u8("범위 밖 (10.0 ~ 0.30)")) },
    };
    for (const EncodeCase& c : cases)
        check(c);
}

// A choice is sent as its zero-based index, which makes the item count the first invalid number.
// Names are tried before numbers: "10" on the ratio list is the item called 10, at index 9,
// whereas index 10 would be the item 20. 3.0 counts as 3, but 3.5 is refused, not rounded.
TEST(HumanEncode, Choices)
{
    const char* fx = "/fx/1/type";
    // A refusal lists no more than the first 20 names of a long list. A short list such as PEAK,
    // RMS is printed whole.
    QString first20 = XR18::fxTypes().mid(0, 20).join(u8(", "));
    const QString listMessage = u8("목록 값 중 하나: ") + first20;
    const EncodeCase cases[] = {
        { "name ignoring case", fx, xr18(), "hall", i(0) },
        { "number", fx, xr18(), 3, i(3) },
        { "text number", fx, xr18(), "3", i(3) },
        { "whole float", fx, xr18(), 3.0, i(3) },
        { "fraction", fx, xr18(), 3.5, refused(listMessage) },
        { "negative", fx, xr18(), -1, refused(listMessage) },
        { "the item count", fx, xr18(), int(XR18::fxTypes().size()), refused(listMessage) },
        { "truth value", fx, xr18(), true, refused(listMessage) },
        { "short list message", "/ch/01/dyn/det", xr18(), "avg", refused(u8("목록 값 중 하나: PEAK, RMS")) },
        { "name before number", "/ch/01/dyn/ratio", xr18(), "10", i(9) },
        { "number beyond a short list", "/ch/01/dyn/det", xr18(), 2, refused(u8("목록 값 중 하나: PEAK, RMS")) },
    };
    for (const EncodeCase& c : cases)
        check(c);
}

// Text and number mean different things here: text lists items counted from 1, a number is the
// finished bit mask. "1,3" and the number 5 therefore give the same argument, while the text "5"
// asks for a fifth group.
TEST(HumanEncode, Masks)
{
    const char* dca = "/ch/01/grp/dca";
    // Safes occupy bits 1 to 8 and leave bit 0 out, so item 1 is bit 1. "1 2" gives 2 + 4 = 6, all
    // eight give 510, and the raw mask 1 is refused although it is well under that maximum.
    const char* safes = "/-show/showfile/scene/001/safes";
    // Sent back for a raw number that is no valid mask; 16 is the first with a bit beyond four
    // groups. Texts have two other refusals: one for a number outside 1 to 4, and one for a piece
    // that does not read as an item, which includes the 20-digit number, too large for 64 bits.
    const QString dcaRaw = u8("DCA 마스크는 정수 0~15 (그룹 4개) 또는 번호 1~4 목록 \"1,3\"");
    const QString safesNames
        = u8("Talkback, Effects, Mix Buses, Chan Process, Configuration, Preamp (HA), Output Patch, Routing I/O");
    // Items are combined by OR, not added, so "1,1" stays 1 and does not become 2. Commas and
    // spaces both separate items, yet a blank piece between two commas is refused. Empty text and
    // "None" are the mask 0. Where bits start at 0, item n is bit n - 1: library flag 16 is bit
    // 15, or 32768.
    const EncodeCase cases[] = {
        { "1,3", dca, xr18(), "1,3", i(5) },
        { "1 3", dca, xr18(), "1 3", i(5) },
        { "spaced", dca, xr18(), " 1 , 3 ", i(5) },
        { "repeated items", dca, xr18(), "1,1", i(1) },
        { "empty", dca, xr18(), "", i(0) },
        { "None", dca, xr18(), "None", i(0) },
        { "out of range", dca, xr18(), "5", refused(u8("DCA 번호는 1~4 (예: \"1,3\")")) },
        { "zero item", dca, xr18(), "0", refused(u8("DCA 번호는 1~4 (예: \"1,3\")")) },
        { "unreadable", dca, xr18(), "x", refused(u8("DCA: 번호 1~4 (예: \"1,3\")")) },
        { "blank piece", dca, xr18(), "1, ,2", refused(u8("DCA: 번호 1~4 (예: \"1,3\")")) },
        { "huge item", dca, xr18(), "99999999999999999999", refused(u8("DCA: 번호 1~4 (예: \"1,3\")")) },
        { "raw mask", dca, xr18(), 5, i(5) },
        { "raw mask 15", dca, xr18(), 15.0, i(15) },
        { "raw beyond all", dca, xr18(), 16, refused(dcaRaw) },
        { "raw fraction", dca, xr18(), 1.5, refused(dcaRaw) },
        { "raw negative", dca, xr18(), -1, refused(dcaRaw) },
        { "raw huge", dca, xr18(), 1e300, refused(dcaRaw) },
        { "raw nan", dca, xr18(), kNaN, refused(dcaRaw) },
        { "X32 eight DCAs", dca, x32(), "8", i(128) },
        { "X32 mute groups", "/ch/01/grp/mute", x32(), 64,
          refused(u8("뮤트 그룹 마스크는 정수 0~63 (그룹 6개) 또는 번호 1~6 목록 \"1,3\"")) },
        { "safes by name", safes, x32(), "talkback, effects", i(6) },
        { "safes by number", safes, x32(), "1 2", i(6) },
        { "safes raw 1", safes, x32(), 1,
          refused(u8("Safes 마스크는 정수 비트 1 · 2 · 3 · 4 · 5 · 6 · 7 · 8 만 (최대 510) 또는 번호 1~8 또는 이름(")
                  + safesNames + u8(") 목록 \"1,3\"")) },
        { "safes raw 510", safes, x32(), 510, i(510) },
        { "safes unreadable", safes, x32(), "mixes",
          refused(u8("Safes: 번호 1~8 또는 이름(") + safesNames + u8(") (예: \"1,3\")")) },
        { "library flags", "/-libs/ch/001/flags", x32(), "16", i(32768) },
        { "talkback destinations", "/config/talk/A/destmap", x32(), "lr", i(1 << 16) },
    };
    for (const EncodeCase& c : cases)
        check(c);
}

// Numbers other than 0 switch on, so 0.5 and the text "2" both give 1, but infinity is refused.
// Text is not trimmed: " on" fails here, although a mask accepts spaces around its items.
TEST(HumanEncode, TogglesAndTexts)
{
    const char* on = "/ch/01/mix/on";
    const char* name = "/ch/01/config/name";
    const QString forty = u8("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");
    // 40 accented letters, each two UTF-16 units, then 32 emoji flags (four units each).
    QString accents;
    // The limit counts characters as a reader sees them, while left() counts UTF-16 units. At two
    // units a letter, left(24) is 12 letters, left(26) is 13 and left(62) is 31. An odd count
    // would part a letter from its accent.
    for (int n = 0; n < 40; ++n)
        accents += u8("e\u0301");
    QString flags;
    // A flag is a pair of regional indicators, each a surrogate pair, which makes four units.
    // left(48) is thus 12 flags, and for the full text of 128 units the refusal must say 32, not
    // 64 or 128.
    for (int n = 0; n < 32; ++n)
        flags += u8("\U0001F1F0\U0001F1F7");
    // Refusals report the length that was counted, so a limit measured in units or code points
    // would show up in the message even where the refusal itself is right. The x32() name refusal
    // lists the offending characters one by one, which is why its spacing differs from the name
    // that was entered.
    const EncodeCase cases[] = {
        { "YES", on, xr18(), "YES", i(1) },
        { "false", on, xr18(), "false", i(0) },
        { "off", on, xr18(), "off", i(0) },
        { "true value", on, xr18(), true, i(1) },
        { "false value", on, xr18(), false, i(0) },
        { "text 2", on, xr18(), "2", i(1) },
        { "0.5", on, xr18(), 0.5, i(1) },
        { "zero", on, xr18(), 0, i(0) },
        { "leading space", on, xr18(), " on", refused(toggleNeeded) },
        { "infinite", on, xr18(), kInf, refused(toggleNeeded) },
        { "no value", on, xr18(), Human::Value(), refused(toggleNeeded) },
        // A name is stored as given or refused, never cut: an X Air channel
        // keeps 12 user-perceived characters, a snapshot 31.
        { "40 characters", name, xr18(), forty, refused(u8("채널 이름은 최대 12자: 지금 40자")) },
        { "12 accented letters", name, xr18(), accents.left(24), s(accents.left(24)) },
        { "13 accented letters", name, xr18(), accents.left(26), refused(u8("채널 이름은 최대 12자: 지금 13자")) },
        { "12 flags", name, xr18(), flags.left(48), s(flags.left(48)) },
        { "31 accented letters", "/-snap/01/name", xr18(), accents.left(62), s(accents.left(62)) },
        { "32 flags", "/-snap/01/name", xr18(), flags, refused(u8("씬 이름은 최대 31자: 지금 32자")) },
        { "short name", name, xr18(), "Kick", s(u8("Kick")) },
        { "not a text", name, xr18(), 5, refused(u8("글자 값이 필요")) },
        { "X32 Hangul name", name, x32(), u8("킥 드럼"), refused(u8("X32·M32 본체 이름에는 영문·숫자·기호만 들어갑니다: '킥 드 럼' 은(는) 보낼 수 없음")) },
        { "X32 plain name", name, x32(), "Kick", s(u8("Kick")) },
        { "snapshot name", "/-snap/01/name", xr18(), "Show", s(u8("Show")) },
    };
    for (const EncodeCase& c : cases)
        check(c);
}

// Both checks depend on profile and address together. The icon address takes 5 and 74 but refuses
// 0 and 75 on x32(), while on xr18() it is an ordinary float and 0.5 passes through. Icon text is
// read strictly, so "5 " with its trailing space is refused.
TEST(HumanEncode, IconsAndAutomix)
{
    const char* icon = "/ch/01/config/icon";
    // Taken from the policy, unlike the typed-out messages elsewhere, so a new wording there does
    // not break this test.
    const QString iconMessage = ChannelIconPolicy::message();
    // The address decides this refusal, not the value: "X" is a good group, index 1 on channel 8,
    // but channel 9 on x32() and a bus on xr18() are turned down. xr18() still accepts channel 16.
    const QString automix = u8("이 믹서의 AutoMix 지원 채널이 아닙니다");
    const EncodeCase cases[] = {
        { "text 5", icon, x32(), "5", i(5) },
        { "number 5", icon, x32(), 5, i(5) },
        { "74", icon, x32(), 74.0, i(74) },
        { "5.5", icon, x32(), 5.5, refused(iconMessage) },
        { "trailing space", icon, x32(), "5 ", refused(iconMessage) },
        { "75", icon, x32(), 75, refused(iconMessage) },
        { "0", icon, x32(), "0", refused(iconMessage) },
        { "nan", icon, x32(), "nan", refused(iconMessage) },
        { "truth value", icon, x32(), true, refused(iconMessage) },
        { "X Air has no icons", icon, xr18(), 0.5, f(0.5) },
        { "X32 automix beyond channel 8", "/ch/09/automix/group", x32(), "X", refused(automix) },
        { "X32 automix channel 8", "/ch/08/automix/group", x32(), "X", i(1) },
        { "automix outside channels", "/bus/1/automix/group", xr18(), "X", refused(automix) },
        { "X Air automix", "/ch/16/automix/weight", xr18(), 6, f(0.75) },
    };
    for (const EncodeCase& c : cases)
        check(c);
}

// The range of an effect parameter depends on the type in its slot, so encode asks the lookup for
// that type and takes the range from the catalogue. The same address and value are encoded with
// and without a lookup to show the difference.
TEST(HumanEncode, FXParametersFollowTheCatalogue)
{
    const std::vector<FXType>& table = FXTable::all();
    // Fatal on purpose, because table[0] below does no bounds check of its own.
    ASSERT_GT(table.size(), 6u);
    const Human::FXTypeLookup hallEverywhere = [](int64_t) { return std::optional<int64_t>(0); };
    const FXParam& preDelay = table[0].params.at(0);
    ASSERT_EQ(preDelay.k, u8("lin"));
    // The middle of a linear range is 0.5 whatever lo and hi are, so the test does not depend on
    // the catalogue's figures. It does depend on the parameter being linear, which the line above
    // asserts.
    const double mid = (*preDelay.lo + *preDelay.hi) / 2;
    const auto e = Human::encode(u8("/fx/1/par/01"), mid, hallEverywhere, xr18());
    ASSERT_TRUE(e.arg);
    EXPECT_FLOAT_EQ(e.arg->floatValue(), 0.5f);

    // Without a known type the address tables' plain 0…1 applies.
    const auto plain = Human::encode(u8("/fx/1/par/01"), mid, {}, xr18());
    // For this refusal mid has to lie above 1. It also proves that the 0.5 before came from the
    // catalogue range, since the plain range would not have taken the value.
    ASSERT_TRUE(plain.error);
    EXPECT_EQ(*plain.error, u8("범위 밖 (0.00 ~ 1.00)"));
}

TEST(HumanParseNumber, Forms)
{
    struct Case {
        const char* text;
        // nullopt means unreadable, which is not the same as -kInf: that is a successful reading
        // of the bottom.
        std::optional<double> value;
    };
    // A k between digits is both decimal point and factor: 3k21 is 3.21 × 1000 = 3210. In "-0k5"
    // the sign must survive a whole part of zero to give -500. Spaces must split off groups of
    // three, so "12 500,5" is 12500.5 and "12 50" is refused. A number too large for a double is
    // refused too, and never becomes infinity.
    const Case cases[] = {
        { "-3,5 dB", -3.5 },
        { "2k5 Hz", 2500 },
        { "12khz", 12000 },
        { "-1k2", -1200 },
        { "-0k5", -500 },
        { "1.5k", 1500 },
        { "1 000", 1000 },
        { " 3\t", 3 },
        { "50 %", 50 },
        { "10 ms", 10 },
        { "2.24 s", 2.24 },
        { "90.0 \u00B0", 90 },
        { "3k21 Hz", 3210 },
        { "3.21 kHz", 3210 },
        { "-\u221E dB", -kInf },
        { "+10 dB", 10 },
        { "1e3", 1000 },
        { "0x10", std::nullopt }, // decimal numbers only
        { "+4", 4 },
        { "\u00A02", 2 },       // no-break space is trimmed
        { "k", std::nullopt },
        { "-k", std::nullopt },
        { "2kx", std::nullopt },
        { "k5", std::nullopt },
        { "1k2k", std::nullopt },
        { "2k\u0663", std::nullopt }, // a digit of another script is not cut off
        { "2k\u00BD", std::nullopt },
        { "\uFF13", std::nullopt },
        // A bare word is the bottom too; with a plus sign it names a value
        // no address holds.
        { "\u221E", -kInf },
        { "inf", -kInf },
        { "oo", -kInf },
        { "+inf", std::nullopt },
        { "1 5", std::nullopt }, // a space only groups thousands
        { "12 50", std::nullopt },
        { "12 500,5", 12500.5 },
        { "1 000 000", 1000000 },
        { "-\u221E", -kInf },
        { "OFF", -kInf },
        { "nan", std::nullopt },
        { "1e999", std::nullopt },
        { "1e999k", std::nullopt },
        { "nank", std::nullopt },
        { "", std::nullopt },
        { "3\n", std::nullopt },  // line breaks are not trimmed
        { "\u22125", std::nullopt }, // MINUS SIGN
        { "dbhz", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = Human::parseNumber(u8(c.text), nullptr).number;
        // Fatal, so that *c.value below is dereferenced only when it is set. Unlike a failure in
        // check(), this one ends the whole test and leaves the later rows untried.
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) {
            // Also right for the -kInf rows, since equal infinities compare equal here; a
            // tolerance based on the difference would meet infinity minus infinity, which is NaN.
            EXPECT_DOUBLE_EQ(*v, *c.value);
        }
    }
    // An embedded NUL ends nothing early: the whole text must convert.
    EXPECT_EQ(Human::parseNumber(QString(u8("1")) + QChar(0) + u8("5"), nullptr).number, std::nullopt);
}

TEST(HumanParseNumber, IgnoresTheProcessLocale)
{
    // With nullptr, setlocale only asks for the current name. The result is copied into a string
    // because a later call may overwrite the storage it points to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // The French locale is tried only if the German one is not installed. Both use a decimal
    // comma, so a parser built on strtod would stop at the point in "1.5" and return 1.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(Human::parseNumber(u8("1.5"), nullptr).number, 1.5);
    EXPECT_EQ(Human::strictNumber(u8("1.5")), 1.5);
    // strictNumber refuses the comma that parseNumber accepts ("-3,5 dB" is -3.5 above), and a
    // comma locale must not change that.
    EXPECT_EQ(Human::strictNumber(u8("1,5")), std::nullopt);
    // Must come before the skip, which returns from the test. The locale belongs to the whole
    // process and would otherwise carry over into later tests. The checks above are EXPECTs, so a
    // failure there still reaches this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no comma locale installed; checked in the current locale only";
}

// typed() has three outcomes, and callers must allow for all of them: a position, a refusal, or
// neither. The last is the answer for toggles, masks, names and word lists, which have no position
// along a range.
TEST(HumanTyped, EntryFields)
{
    // A value or a refusal, never a number moved to the nearer end.
    struct Case {
        const char* address;
        const MixerProfile& profile;
        const char* text;
        std::optional<double> value;
        const char* refusal; // none: neither a value nor a refusal
    };
    // Positions follow the same rules as encode: 10 on a pan is 110 / 200 = 0.55, and a gain of
    // 3.1 snaps to 3.0 on xr18() but not on x32(). Only the bottom of a fader takes in values
    // beyond it, so -200 gives 0 while 99 dB on an EQ gain is refused.
    const Case cases[] = {
        { "/ch/01/mix/fader", xr18(), "3,5", Law::faderValue(3.5), nullptr },
        { "/ch/01/mix/fader", xr18(), "20", std::nullopt, "페이더 · 센드 범위는 -inf ~ +10 dB" },
        { "/ch/01/mix/fader", xr18(), "-200", 0, nullptr },
        { "/ch/01/mix/fader", xr18(), "-inf", 0, nullptr },
        { "/ch/01/mix/fader", xr18(), "loud", std::nullopt, "'loud' 을(를) dB 레벨로 읽을 수 없음 (예: -10, -inf)" },
        { "/ch/01/eq/1/g", xr18(), "3.1", double(0.6f), nullptr },
        { "/ch/01/eq/1/g", xr18(), "99", std::nullopt, "범위 밖 (-15.0 ~ 15.0 dB)" },
        { "/ch/01/eq/1/g", x32(), "3.1", double(float((3.1 + 15) / 30)), nullptr },
        { "/ch/01/eq/1/g", xr18(), "-inf", std::nullopt, "숫자가 필요 (-15.0 ~ 15.0 dB)" },
        { "/ch/01/eq/1/f", xr18(), "1k", std::log(50.0) / std::log(1000.0), nullptr },
        { "/ch/01/eq/1/f", xr18(), "30k", std::nullopt, "범위 밖 (20.0 ~ 20000 Hz)" },
        { "/ch/01/eq/1/f", xr18(), "0", std::nullopt, "양수가 필요 (20.0 ~ 20000 Hz)" },
        { "/ch/01/eq/1/q", xr18(), "0.1", std::nullopt, "범위 밖 (10.0 ~ 0.30)" },
        { "/ch/01/mix/pan", xr18(), "10", 0.55, nullptr },
        { "/ch/01/mix/on", xr18(), "1", std::nullopt, nullptr },
        { "/ch/01/grp/dca", xr18(), "1", std::nullopt, nullptr },
        { "/ch/01/config/name", xr18(), "1", std::nullopt, nullptr },
        { "/ch/01/dyn/det", xr18(), "1", std::nullopt, nullptr },
        { "/fx/1/par/01", xr18(), "0.5", 0.5, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.text);
        const Human::Typed t = Human::typed(u8(c.address), u8(c.text), c.profile);
        ASSERT_EQ(t.position.has_value(), c.value.has_value());
        if (t.position) {
            // The tolerance absorbs a trip through float: 0.6f differs from 0.6 by about 2e-8,
            // well inside 1e-7, while one fader step is about 1e-3.
            EXPECT_NEAR(*t.position, *c.value, 1e-7);
        }
        ASSERT_EQ(t.error.has_value(), c.refusal != nullptr);
        if (t.error) {
            EXPECT_EQ(*t.error, u8(c.refusal));
        }
    }
}

// describe() has no refusal, so every row yields text. An argument of the wrong type reads as zero
// or empty: the text "RMS" on a choice shows item 0, PEAK, and a blob on the knee shows 0.00.
// Fader positions outside 0 to 1 show the nearer end, and an index without an item shows as the
// bare number.
TEST(HumanDescribe, Values)
{
    struct Case {
        const char* address;
        const MixerProfile& profile;
        // nullopt is an argument that is absent, shown as "?", as opposed to one that is present
        // but of the wrong type.
        std::optional<OSC::Arg> arg;
        const char* text;
    };
    // Pans round to whole numbers before the side is chosen: 0.501 is 0.2 and shows C, 0.504 is
    // 0.8 and shows R1. Masks show only the bits they own, so 16 is "none" on four DCAs and -1,
    // with all bits set, is "1,2,3,4". From 1 kHz the k replaces the decimal point and three
    // digits remain: 5024 is 5k02 and 11913 is 11k9.
    const Case cases[] = {
        { "/ch/01/mix/fader", xr18(), std::nullopt, "?" },
        { "/ch/01/config/name", xr18(), std::nullopt, "?" },
        { "/ch/01/dyn/det", xr18(), OSC::Arg::i(1), "RMS" },
        { "/ch/01/dyn/det", xr18(), OSC::Arg::i(7), "7" },
        { "/ch/01/dyn/det", xr18(), OSC::Arg::i(-1), "-1" },
        { "/ch/01/dyn/det", xr18(), OSC::Arg::s(u8("RMS")), "PEAK" },
        { "/ch/01/mix/fader", xr18(), OSC::Arg::f(0.75f), "0.0 dB" },
        { "/ch/01/mix/fader", xr18(), OSC::Arg::f(1), "+10.0 dB" },
        { "/ch/01/mix/fader", xr18(), OSC::Arg::f(2), "+10.0 dB" },
        // Tenths at every level, as the fader's level box shows them.
        { "/ch/01/mix/fader", xr18(), OSC::Arg::f(float(Law::faderValue(-12.46))), "-12.5 dB" },
        { "/ch/01/mix/fader", xr18(), OSC::Arg::f(float(Law::faderValue(-14.98))), "-15.0 dB" },
        { "/ch/01/mix/fader", xr18(), OSC::Arg::f(0), "-\u221E dB" },
        { "/ch/01/mix/fader", xr18(), OSC::Arg::f(-1), "-\u221E dB" },
        { "/ch/01/mix/fader", xr18(), OSC::Arg::s(u8("x")), "-\u221E dB" },
        { "/ch/01/mix/on", xr18(), OSC::Arg::i(1), "on" },
        { "/ch/01/mix/on", xr18(), OSC::Arg::i(0), "off" },
        { "/ch/01/mix/on", xr18(), OSC::Arg::s(u8("on")), "off" },
        { "/ch/01/config/name", xr18(), OSC::Arg::s(u8("Kick")), "Kick" },
        { "/ch/01/config/name", xr18(), OSC::Arg::i(3), "" },
        { "/ch/01/mix/pan", xr18(), OSC::Arg::f(0.5f), "C" },
        { "/ch/01/mix/pan", xr18(), OSC::Arg::f(0.25f), "L50" },
        { "/ch/01/mix/pan", xr18(), OSC::Arg::f(1), "R100" },
        { "/ch/01/mix/pan", xr18(), OSC::Arg::f(0.501f), "C" },
        { "/ch/01/mix/pan", xr18(), OSC::Arg::f(0.504f), "R1" },
        { "/ch/01/mix/pan", xr18(), OSC::Arg::f(0.498f), "C" },
        { "/ch/01/mix/pan", xr18(), OSC::Arg::s(u8("x")), "C" },
        { "/ch/01/grp/dca", xr18(), OSC::Arg::i(5), "1,3" },
        { "/ch/01/grp/dca", xr18(), OSC::Arg::i(0), "none" },
        { "/ch/01/grp/dca", xr18(), OSC::Arg::i(16), "none" },
        { "/ch/01/grp/dca", xr18(), OSC::Arg::i(-1), "1,2,3,4" },
        { "/-show/showfile/scene/001/safes", x32(), OSC::Arg::i(6), "Talkback,Effects" },
        { "/-show/showfile/scene/001/safes", x32(), OSC::Arg::i(1), "none" },
        { "/lr/geq/1k", xr18(), OSC::Arg::f(0.6f), "3.00 dB" },
        { "/ch/01/dyn/knee", xr18(), OSC::Arg::f(0.5f), "2.50" },
        { "/ch/01/dyn/knee", xr18(), OSC::Arg::b({}), "0.00" },
        // EQ frequencies as the EQ page shows them.
        { "/ch/01/eq/1/f", xr18(), OSC::Arg::f(0), "20.0 Hz" },
        { "/ch/01/eq/1/f", xr18(), OSC::Arg::f(1), "20k0 Hz" },
        { "/ch/01/eq/3/f", x32(), OSC::Arg::f(float(Law::unlog(5024, 20, 20000))), "5k02 Hz" },
        { "/bus/1/eq/6/f", xr18(), OSC::Arg::f(float(Law::unlog(11913, 20, 20000))), "11k9 Hz" },
        { "/ch/01/eq/2/f", xr18(), OSC::Arg::f(float(Law::unlog(100.8, 20, 20000))), "100.8 Hz" },
        { "/ch/01/preamp/hpf", x32(), OSC::Arg::f(float(Law::unlog(100.8, 20, 400))), "100.8 Hz" },
        { "/ch/01/mix/fader", x32(), OSC::Arg::f(767.0f / 1023), "0.0 dB" },
        // An EQ Q as the console and the EQ page show it: one decimal below
        // 10 (the step nearest 2, at 1.96, reads 2.0), whole from 10.
        { "/ch/01/eq/1/q", xr18(), OSC::Arg::f(0), "10" },
        { "/ch/01/eq/1/q", xr18(), OSC::Arg::f(0.4647f), "2.0" },
        { "/ch/01/eq/1/q", x32(), OSC::Arg::f(1), "0.3" },
        { "/fx/1/type", xr18(), OSC::Arg::i(0), "HALL" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(Human::describe(u8(c.address), c.arg, {}, c.profile), u8(c.text));
    }
}

TEST(HumanRanges, FXParametersAndTypes)
{
    // Slot 1 has a type from the catalogue, slot 2 a type index beyond it, and other slots have
    // none. The return type is spelled out because the returns of 0 and std::nullopt would
    // otherwise deduce different types.
    const Human::FXTypeLookup lookup = [](int64_t slot) -> std::optional<int64_t> {
        if (slot == 1)
            return 0; // HALL
        if (slot == 2)
            return 999;
        return std::nullopt;
    };
    const std::vector<FXType>& table = FXTable::all();
    ASSERT_FALSE(table.empty());

    // Addresses count parameters from 1 and the table from 0, so par/02 is params[1]. It also
    // explains why par/00 below finds nothing.
    const Human::Spec hall = Human::spec(u8("/fx/1/par/02"), lookup, xr18());
    ASSERT_TRUE(hall.param);
    EXPECT_EQ(*hall.param, table[0].params[1]);
    EXPECT_EQ(hall.kind.which(), ParamKind::Case::log);

    struct Case {
        const char* address;
        bool hasParam;
    };
    const Case cases[] = {
        { "/fx/1/par/00", false },
        { "/fx/1/par/99", false },
        { "/fx/2/par/01", false }, // type outside the catalogue
        { "/fx/3/par/01", false }, // slot without a type
        { "/fx/x/par/01", false },
        { "/fx/1/par/01/x", false },
        { "/fx/1/par/+1", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const Human::Spec sp = Human::spec(u8(c.address), lookup, xr18());
        EXPECT_EQ(sp.param.has_value(), c.hasParam);
        if (!c.hasParam) {
            // Without a catalogue entry spec() does not fail; it falls back to the kind the
            // profile gives for the address.
            EXPECT_EQ(sp.kind, xr18().kind(u8(c.address)));
        }
    }

    // Type lists are compared through the profile for slots 1 and 6, since fxTypeNames takes the
    // slot as an argument. No lookup is needed, because the address alone settles the kind.
    EXPECT_EQ(Human::spec(u8("/fx/1/type"), {}, xr18()).kind, ParamKind::choice(xr18().fxTypeNames(1)));
    EXPECT_EQ(Human::spec(u8("/fx/6/type"), {}, x32()).kind, ParamKind::choice(x32().fxTypeNames(6)));
    EXPECT_EQ(Human::spec(u8("/ch/01/config/icon"), {}, x32()).kind, x32().kind(u8("/ch/01/config/icon")));

    // A list parameter becomes a choice of its items.
    for (size_t t = 0; t < table.size(); ++t) {
        for (size_t p = 0; p < table[t].params.size(); ++p) {
            if (!table[t].params[p].isList())
                continue;
            // Reports type t for every slot, so the address built next, with p + 1 for the
            // one-based numbering, leads back to params[p].
            const Human::FXTypeLookup typeT = [t](int64_t) { return std::optional<int64_t>(int64_t(t)); };
            const QString address = FXTable::par(1, int64_t(p) + 1);
            EXPECT_EQ(Human::spec(address, typeT, xr18()).kind,
                      ParamKind::choice(table[t].params[p].items.value_or(QStringList())));
            // The first list parameter found settles the matter; the return leaves both loops at
            // once.
            return;
        }
    }
}

TEST(HumanRanges, MasksAndGroups)
{
    const auto dca = Human::bitMask(u8("/ch/01/grp/dca"), x32());
    ASSERT_TRUE(dca);
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators between macro arguments.
    EXPECT_EQ(dca->bits, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ(dca->all(), 255u);
    EXPECT_EQ(dca->what, u8("DCA"));

    const auto safes = Human::bitMask(u8("/-show/showfile/scene/012/safes"), x32());
    ASSERT_TRUE(safes && safes->names);
    EXPECT_EQ(safes->all(), 510u);
    // Names run parallel to the list of bits, not to the bit numbers. Safes start at bit 1, so the
    // name at index 5 belongs to bit 6.
    EXPECT_EQ(safes->names->at(5), u8("Preamp (HA)"));

    const auto talk = Human::bitMask(u8("/config/talk/B/destmap"), x32());
    ASSERT_TRUE(talk && talk->names);
    EXPECT_EQ(*talk->names, X32::talkDest());
    EXPECT_EQ(talk->count(), X32::talkDest().size());

    EXPECT_EQ(Human::bitMask(u8("/-libs/fx/001/flags"), x32())->all(), 65535u);
    // The same kind of address yields a mask on x32() above, so callers have to ask with the right
    // profile and handle nullopt.
    EXPECT_EQ(Human::bitMask(u8("/config/talk/B/destmap"), xr18()), std::nullopt);
    EXPECT_EQ(Human::bitMask(u8("/-show/showfile/scene/012/safes"), xr18()), std::nullopt);
    EXPECT_EQ(Human::bitMask(u8("/ch/01/mix/fader"), x32()), std::nullopt);

    // Shifting a 64-bit value by -1 or 64 is undefined in C++, so all() has to leave those entries
    // out. Bits 0 and 63 are the outermost that count.
    EXPECT_EQ((Human::BitMask { { -1, 0, 63, 64 }, std::nullopt, u8("x") }.all()),
              (uint64_t(1) << 63) | uint64_t(1));

    EXPECT_EQ(Human::groupCount(u8("/ch/01/grp/dca"), x32()), 8);
    EXPECT_EQ(Human::groupCount(u8("/ch/01/grp/mute"), x32()), 6);
    EXPECT_EQ(Human::groupCount(u8("/ch/01/grp/dca"), xr18()), 4);
    EXPECT_EQ(Human::groupCount(u8("/ch/01/mix/fader"), xr18()), std::nullopt);
}

TEST(HumanRanges, EQGainAddressesAndNumberText)
{
    struct Gain {
        const char* address;
        bool gain;
    };
    // A gain needs a lower-case eq, a band number and g at the end, with something in front of eq.
    // "+2" passes as a number, while x and an empty band do not. On xr18() this matters beyond
    // display, because such gains are snapped to 0.25 dB.
    const Gain gains[] = {
        { "/ch/01/eq/2/g", true },  { "/lr/eq/1/g", true },    { "/ch/01/eq/+2/g", true },
        { "/ch/01/eq/x/g", false }, { "/eq/1/g", false },      { "/ch/01/eq/2/f", false },
        { "/ch/01/EQ/2/g", false }, { "/ch/01/eq//g", false }, { "/ch/01/geq/2/g", false },
    };
    for (const Gain& g : gains) {
        SCOPED_TRACE(g.address);
        EXPECT_EQ(Human::isEQGain(u8(g.address)), g.gain);
    }

    struct Fmt {
        double v;
        const char* text;
    };
    // Decimals shrink with magnitude: two below 10, one from 10, none from 100. The value before
    // rounding decides, so 9.999 prints as 10.00 and 99.999 as 100.0, while 10 itself prints as
    // 10.0.
    const Fmt fmts[] = {
        { 99.999, "100.0" }, { -150, "-150" }, { 0.004, "0.00" }, { 100, "100" },
        { 10, "10.0" },      { 9.999, "10.00" }, { -0.3, "-0.30" }, { 20000, "20000" },
    };
    for (const Fmt& c : fmts) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(Human::fmt(c.v), u8(c.text));
    }
}

// A text bounded by its size is cut at a unit count, never between the two
// halves of a character outside the first plane.
TEST(HumanText, LeftUnitsNeverSplitsACharacter)
{
    struct Cut {
        const char* text;
        qsizetype n;
        const char* kept;
    };
    // An emoji takes two units, so in "a😀b" a limit of 2 would fall inside it and only "a" is
    // kept, while 3 keeps both. The result may thus be one unit shorter than asked. A limit of 0
    // or less gives empty text, and one beyond the end gives the whole text.
    const Cut cuts[] = {
        { "abc", 2, "ab" },          { "abc", 3, "abc" },          { "abc", 9, "abc" },
        { "abc", 0, "" },            { "abc", -1, "" },            { "", 4, "" },
        { "a😀b", 2, "a" },          { "a😀b", 3, "a😀" },         { "😀", 1, "" },
        { "보컬 좀", 2, "보컬" },    { "e\u0301x", 2, "e\u0301" }, { "🏳️‍🌈x", 1, "" },
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Human::leftUnits(u8(c.text), c.n), u8(c.kept));
    }
}

// A list whose items are numbers is read by its items' values on both
// families: the number 4, "4", "4.0", "4:1" and "4.0 : 1" are the ratio
// 4.0:1 (the seventh item), never the fifth item; a number that is no
// item's is refused with the list. A list of words still takes its place
// number.
TEST(HumanChoices, NumberedItemsAreReadByTheirValues)
{
    const QString ratios = u8("목록 값 중 하나: 1.1, 1.3, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 7.0, 10, 20, 100");
    // The loop goes over pointers because a braced list cannot hold references; each row then
    // dereferences the pointer for its profile member.
    for (const MixerProfile* profile : { &xr18(), &x32() }) {
        SCOPED_TRACE(profile->model.toStdString());
        // Values must match an item, not come near one: 1.2 lies between 1.1 and 1.3 and is
        // refused. The number 3 gives index 5, the item 3.0, where reading it as an index would
        // give 2.0. Only ":1" is accepted as the second half of a ratio, so "4:2" is not reduced
        // to 2.
        const EncodeCase cases[] = {
            { "the number 4", "/ch/01/dyn/ratio", *profile, Human::Value(4), i(6) },
            { "the text 4", "/ch/01/dyn/ratio", *profile, Human::Value("4"), i(6) },
            { "the label", "/ch/01/dyn/ratio", *profile, Human::Value("4.0"), i(6) },
            { "as people write a ratio", "/ch/01/dyn/ratio", *profile, Human::Value("4:1"), i(6) },
            { "spaced", "/ch/01/dyn/ratio", *profile, Human::Value(" 4.0 : 1 "), i(6) },
            { "the number 3", "/ch/01/dyn/ratio", *profile, Human::Value(3.0), i(5) },
            { "ten", "/ch/01/dyn/ratio", *profile, Human::Value("10:1"), i(9) },
            { "the first", "/ch/01/dyn/ratio", *profile, Human::Value(1.1), i(0) },
            { "no ratio of the list", "/ch/01/dyn/ratio", *profile, Human::Value(1.2), refused(ratios) },
            { "an index past nothing", "/ch/01/dyn/ratio", *profile, Human::Value(12), refused(ratios) },
            { "a ratio of another kind", "/ch/01/dyn/ratio", *profile, Human::Value("4:2"), refused(ratios) },
            { "a list of words takes its place", "/ch/01/dyn/det", *profile, Human::Value(1), i(1) },
            { "a list of words by name", "/ch/01/dyn/det", *profile, Human::Value("rms"), i(1) },
        };
        for (const EncodeCase& c : cases)
            check(c);
    }
}
