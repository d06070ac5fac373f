#pragma once

#include <QJsonValue>
#include <QStringView>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// A whole text as a decimal integer: an optional sign and digits, nothing
// else (no spaces); none when it does not fit 64 bits.
inline std::optional<int64_t> decimalInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    uint64_t value = 0;
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const uint64_t digit = c - u'0';
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative)
        return value == uint64_t(std::numeric_limits<int64_t>::max()) + 1 ? std::numeric_limits<int64_t>::min()
                                                                          : -int64_t(value);
    return int64_t(value);
}

// The same, narrowed to int; none outside its range.
inline std::optional<int> decimalInt(QStringView text)
{
    const std::optional<int64_t> v = decimalInteger(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

// A JSON whole number, or a text holding a decimal integer (a scene slot as
// the AI tools send it); none for anything else.
inline std::optional<int64_t> wholeNumber(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double v = value.toDouble();
        if (v == std::floor(v) && std::fabs(v) < 1e15)
            return int64_t(v);
        return std::nullopt;
    }
    if (!value.isString())
        return std::nullopt;
    return decimalInteger(value.toString());
}
