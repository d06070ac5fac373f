#include "console/Human.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace Human {

namespace {

constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

// strtod must read the point as decimal separator whatever locale the
// application switched the C library to.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

bool isTrimmed(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool oneOf(const QString& s, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (s == QString::fromUtf8(w))
            return true;
    return false;
}

} // namespace

Value Value::fromJson(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return Value(json.toBool());
    case QJsonValue::Double:
        return Value(json.toDouble());
    case QJsonValue::String:
        return Value(json.toString());
    default:
        return Value();
    }
}

std::optional<double> Value::number() const
{
    if (const auto* n = std::get_if<int64_t>(&v_))
        return double(*n);
    if (const auto* x = std::get_if<double>(&v_))
        return *x;
    return std::nullopt;
}

std::optional<bool> Value::truth() const
{
    if (const auto* b = std::get_if<bool>(&v_))
        return *b;
    return std::nullopt;
}

std::optional<double> strictNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Decimal only: strtod would also take "0x3E8", "inf" and "nan", and a
    // digit of another script would stop it short.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'+' || u == u'-' || u == u'e' || u == u'E'))
            return std::nullopt;
    }
    const locale_t loc = cLocale();
    if (loc == locale_t(nullptr))
        return std::nullopt;
    const QByteArray utf8 = text.toLatin1();
    const char* begin = utf8.constData();
    char* end = nullptr;
    const double v = strtod_l(begin, &end, loc);
    if (end != begin + utf8.size())
        return std::nullopt;
    return v;
}

QString trimSpaces(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isTrimmed(text[b]))
        ++b;
    while (e > b && isTrimmed(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

namespace {

// A number text as written: its number and the unit after it, if any; or
// no number because the text's comma could be read two ways.
struct Written {
    double number = 0;
    const Unit* unit = nullptr;
    bool ambiguousComma = false;
};

// A comma is a decimal comma ("1,5", "2,25 kHz", "-12,5 dB"), as much of
// the world writes it, except where it could as well group thousands:
// "1,000" is one thousand in both languages the program speaks and one in
// much of the world. A comma after one to three digits (no leading zero)
// and before exactly three, with at most a "k" after them, is refused
// rather than guessed at.
bool ambiguousComma(QStringView t)
{
    qsizetype at = 0;
    if (at < t.size() && (t[at] == u'-' || t[at] == u'+'))
        ++at;
    const qsizetype lead = at;
    while (at < t.size() && t[at] >= u'0' && t[at] <= u'9')
        ++at;
    const qsizetype leading = at - lead;
    if (leading < 1 || leading > 3 || t[lead] == u'0' || at >= t.size() || t[at] != u',')
        return false;
    ++at;
    const qsizetype group = at;
    while (at < t.size() && t[at] >= u'0' && t[at] <= u'9')
        ++at;
    if (at - group != 3)
        return false;
    return at == t.size() || (at + 1 == t.size() && t[at] == u'k');
}

// A space inside a number only groups thousands: "1 000" and "12 500,5"
// read, "1 5" or "12 50" is no number rather than fifteen or 1250.
bool spacesGroupThousands(QStringView t)
{
    const auto digit = [&t](qsizetype i) { return i >= 0 && i < t.size() && t[i] >= u'0' && t[i] <= u'9'; };
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] != u' ')
            continue;
        qsizetype after = i;
        while (after < t.size() && t[after] == u' ')
            ++after;
        if (!digit(i - 1) || !digit(after)) {
            i = after - 1;
            continue;
        }
        qsizetype end = after;
        while (digit(end))
            ++end;
        if (end - after != 3)
            return false;
        i = after - 1;
    }
    return true;
}

