#include "assistant/FailureWords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

bool crashNoise(const QString& line)
{
    // Registers named with their values ("rax=0x0 rbx=…", "rip 0x4f2a10"),
    // two or more on a line, and the bytes of code at the fault.
    static const QRegularExpression registers(
        QStringLiteral("\\b(?:[re]?(?:ax|bx|cx|dx|si|di|bp|sp|ip)|r(?:[89]|1[0-5])|eflags|cs|fs|gs)\\s*[=:]?\\s*(?:0x)?[0-9a-f]{2,}\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression codeBytes(QStringLiteral("^(?:code at [a-z]+:?)?\\s*(?:[0-9a-f]{2}\\s+){6,}"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression banners(QStringLiteral(
        "core dumped|has crashed|crash report|bun\\.report|please report|panic\\(|stack trace|"
        "^\\s*(?:at\\s|#\\d+\\s|\\d+: 0x)|^\\s*(?:segmentation fault|aborted|killed|illegal instruction|bus error)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // A logger's line: a date and time, then a level ("2026-12-16T10:02:03Z
    // ERROR codex_api::endpoint: …").
    static const QRegularExpression logLine(QStringLiteral(
        "^\\s*\\[?\\d{4}-\\d{2}-\\d{2}[T ][0-9:.,]+(?:Z|[+-]\\d{2}:?\\d{2})?\\]?\\s+\\[?(?:TRACE|DEBUG|INFO|WARN|WARNING|ERROR)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // A rule or frame of the report, no word in it.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]"));
    if (!line.contains(word))
        return true;
    int named = 0;
    for (auto it = registers.globalMatch(line); it.hasNext(); it.next())
        ++named;
    return named >= 2 || line.contains(codeBytes) || line.contains(banners) || line.contains(logLine)
        || line.contains(QStringLiteral("Code at rip"), Qt::CaseInsensitive);
}

// The message of a service's JSON body, none when it has none.
std::optional<QString> messageOf(const QJsonObject& body)
{
    const QJsonValue error = body.value(QStringLiteral("error"));
    if (error.isObject()) {
        const QJsonValue message = error.toObject().value(QStringLiteral("message"));
        if (message.isString() && !message.toString().trimmed().isEmpty())
            return message.toString().trimmed();
    }
    if (error.isString() && !error.toString().trimmed().isEmpty())
        return error.toString().trimmed();
    for (const char* key : { "message", "detail" }) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isString() && !value.toString().trimmed().isEmpty())
            return value.toString().trimmed();
    }
    return std::nullopt;
}

} // namespace

QString FailureWords::withoutCrashNoise(const QString& errors)
{
    QStringList kept;
    for (const QString& line : errors.split(QLatin1Char('\n'))) {
        if (!crashNoise(line))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

QString FailureWords::withServiceMessage(const QString& text)
{
    // The body runs from its first brace to the text's last one.
    const qsizetype open = text.indexOf(QLatin1Char('{'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('}'));
    if (open < 0 || close <= open)
        return text;
    QJsonParseError error {};
    const QJsonDocument body = QJsonDocument::fromJson(text.mid(open, close - open + 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !body.isObject())
        return text;
    const std::optional<QString> message = messageOf(body.object());
    if (!message)
        return text;
    return text.left(open) + *message + text.mid(close + 1);
}
