/*
 * Holds the table of units and the message patterns of each quantity, and answers lookups in them.
 * A unit is found by its whole symbol, by the end of a text or by the kind of a parameter, while
 * two accessors pick fixed rows. Results refer to constant tables, so they stay valid for the
 * whole run and nobody frees them.
 */
#include "console/HumanUnits.h"

#include <iterator>

namespace Human {

namespace {

// Every unit a value is shown or typed in. Human::describe writes the
// units the kind tables and the FX catalogue name; kHz is only ever typed.
constexpr Unit units[] = {
    { "", Quantity::plain, 1 },          { "dB", Quantity::level, 1 },  { "Hz", Quantity::frequency, 1 },
    { "kHz", Quantity::frequency, 1000 }, { "ms", Quantity::time, 1 },   { "s", Quantity::time, 1000 },
    { "%", Quantity::percentage, 1 },    { "\u00B0", Quantity::angle, 1 },
};

// By Quantity, in its order.
constexpr QuantityWords words[] = {
    { "'{0}' 을(를) 숫자로 읽을 수 없음 ({1} ~ {2})", "'{0}' 은(는) 단위 없는 숫자가 아님: 이 값은 단위 없이 ({1} ~ {2})" },
    { "'{0}' 을(를) dB 값으로 읽을 수 없음 ({1} ~ {2})", "'{0}' 은(는) 레벨이 아님: 이 값의 단위는 {1} ({2} ~ {3})" },
    { "'{0}' 을(를) 주파수로 읽을 수 없음 ({1} ~ {2})", "'{0}' 은(는) 주파수가 아님: 이 값의 단위는 {1} ({2} ~ {3})" },
    { "'{0}' 을(를) 시간으로 읽을 수 없음 ({1} ~ {2})", "'{0}' 은(는) 시간이 아님: 이 값의 단위는 {1} ({2} ~ {3})" },
    { "'{0}' 을(를) 퍼센트로 읽을 수 없음 ({1} ~ {2})", "'{0}' 은(는) 퍼센트가 아님: 이 값의 단위는 {1} ({2} ~ {3})" },
    { "'{0}' 을(를) 각도로 읽을 수 없음 ({1} ~ {2})", "'{0}' 은(는) 각도가 아님: 이 값의 단위는 {1} ({2} ~ {3})" },
};

} // namespace

const Unit* unitNamed(QStringView symbol)
{
    for (const Unit& unit : units) {
        if (symbol.compare(QString::fromUtf8(unit.symbol), Qt::CaseInsensitive) == 0)
            return &unit;
    }
    return nullptr;
}

const Unit* unitAtEnd(QStringView text)
{
    const Unit* found = nullptr;
    qsizetype longest = 0;
    for (const Unit& unit : units) {
        const QString symbol = QString::fromUtf8(unit.symbol);
        // Starting from length 0 keeps out the plain unit, whose empty symbol ends any text. For
        // "2 kHz" the Hz row fits first with length 2 and kHz then replaces it with 3; for "5 ms"
        // the later s is shorter and loses.
        if (symbol.size() > longest && text.endsWith(symbol, Qt::CaseInsensitive)) {
            found = &unit;
            longest = symbol.size();
        }
    }
    return found;
}

const Unit* unitOf(const ParamKind& kind)
{
    if (const ParamKind::Lin* lin = kind.asLin())
        return unitNamed(lin->unit);
    if (const ParamKind::Log* log = kind.asLog())
        return unitNamed(log->unit);
    if (kind.isFader())
        return &decibel();
    return nullptr;
}

const Unit& decibel()
{
    // The row is picked by index, so this stops the build if a reordered table puts another unit
    // here.
    static_assert(units[1].quantity == Quantity::level && units[1].scale == 1);
    return units[1];
}

const Unit& kilohertz()
{
    static_assert(units[3].quantity == Quantity::frequency && units[3].scale == 1000);
    return units[3];
}

QString withUnit(const QString& number, const QString& unit)
{
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

const QuantityWords& wordsOf(Quantity quantity)
{
    // Indexing by the enum value stays inside the table only while it has one entry for each
    // quantity up to the last.
    static_assert(std::size(words) == size_t(Quantity::angle) + 1, "one entry a quantity");
    return words[size_t(quantity)];
}

} // namespace Human
