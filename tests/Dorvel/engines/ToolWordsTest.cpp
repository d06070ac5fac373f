// The AI tools' retry and error lines, as Claude Code 2.1.346 and 2.1.347
// and Codex 0.172.0 and 0.177.3 wrote them against a stand-in service, read
// as sentences in the screen's language; lines of other shapes stay as the
// tool wrote them.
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
    const auto codexError = [](const QString& line) { return ToolWords::codexError(line); };
    const auto claudeError = [](const QString& line) { return ToolWords::claudeError(line); };
    const QString rate = QStringLiteral("Number of request tokens has exceeded your per-minute rate limit");
    const Case cases[] = {
        { "codexReconnecting", ToolWords::codexRetryText, QStringLiteral("Reconnecting... 4/5"), QStringLiteral("다시 연결 중 4/5"),
          QStringLiteral("Reconnecting 4/5") },
        { "codexWaitingForNetwork", ToolWords::codexRetryText, QStringLiteral("Reconnecting... waiting for network"),
          QStringLiteral("네트워크를 기다리며 다시 연결 중"), QStringLiteral("Reconnecting, waiting for the network") },
        { "codexRetryOther", ToolWords::codexRetryText, QStringLiteral("Retrying soon"), QStringLiteral("Retrying soon"),
          QStringLiteral("Retrying soon") },
        { "codexStreamCut", codexError,
          QStringLiteral("stream disconnected before completion: stream closed before response.completed"),
          QStringLiteral("답을 받는 도중 서비스 연결이 끊김"), QStringLiteral("The connection to the service broke while the answer came in") },
        { "codexOther", codexError, QStringLiteral("Quota exceeded"), QStringLiteral("Quota exceeded"),
          QStringLiteral("Quota exceeded") },
        { "claudeRejected", claudeError, QStringLiteral("API Error: Request rejected (429) · ") + rate,
          QStringLiteral("서비스가 요청을 거절함 (HTTP 429): ") + rate, QStringLiteral("The service refused the request (HTTP 429): ") + rate },
        { "claudeDropped", claudeError,
          QStringLiteral("API Error: Connection dropped (ECONNRESET). Check the gateway set in ANTHROPIC_BASE_URL, then try again."),
          QStringLiteral("서비스 연결이 끊김 (ECONNRESET)"), QStringLiteral("The connection to the service broke (ECONNRESET)") },
        { "claudeStatusBody", claudeError,
          QStringLiteral(R"(API Error: 500 {"type":"error","error":{"type":"api_error","message":"Internal server error"}})"),
          QStringLiteral("서비스 오류 (HTTP 500)"), QStringLiteral("Service error (HTTP 500)") },
        { "claudeStatusBodyOther", claudeError,
          QStringLiteral(R"(API Error: 400 {"type":"error","error":{"type":"invalid_request_error","message":"prompt is too long"}})"),
          QStringLiteral("서비스 오류 (HTTP 400): prompt is too long"), QStringLiteral("Service error (HTTP 400): prompt is too long") },
        // The tool's advice becomes one sentence; the gateway's host and
        // port, and the status page's address, stay in the log.
        { "claudeServerSideToGateway", claudeError,
          QStringLiteral("API Error: 500 Internal server error. This is a server-side issue, usually temporary \u2014 try again in a "
                         "moment. If it persists, check your inference gateway (127.0.0.1:8787)."),
          QStringLiteral("서비스 오류 (HTTP 500). 대개 일시적인 문제라 잠시 뒤 다시 시도하면 됩니다"),
          QStringLiteral("Service error (HTTP 500). Usually a passing problem: try again in a moment") },
        { "claudeServerSideToStatusPage", claudeError,
          QStringLiteral("API Error: 529 Overloaded. This is a server-side issue, usually temporary \u2014 try again in a moment. "
                         "If it persists, check https://status.claude.com."),
          QStringLiteral("서비스 오류 (HTTP 529): Overloaded. 대개 일시적인 문제라 잠시 뒤 다시 시도하면 됩니다"),
          QStringLiteral("Service error (HTTP 529): Overloaded. Usually a passing problem: try again in a moment") },
        { "claudeRefused", claudeError,
          QStringLiteral("API Error: Connection refused \u2014 a firewall or proxy may be blocking it (ECONNREFUSED)"),
          QStringLiteral("서비스가 연결을 받지 않음. 방화벽이나 프록시가 막고 있을 수 있음 (ECONNREFUSED)"),
          QStringLiteral("The service refused the connection. A firewall or proxy may be blocking it (ECONNREFUSED)") },
        { "claudeUnreachable", claudeError, QStringLiteral("API Error: Can't reach the API server (ECONNREFUSED)"),
          QStringLiteral("서비스에 연결하지 못함 (ECONNREFUSED)"), QStringLiteral("Could not reach the service (ECONNREFUSED)") },
        { "claudeUnreachableWithHint", claudeError,
          QStringLiteral("API Error: Can't reach the API server \u2014 check your internet or DNS (ENOTFOUND)"),
          QStringLiteral("서비스에 연결하지 못함 (ENOTFOUND)"), QStringLiteral("Could not reach the service (ENOTFOUND)") },
        { "claudeOtherApiError", claudeError, QStringLiteral("API Error: Overloaded"),
          QStringLiteral("서비스 오류: Overloaded"), QStringLiteral("Service error: Overloaded") },
        { "claudeNotAnApiError", claudeError, QStringLiteral("Prompt is too long"),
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

// The tools' failures by the service's HTTP status and the way the tool
// signs in, as Claude Code 2.1.347, Codex 0.177.3 and Gemini CLI 0.61.0
// wrote them against a stand-in service (Claude with a key, with a
// claude.ai sign-in and with none; Codex with a key): the line names the
// status and the words the service gave wherever the tool passed them on,
// holds no web address, and asks what fits the sign-in: a key is checked,
// an account signed in to again. Codex passes nothing of the service's
// answer to a 500 or a 429 on: its status is what is known.
TEST(ToolWordsTest, FailuresByStatusAndSignIn)
{
    using SignIn = AIAccount::SignIn;
    const auto claude = [](SignIn kind, std::optional<int> status = std::nullopt) {
        return [kind, status](const QString& line) { return ToolWords::claudeError(line, kind, status); };
    };
    const auto codex = [](SignIn kind) {
        return [kind](const QString& line) { return ToolWords::codexError(line, kind).prefixed(QStringLiteral("ChatGPT")); };
    };
    const QString checkKey = QStringLiteral("키를 확인하거나 위에서 다시 로그인하세요");
    const QString checkKeyEnglish = QStringLiteral("Check the key or sign in again above");
    const QString signInAgain = QStringLiteral("위에서 다시 로그인하세요");
    const QString signInAgainEnglish = QStringLiteral("Sign in again above");
    const QString keyRefused = QStringLiteral("API 키를 서비스가 받지 않음");
    const QString keyRefusedEnglish = QStringLiteral("The service did not accept the API key");
    const QString signInRefused = QStringLiteral("로그인을 서비스가 받지 않음");
    const QString signInRefusedEnglish = QStringLiteral("The service did not accept the sign-in");
    const QString expired = QStringLiteral("로그인이 만료되었거나 취소됨");
    const QString expiredEnglish = QStringLiteral("The sign-in has expired or was revoked");
    const QString passing = QStringLiteral("대개 일시적인 문제라 잠시 뒤 다시 시도하면 됩니다");
    const QString passingEnglish = QStringLiteral("Usually a passing problem: try again in a moment");
    const QString codex401 = QStringLiteral(
        "unexpected status 401 Unauthorized: Incorrect API key provided: sk-dorv***test. You can find your API key at "
        "https://platform.openai.com/account/api-keys., url: http://127.0.0.1:18792/v1/responses");
    const Case cases[] = {
        // 401 with a key: Claude Code sums the answer up in words of its own.
        { "claude401Key", claude(SignIn::key, 401), QStringLiteral("Invalid API key · Fix external API key"),
          keyRefused + QStringLiteral(" (HTTP 401): Invalid API key. ") + checkKey,
          keyRefusedEnglish + QStringLiteral(" (HTTP 401): Invalid API key. ") + checkKeyEnglish },
        { "claude401KeyBody", claude(SignIn::key),
          QStringLiteral(R"(API Error: 401 {"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})"),
          keyRefused + QStringLiteral(" (HTTP 401): invalid x-api-key. ") + checkKey,
          keyRefusedEnglish + QStringLiteral(" (HTTP 401): invalid x-api-key. ") + checkKeyEnglish },
        // 401 with a claude.ai subscription: the user has no key to check.
        { "claude401Subscription", claude(SignIn::account, 401),
          QStringLiteral("Failed to authenticate. API Error: 401 Invalid authentication credentials"),
          signInRefused + QStringLiteral(" (HTTP 401): Invalid authentication credentials. ") + signInAgain,
          signInRefusedEnglish + QStringLiteral(" (HTTP 401): Invalid authentication credentials. ") + signInAgainEnglish },
        // The tool says it is not signed in when the service refused an
        // account's sign-in: the status tells which.
        { "claude401SubscriptionNotLoggedIn", claude(SignIn::account, 401), QStringLiteral("Not logged in · Please run /login"),
          signInRefused + QStringLiteral(" (HTTP 401). ") + signInAgain,
          signInRefusedEnglish + QStringLiteral(" (HTTP 401). ") + signInAgainEnglish },
        { "claude401Revoked", claude(SignIn::account, 401),
          QStringLiteral("Failed to authenticate. API Error: 401 OAuth token has been revoked by the account owner."),
          expired + QStringLiteral(" (HTTP 401): OAuth token has been revoked by the account owner. ") + signInAgain,
          expiredEnglish + QStringLiteral(" (HTTP 401): OAuth token has been revoked by the account owner. ") + signInAgainEnglish },
        { "claude401NoBody", claude(SignIn::account, 401), QStringLiteral("Failed to authenticate. API Error: 401 status code (no body)"),
          signInRefused + QStringLiteral(" (HTTP 401). ") + signInAgain,
          signInRefusedEnglish + QStringLiteral(" (HTTP 401). ") + signInAgainEnglish },
        // No sign-in at all: nothing went to the service.
        { "claudeNotSignedIn", claude(SignIn::unknown), QStringLiteral("Not logged in · Please run /login"),
          QStringLiteral("로그인되어 있지 않음. 위에서 로그인하세요"), QStringLiteral("Not signed in. Sign in above") },
        { "claudeTokenExpired", claude(SignIn::account),
          QStringLiteral("OAuth token has expired. Please obtain a new token or refresh your existing token."),
          expired + QStringLiteral(". ") + signInAgain, expiredEnglish + QStringLiteral(". ") + signInAgainEnglish },
        { "claude429Subscription", claude(SignIn::account, 429),
          QStringLiteral("API Error: Request rejected (429) · Number of request tokens has exceeded your per-minute rate limit"),
          QStringLiteral("서비스가 요청을 거절함 (HTTP 429): Number of request tokens has exceeded your per-minute rate limit"),
          QStringLiteral("The service refused the request (HTTP 429): Number of request tokens has exceeded your per-minute rate limit") },
        { "claude500Key", claude(SignIn::key, 500),
          QStringLiteral("API Error: 500 The model backend had an internal fault. This is a server-side issue, usually temporary "
                         "\u2014 try again in a moment. If it persists, check your inference gateway (127.0.0.1:18962)."),
          QStringLiteral("서비스 오류 (HTTP 500): The model backend had an internal fault. ") + passing,
          QStringLiteral("Service error (HTTP 500): The model backend had an internal fault. ") + passingEnglish },
        { "codex401Key", codex(SignIn::key), codex401,
          QStringLiteral("ChatGPT: ") + keyRefused + QStringLiteral(" (HTTP 401): Incorrect API key provided: sk-dorv***test. ") + checkKey,
          QStringLiteral("ChatGPT: ") + keyRefusedEnglish + QStringLiteral(" (HTTP 401): Incorrect API key provided: sk-dorv***test. ")
              + checkKeyEnglish },
        { "codex401Subscription", codex(SignIn::account),
          QStringLiteral(R"(unexpected status 401 Unauthorized: {"error":{"message":"Your session has ended","type":"invalid_request_error"}}, url: https://chatgpt.com/backend-api/codex/responses)"),
          QStringLiteral("ChatGPT: ") + signInRefused + QStringLiteral(" (HTTP 401): Your session has ended. ") + signInAgain,
          QStringLiteral("ChatGPT: ") + signInRefusedEnglish + QStringLiteral(" (HTTP 401): Your session has ended. ") + signInAgainEnglish },
        { "codexRefreshTokenExpired", codex(SignIn::account),
          QStringLiteral("Your access token could not be refreshed because your refresh token has expired. Please log out and sign in again."),
          QStringLiteral("ChatGPT: ") + expired + QStringLiteral(". ") + signInAgain,
          QStringLiteral("ChatGPT: ") + expiredEnglish + QStringLiteral(". ") + signInAgainEnglish },
        { "codex429", codex(SignIn::key), QStringLiteral("exceeded retry limit, last status: 429 Too Many Requests"),
          QStringLiteral("ChatGPT: 여러 번 다시 시도했지만 서비스가 받아주지 않음 (마지막 응답 HTTP 429): Too Many Requests"),
          QStringLiteral("ChatGPT: The service did not take the request after repeated tries (last answer HTTP 429): Too Many Requests") },
        // Codex's words for every 500 guess at a cause; the status is the
        // one it had.
        { "codex500", codex(SignIn::account), QStringLiteral("We\u2019re currently experiencing high demand, which may cause temporary errors."),
          QStringLiteral("ChatGPT: 서비스 오류 (HTTP 500). ") + passing, QStringLiteral("ChatGPT: Service error (HTTP 500). ") + passingEnglish },
        // A server error inside the answer's stream: Codex names it a broken
        // stream and gives the service's message after it.
        { "codex500InTheStream", codex(SignIn::key),
          QStringLiteral("stream disconnected before completion: The model backend had an internal fault. Request id req_42."),
          QStringLiteral("ChatGPT: 서비스 오류: The model backend had an internal fault. Request id req_42."),
          QStringLiteral("ChatGPT: Service error: The model backend had an internal fault. Request id req_42.") },
        { "codex500Status", codex(SignIn::key),
          QStringLiteral("unexpected status 500 Internal Server Error: {\"error\":{\"message\":\"The server had an error while "
                         "processing your request. Sorry about that!\",\"type\":\"server_error\"}}, url: "
                         "http://127.0.0.1:18792/v1/responses"),
          QStringLiteral("ChatGPT: 서비스 오류 (HTTP 500): The server had an error while processing your request. Sorry about that!"),
          QStringLiteral("ChatGPT: Service error (HTTP 500): The server had an error while processing your request. Sorry about that!") },
        { "codex503Status", codex(SignIn::key),
          QStringLiteral("unexpected status 503 Service Unavailable: {\"error\":{\"message\":\"The server is overloaded.\",\"type\":\"server_error\"}}, url: "
                         "http://127.0.0.1:18792/v1/responses"),
          QStringLiteral("ChatGPT: 서비스 오류 (HTTP 503): The server is overloaded."),
          QStringLiteral("ChatGPT: Service error (HTTP 503): The server is overloaded.") },
        { "codex404OfTheWebsocket", codex(SignIn::key),
          QStringLiteral("unexpected status 404 Not Found: Unknown error, url: ws://127.0.0.1:18792/v1/responses"),
          QStringLiteral("ChatGPT: 서비스 오류 (HTTP 404): Unknown error"), QStringLiteral("ChatGPT: Service error (HTTP 404): Unknown error") },
        // Gemini's sign-in is not known to the line: its words name a key.
        { "geminiKeyNotValid", GeminiEngine::serviceError,
          QStringLiteral(R"([API Error: {"error":{"code":400,"message":"API key not valid. Please pass a valid API key.","status":)"
                         R"("INVALID_ARGUMENT","details":[{"@type":"type.googleapis.com/google.rpc.ErrorInfo","reason":"API_KEY_INVALID"}]}}])"),
          keyRefused + QStringLiteral(" (HTTP 400): API key not valid. Please pass a valid API key. ") + checkKey,
          keyRefusedEnglish + QStringLiteral(" (HTTP 400): API key not valid. Please pass a valid API key. ") + checkKeyEnglish },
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
