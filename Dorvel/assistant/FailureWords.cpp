#include "assistant/FailureWords.h"

#include "assistant/ErrTail.h"
#include "l10n/L10n.h"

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
    // The same line with the front of its time cut off, as the kept end of
    // a long output begins: the level, then the module that logged
    // ("…58.720573Z ERROR codex_api::endpoint::responses_websocket: …").
    static const QRegularExpression cutLogLine(QStringLiteral(
        "^\\S*\\s+(?:TRACE|DEBUG|INFO|WARN|ERROR)\\s+[a-z_][a-z0-9_]*(?:::[a-z0-9_]+)+:"));
    // A rule or frame of the report, no word in it.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]"));
    if (!line.contains(word))
        return true;
    int named = 0;
    for (auto it = registers.globalMatch(line); it.hasNext(); it.next())
        ++named;
    return named >= 2 || line.contains(codeBytes) || line.contains(banners) || line.contains(logLine)
        || line.contains(cutLogLine)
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

// A line of a runtime's own crash report: its first line ("Bun v1.5.0
// (c7e9f96) Linux x64", Node's "FATAL ERROR:"), or the line of its panic
// ("panic(main thread): Segmentation fault at address 0x19D5", "oh no: Bun
// has crashed"), which comes after the report's head of machine facts.
enum class Report { none, head, panic };

Report reportLine(const QString& line)
{
    static const QRegularExpression head(QStringLiteral(
        "^\\s*(?:Bun v\\d+\\.\\d+\\S*(?:\\s+\\([0-9a-f]+\\))?\\s+(?:Linux|macOS|Windows)\\b|FATAL ERROR:|"
        "----- Native stack trace -----|#\\s*Fatal (?:error|process out of memory))"));
    static const QRegularExpression panic(QStringLiteral("^\\s*(?:panic\\((?:main thread|thread \\d+)\\):|oh no: Bun has crashed)"));
    if (line.contains(head))
        return Report::head;
    if (line.contains(panic))
        return Report::panic;
    return Report::none;
}

bool rule(const QString& line)
{
    static const QRegularExpression equals(QStringLiteral("^\\s*={10,}\\s*$"));
    return line.contains(equals);
}

} // namespace

QString FailureWords::withoutCrashReport(const QString& errors)
{
    // Colours and the like first: a logger paints its time and level.
    static const QRegularExpression painted(QStringLiteral("\x1b\\[[0-9;?]*[@-~]"));
    QStringList lines = QString(errors).remove(painted).split(QLatin1Char('\n'));
    // A runtime's crash report runs to the end: the tool, dead by then,
    // wrote nothing after it. Before its panic line comes its head of
    // machine facts (version, build, processor, arguments, memory), set off
    // by a rule; where only the last part of the output was kept, the head
    // may begin before the kept part, and everything before the panic is
    // the report's.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Report report = reportLine(lines[i]);
        if (report == Report::none)
            continue;
        qsizetype cut = i;
        if (report == Report::panic) {
            cut = 0;
            for (qsizetype j = i - 1; j >= 0; --j) {
                if (rule(lines[j])) {
                    cut = j;
                    break;
                }
            }
        }
        lines.resize(cut);
        break;
    }
    return lines.join(QLatin1Char('\n'));
}

