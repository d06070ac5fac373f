/*
 * Scans the text once from left to right, copying plain characters and turning each run of
 * modifier signs, with the key after it, into one chord. Flags collect the run, so the order of
 * the signs does not affect the result.
 */
#include "look/KeyText.h"

#include <QStringList>

namespace {
const QChar command(0x2318); // ⌘
const QChar shift(0x21E7);   // ⇧
const QChar option(0x2325);  // ⌥
const QChar control(0x2303); // ⌃
const QChar enter(0x23CE);   // ⏎

bool isModifier(QChar c)
{
    return c == command || c == shift || c == option || c == control;
}
} // namespace

QString KeyText::native(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == enter) {
            out += QStringLiteral("Enter");
            ++i;
            continue;
        }
        if (!isModifier(c)) {
            out += c;
            ++i;
            continue;
        }
        // A run of modifier signs, then the key it applies to (when the
        // next character is not a space).
        bool cmd = false, sh = false, opt = false, ctl = false;
        // Moves past at least one sign, so the outer loop advances even when no key follows.
        while (i < text.size() && isModifier(text[i])) {
            const QChar m = text[i];
            cmd |= m == command;
            sh |= m == shift;
            opt |= m == option;
            ctl |= m == control;
            ++i;
        }
        QString key;
        // A space, closing bracket or end of text leaves the key empty, and only the modifier
        // names are written.
        if (i < text.size() && !text[i].isSpace() && text[i] != QLatin1Char(')'))
            key = text[i++];
        if (cmd && ctl && !sh && !opt && key.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("F11");
            continue;
        }
        QStringList parts;
        // Command and Control together give a single Ctrl.
        if (cmd || ctl)
            parts << QStringLiteral("Ctrl");
        if (opt)
            parts << QStringLiteral("Alt");
        if (sh)
            parts << QStringLiteral("Shift");
        if (!key.isEmpty())
            parts << key.toUpper();
        out += parts.join(QLatin1Char('+'));
    }
    return out;
}
