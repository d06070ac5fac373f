#include "assistant/engines/ToolWords.h"

#include "assistant/FailureWords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The service's message in its answer: a JSON error body said by its
// message (none when the body has none), other text as it came, either
// without web addresses.
QString messageOf(const QString& body)
{
    const QString trimmed = FailureWords::withoutURLs(body).trimmed();
    const QString said = FailureWords::withServiceMessage(trimmed).trimmed();
    if (QJsonDocument::fromJson(trimmed.toUtf8()).isObject() && said == trimmed)
        return QString();
    return said;
}

// The system's error code a connection line names: "(ECONNREFUSED)",
// "(ConnectionRefused)".
QString codeOf(const QString& text)
{
    static const QRegularExpression code(QStringLiteral(R"(\(([A-Z][A-Za-z_]*)\))"));
    const QRegularExpressionMatch m = code.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

FailureText withCode(const TranslationText& sentence, const QString& code)
{
    FailureText out(sentence);
    if (!code.isEmpty())
        out.literal(QStringLiteral(" (") + code + QLatin1Char(')'));
    return out;
}

} // namespace

namespace ToolWords {

QString codexRetry(const QString& line)
{
    return codexRetryText(line).shown();
}

FailureText codexRetryText(const QString& line)
{
    static const QRegularExpression reconnecting(QStringLiteral(R"(^Reconnecting\.\.\.\s*(\d+)/(\d+)\s*$)"));
    if (const QRegularExpressionMatch m = reconnecting.match(line.trimmed()); m.hasMatch())
        return TranslationText { QStringLiteral("다시 연결 중 {0}/{1}"), { m.captured(1), m.captured(2) } };
    // Offline the server waits for the network without counting its tries.
    if (line.trimmed().startsWith(QLatin1String("Reconnecting... waiting for network")))
        return TranslationText(QStringLiteral("네트워크를 기다리며 다시 연결 중"));
    return FailureText::words(line);
}

FailureText codexError(const QString& line, AIAccount::SignIn signIn)
{
    const QString text = line.trimmed();
    // "unexpected status 401 Unauthorized: Incorrect API key provided: …,
    // url: …": the service's status and its words.
    static const QRegularExpression status(QStringLiteral(R"(^unexpected status (\d{3})[^:]*:\s*(.*)$)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = status.match(text); m.hasMatch()) {
        const int code = m.captured(1).toInt();
        const QString said = messageOf(m.captured(2));
        // A 401 is the service refusing the key or the sign-in, whatever
        // words it gave.
        const std::optional<FailureWords::SignInTrouble> trouble = FailureWords::signInTrouble(said);
        if (trouble || code == 401)
            return FailureWords::signInLine(trouble.value_or(FailureWords::SignInTrouble::refused), signIn, code, said, text);
        return FailureText(TranslationText { QStringLiteral("서비스 오류 (HTTP {0})"), { m.captured(1) } }).said(said);
    }
    if (const std::optional<FailureWords::SignInTrouble> trouble = FailureWords::signInTrouble(text))
        return FailureWords::signInLine(*trouble, signIn, std::nullopt, QString(), text);
    // The status after the last try, with its standard words ("Too Many
    // Requests"): the tool passes on nothing else of the service's answer.
    static const QRegularExpression retryLimit(
        QStringLiteral(R"(^exceeded retry limit, last status: (\d{3})(?:\s+(.*))?$)"));
    if (const QRegularExpressionMatch m = retryLimit.match(text); m.hasMatch())
        return FailureText(TranslationText { QStringLiteral("여러 번 다시 시도했지만 서비스가 받아주지 않음 (마지막 응답 HTTP {0})"),
                                             { m.captured(1) } })
            .said(m.captured(2));
    // "stream disconnected before completion: <why>": the tool's own words
    // for a broken stream ("stream closed before response.completed", "idle
    // timeout waiting for SSE"), or the service's message when the service
    // failed the answer itself (a server error in the stream): that message
    // is kept.
    static const QRegularExpression disconnected(QStringLiteral(R"(^stream disconnected before completion(?::\s*(.*))?$)"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = disconnected.match(text); m.hasMatch()) {
        static const QRegularExpression transport(
            QStringLiteral(R"(^(?:stream closed|idle timeout|error (?:sending|decoding|reading)|transport error|timed? ?out|connection (?:reset|closed|refused|aborted)))"),
            QRegularExpression::CaseInsensitiveOption);
        const QString why = messageOf(m.captured(1));
        if (why.isEmpty() || transport.match(why).hasMatch())
            return TranslationText(QStringLiteral("답을 받는 도중 서비스 연결이 끊김"));
        return FailureText(QStringLiteral("서비스 오류")).said(why);
    }
    // The tool's words for every HTTP 500 of the service: a guess of its
    // own at the cause, the service's own answer dropped. The status is
    // what is known.
    static const QRegularExpression serverError(QStringLiteral("^We['\u2019]re currently experiencing high demand"));
    if (serverError.match(text).hasMatch())
        return FailureText(TranslationText { QStringLiteral("서비스 오류 (HTTP {0})"), { QStringLiteral("500") } })
            .then(QStringLiteral("대개 일시적인 문제라 잠시 뒤 다시 시도하면 됩니다"));
    return FailureText::words(line);
}

FailureText claudeError(const QString& line, AIAccount::SignIn signIn, std::optional<int> status)
{
    const QString text = line.trimmed();
    // "Failed to authenticate. API Error: 401 Invalid authentication
    // credentials": the service refused the sign-in, with its words.
    static const QRegularExpression refusedSignIn(QStringLiteral(R"(^Failed to authenticate\.?\s*API Error:\s*(\d{3})\s*(.*)$)"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = refusedSignIn.match(text); m.hasMatch()) {
        QString said = messageOf(m.captured(2));
        // What the tool writes for an answer without a body.
        if (said.compare(QLatin1String("status code (no body)"), Qt::CaseInsensitive) == 0)
            said.clear();
        const FailureWords::SignInTrouble trouble = FailureWords::signInTrouble(said).value_or(FailureWords::SignInTrouble::refused);
        return FailureWords::signInLine(trouble, signIn, m.captured(1).toInt(), said, text);
    }
    // "Invalid API key · Fix external API key", "Not logged in · Please run
    // /login" (also for a sign-in the service refused: the result then
    // names its status), "API Error: 401 {… "invalid x-api-key" …}",
    // "OAuth token has expired. …"
    if (const std::optional<FailureWords::SignInTrouble> trouble = FailureWords::signInTrouble(text)) {
        QString said;
        static const QRegularExpression coded(QStringLiteral(R"(^API Error:\s*(\d{3})\s+(.*)$)"),
                                              QRegularExpression::DotMatchesEverythingOption);
        if (const QRegularExpressionMatch m = coded.match(text); m.hasMatch()) {
            status = status.value_or(m.captured(1).toInt());
            said = messageOf(m.captured(2));
        } else if (*trouble != FailureWords::SignInTrouble::missing) {
            // The tool's summary of the answer, without its advice.
            said = text.section(QStringLiteral(" \u00b7 "), 0, 0);
        }
        return FailureWords::signInLine(*trouble, signIn, status, said, text);
    }
    static const QRegularExpression apiError(QStringLiteral(R"(^API Error:\s*(.*)$)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch api = apiError.match(text);
    if (!api.hasMatch())
        return FailureText::words(line);
    const QString rest = api.captured(1).trimmed();
    // "Request rejected (429) · Number of request tokens has exceeded …"
    static const QRegularExpression rejected(QStringLiteral(R"(^Request rejected \((\d{3})\)\s*(?:·\s*(.*))?$)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = rejected.match(rest); m.hasMatch())
        return FailureText(TranslationText { QStringLiteral("서비스가 요청을 거절함 (HTTP {0})"), { m.captured(1) } }).said(m.captured(2));
    // "Connection dropped (ECONNRESET). Check the gateway …", "Connection error."
    if (rest.startsWith(QLatin1String("Connection dropped")) || rest.startsWith(QLatin1String("Connection error")))
        return withCode(QStringLiteral("서비스 연결이 끊김"), codeOf(rest));
    // "Connection refused — a firewall or proxy may be blocking it (ECONNREFUSED)"
    if (rest.startsWith(QLatin1String("Connection refused")))
        return withCode(QStringLiteral("서비스가 연결을 받지 않음. 방화벽이나 프록시가 막고 있을 수 있음"), codeOf(rest));
    // "Can't reach the API server (ECONNREFUSED)", "Unable to connect to API (ENOTFOUND)",
    // "Can't reach the API server — check your internet or DNS (ENOTFOUND)"
    if (rest.startsWith(QLatin1String("Can't reach the API server")) || rest.startsWith(QLatin1String("Unable to connect to API")))
        return withCode(QStringLiteral("서비스에 연결하지 못함"), codeOf(rest));
    // "500 {"type":"error","error":{"type":"api_error","message":"Internal server error"}}",
    // "500 Internal server error. This is a server-side issue, usually temporary — …"
    static const QRegularExpression coded(QStringLiteral(R"(^(\d{3})\s+(.*)$)"), QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = coded.match(rest); m.hasMatch()) {
        QString body = m.captured(2);
        static const QRegularExpression adviceStart(QStringLiteral(R"(\s*This is a server-side issue\b)"));
        const QRegularExpressionMatch advice = adviceStart.match(body);
        if (advice.hasMatch())
            body.truncate(advice.capturedStart());
        QString detail = messageOf(body);
        if (detail.endsWith(QLatin1Char('.')))
            detail.chop(1);
        // The status says as much.
        if (m.captured(1) == QLatin1String("500") && detail.compare(QLatin1String("Internal server error"), Qt::CaseInsensitive) == 0)
            detail.clear();
        FailureText out = FailureText(TranslationText { QStringLiteral("서비스 오류 (HTTP {0})"), { m.captured(1) } }).said(detail);
        // The tool's advice ("usually temporary — try again in a moment. If
        // it persists, check your inference gateway (host)") as one sentence
        // of the screen's: where to look lies in the log, with the host.
        if (advice.hasMatch())
            out.then(QStringLiteral("대개 일시적인 문제라 잠시 뒤 다시 시도하면 됩니다"));
        return out;
    }
    return FailureText(QStringLiteral("서비스 오류")).said(rest);
}

} // namespace ToolWords
