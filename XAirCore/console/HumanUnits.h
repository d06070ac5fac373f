#pragma once

#include "console/ParamKind.h"

#include <QString>
#include <QStringView>

#include <cstdint>

// The units values are shown and typed in, each with the quantity it
// measures. Human::describe writes an address's unit after the number and
// the number reader reads a unit back by this one table: a unit of the
// address's own quantity is converted, one of another quantity is refused.
namespace Human {

enum class Quantity : uint8_t { plain, level, frequency, time, percentage, angle };

struct Unit {
    const char* symbol; // as written after a number ("dB", "kHz", "°"); empty for a plain number
    Quantity quantity;
    double scale;       // the unit in the quantity's smallest unit here: a kHz is 1000 Hz, an s 1000 ms
};

// The unit written as `symbol` (letter case aside); the plain unit for the
// empty text; null for a word the table does not know.
const Unit* unitNamed(QStringView symbol);
// The unit of the table a text ends with (letter case aside), the longest
// that fits ("kHz" before "Hz", "ms" before "s"); null for none.
const Unit* unitAtEnd(QStringView text);
// The unit a value of this kind is in: a range's unit, the fader's dB. Null
// for choices, switches and texts, and for a range in a word the table does
// not know: their texts are read as they always were.
const Unit* unitOf(const ParamKind& kind);
// The unit of a fader's level.
const Unit& decibel();
// The unit the "k" of "2k5" or "3.21 k" stands for: the kilohertz.
const Unit& kilohertz();

// A number text as values are shown: the unit after a space ("3.0 dB",
// "90.0 °"); the number alone without one.
QString withUnit(const QString& number, const QString& unit);

// Message patterns of a quantity, the keys they are translated by:
// `unreadable` fills {0} the text, {1} and {2} the range (the top with its
// unit); `foreign` fills {0} the text, {1} the unit taken, {2} and {3} the
// range (the plain quantity's leaves the unit out: {1} and {2} the range).
struct QuantityWords {
    const char* unreadable;
    const char* foreign;
};
const QuantityWords& wordsOf(Quantity quantity);

} // namespace Human
