#include "console/Human.h"
#include <QRegularExpression>
#include <QLocale>

#include "console/ChannelIconPolicy.h"
#include "console/ChannelNamePolicy.h"
#include "console/ConsoleName.h"
#include "console/Law.h"

#include <algorithm>
#include <cmath>

namespace Human {

namespace {

constexpr int maximumTextLength = ConsoleName::sceneLength;

// clamp that also maps not-a-number to 0: a degenerate range (lo = hi, or a
// logarithmic range through 0) must never put NaN on the wire.
double unit01(double y)
{
    if (std::isnan(y) || y <= 0)
        return 0;
    if (y > 1)
        return 1;
    return y;
}

bool isWhole(double n)
{
    return std::isfinite(n) && n == std::floor(n);
}

QString fromUtf8(const char* text) { return QString::fromUtf8(text); }

// A range in a message names its unit after the top: "(20.0 ~ 20000 Hz)".
QString ranged(const char* pattern, double lo, double hi, const QString& unit)
{
    return fill(fromUtf8(pattern), { fmt(lo), withUnit(fmt(hi), unit) });
}

// A given text as a message quotes it: a long one cut short.
QString quoted(const QString& text)
{
    constexpr int longest = 40;
    const QString head = leftGraphemes(text, longest);
    return head.size() < text.size() ? head + QStringLiteral("\u2026") : head;
}

// The refusal of a text the number reader cannot read: it says so and
// names what the address takes, never that the number is out of bounds.
QString unreadable(const QString& text, const QString& unit, double lo, double hi)
{
    const Unit* known = unitNamed(unit);
    const Quantity quantity = known ? known->quantity : Quantity::plain;
    return fill(fromUtf8(wordsOf(quantity).unreadable), { quoted(text), fmt(lo), withUnit(fmt(hi), unit) });
}

// The refusal of a text in a unit of another quantity: it names the unit
// the address takes and its range.
QString foreign(const QString& text, const Unit& unit, const QString& lo, const QString& hi)
{
    const QString pattern = fromUtf8(wordsOf(unit.quantity).foreign);
    if (unit.quantity == Quantity::plain)
        return fill(pattern, { quoted(text), lo, hi });
    const QString symbol = fromUtf8(unit.symbol);
    return fill(pattern, { quoted(text), symbol, lo, withUnit(hi, symbol) });
}

// The refusal of "1,000": the comma could be a thousands separator or a
// decimal comma, and a value a thousand times off is never guessed at.
QString ambiguous(const QString& text, const QString& lo, const QString& hi)
{
    return fill(fromUtf8("'{0}' 의 쉼표가 천 단위 구분인지 소수점인지 알 수 없음: 쉼표 없이 써 주세요 (예: 1000, 1.5) ({1} ~ {2})"),
                { quoted(text), lo, hi });
}

// The refusal of a value in a range that gives no number in the range's
// unit; none when the value gives one.
std::optional<QString> unreadRange(const Value& value, const Reading& n, const QString& unit, double lo, double hi)
{
    if (n.number || !value.text())
        return std::nullopt;
    if (n.ambiguousComma)
        return ambiguous(*value.text(), fmt(lo), withUnit(fmt(hi), unit));
    if (const Unit* taken = unitNamed(unit); n.otherQuantity && taken)
        return foreign(*value.text(), *taken, fmt(lo), fmt(hi));
    return unreadable(*value.text(), unit, lo, hi);
}

OSC::Arg position(double y)
{
    return OSC::Arg::f(float(unit01(y)));
}

// ---- masks ------------------------------------------------------------------

QString itemLabel(const BitMask& layout)
{
    const QString count = QString::number(layout.count());
    if (layout.names)
        return fill(fromUtf8("번호 1~{0} 또는 이름({1})"), { count, layout.names->join(QStringLiteral(", ")) });
    return fill(fromUtf8("번호 1~{0}"), { count });
}

QString unreadableItem(const BitMask& layout)
{
    return fill(fromUtf8("{0}: {1} (예: \"1,3\")"), { layout.what, itemLabel(layout) });
}

Encoded encodeMaskText(const BitMask& layout, const QString& text)
{
    const QString t = trimSpaces(text);
    if (t.isEmpty() || t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return Encoded::ok(OSC::Arg::i(0));

    std::vector<int64_t> items;
    for (const QString& raw : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString piece = trimSpaces(raw);
        if (layout.names) {
            const qsizetype at = [&] {
                for (qsizetype i = 0; i < layout.names->size(); ++i)
                    if (layout.names->at(i).compare(piece, Qt::CaseInsensitive) == 0)
                        return i;
                return qsizetype(-1);
            }();
            if (at >= 0) {
                items.push_back(int64_t(at) + 1);
                continue;
            }
        }
        // A space separates items as a comma does.
        const QStringList parts = piece.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            return Encoded::refused(unreadableItem(layout));
        for (const QString& part : parts) {
            const auto k = AddressParts::decimal(part);
            if (!k)
                return Encoded::refused(unreadableItem(layout));
            items.push_back(*k);
        }
    }
    for (int64_t k : items) {
        if (k < 1 || k > layout.count())
            return Encoded::refused(
                fill(fromUtf8("{0} 번호는 1~{1} (예: \"1,3\")"), { layout.what, QString::number(layout.count()) }));
    }
    uint64_t mask = 0;
    for (int64_t k : items) {
        const int b = layout.bits[size_t(k - 1)];
        if (b >= 0 && b <= 63)
            mask |= uint64_t(1) << b;
    }
    return Encoded::ok(OSC::Arg::i(int32_t(uint32_t(mask))));
}

Encoded encodeMask(const BitMask& layout, const Value& value)
{
    if (const QString* text = value.text())
        return encodeMaskText(layout, *text);

    const uint64_t all = layout.all();
    const std::optional<double> n = readNumber(value, nullptr).number;
    // Compared as doubles first, so no out-of-range conversion happens.
    if (n && isWhole(*n) && *n >= 0 && *n <= double(all) && *n < 9.0e18) {
        const uint64_t raw = uint64_t(*n);
        if ((raw & ~all) == 0 && raw <= uint64_t(INT32_MAX))
            return Encoded::ok(OSC::Arg::i(int32_t(raw)));
    }

    QString range;
    const int count = layout.count();
    if (count > 0 && layout.bits.front() == 0 && layout.bits.back() == count - 1) {
        range = QStringLiteral("0~") + QString::number(all);
    } else {
        QStringList bits;
        for (int b : layout.bits)
            bits << QString::number(b);
        range = fill(fromUtf8("비트 {0} 만 (최대 {1})"), { bits.join(QStringLiteral(" · ")), QString::number(all) });
    }
    if (layout.what == QLatin1String("DCA") || layout.what == fromUtf8("뮤트 그룹"))
        range = fill(fromUtf8("{0} (그룹 {1}개)"), { range, QString::number(count) });
    return Encoded::refused(
        fill(fromUtf8("{0} 마스크는 정수 {1} 또는 {2} 목록 \"1,3\""), { layout.what, range, itemLabel(layout) }));
}

// ---- kinds ------------------------------------------------------------------

Encoded encodeLin(const QString& address, const ParamKind::Lin& r, const Value& value, const MixerProfile& profile)
{
    const double lo = r.lo;
    const double hi = r.hi;
    if (address.endsWith(QLatin1String("/pan"))) {
        if (const QString* text = value.text()) {
            const QString t = text->toUpper();
            if (t == QLatin1String("C"))
                return Encoded::ok(OSC::Arg::f(0.5f));
            if (t.startsWith(QLatin1Char('L')) || t.startsWith(QLatin1Char('R'))) {
                // "LNAN" and "LINF" are no pan position; they fall through to the refusal below.
                if (const auto n = strictNumber(QStringView(t).mid(1)); n && std::isfinite(*n)) {
                    const double v = t.startsWith(QLatin1Char('L')) ? -*n : *n;
                    return Encoded::ok(position((v - lo) / (hi - lo)));
                }
            }
        }
    }
    if (const auto layout = bitMask(address, profile))
        return encodeMask(*layout, value);

    const Reading reading = readNumber(value, unitNamed(r.unit));
    if (auto message = unreadRange(value, reading, r.unit, lo, hi))
        return Encoded::refused(*std::move(message));
    const std::optional<double>& n = reading.number;
    if (!n || !std::isfinite(*n))
        return Encoded::refused(ranged("숫자가 필요 ({0} ~ {1})", lo, hi, r.unit));
    if (*n < std::min(lo, hi) - 0.000001 || *n > std::max(lo, hi) + 0.000001)
        return Encoded::refused(ranged("범위 밖 ({0} ~ {1})", lo, hi, r.unit));
    // X Air EQ gains sit on a 0.25 dB grid of 121 positions.
    if (!profile.isX32() && isEQGain(address) && lo == -15 && hi == 15)
        return Encoded::ok(position(std::round((*n + 15) * 4) / 120));
    return Encoded::ok(position((*n - lo) / (hi - lo)));
}

Encoded encodeLog(const ParamKind::Log& r, const Value& value)
{
    const Reading reading = readNumber(value, unitNamed(r.unit));
    if (auto message = unreadRange(value, reading, r.unit, r.lo, r.hi))
        return Encoded::refused(*std::move(message));
    const std::optional<double>& n = reading.number;
    if (!n || !std::isfinite(*n) || *n <= 0)
        return Encoded::refused(ranged("양수가 필요 ({0} ~ {1})", r.lo, r.hi, r.unit));
    if (*n < std::min(r.lo, r.hi) * 0.999 || *n > std::max(r.lo, r.hi) * 1.001)
        return Encoded::refused(ranged("범위 밖 ({0} ~ {1})", r.lo, r.hi, r.unit));
    return Encoded::ok(position(std::log(*n / r.lo) / std::log(r.hi / r.lo)));
}

// The number an item's label is, when it is a plain number ("4.0", "10",
// "-3"); none for a label of words ("LIM", "Post EQ", "1/4").
std::optional<double> labelNumber(const QString& label)
{
    bool ok = false;
    const double n = QLocale::c().toDouble(label.trimmed(), &ok);
    return ok && std::isfinite(n) ? std::optional<double>(n) : std::nullopt;
}

Encoded encodeChoice(const QStringList& items, const Value& value)
{
    const QString* text = value.text();
    if (text) {
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].compare(*text, Qt::CaseInsensitive) == 0)
                return Encoded::ok(OSC::Arg::i(int32_t(i)));
    }
    const auto refused = [&items] {
        return Encoded::refused(fill(fromUtf8("목록 값 중 하나: {0}"), { items.mid(0, 20).join(QStringLiteral(", ")) }));
    };
    // A list whose items are numbers (the ratios, say) reads a number as
    // the item of that value, never as a place in the list: "4", "4.0" and
    // "4:1" are the item "4.0", and a number that is no item's is refused.
    std::vector<std::optional<double>> labels;
    labels.reserve(size_t(items.size()));
    bool numeric = false;
    for (const QString& item : items) {
        labels.push_back(labelNumber(item));
        numeric = numeric || labels.back().has_value();
    }
    if (numeric) {
        Value asNumber = value;
        if (text) {
            // A ratio as people write it: "4:1".
            static const QRegularExpression ratio(QStringLiteral("^\\s*(.*?)\\s*:\\s*1\\s*$"));
            const QRegularExpressionMatch m = ratio.match(*text);
            if (m.hasMatch())
                asNumber = Value(m.captured(1));
        }
        const std::optional<double> n = readNumber(asNumber, nullptr).number;
        if (n && std::isfinite(*n)) {
            for (size_t i = 0; i < labels.size(); ++i)
                if (labels[i] && std::fabs(*labels[i] - *n) <= 1e-9 * std::max(1.0, std::fabs(*n)))
                    return Encoded::ok(OSC::Arg::i(int32_t(i)));
        }
        return refused();
    }
    // A list of words takes its place number too, as it always did.
    const std::optional<double> n = readNumber(value, nullptr).number;
    if (n && isWhole(*n) && std::fabs(*n) < 1000000 && *n >= 0 && *n < double(items.size()))
        return Encoded::ok(OSC::Arg::i(int32_t(*n)));
    return refused();
}

Encoded encodeFader(const Value& value)
{
    const Reading reading = readNumber(value, &decibel());
    if (reading.otherQuantity && value.text())
        return Encoded::refused(foreign(*value.text(), decibel(), QStringLiteral("-inf"), QStringLiteral("+10")));
    if (reading.ambiguousComma && value.text())
        return Encoded::refused(ambiguous(*value.text(), QStringLiteral("-inf"), QStringLiteral("+10 dB")));
    const std::optional<double>& n = reading.number;
    if (!n && value.text())
        return Encoded::refused(fill(fromUtf8("'{0}' 을(를) dB 레벨로 읽을 수 없음 (예: -10, -inf)"), { quoted(*value.text()) }));
    if (!n)
        return Encoded::refused(QStringLiteral("dB 숫자가 필요 (예: -10, -inf)"));
    // −∞ is the only infinity a fader takes; +∞ would land on the same 0.
    if (std::isnan(*n) || *n > 10)
        return Encoded::refused(QStringLiteral("페이더 · 센드 범위는 -inf ~ +10 dB"));
    // Below the fader's floor there is only its −∞: "-100 dB" is off, as
    // the fader's own bottom is.
    if (*n < -90)
        return Encoded::ok(OSC::Arg::f(0));
    return Encoded::ok(OSC::Arg::f(float(Law::faderValue(*n)))); // −∞ gives 0
}

Encoded encodeToggle(const Value& value)
{
    if (const auto truth = value.truth())
        return Encoded::ok(OSC::Arg::i(*truth ? 1 : 0));
    if (const QString* text = value.text()) {
        const QString t = text->toLower();
        for (const char* word : { "on", "true", "1", "yes" })
            if (t == QLatin1String(word))
                return Encoded::ok(OSC::Arg::i(1));
        for (const char* word : { "off", "false", "0", "no" })
            if (t == QLatin1String(word))
                return Encoded::ok(OSC::Arg::i(0));
    }
    const std::optional<double> n = readNumber(value, nullptr).number;
    if (n && std::isfinite(*n))
        return Encoded::ok(OSC::Arg::i(*n != 0 ? 1 : 0));
    return Encoded::refused(QStringLiteral("on/off 가 필요"));
}

Encoded encodeText(const QString& address, const Value& value, const MixerProfile& profile)
{
    const QString* text = value.text();
    if (!text)
        return Encoded::refused(QStringLiteral("글자 값이 필요"));
    // Control, direction and line-break characters never reach a console;
    // a name that is left is stored as it is or refused with the one reason
    // of the table of names, never cut: what is proposed is what arrives.
    const QString clean = ConsoleName::cleaned(*text);
    if (const std::optional<ConsoleName::Kind> kind = ConsoleName::kindOf(address, profile)) {
        if (auto message = ConsoleName::refusal(*kind, clean, profile))
            return Encoded::refused(*std::move(message));
        return Encoded::ok(OSC::Arg::s(clean));
    }
    return Encoded::ok(OSC::Arg::s(leftGraphemes(clean, maximumTextLength)));
}

} // namespace

