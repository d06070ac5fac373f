/*
 * Writes an OSC argument as its type letter with the value in parentheses, for filling into a
 * translated text. The integer 3 gives i(3), the float 0.5 gives f(0.5) and a blob of three bytes
 * gives b(3 bytes), without its content.
 */
#include "l10n/TranslationText.h"

#include "osc/OSC.h"

#include <charconv>

namespace {

// Escaping keeps the value on one line and its end clear: a"b becomes "a\"b".
QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// The shortest decimal form that reads back to the same float.
QString shortestFloat(float x)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

QString TranslationText::argument(const OSC::Arg& arg)
{
    switch (arg.type()) {
    case OSC::Arg::Type::s: return QStringLiteral("s(") + quoted(arg.text()) + QLatin1Char(')');
    case OSC::Arg::Type::i: return QStringLiteral("i(") + QString::number(arg.intValue()) + QLatin1Char(')');
    case OSC::Arg::Type::f: return QStringLiteral("f(") + shortestFloat(arg.floatValue()) + QLatin1Char(')');
    case OSC::Arg::Type::b: return QStringLiteral("b(") + QString::number(arg.blob().size()) + QStringLiteral(" bytes)");
    }
    return {};
}
