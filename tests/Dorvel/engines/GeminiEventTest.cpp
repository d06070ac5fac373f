// Lines of the Gemini tool's stream into engine events, and tool names
// reduced to the bare dorvel-mcp names.
#include "assistant/engines/GeminiEngine.h"

#include <gtest/gtest.h>

namespace {

using G = GeminiEngine;

struct EventCase {
    const char* name;
    QByteArray line;
    std::optional<G::Event> want;
};

class GeminiEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(GeminiEventTest, ParsesOneLine)
{
    EXPECT_EQ(G::parse(GetParam().line), GetParam().want);
}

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