QString FailureWords::withoutCrashNoise(const QString& errors)
{
    QStringList kept;
    for (const QString& line : withoutCrashReport(errors).split(QLatin1Char('\n'))) {
        if (!crashNoise(line))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

FailureText FailureWords::crashLine(const QString& tool, int signal, const QString& errors)
{
    return FailureText(crashSentence(tool, signal)).said(shownErrors(withoutCrashNoise(errors)));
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

QString FailureWords::withoutURLs(const QString& text)
{
    // What the tool appends to a service's answer: the address it asked.
    static const QRegularExpression asked(QStringLiteral(",\\s*url:\\s*\\S+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression address(QStringLiteral("\\b(?:https?|wss?|ftp|file)://[^\\s<>\"'()\\[\\]]*[^\\s<>\"'()\\[\\].,;:!?]"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The end of the sentence before: a full stop, a question or an
    // exclamation and a space, or a mark that sets off the tool's own parts.
    static const QRegularExpression sentenceEnd(QStringLiteral("(?:[.!?]\\s|\\s[\u00b7\u2014]\\s|[\\n\\r])"));
    if (!text.contains(asked) && !text.contains(address))
        return text;
    QString out = text;
    out.remove(asked);
    for (;;) {
        const QRegularExpressionMatch m = address.match(out);
        if (!m.hasMatch())
            break;
        qsizetype from = m.capturedStart();
        qsizetype to = m.capturedEnd();
        // The sentence that holds the address, when another one comes
        // before it: it goes whole, with its own closing mark.
        qsizetype start = -1;
        for (auto it = sentenceEnd.globalMatch(out.left(from)); it.hasNext();)
            start = it.next().capturedEnd();
        if (start > 0) {
            from = start;
            static const QRegularExpression closing(QStringLiteral("[.!?](?=\\s|$)|\\s[\u00b7\u2014]\\s"));
            const QRegularExpressionMatch end = closing.match(out, to);
            to = end.hasMatch() ? (end.captured().startsWith(QLatin1Char(' ')) ? end.capturedStart() : end.capturedEnd()) : out.size();
        }
        out.remove(from, to - from);
    }
    static const QRegularExpression blanks(QStringLiteral("[ \\t]{2,}"));
    static const QRegularExpression beforeMark(QStringLiteral("\\s+([.,;:!?])"));
    return out.replace(blanks, QStringLiteral(" ")).replace(beforeMark, QStringLiteral("\\1")).trimmed();
}

std::optional<FailureWords::SignInTrouble> FailureWords::signInTrouble(const QString& text)
{
    // The shapes the tools print: Claude Code's result line, Codex's
    // service answer, Gemini CLI's service answer, and the tools' words
    // for a sign-in that is missing, ran out or was taken back.
    static const QRegularExpression wrongKey(QStringLiteral(
        "^\\s*Invalid API key\\b|\\bIncorrect API key provided\\b|\\bAPI key not valid\\b|\\bAPI_KEY_INVALID\\b|"
        "\\binvalid x-api-key\\b|\\bInvalid authentication credentials\\b|\\bInvalid bearer token\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression expired(QStringLiteral(
        "\\bOAuth token (?:has expired|revoked|has been revoked)\\b|\\brefresh token (?:has expired|was already used|was revoked|is invalid)\\b|"
        "\\bPlease log out and sign in again\\b|\\bsign in again\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression missing(QStringLiteral(
        "^\\s*(?:Not logged in|Please run /login|Missing bearer or basic authentication)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (text.contains(wrongKey))
        return SignInTrouble::refused;
    if (text.contains(expired))
        return SignInTrouble::expired;
    if (text.contains(missing))
        return SignInTrouble::missing;
    return std::nullopt;
}

FailureText FailureWords::signInLine(SignInTrouble trouble, AIAccount::SignIn kind, std::optional<int> status,
                                     const QString& words, const QString& text)
{
    if (trouble == SignInTrouble::missing && !status)
        return FailureText(QStringLiteral("로그인되어 있지 않음")).then(QStringLiteral("위에서 로그인하세요"));
    if (kind == AIAccount::SignIn::unknown) {
        static const QRegularExpression namesKey(QStringLiteral("\\b(?:API[ _]key|x-api-key)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        if (text.contains(namesKey) || words.contains(namesKey))
            kind = AIAccount::SignIn::key;
    }
    const bool byKey = kind == AIAccount::SignIn::key;
    FailureText line(trouble == SignInTrouble::expired ? QStringLiteral("로그인이 만료되었거나 취소됨")
                     : byKey                           ? QStringLiteral("API 키를 서비스가 받지 않음")
                                                       : QStringLiteral("로그인을 서비스가 받지 않음"));
    if (status) {
        line.literal(QStringLiteral(" (HTTP ") + QString::number(*status) + QLatin1Char(')'));
        // The remedy follows as a sentence of its own: the words' own full
        // stop goes.
        QString said = words.trimmed();
        while (said.endsWith(QLatin1Char('.')))
            said.chop(1);
        line.said(said);
    }
    return line.then(byKey ? QStringLiteral("키를 확인하거나 위에서 다시 로그인하세요") : QStringLiteral("위에서 다시 로그인하세요"));
}

std::optional<FailureText> FailureWords::signInFailure(const QString& text, AIAccount::SignIn kind,
                                                       std::optional<int> status, const QString& words)
{
    const std::optional<SignInTrouble> trouble = signInTrouble(text);
    if (!trouble)
        return std::nullopt;
    return signInLine(*trouble, kind, status, words, text);
}
