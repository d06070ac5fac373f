#include "assistant/engines/ToolWords.h"

#include "l10n/L10n.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The service's message inside a JSON error body ({"error": {"message"}}),
// or the text after the status when it is no JSON.
QString messageOf(const QString& body)
{
    const QString trimmed = body.trimmed();
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8());
    const QJsonValue error = doc.object().value(QStringLiteral("error"));
    if (error.isObject())
        return error.toObject().value(QStringLiteral("message")).toString().trimmed();
    return doc.isNull() ? trimmed : QString();
}

QString withDetail(const QString& sentence, const QString& detail)
{
    return detail.isEmpty() ? sentence : sentence + QStringLiteral(": ") + detail;
}

} // namespace

namespace ToolWords {

QString codexRetry(const QString& line)
{
    static const QRegularExpression reconnecting(QStringLiteral(R"(^Reconnecting\.\.\.\s*(\d+)/(\d+)\s*$)"));
    const QRegularExpressionMatch m = reconnecting.match(line.trimmed());
    if (!m.hasMatch())
        return line;
    return L10n::text(TranslationText { QStringLiteral("다시 연결 중 {0}/{1}"), { m.captured(1), m.captured(2) } });
}

QString codexError(const QString& line)
{
    const QString text = line.trimmed();
    static const QRegularExpression retryLimit(
        QStringLiteral(R"(^exceeded retry limit, last status: (\d{3})(?:\s+(.*))?$)"));
    if (const QRegularExpressionMatch m = retryLimit.match(text); m.hasMatch()) {
        return L10n::text(TranslationText { QStringLiteral("여러 번 다시 시도했지만 서비스가 받아주지 않음 (마지막 응답 HTTP {0})"),
                                            { m.captured(1) } });
    }
    if (text.startsWith(QLatin1String("stream disconnected before completion")))
        return L10n::text(QStringLiteral("답을 받는 도중 서비스 연결이 끊김"));
    static const QRegularExpression status(QStringLiteral(R"(^unexpected status (\d{3})[^:]*:\s*(.*)$)"));
    if (const QRegularExpressionMatch m = status.match(text); m.hasMatch()) {
        return withDetail(L10n::text(TranslationText { QStringLiteral("서비스 오류 (HTTP {0})"), { m.captured(1) } }),
                          messageOf(m.captured(2)));
    }
    return line;
}

QString claudeError(const QString& line)
{
    const QString text = line.trimmed();
    static const QRegularExpression apiError(QStringLiteral(R"(^API Error:\s*(.*)$)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch api = apiError.match(text);
    if (!api.hasMatch())
        return line;
    const QString rest = api.captured(1).trimmed();
    // "Request rejected (429) · Number of request tokens has exceeded …"
    static const QRegularExpression rejected(QStringLiteral(R"(^Request rejected \((\d{3})\)\s*(?:·\s*(.*))?$)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = rejected.match(rest); m.hasMatch()) {
        return withDetail(L10n::text(TranslationText { QStringLiteral("서비스가 요청을 거절함 (HTTP {0})"), { m.captured(1) } }),
                          m.captured(2).trimmed());
    }
    // "Connection dropped (ECONNRESET). Check the gateway …", "Connection error."
    static const QRegularExpression dropped(QStringLiteral(R"(^Connection (?:dropped|error)(?: \(([A-Z_]+)\))?)"));
    if (const QRegularExpressionMatch m = dropped.match(rest); m.hasMatch()) {
        const QString sentence = L10n::text(QStringLiteral("서비스 연결이 끊김"));
        return m.captured(1).isEmpty() ? sentence : sentence + QStringLiteral(" (") + m.captured(1) + QLatin1Char(')');
    }
    // "Can't reach the API server (ECONNREFUSED)", "Unable to connect to API (ENOTFOUND)"
    static const QRegularExpression unreachable(QStringLiteral(R"(^(?:Can't reach the API server|Unable to connect to API)(?: \(([A-Z_]+)\))?)"));
    if (const QRegularExpressionMatch m = unreachable.match(rest); m.hasMatch()) {
        const QString sentence = L10n::text(QStringLiteral("서비스에 연결하지 못함"));
        return m.captured(1).isEmpty() ? sentence : sentence + QStringLiteral(" (") + m.captured(1) + QLatin1Char(')');
    }
    // "500 {"type":"error","error":{"type":"api_error","message":"Internal server error"}}"
    static const QRegularExpression coded(QStringLiteral(R"(^(\d{3})\s+(.*)$)"), QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = coded.match(rest); m.hasMatch()) {
        return withDetail(L10n::text(TranslationText { QStringLiteral("서비스 오류 (HTTP {0})"), { m.captured(1) } }),
                          messageOf(m.captured(2)));
    }
    return withDetail(L10n::text(QStringLiteral("서비스 오류")), rest);
}

} // namespace ToolWords
