#pragma once

#include "console/HumanUnits.h"
#include "console/MixerProfile.h"
#include "console/ParamKind.h"
#include "fx/FXParam.h"
#include "osc/OSC.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

// Translation between the console's OSC values and what a person reads and
// types: levels in dB, frequencies, percentages, on/off, choice names, pan
// positions and lists of group numbers. Refusals are Korean message texts,
// never exceptions. Every function is pure and may be called from any thread.
namespace Human {

// A value as a person, an AI tool's JSON or a preset gives it: a number, a
// truth value or a text. A default-constructed value is none of these.
class Value {
public:
    Value() = default;
    Value(bool truth) : v_(truth) {}
    template<std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T n) : v_(int64_t(n)) {}
    Value(double x) : v_(x) {}
    Value(QString text) : v_(std::move(text)) {}
    Value(const char* utf8) : v_(QString::fromUtf8(utf8)) {}

    // JSON numbers, booleans and strings; anything else is none.
    static Value fromJson(const QJsonValue& json);

    bool isNumber() const { return v_.index() == 2 || v_.index() == 3; }
    bool isTruth() const { return v_.index() == 1; }
    bool isText() const { return v_.index() == 4; }
    // The number of a numeric value (an integer converted to floating point).
    std::optional<double> number() const;
    std::optional<bool> truth() const;
    // Null unless the value is a text.
    const QString* text() const { return std::get_if<QString>(&v_); }

private:
    std::variant<std::monostate, bool, int64_t, double, QString> v_;
};

// The current FX type value of an FX slot, or none. An empty function knows
// no FX type at all (FX parameter addresses then take the address tables'
// kind).
using FXTypeLookup = std::function<std::optional<int64_t>(int64_t slot)>;

// The bit layout of a parameter whose integer value is a set of bits.
struct BitMask {
    std::vector<int> bits;          // bit of each item, item k (from 1) is bits[k − 1]
    std::optional<QStringList> names; // display name of each item, same order
    QString what;                   // the parameter's name in messages

    int count() const { return int(bits.size()); }
    // Every valid item's bit; bits outside 0…63 add nothing.
    uint64_t all() const;

    friend bool operator==(const BitMask&, const BitMask&) = default;
};

// An address's value kind and, for an FX parameter of a known type, its
// catalogue entry.
struct Spec {
    ParamKind kind;
    std::optional<FXParam> param;
};

// Exactly one of the two is present.
struct Encoded {
    std::optional<OSC::Arg> arg;
    std::optional<QString> error;

    static Encoded ok(OSC::Arg a) { return { std::move(a), std::nullopt }; }
    static Encoded refused(QString message) { return { std::nullopt, std::move(message) }; }
};

// ---- parameter ranges and units -------------------------------------------
Spec spec(const QString& address, const FXTypeLookup& fxType, const MixerProfile& profile);
std::optional<BitMask> bitMask(const QString& address, const MixerProfile& profile);
// Whether a raw OSC value is of the wrong kind or outside the range of its
// address: a text where a number belongs or the other way round, a choice
// past its list, a switch other than 0 or 1, a mask with bits it does not
// have, a whole number outside its range, or a normalised position outside
// 0…1. An FX parameter follows its slot's type: a choice parameter takes an
// index within its list, any other one a float 0…1; while `fxType` knows no
// type for the slot, or the type has no such parameter, a float 0…1 or an
// index within the longest list of the catalogue passes.
bool outsideKind(const QString& address, const OSC::Arg& arg, const MixerProfile& profile,
                 const FXTypeLookup& fxType = {});
// The DCA count for "…/grp/dca", the mute-group count for "…/grp/mute".
std::optional<int> groupCount(const QString& address, const MixerProfile& profile);
// "…/eq/<band>/g" with a decimal band number.
bool isEQGain(const QString& address);
// Number text for messages and descriptions: "%.0f" from 100 up, "%.1f"
// from 10 up, "%.2f" below (C locale).
QString fmt(double v);

// ---- output ---------------------------------------------------------------
// A short text for a stored value ("?" without one).
QString describe(const QString& address, const std::optional<OSC::Arg>& arg, const FXTypeLookup& fxType,
                 const MixerProfile& profile);
