// The AI tools' retry and error lines, as Claude Code 2.1.346 and Codex
// 0.172.0 wrote them against a stand-in service, read as sentences in the
// screen's language; lines of other shapes stay as the tool wrote them.
#include "assistant/ErrTail.h"
#include "assistant/engines/GeminiEngine.h"
#include "assistant/engines/ToolWords.h"
#include "l10n/L10n.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Case {
    const char* name;
    std::function<FailureText(const QString&)> read;
    QString line;
    QString korean;
    QString english;
};

} // namespace

TEST(ToolWordsTest, KnownShapesReadInTheScreensLanguage)
{
    const QString rate = QStringLiteral("Number of request tokens has exceeded your per-minute rate limit");
    const Case cases[] = {
        { "codexReconnecting", ToolWords::codexRetryText, QStringLiteral("Reconnecting... 4/5"), QStringLiteral("다시 연결 중 4/5"),
          QStringLiteral("Reconnecting 4/5") },
        { "codexWaitingForNetwork", ToolWords::codexRetryText, QStringLiteral("Reconnecting... waiting for network"),
          QStringLiteral("네트워크를 기다리며 다시 연결 중"), QStringLiteral("Reconnecting, waiting for the network") },
        { "codexRetryOther", ToolWords::codexRetryText, QStringLiteral("Retrying soon"), QStringLiteral("Retrying soon"),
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
        // The tool's advice becomes one sentence; the gateway's host and
        // port, and the status page's address, stay in the log.
        { "claudeServerSideToGateway", ToolWords::claudeError,
          QStringLiteral("API Error: 500 Internal server error. This is a server-side issue, usually temporary \u2014 try again in a "
                         "moment. If it persists, check your inference gateway (127.0.0.1:8787)."),
          QStringLiteral("서비스 오류 (HTTP 500). 대개 일시적인 문제라 잠시 뒤 다시 시도하면 됩니다"),
          QStringLiteral("Service error (HTTP 500). Usually a passing problem: try again in a moment") },
        { "claudeServerSideToStatusPage", ToolWords::claudeError,
          QStringLiteral("API Error: 529 Overloaded. This is a server-side issue, usually temporary \u2014 try again in a moment. "
                         "If it persists, check https://status.claude.com."),
          QStringLiteral("서비스 오류 (HTTP 529): Overloaded. 대개 일시적인 문제라 잠시 뒤 다시 시도하면 됩니다"),
          QStringLiteral("Service error (HTTP 529): Overloaded. Usually a passing problem: try again in a moment") },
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
        { "claudeNotAnApiError", ToolWords::claudeError, QStringLiteral("Prompt is too long"),
          QStringLiteral("Prompt is too long"), QStringLiteral("Prompt is too long") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made once, drawn in the language of the moment.
        const FailureText failure = c.read(c.line);
        L10n::setLanguage(AppLanguage::korean);
        EXPECT_EQ(failure.shown(), c.korean);
        L10n::setLanguage(AppLanguage::english);
        EXPECT_EQ(failure.shown(), c.english);
    }
    L10n::setLanguage(AppLanguage::korean);
}

// Failure lines as the panel keeps them (`failureLine`), from what the real
// tools said to a stand-in service (Claude Code 2.1.347, Codex 0.177.3,
// Gemini CLI 0.61.0): the service's message stays in both languages, no
// line carries a web address, and the tools' sign-in failures read in the
// screen's language.
TEST(ToolWordsTest, FailureLinesKeepTheServicesWordsWithoutAddresses)
{
    const QString codex401 = QStringLiteral(
        "unexpected status 401 Unauthorized: Incorrect API key provided: sk-dorv***test. You can find your API key at "
        "https://platform.openai.com/account/api-keys., url: http://127.0.0.1:18792/v1/responses");
    const QString wrongKey = QStringLiteral("API 키를 서비스가 받지 않음. 키를 확인하거나 위에서 다시 로그인하세요");
    const QString wrongKeyEnglish = QStringLiteral("The service did not accept the API key. Check the key or sign in again above");
    const QString expired = QStringLiteral("로그인이 만료되었거나 취소됨. 위에서 다시 로그인하세요");
    const QString expiredEnglish = QStringLiteral("The sign-in has expired or was revoked. Sign in again above");
    const auto codex = [](const QString& said) { return ToolWords::codexError(said).prefixed(QStringLiteral("ChatGPT")); };
    const Case cases[] = {
        // A server error inside the answer's stream: Codex names it a broken
        // stream and gives the service's message after it.
        { "codex500InTheStream", codex,
          QStringLiteral("stream disconnected before completion: The model backend had an internal fault. Request id req_42."),
          QStringLiteral("ChatGPT: 서비스 오류: The model backend had an internal fault. Request id req_42."),
          QStringLiteral("ChatGPT: Service error: The model backend had an internal fault. Request id req_42.") },
        { "codex500Status", codex,
          QStringLiteral("unexpected status 500 Internal Server Error: {\"error\":{\"message\":\"The server had an error while "
                         "processing your request. Sorry about that!\",\"type\":\"server_error\"}}, url: "
                         "http://127.0.0.1:18792/v1/responses"),
          QStringLiteral("ChatGPT: 서비스 오류 (HTTP 500): The server had an error while processing your request. Sorry about that!"),
          QStringLiteral("ChatGPT: Service error (HTTP 500): The server had an error while processing your request. Sorry about that!") },
        { "codex404OfTheWebsocket", codex,
          QStringLiteral("unexpected status 404 Not Found: Unknown error, url: ws://127.0.0.1:18792/v1/responses"),
          QStringLiteral("ChatGPT: 서비스 오류 (HTTP 404): Unknown error"), QStringLiteral("ChatGPT: Service error (HTTP 404): Unknown error") },
        { "codex401", codex, codex401, QStringLiteral("ChatGPT: ") + wrongKey, QStringLiteral("ChatGPT: ") + wrongKeyEnglish },
        { "codexRefreshTokenExpired", codex,
          QStringLiteral("Your access token could not be refreshed because your refresh token has expired. Please log out and sign in again."),
          QStringLiteral("ChatGPT: ") + expired, QStringLiteral("ChatGPT: ") + expiredEnglish },
        { "claude401", ToolWords::claudeError, QStringLiteral("Invalid API key · Fix external API key"), wrongKey, wrongKeyEnglish },
        { "claude401Body", ToolWords::claudeError,
          QStringLiteral(R"(API Error: 401 {"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})"),
          wrongKey, wrongKeyEnglish },
        { "claudeNotLoggedIn", ToolWords::claudeError, QStringLiteral("Not logged in · Please run /login"),
          QStringLiteral("로그인되어 있지 않음. 위에서 로그인하세요"), QStringLiteral("Not signed in. Sign in above") },
        { "claudeTokenExpired", ToolWords::claudeError,
          QStringLiteral("OAuth token has expired. Please obtain a new token or refresh your existing token."), expired, expiredEnglish },
        { "geminiKeyNotValid", GeminiEngine::serviceError,
          QStringLiteral(R"([API Error: {"error":{"code":400,"message":"API key not valid. Please pass a valid API key.","status":)"
                         R"("INVALID_ARGUMENT","details":[{"@type":"type.googleapis.com/google.rpc.ErrorInfo","reason":"API_KEY_INVALID"}]}}])"),
          wrongKey, wrongKeyEnglish },
        // Words of no known shape keep all but the address.
        { "addressInAnotherSentence", FailureText::words,
          QStringLiteral("Quota exceeded. See https://platform.openai.com/account/billing for details. Try later."),
          QStringLiteral("Quota exceeded. Try later."), QStringLiteral("Quota exceeded. Try later.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FailureText failure = c.read(c.line);
        L10n::setLanguage(AppLanguage::korean);
        EXPECT_EQ(failure.shown().toStdString(), c.korean.toStdString());
        L10n::setLanguage(AppLanguage::english);
        EXPECT_EQ(failure.shown().toStdString(), c.english.toStdString());
    }
    L10n::setLanguage(AppLanguage::korean);
}
