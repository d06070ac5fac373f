// What a failure line keeps of a tool's output and of a service's answer.
#include "TestPaths.h"
#include "assistant/ErrTail.h"
#include "assistant/FailureWords.h"
#include "assistant/engines/GeminiEngine.h"
#include "l10n/L10n.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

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

// What the real tools wrote to their error output when killed from outside
// while starting, in the middle of a turn and while retrying a service that
// answered HTTP 500 (tests/support/recorded/README.md), read as the engines
// read it: only the last part each keeps (Claude 1 kB, Codex 2 kB, Gemini
// 8 kB). The line is the signal and the tool's own last words; the runtime's
// crash report, the tool's timestamped log and its start notices are not
// words about its end.
TEST(FailureWords, TheRealToolsKilledBySignalsSayTheSignalAndTheirLastWords)
{
    enum class Tool { claude, codex, gemini };
    struct Case {
        const char* file; // under tests/support/recorded, ".stderr.txt" left out
        Tool tool;
        int signal;
        QString line;
    };
    const QString claude11 = QStringLiteral("Claude 가 예기치 않게 멈춤 (신호 11)");
    const QString claude6 = QStringLiteral("Claude 가 예기치 않게 멈춤 (신호 6)");
    const QString claude9 = QStringLiteral("Claude 가 예기치 않게 멈춤 (신호 9)");
    const QString codex11 = QStringLiteral("Codex 가 예기치 않게 멈춤 (신호 11)");
    const QString codex6 = QStringLiteral("Codex 가 예기치 않게 멈춤 (신호 6)");
    const QString codex9 = QStringLiteral("Codex 가 예기치 않게 멈춤 (신호 9)");
    const QString gemini11 = QStringLiteral("Gemini 가 예기치 않게 멈춤 (신호 11)");
    const QString gemini6 = QStringLiteral("Gemini 가 예기치 않게 멈춤 (신호 6)");
    const QString gemini9 = QStringLiteral("Gemini 가 예기치 않게 멈춤 (신호 9)");
    // Gemini CLI's last words while it retried: the service's answer to
    // its last try.
    const QString geminiRetry = QStringLiteral(": Gemini 서비스 오류 (HTTP 500): Internal error encountered.");
    const Case cases[] = {
        // Claude Code: a runtime's crash report for SIGSEGV and, at its
        // start, SIGABRT; nothing for the rest.
        { "claude-2.1.347-segv-start", Tool::claude, SIGSEGV, claude11 },
        { "claude-2.1.347-abrt-start", Tool::claude, SIGABRT, claude6 },
        { "claude-2.1.347-kill-start", Tool::claude, SIGKILL, claude9 },
        { "claude-2.1.347-segv-turn", Tool::claude, SIGSEGV, claude11 },
        { "claude-2.1.347-abrt-turn", Tool::claude, SIGABRT, claude6 },
        { "claude-2.1.347-kill-turn", Tool::claude, SIGKILL, claude9 },
        { "claude-2.1.347-segv-reconnect", Tool::claude, SIGSEGV, claude11 },
        { "claude-2.1.347-abrt-reconnect", Tool::claude, SIGABRT, claude6 },
        { "claude-2.1.347-kill-reconnect", Tool::claude, SIGKILL, claude9 },
        // Codex: its log of the websocket it fell back from and of the
        // missing sandbox tool. Its native server killed, the launcher ends
        // by the same signal; the launcher killed, the server is left alone.
        // The server lets a SIGSEGV sent while it runs pass.
        { "codex-0.177.3-segv-start-native", Tool::codex, SIGSEGV, codex11 },
        { "codex-0.177.3-abrt-start-native", Tool::codex, SIGABRT, codex6 },
        { "codex-0.177.3-kill-start-native", Tool::codex, SIGKILL, codex9 },
        { "codex-0.177.3-abrt-turn-native", Tool::codex, SIGABRT, codex6 },
        { "codex-0.177.3-kill-turn-native", Tool::codex, SIGKILL, codex9 },
        { "codex-0.177.3-abrt-reconnect-native", Tool::codex, SIGABRT, codex6 },
        { "codex-0.177.3-kill-reconnect-native", Tool::codex, SIGKILL, codex9 },
        { "codex-0.177.3-segv-start-launcher", Tool::codex, SIGSEGV, codex11 },
        { "codex-0.177.3-abrt-start-launcher", Tool::codex, SIGABRT, codex6 },
        { "codex-0.177.3-kill-start-launcher", Tool::codex, SIGKILL, codex9 },
        { "codex-0.177.3-segv-turn-launcher", Tool::codex, SIGSEGV, codex11 },
        { "codex-0.177.3-abrt-turn-launcher", Tool::codex, SIGABRT, codex6 },
        { "codex-0.177.3-kill-turn-launcher", Tool::codex, SIGKILL, codex9 },
        { "codex-0.177.3-segv-reconnect-launcher", Tool::codex, SIGSEGV, codex11 },
        { "codex-0.177.3-abrt-reconnect-launcher", Tool::codex, SIGABRT, codex6 },
        { "codex-0.177.3-kill-reconnect-launcher", Tool::codex, SIGKILL, codex9 },
        // Gemini CLI: the notices of every start, and each failed try with
        // the service's answer and a stack.
        { "gemini-0.61.0-segv-start", Tool::gemini, SIGSEGV, gemini11 },
        { "gemini-0.61.0-abrt-start", Tool::gemini, SIGABRT, gemini6 },
        { "gemini-0.61.0-kill-start", Tool::gemini, SIGKILL, gemini9 },
        { "gemini-0.61.0-segv-turn", Tool::gemini, SIGSEGV, gemini11 },
        { "gemini-0.61.0-abrt-turn", Tool::gemini, SIGABRT, gemini6 },
        { "gemini-0.61.0-kill-turn", Tool::gemini, SIGKILL, gemini9 },
        { "gemini-0.61.0-segv-reconnect", Tool::gemini, SIGSEGV, gemini11 + geminiRetry },
        { "gemini-0.61.0-abrt-reconnect", Tool::gemini, SIGABRT, gemini6 + geminiRetry },
        { "gemini-0.61.0-kill-reconnect", Tool::gemini, SIGKILL, gemini9 + geminiRetry },
    };
    L10n::setLanguage(AppLanguage::korean);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = DORVEL_SOURCE_DIR + QStringLiteral("/tests/support/recorded/") + QLatin1String(c.file)
            + QStringLiteral(".stderr.txt");
        QFile file(path);
        // A kill that left no error output has an empty file.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ErrTail kept(c.tool == Tool::claude ? 1024 : c.tool == Tool::codex ? 2048 : 8192);
        kept.append(file.readAll());
        const QString line = (c.tool == Tool::gemini ? GeminiEngine::endLine(c.signal, c.signal, kept.text())
                                                     : FailureWords::crashLine(c.tool == Tool::claude ? QStringLiteral("Claude")
                                                                                                      : QStringLiteral("Codex"),
                                                                               c.signal, kept.text()))
                                 .shown();
        EXPECT_EQ(line.toStdString(), c.line.toStdString());
        EXPECT_EQ(failureLine(line).toStdString(), c.line.toStdString());
    }
}

} // namespace
