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
        { "codexWaitingForNetwork", ToolWords::codexRetry, QStringLiteral("Reconnecting... waiting for network"),
          QStringLiteral("네트워크를 기다리며 다시 연결 중"), QStringLiteral("Reconnecting, waiting for the network") },
        { "codexRetryOther", ToolWords::codexRetry, QStringLiteral("Retrying soon"), QStringLiteral("Retrying soon"),
          QStringLiteral("Retrying soon") },
        { "codexRetryLimit", ToolWords::codexError, QStringLiteral("exceeded retry limit, last status: 429 Too Many Requests"),
          QStringLiteral("여러 번 다시 시도했지만 서비스가 받아주지 않음 (마지막 응답 HTTP 429)"),
          QStringLiteral("The service did not take the request after repeated tries (last answer HTTP 429)") },
        { "codexStreamCut", ToolWords::codexError,
          QStringLiteral("stream disconnected before completion: stream closed before response.completed"),
          QStringLiteral("답을 받는 도중 서비스 연결이 끊김"), QStringLiteral("The connection to the service broke while the answer came in") },
        { "codexHighDemand", ToolWords::codexError,
          QStringLiteral("We\u2019re currently experiencing high demand, which may cause temporary errors."),
          QStringLiteral("지금 서비스에 요청이 몰려 잠시 오류가 날 수 있음"),
          QStringLiteral("The service is in heavy demand just now, which may cause passing errors") },
        { "codexOther", ToolWords::codexError, QStringLiteral("Quota exceeded"), QStringLiteral("Quota exceeded"),
          QStringLiteral("Quota exceeded") },
        { "claudeRejected", ToolWords::claudeError, QStringLiteral("API Error: Request rejected (429) · ") + rate,
          QStringLiteral("서비스가 요청을 거절함 (HTTP 429): ") + rate, QStringLiteral("The service refused the request (HTTP 429): ") + rate },
        { "claudeDropped", ToolWords::claudeError,
          QStringLiteral("API Error: Connection dropped (ECONNRESET). Check the gateway set in ANTHROPIC_BASE_URL, then try again."),
          QStringLiteral("서비스 연결이 끊김 (ECONNRESET)"), QStringLiteral("The connection to the service broke (ECONNRESET)") },
        { "claudeStatusBody", ToolWords::claudeError,
          QStringLiteral(R"(API Error: 500 {"type":"error","error":{"type":"api_error","message":"Internal server error"}})"),
          QStringLiteral("서비스 오류 (HTTP 500)"), QStringLiteral("Service error (HTTP 500)") },
        { "claudeStatusBodyOther", ToolWords::claudeError,
          QStringLiteral(R"(API Error: 400 {"type":"error","error":{"type":"invalid_request_error","message":"prompt is too long"}})"),
          QStringLiteral("서비스 오류 (HTTP 400): prompt is too long"), QStringLiteral("Service error (HTTP 400): prompt is too long") },
        { "claudeServerSideToGateway", ToolWords::claudeError,
          QStringLiteral("API Error: 500 Internal server error. This is a server-side issue, usually temporary \u2014 try again in a "
                         "moment. If it persists, check your inference gateway (127.0.0.1:8787)."),
          QStringLiteral("서비스 오류 (HTTP 500). 대개 서비스 쪽의 일시적인 문제입니다. 잠시 뒤 다시 시도해 보세요. "
                         "계속되면 AI 게이트웨이(127.0.0.1:8787)를 확인해 보세요."),
          QStringLiteral("Service error (HTTP 500). This is usually a passing problem on the service's side. Try again in a "
                         "moment. If it persists, check the AI gateway (127.0.0.1:8787).") },
        { "claudeServerSideToStatusPage", ToolWords::claudeError,
          QStringLiteral("API Error: 529 Overloaded. This is a server-side issue, usually temporary \u2014 try again in a moment. "
                         "If it persists, check https://status.claude.com."),
          QStringLiteral("서비스 오류 (HTTP 529): Overloaded. 대개 서비스 쪽의 일시적인 문제입니다. 잠시 뒤 다시 시도해 보세요. "
                         "계속되면 https://status.claude.com 에서 서비스 상태를 확인해 보세요."),
          QStringLiteral("Service error (HTTP 529): Overloaded. This is usually a passing problem on the service's side. Try "
                         "again in a moment. If it persists, check the service status at https://status.claude.com.") },
        { "claudeRefused", ToolWords::claudeError,
          QStringLiteral("API Error: Connection refused \u2014 a firewall or proxy may be blocking it (ECONNREFUSED)"),
          QStringLiteral("서비스가 연결을 받지 않음. 방화벽이나 프록시가 막고 있을 수 있음 (ECONNREFUSED)"),
          QStringLiteral("The service refused the connection. A firewall or proxy may be blocking it (ECONNREFUSED)") },
        { "claudeUnreachable", ToolWords::claudeError, QStringLiteral("API Error: Can't reach the API server (ECONNREFUSED)"),
          QStringLiteral("서비스에 연결하지 못함 (ECONNREFUSED)"), QStringLiteral("Could not reach the service (ECONNREFUSED)") },
        { "claudeUnreachableWithHint", ToolWords::claudeError,
          QStringLiteral("API Error: Can't reach the API server \u2014 check your internet or DNS (ENOTFOUND)"),
          QStringLiteral("서비스에 연결하지 못함 (ENOTFOUND)"), QStringLiteral("Could not reach the service (ENOTFOUND)") },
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
