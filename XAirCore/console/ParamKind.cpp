/*
 * Renders a kind as readable text, splits addresses into components, and builds kinds from plain C
 * strings for rule tables. The debug text picks its form from the active case, so each payload
 * pointer is read only where it is non-null. Number parsing stands apart and reports bad input as
 * an empty optional rather than a default value.
 */
#include "console/ParamKind.h"

#include <ostream>

namespace {

QString number(double v)
{
    // Seventeen significant digits keep different doubles distinct in the text; 0.1 prints as
    // 0.10000000000000001.
    return QString::number(v, 'g', 17);
}

QString rangeText(const char* name, double lo, double hi, const QString& unit)
{
    return QStringLiteral("%1(%2, %3, \"%4\")").arg(QLatin1String(name), number(lo), number(hi), unit);
}

} // namespace

QString ParamKind::debugText() const
{
    switch (which()) {
    case Case::lin:
        return rangeText("lin", asLin()->lo, asLin()->hi, asLin()->unit);
    case Case::log:
        return rangeText("log", asLog()->lo, asLog()->hi, asLog()->unit);
    case Case::choice: {
        const QStringList& items = asChoice()->items;
        return QStringLiteral("choice(%1: %2)").arg(items.size()).arg(items.join(QLatin1String(", ")));
    }
    case Case::fader:
        return QStringLiteral("fader");
    case Case::toggle:
        return QStringLiteral("toggle");
    case Case::text:
        return QStringLiteral("text");
    }
    return QString();
}

void PrintTo(const ParamKind& kind, std::ostream* os)
{
    *os << kind.debugText().toStdString();
}

AddressParts::AddressParts(const QString& address)
    : c(address.split(QLatin1Char('/'), Qt::SkipEmptyParts))
{
}

std::optional<int64_t> AddressParts::decimal(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Empty text and a lone sign end here, since neither has a digit.
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so INT64_MIN fits too.
    int64_t value = 0;
    constexpr int64_t lowest = INT64_MIN;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        const int digit = ch - u'0';
        // Checked before multiplying, because signed overflow is undefined. Division truncates
        // toward zero, so the bound is exact: with value at -922337203685477580, digit 8 gives
        // INT64_MIN and passes, while digit 9 is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // INT64_MIN has no positive counterpart, so 9223372036854775808 without a minus sign does
        // not fit.
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

namespace KindRules {

bool oneOf(const QString& s, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (s == QLatin1String(w))
            return true;
    return false;
}

ParamKind linear(double lo, double hi, const char* unit)
{
    return ParamKind::lin(lo, hi, QString::fromUtf8(unit));
}

ParamKind logarithmic(double lo, double hi, const char* unit)
{
    return ParamKind::log(lo, hi, QString::fromUtf8(unit));
}

ParamKind choices(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return ParamKind::choice(list);
}

} // namespace KindRules
