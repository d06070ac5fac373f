// Lines of the Gemini tool's stream into engine events, and tool names
// reduced to the bare dorvel-mcp names.
#include "assistant/engines/GeminiEngine.h"

#include <gtest/gtest.h>

namespace {

using G = GeminiEngine;

// One line of the stream and the event it must give. A want of std::nullopt says that the line
// must give no event at all, which is a tested result here and not a gap in the table.
struct EventCase {
    const char* name;
    // Handed to the parser as raw bytes, so a row can carry what a pipe may deliver, such as the
    // trailing carriage return of initWithCarriageReturn.
    QByteArray line;
    std::optional<G::Event> want;
    // GoogleTest finds this by argument-dependent lookup, so a failure shows the row's name in
    // place of a dump of the object's bytes.
    friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

// Empty on purpose: it ties the parameter type to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P below must share.
class GeminiEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(GeminiEventTest, ParsesOneLine)
{
    // The optionals are compared whole, so an event from a line that should give none fails just
    // as a wrong event does.
    EXPECT_EQ(G::parse(GetParam().line), GetParam().want);
}

// The text expected when a failure brings no usable message: the field is missing, or holds
// something other than a string, such as 5 or [].
const QString error = QStringLiteral("오류");

INSTANTIATE_TEST_SUITE_P(
    Lines, GeminiEventTest,
    ::testing::Values(
        EventCase { "empty", "", std::nullopt },
        EventCase { "array", "[1,2]", std::nullopt },
        EventCase { "notJson", "Loaded cached credentials.", std::nullopt },
        EventCase { "noType", R"({"session_id":"s"})", std::nullopt },
        EventCase { "typeNotAString", R"({"type":1})", std::nullopt },
        EventCase { "unknownType", R"({"type":"tool_result","tool_id":"x","status":"success"})", std::nullopt },
        EventCase { "init", R"({"type":"init","session_id":"s-1","model":"flash"})", G::Event(G::Session { QStringLiteral("s-1") }) },
        EventCase { "initWithCarriageReturn", "{\"type\":\"init\",\"session_id\":\"s-2\"}\r", G::Event(G::Session { QStringLiteral("s-2") }) },
        EventCase { "initWithoutId", R"({"type":"init"})", std::nullopt },
        EventCase { "initIdNotAString", R"({"type":"init","session_id":7})", std::nullopt },
        EventCase { "assistantText", R"({"type":"message","role":"assistant","content":"Hi","delta":true})", G::Event(G::Text { QStringLiteral("Hi") }) },
        EventCase { "assistantEmpty", R"({"type":"message","role":"assistant","content":""})", std::nullopt },
        EventCase { "assistantArray", R"({"type":"message","role":"assistant","content":["Hi"]})", std::nullopt },
        EventCase { "userText", R"({"type":"message","role":"user","content":"Hi"})", std::nullopt },
        EventCase { "toolBare", R"({"type":"tool_use","tool_name":"mixer_status"})", G::Event(G::Tool { QStringLiteral("mixer_status") }) },
        EventCase { "toolPrefixed", R"({"type":"tool_use","tool_name":"mcp_dorvel_strip_detail"})", G::Event(G::Tool { QStringLiteral("strip_detail") }) },
        EventCase { "toolWithoutName", R"({"type":"tool_use","tool_id":"t"})", std::nullopt },
        EventCase { "errorNoSeverity", R"({"type":"error","message":"slow down"})", G::Event(G::Warning { QStringLiteral("slow down") }) },
        EventCase { "errorWarning", R"({"type":"error","severity":"warning","message":"w"})", G::Event(G::Warning { QStringLiteral("w") }) },
        EventCase { "errorSevere", R"({"type":"error","severity":"error","message":"Quota exceeded"})", G::Event(G::Failed { QStringLiteral("Quota exceeded") }) },
        EventCase { "errorWithoutMessage", R"({"type":"error","severity":"error","message":5})", G::Event(G::Failed { error }) },
        EventCase { "resultSuccess", R"({"type":"result","status":"success","stats":{"total_tokens":10}})", G::Event(G::Result {}) },
        EventCase { "resultNoStatus", R"({"type":"result"})", G::Event(G::Result {}) },
        EventCase { "resultError", R"({"type":"result","status":"error","error":{"type":"x","message":"Model overloaded"}})",
                    G::Event(G::Result { QStringLiteral("Model overloaded") }) },
        EventCase { "resultErrorWithoutDetails", R"({"type":"result","status":"error"})", G::Event(G::Result { error, true }) },
        EventCase { "resultErrorMessageNotAString", R"({"type":"result","status":"error","error":{"message":[]}})", G::Event(G::Result { error, true }) }),
    [](const auto& info) { return std::string(info.param.name); });

// One prefix goes and the rest is kept as it is: mcp_dorvel_mcp_dorvel_strip_detail becomes
// mcp_dorvel_strip_detail, not strip_detail. A name with another server's prefix stays whole, so
// it cannot pass for a bare dorvel-mcp name.
TEST(GeminiToolNameTest, DropsTheFirstMatchingPrefixOnce)
{
    const std::pair<const char*, const char*> cases[] = {
        { "mcp_dorvel_strip_detail", "strip_detail" },
        { "mcp__dorvel__strip_detail", "strip_detail" },
        { "dorvel__strip_detail", "strip_detail" },
        { "strip_detail", "strip_detail" },
        { "mcp_dorvel_mcp_dorvel_strip_detail", "mcp_dorvel_strip_detail" },
        { "mcp_other_read_file", "mcp_other_read_file" },
    };
    for (const auto& [name, bare] : cases)
        EXPECT_EQ(G::toolName(QString::fromLatin1(name)), QString::fromLatin1(bare)) << name;
}

} // namespace

// The service's errors as one sentence: its status and its own message in
// place of the reply body, without advice to set variables Dorvel does not
// pass on; anything else as it came.
TEST(GeminiServiceError, StatusAndMessageInOneSentence)
{
    // In bodyInsideItsMessage the outer message is itself a JSON text, and the inner message is
    // the one wanted. The raw literal keeps its \n and \" as backslash pairs, which the JSON
    // decoder must undo. RESOURCE_EXHAUSTED comes without a number yet is shown as HTTP 429, while
    // an unknown status name is shown as it stands. The advice line is dropped from plain text
    // too.
    const struct {
        const char* name;
        const char* raw;
        const char* want;
    } cases[] = {
        { "bodyOf500",
          R"([API Error: {"error":{"code":500,"message":"Internal error encountered.","status":"INTERNAL"}}])",
          "Gemini 서비스 오류 (HTTP 500): Internal error encountered." },
        { "bodyInsideItsMessage",
          R"({"error":{"message":"{\n  \"error\": {\n    \"code\": 503,\n    \"message\": \"The model is overloaded.\",\n    \"status\": \"UNAVAILABLE\"\n  }\n}\n","code":503,"status":"Service Unavailable"}})",
          "Gemini 서비스 오류 (HTTP 503): The model is overloaded." },
        { "shortFormOf429WithAdvice",
          "[API Error: You have exhausted your capacity on this model. (Status: RESOURCE_EXHAUSTED)]\n"
          "If you are a Google AI Pro or Ultra subscriber, set the GOOGLE_CLOUD_PROJECT environment variable.",
          "Gemini 서비스 오류 (HTTP 429): You have exhausted your capacity on this model." },
        { "statusNameWithoutCode", "[API Error: Quota exceeded. (Status: SOMETHING_NEW)]",
          "Gemini 서비스 오류 (SOMETHING_NEW): Quota exceeded." },
        { "plainText", "Quota exceeded", "Quota exceeded" },
        { "plainTextWithAdvice", "Request failed\nPlease set GOOGLE_CLOUD_PROJECT and try again", "Request failed" },
        { "notQuiteJSON", "{error: 500", "{error: 500" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The wanted texts hold Korean, so they must be read as UTF-8; fromLatin1 would turn each
        // byte into a character of its own.
        EXPECT_EQ(GeminiEngine::serviceError(QString::fromUtf8(c.raw)).source(), QString::fromUtf8(c.want));
    }
}

// A notice needs both the failed attempt and the words about retrying: "Attempt 2 failed with
// status 429." alone gives no note.
TEST(GeminiServiceError, RetryNoticesOfTheErrorOutput)
{
    const struct {
        const char* line;
        // The attempt number, then the status if the line names one beside the failure. "5xx" is
        // kept as written, even where "got status: 500" follows later in the line.
        std::optional<QString> note;
    } cases[] = {
        { "Attempt 2 failed with status 429. Retrying with backoff... ApiError: {\"error\":{}}", QStringLiteral("다시 시도 2 · HTTP 429") },
        { "Attempt 3 failed with 5xx error. Retrying with backoff... Error: got status: 500", QStringLiteral("다시 시도 3 · HTTP 5xx") },
        { "Attempt 1 failed with 429 error (no Retry-After header). Retrying with backoff...", QStringLiteral("다시 시도 1 · HTTP 429") },
        { "Attempt 4 failed. Retrying with backoff...", QStringLiteral("다시 시도 4") },
        { "Loaded cached credentials.", std::nullopt },
        { "Attempt 2 failed with status 429.", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeminiEngine::retryNote(QString::fromUtf8(c.line)), c.note) << c.line;
}