// Fills each {n} of a message pattern in one pass, so a value holding
// braces is never filled in itself. The patterns are the keys the
// application translates the messages by.
QString fill(const QString& pattern, const QStringList& values)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const qsizetype close = pattern[i] == QLatin1Char('{') ? pattern.indexOf(QLatin1Char('}'), i) : -1;
        bool ok = false;
        const int n = close > i + 1 ? QStringView(pattern).mid(i + 1, close - i - 1).toInt(&ok) : -1;
        if (ok && n >= 0 && n < values.size()) {
            out += values[n];
            i = close;
        } else {
            out += pattern[i];
        }
    }
    return out;
}


Encoded encode(const QString& address, const Value& value, const FXTypeLookup& fxType, const MixerProfile& profile)
{
    if (ChannelIconPolicy::handles(address, profile)) {
        const std::optional<double> n = value.text() ? strictNumber(*value.text()) : value.number();
        if (n && isWhole(*n) && *n >= ChannelIconPolicy::ids.lo && *n <= ChannelIconPolicy::ids.hi)
            return Encoded::ok(OSC::Arg::i(int32_t(*n)));
        return Encoded::refused(ChannelIconPolicy::message());
    }
    if (!profile.supportsAutomixAddress(address))
        return Encoded::refused(QStringLiteral("이 믹서의 AutoMix 지원 채널이 아닙니다"));

    const ParamKind kind = spec(address, fxType, profile).kind;
    switch (kind.which()) {
    case ParamKind::Case::lin:
        return encodeLin(address, *kind.asLin(), value, profile);
    case ParamKind::Case::log:
        return encodeLog(*kind.asLog(), value);
    case ParamKind::Case::choice:
        return encodeChoice(kind.asChoice()->items, value);
    case ParamKind::Case::fader:
        return encodeFader(value);
    case ParamKind::Case::toggle:
        return encodeToggle(value);
    case ParamKind::Case::text:
        return encodeText(address, value, profile);
    }
    return Encoded::refused(QStringLiteral("글자 값이 필요"));
}

Typed typed(const QString& address, const QString& text, const MixerProfile& profile)
{
    // Entry fields know no FX type: FX parameter addresses take the address
    // tables' kind.
    const Encoded e = encode(address, Value(text), FXTypeLookup(), profile);
    if (e.error)
        return { std::nullopt, e.error };
    if (e.arg && e.arg->isFloat())
        return { double(e.arg->floatValue()), std::nullopt };
    return {};
}

} // namespace Human
