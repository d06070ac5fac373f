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

std::optional<double> readNumber(const Value& value)
{
    if (auto n = value.number())
        return n;
    const QString* text = value.text();
    if (!text)
        return std::nullopt;
    QString t = text->toLower();
    for (const char* unit : { "db", "hz", "ms", "%" })
        t.remove(QLatin1String(unit));
    t = trimSpaces(t);
    if (oneOf(t, { "-inf", "-oo", "off" }))
        return minusInfinity;
    // Only the words above stand for −∞: "inf", "Infinity", "1e999" and
    // "nan" are no value a person means.
    std::optional<double> n;
    if (t.endsWith(QLatin1Char('k'))) {
        if (auto k = strictNumber(QStringView(t).chopped(1)))
            n = *k * 1000;
    }
    if (!n)
        n = strictNumber(t);
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    return n;
}

std::optional<double> parseNumber(const QString& text)
{
    QString t = trimSpaces(text.toLower());
    for (const char* unit : { "db", "hz", "ms", "%" }) {
        if (t.endsWith(QLatin1String(unit))) {
            t.chop(qsizetype(qstrlen(unit)));
            t = trimSpaces(t);
        }
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.remove(QLatin1Char(' '));
    if (oneOf(t, { "-inf", "-oo", "-\u221E", "inf", "oo", "\u221E", "off" }))
        return minusInfinity;

    // 2k5 is 2500, 1.5k is 1500, -1k2 is -1200.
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