bool asciiDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The one reading of a number text, shared by typed entry and by values
// given to encode, so that every text describe writes reads back: a unit of
// the table at the end, "-∞", "3k21" and "3.21 kHz" alike. The
// minus-infinity words, signed or bare, give −∞; the same words with a
// plus sign give +∞ and the caller decides what they mean. The "k" of "2k5" is a
// kilohertz: the number comes back in Hz. Decimal digits only, each taken:
// a number that overflows, reads as not-a-number or holds anything else
// gives nothing. C locale throughout.
std::optional<Written> readText(const QString& text)
{
    QString t = trimSpaces(text.toLower());
    const Unit* unit = unitAtEnd(t);
    if (unit) {
        t.chop(QString::fromUtf8(unit->symbol).size());
        t = trimSpaces(t);
    }
    // "1 000" and "3.21 k" close up.
    if (!spacesGroupThousands(t))
        return std::nullopt;
    t.remove(QLatin1Char(' '));
    if (ambiguousComma(t)) {
        Written w;
        w.ambiguousComma = true;
        return w;
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // A level has no top infinity: "inf", "oo" and "∞" are its bottom,
    // as the dB box writes "-∞". Only a written plus sign names +∞.
    if (oneOf(t, { "-inf", "-oo", "-\u221E", "off", "inf", "oo", "\u221E" }))
        return Written { minusInfinity, unit, false };
    if (oneOf(t, { "+inf", "+oo", "+\u221E" }))
        return Written { -minusInfinity, unit, false };

    // 2k5 is 2500 Hz, 1.5k is 1500, -1k2 is -1200, 3k21 is 3210.
    if (const qsizetype k = t.indexOf(QLatin1Char('k')); k >= 0) {
        const Unit* hertz = unitNamed(u"Hz");
        if (unit && unit != hertz)
            return std::nullopt;
        const QStringView left = QStringView(t).left(k);
        const QStringView right = QStringView(t).mid(k + 1);
        if (left.isEmpty() || left == u"-")
            return std::nullopt;
        const auto l = strictNumber(left);
        if (!l || !asciiDigits(right))
            return std::nullopt;
        double frac = 0;
        if (!right.isEmpty()) {
            if (auto f = strictNumber(QLatin1String("0.") + right.toString()))
                frac = *f;
        }
        const double sign = (*l < 0 || left.startsWith(u'-')) ? -1 : 1;
        const double v = sign * (std::fabs(*l) + frac) * kilohertz().scale;
        if (!std::isfinite(v))
            return std::nullopt;
        return Written { v, hertz, false };
    }

    const auto v = strictNumber(t);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return Written { *v, unit, false };
}

// The written number in `unit`: converted from a unit of the same
// quantity, refused in one of another; a bare number is in `unit` already.
// Without a unit to read for, the written unit is dropped as it always was
// (a kilohertz still counts its thousands).
Reading inUnit(const std::optional<Written>& written, const Unit* unit)
{
    if (!written)
        return {};
    const Written& w = *written;
    if (w.ambiguousComma) {
        Reading r;
        r.ambiguousComma = true;
        return r;
    }
    if (!unit)
        return { w.unit == &kilohertz() ? w.number * kilohertz().scale : w.number, false };
    if (!w.unit || w.unit == unit)
        return { w.number, false };
    if (w.unit->quantity != unit->quantity)
        return { std::nullopt, true };
    return { w.number * w.unit->scale / unit->scale, false, true };
}

} // namespace

Reading readNumber(const Value& value, const Unit* unit)
{
    if (auto n = value.number())
        return { n, false };
    const QString* text = value.text();
    if (!text)
        return {};
    return parseNumber(*text, unit);
}

Reading parseNumber(const QString& text, const Unit* unit)
{
    // One reading for a typed text, an AI tool's value and a preset's, so
    // that a text gives the same value or the same refusal on every road.
    // "+inf" names a value no address holds: it must not land on the
    // bottom and mute a strip.
    Reading r = inUnit(readText(text), unit);
    if (r.number && *r.number > 0 && std::isinf(*r.number))
        r.number.reset();
    return r;
}

QString leftGraphemes(const QString& text, int n)
{
    if (n <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

qsizetype graphemeCount(QStringView text)
{
    // Most names a grid or a list measures are short; an empty text or one
    // unit is that many characters without asking the finder.
    if (text.size() <= 1)
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString leftUnits(const QString& text, qsizetype n)
{
    n = std::clamp<qsizetype>(n, 0, text.size());
    if (n < text.size() && n > 0 && text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace Human
