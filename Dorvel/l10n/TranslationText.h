#pragma once

#include <QString>
#include <QStringList>

#include <type_traits>

namespace OSC {
class Arg;
}

// A text with variable parts, handed to L10n::text: the Korean source key
// with a numbered brace placeholder ({0}, {1}, ...) in each value's place,
// and the texts of the values in order.
//
//     L10n::text({ QStringLiteral("채널 {0}"), { QString::number(n) } });
//     L10n::text(QStringLiteral("채널 {0}"), n);   // the same, values converted
//
// Write the whole key as one literal: the English table is checked against
// the literal keys in the sources.
struct TranslationText {
    QString key;
    QStringList args;

    TranslationText() = default;
    // A plain text: the literal is the key, no arguments.
    TranslationText(QString key) : key(std::move(key)) { }
    TranslationText(const char* utf8Key) : key(QString::fromUtf8(utf8Key)) { }
    TranslationText(QString key, QStringList args) : key(std::move(key)), args(std::move(args)) { }

    // Building piece by piece: a literal piece goes into the key unchanged;
    // a value puts "{n}" (n = the number of values so far) into the key and
    // its text into the arguments.
    TranslationText& appendLiteral(const QString& piece)
    {
        key += piece;
        return *this;
    }
    template<class T>
    TranslationText& appendInterpolation(const T& value)
    {
        key += QLatin1Char('{') + QString::number(args.size()) + QLatin1Char('}');
        args.append(argument(value));
        return *this;
    }

    // The text of a value: a text unchanged, an integer in decimal, a truth
    // value as "true"/"false", an OSC argument as its case letter with the
    // payload in parentheses (only in-app logs show that form). Numbers with
    // a fraction are formatted by the caller, in the C locale.
    static QString argument(const QString& text) { return text; }
    static QString argument(const char* utf8) { return QString::fromUtf8(utf8); }
    static QString argument(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    template<class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    static QString argument(T n)
    {
        return QString::number(n);
    }
    static QString argument(const OSC::Arg& arg);

    friend bool operator==(const TranslationText&, const TranslationText&) = default;
};
