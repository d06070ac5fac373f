#include "console/Human.h"

#include <QTextBoundaryFinder>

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
    const char16_t first = text.front().unicode();
    if (first == u' ' || (first >= u'\t' && first <= u'\r'))
        return std::nullopt;
    const locale_t loc = cLocale();
    if (loc == locale_t(nullptr))
        return std::nullopt;
    const QByteArray utf8 = text.toUtf8();
    const char* begin = utf8.constData();
    char* end = nullptr;
    const double v = strtod_l(begin, &end, loc);
    // A NUL inside the text stops strtod early and fails this check too.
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

// The units Human::describe writes after a number, each removed once, in
// this order and only at the end ("ms" before "s", so "10 ms" keeps its 10).
constexpr const char* unitSuffixes[] = { "db", "hz", "ms", "s", "%", "\u00B0" };

enum class Comma { decimalPoint, notANumber };

// The one reading of a number text, shared by typed entry and by values
// given to encode, so that every text describe writes reads back: units,
// "-∞", "3k21" and "3.21 kHz" alike. Signed minus-infinity words give −∞;
// the unsigned words "inf", "oo" and "∞" give +∞ and the caller decides
// what they mean. A number that overflows or reads as not-a-number gives
// nothing. C locale throughout.
std::optional<double> readText(const QString& text, Comma comma)
{
    QString t = trimSpaces(text.toLower());
    for (const char* unit : unitSuffixes) {
        const QString suffix = QString::fromUtf8(unit);
        if (t.endsWith(suffix)) {
            t.chop(suffix.size());
            t = trimSpaces(t);
        }
    }
    if (comma == Comma::decimalPoint)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    // "1 000" and "3.21 k" (from "3.21 kHz") close up.
    t.remove(QLatin1Char(' '));
    if (oneOf(t, { "-inf", "-oo", "-\u221E", "off" }))
        return minusInfinity;
    if (oneOf(t, { "inf", "oo", "\u221E" }))
        return -minusInfinity;

    // 2k5 is 2500, 1.5k is 1500, -1k2 is -1200, 3k21 is 3210.
    if (const qsizetype k = t.indexOf(QLatin1Char('k')); k >= 0) {
        const QStringView left = QStringView(t).left(k);
        const QStringView right = QStringView(t).mid(k + 1);
        if (left.isEmpty() || left == u"-")
            return std::nullopt;
        const auto l = strictNumber(left);
        if (!l)
            return std::nullopt;
        for (const char32_t c : right.toUcs4())
            if (!QChar::isNumber(c))
                return std::nullopt;
        double frac = 0;
        if (!right.isEmpty()) {
            if (auto f = strictNumber(QLatin1String("0.") + right.toString()))
                frac = *f;
        }
        const double sign = (*l < 0 || left.startsWith(u'-')) ? -1 : 1;
        const double v = sign * (std::fabs(*l) + frac) * 1000;
        if (!std::isfinite(v))
            return std::nullopt;
        return v;
    }

    const auto v = strictNumber(t);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> readNumber(const Value& value)
{
    if (auto n = value.number())
        return n;
    const QString* text = value.text();
    if (!text)
        return std::nullopt;
    // A comma is no decimal point in a value from an AI tool or a preset:
    // "1,000 ms" must not become 1 ms. And only the signed words mean −∞:
    // a bare "inf" must not land on the same 0 and mute a strip.
    const auto n = readText(*text, Comma::notANumber);
    if (n && *n > 0 && std::isinf(*n))
        return std::nullopt;
    return n;
}

std::optional<double> parseNumber(const QString& text)
{
    // In an entry field a person's decimal comma is meant, and any infinity
    // typed into a level means its bottom.
    const auto n = readText(text, Comma::decimalPoint);
    if (n && std::isinf(*n))
        return minusInfinity;
    return n;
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

} // namespace Human