// The same text for a caller that already holds the address's kind (what
// `spec` gives it), so that a reply describing many values looks each
// address's kind up once.
QString describeAs(const QString& address, const OSC::Arg& arg, const ParamKind& kind, const MixerProfile& profile);

// ---- input ----------------------------------------------------------------
// A number read for a value in a unit: none with the reason when there is
// no number in the value's own terms.
struct Reading {
    std::optional<double> number; // in the unit read for; −∞ for the minus-infinity words
    bool otherQuantity = false;   // no number: the text is in a unit of another quantity
    bool converted = false;       // the number was written in another unit of the same quantity
    bool ambiguousComma = false;  // no number: "1,000" could be one thousand or one
};

// The OSC argument to store for a given value, or the reason it is refused.
Encoded encode(const QString& address, const Value& value, const FXTypeLookup& fxType,
               const MixerProfile& profile);
// A number as people write it, in `unit` (Human::unitOf the address's
// kind): "-3,5 dB", "2k5 Hz", "3.21 kHz", "1 000", "-inf", and every number
// text describe writes ("5k02 Hz", "-∞ dB", "2.24 s", "90.0 °"). A text
// without a unit is in `unit`; one in another unit of the same quantity is
// converted ("1.5 s" in ms is 1500, "2k5" in Hz 2500); one in a unit of
// another quantity ("3 Hz" for a level, "5k" for a time) gives no number.
// A null `unit` (choices, switches) drops any unit of the table. A comma is
// a decimal comma ("1,5" is 1.5, "2,25 kHz" 2250 Hz), except before exactly
// three digits ("1,000", "2,500 Hz"): that could group thousands or be a
// decimal comma, gives no number, and a value a thousand times off is
// never guessed at. A space groups thousands only ("1 000"; "1 5" is no
// number). Only the signed words "-inf", "-oo", "-∞" and "off" give −∞;
// never not-a-number or +∞. Typed text, values from AI tools and presets
// are all read by this one reading.
Reading parseNumber(const QString& text, const Unit* unit);
// What a text typed into an entry field (the dB box, the EQ value fields)
// comes to: exactly one of a normalised position and the refusal
// (Korean, as encode gives it), or neither for an address whose values are
// no position (choices, switches, texts, masks). It is encode's reading of
// the text, so a text typed and the same text from an AI tool give the same
// value or the same refusal: a number outside the address's range is
// refused, never moved to the nearer end, and a level below a fader's
// floor is its −∞.
struct Typed {
    std::optional<double> position;
    std::optional<QString> error;
};
Typed typed(const QString& address, const QString& text, const MixerProfile& profile);

// ---- text helpers ---------------------------------------------------------
// A decimal number over the whole text in the C locale: a sign, ASCII
// digits with a point, an exponent. No white space, no hexadecimal, no
// infinity or not-a-number words, no digits of other scripts.
std::optional<double> strictNumber(QStringView text);
// Removes spaces and tabs (Unicode space separators and U+0009) at both
// ends; line breaks stay.
QString trimSpaces(const QString& text);
// The number inside a value, in `unit`: numbers as they are, texts as
// parseNumber reads them.
Reading readNumber(const Value& value, const Unit* unit);
// The one count and the one cut of every length rule (names, Wi-Fi names,
// scene names, presets, workspaces): user-perceived characters (grapheme
// clusters), so a Hangul syllable, an accented letter written with a
// combining mark, a flag or an emoji sequence each count once.
// The first n user-perceived characters of a text: empty for n <= 0, the
// whole text when it has no more.
QString leftGraphemes(const QString& text, int n);
// How many user-perceived characters a text holds.
qsizetype graphemeCount(QStringView text);
// A text cut to at most n UTF-16 units, never between the two halves of a
// character: the cut of a text bounded by its size in memory (a request, a
// field's contents) rather than by what a reader counts.
QString leftUnits(const QString& text, qsizetype n);

// Fills each {n} of a message pattern in one pass, so a value holding
// braces is never filled in itself. Patterns stay the keys messages are
// translated by.
QString fill(const QString& pattern, const QStringList& values);

} // namespace Human
