// Each tool keeps what its own sign-in methods read and loses only the
// other tools' own keys.
#include "assistant/engines/ToolEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolEnvironment, EachToolKeepsItsOwnSignInAndLosesOnlyTheOthers)
{
    QProcessEnvironment base;
    const char* names[] = { "ANTHROPIC_API_KEY", "CLAUDE_CODE_OAUTH_TOKEN", "AWS_BEARER_TOKEN_BEDROCK", "OPENAI_API_KEY",
                            "CODEX_API_KEY",     "GEMINI_API_KEY",          "GOOGLE_API_KEY",           "GOOGLE_APPLICATION_CREDENTIALS",
                            "PATH",              "HOME",                    "ANTHROPIC_VERTEX_PROJECT_ID", "CLAUDE_CODE_USE_VERTEX" };
    for (const char* name : names)
        base.insert(QString::fromLatin1(name), QStringLiteral("x"));
    const struct {
        AIProvider provider;
        QStringList gone;
    } cases[] = {
        // Claude Code signs in through Vertex AI with Google's credentials file.
        { AIProvider::claude, { "OPENAI_API_KEY", "CODEX_API_KEY", "GEMINI_API_KEY", "GOOGLE_API_KEY" } },
        { AIProvider::chatgpt,
          { "ANTHROPIC_API_KEY", "CLAUDE_CODE_OAUTH_TOKEN", "AWS_BEARER_TOKEN_BEDROCK", "GEMINI_API_KEY", "GOOGLE_API_KEY",
            "GOOGLE_APPLICATION_CREDENTIALS" } },
        { AIProvider::gemini, { "ANTHROPIC_API_KEY", "CLAUDE_CODE_OAUTH_TOKEN", "AWS_BEARER_TOKEN_BEDROCK", "OPENAI_API_KEY", "CODEX_API_KEY" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AIProviders::rawValue(c.provider).toStdString());
        const QProcessEnvironment env = ToolEnvironment::forTool(c.provider, base);
        for (const char* name : names) {
            const QString n = QString::fromLatin1(name);
            EXPECT_EQ(env.contains(n), !c.gone.contains(n)) << name;
        }
    }
}

} // namespace
