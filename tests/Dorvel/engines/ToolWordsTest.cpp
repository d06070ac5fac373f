// The AI tools' retry and error lines, as Claude Code 2.1.346 and Codex
// 0.172.0 wrote them against a stand-in service, read as sentences in the
// screen's language; lines of other shapes stay as the tool wrote them.
#include "assistant/engines/ToolWords.h"
#include "l10n/L10n.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Case {
    const char* name;
    std::function<QString(const QString&)> read;
    QString line;
    QString korean;
    QString english;
};

} // namespace

TEST(ToolWordsTest, KnownShapesReadInTheScreensLanguage)
{
    const QString rate = QStringLiteral("Number of request tokens has exceeded your per-minute rate limit");
    const Case cases[] = {
        { "codexReconnecting", ToolWords::codexRetry, QStringLiteral("Reconnecting... 4/5"), QStringLiteral("다시 연결 중 4/5"),
          QStringLiteral("Reconnecting 4/5") },
        { "codexRetryOther", ToolWords::codexRetry, QStringLiteral("Retrying soon"), QStringLiteral("Retrying soon"),
          QStringLiteral("Retrying soon") },
        { "codexRetryLimit", ToolWords::codexError, QStringLiteral("exceeded retry limit, last status: 429 Too Many Requests"),
          QStringLiteral("여러 번 다시 시도했지만 서비스가 받아주지 않음 (마지막 응답 HTTP 429)"),
          QStringLiteral("The service did not take the request after repeated tries (last answer HTTP 429)") },
        { "codexStreamCut", ToolWords::codexError,
          QStringLiteral("stream disconnected before completion: stream closed before response.completed"),
          QStringLiteral("답을 받는 도중 서비스 연결이 끊김"), QStringLiteral("The connection to the service broke while the answer came in") },
        { "codexOther", ToolWords::codexError, QStringLiteral("Quota exceeded"), QStringLiteral("Quota exceeded"),
          QStringLiteral("Quota exceeded") },
        { "claudeRejected", ToolWords::claudeError, QStringLiteral("API Error: Request rejected (429) · ") + rate,
          QStringLiteral("서비스가 요청을 거절함 (HTTP 429): ") + rate, QStringLiteral("The service refused the request (HTTP 429): ") + rate },
        { "claudeDropped", ToolWords::claudeError,
          QStringLiteral("API Error: Connection dropped (ECONNRESET). Check the gateway set in ANTHROPIC_BASE_URL, then try again."),
          QStringLiteral("서비스 연결이 끊김 (ECONNRESET)"), QStringLiteral("The connection to the service broke (ECONNRESET)") },
        { "claudeStatusBody", ToolWords::claudeError,
          QStringLiteral(R"(API Error: 500 {"type":"error","error":{"type":"api_error","message":"Internal server error"}})"),
          QStringLiteral("서비스 오류 (HTTP 500): Internal server error"), QStringLiteral("Service error (HTTP 500): Internal server error") },
        { "claudeUnreachable", ToolWords::claudeError, QStringLiteral("API Error: Can't reach the API server (ECONNREFUSED)"),
          QStringLiteral("서비스에 연결하지 못함 (ECONNREFUSED)"), QStringLiteral("Could not reach the service (ECONNREFUSED)") },
        { "claudeOtherApiError", ToolWords::claudeError, QStringLiteral("API Error: Overloaded"),
          QStringLiteral("서비스 오류: Overloaded"), QStringLiteral("Service error: Overloaded") },
        { "claudeNotAnApiError", ToolWords::claudeError, QStringLiteral("Not logged in · Please run /login"),
          QStringLiteral("Not logged in · Please run /login"), QStringLiteral("Not logged in · Please run /login") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        L10n::setLanguage(AppLanguage::korean);
        EXPECT_EQ(c.read(c.line), c.korean);
        L10n::setLanguage(AppLanguage::english);
        EXPECT_EQ(c.read(c.line), c.english);
    }
    L10n::setLanguage(AppLanguage::korean);
}
