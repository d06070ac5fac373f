// What a failure line keeps of a tool's output and of a service's answer.
#include "assistant/ErrTail.h"
#include "assistant/FailureWords.h"

#include <gtest/gtest.h>

namespace {

TEST(FailureWords, ACrashKeepsTheToolsWordsAndDropsItsNoise)
{
    struct Case {
        const char* name;
        QString errors;
        QString shown;
    };
    const Case cases[] = {
        // The tool's own log of earlier work (a websocket it fell back from)
        // says nothing of why it was killed.
        { "loggerLinesOnly",
          QStringLiteral("2026-12-16T10:02:03.123456Z ERROR codex_api::endpoint::responses_websocket: "
                         "failed to connect: HTTP error: 404 Not Found\n"
                         "2026-12-16T10:02:03.200Z  WARN codex_core::client: falling back to HTTP\n"),
          QString() },
        { "wordsBeforeAReport",
          QStringLiteral("thread 'main' could not read the session file\n"
                         "rip=0x55d1c0a1 rsp=0x7ffd5a1c09f0\n"
                         "Code at rip: 8d 48 26 48 89 c7 e8 11\n"
                         "Aborted (core dumped)\n"),
          QStringLiteral("thread 'main' could not read the session file") },
        // A plain message that merely names a register-like word stays.
        { "plainWordsStay", QStringLiteral("Error: cannot open rsp file\n"), QStringLiteral("Error: cannot open rsp file") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownErrors(FailureWords::withoutCrashNoise(c.errors)), c.shown);
    }
}

TEST(FailureWords, AServicesJSONBodyIsSaidByItsMessage)
{
    struct Case {
        const char* name;
        QString text;
        QString line;
    };
    const Case cases[] = {
        { "openAIStyle",
          QStringLiteral("ChatGPT: {\"error\": {\"message\": \"The model `gpt-x` does not exist.\", \"type\": "
                         "\"invalid_request_error\", \"code\": null}}"),
          QStringLiteral("ChatGPT: The model `gpt-x` does not exist.") },
        { "messageAtTop", QStringLiteral("HTTP 500: {\"message\":\"Internal error\"}"), QStringLiteral("HTTP 500: Internal error") },
        { "detail", QStringLiteral("{\"detail\": \"Rate limit reached\"} (retry later)"), QStringLiteral("Rate limit reached (retry later)") },
        // Not a body with a message: shown as it came.
        { "noMessage", QStringLiteral("ChatGPT: {\"status\": 400}"), QStringLiteral("ChatGPT: {\"status\": 400}") },
        { "notJSON", QStringLiteral("bad {brace} here"), QStringLiteral("bad {brace} here") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureLine(c.text), c.line);
    }
}

} // namespace
