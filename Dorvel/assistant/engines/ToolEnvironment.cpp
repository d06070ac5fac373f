#include "assistant/engines/ToolEnvironment.h"

#include <initializer_list>

namespace {

struct Secret {
    const char* name;
    std::initializer_list<AIProvider> users;
};

// Every sign-in variable the tools read, and which tools read it: a tool
// keeps all of its own (Claude Code and Gemini CLI both sign in to Vertex
// AI with Google's credentials file), and loses only those no method of
// its own uses.
const Secret secrets[] = {
    { "ANTHROPIC_API_KEY", { AIProvider::claude } },
    { "ANTHROPIC_AUTH_TOKEN", { AIProvider::claude } },
    { "CLAUDE_CODE_OAUTH_TOKEN", { AIProvider::claude } },
    { "AWS_BEARER_TOKEN_BEDROCK", { AIProvider::claude } },
    { "OPENAI_API_KEY", { AIProvider::chatgpt } },
    { "CODEX_API_KEY", { AIProvider::chatgpt } },
    { "GEMINI_API_KEY", { AIProvider::gemini } },
    { "GOOGLE_API_KEY", { AIProvider::gemini } },
    { "GOOGLE_APPLICATION_CREDENTIALS", { AIProvider::claude, AIProvider::gemini } },
};

bool uses(const Secret& secret, AIProvider provider)
{
    for (AIProvider user : secret.users)
        if (user == provider)
            return true;
    return false;
}

} // namespace

QStringList ToolEnvironment::secretsOf(AIProvider provider)
{
    QStringList out;
    for (const Secret& secret : secrets)
        if (uses(secret, provider))
            out << QString::fromLatin1(secret.name);
    return out;
}

QProcessEnvironment ToolEnvironment::forTool(AIProvider provider, const QProcessEnvironment& base)
{
    QProcessEnvironment environment = base;
    for (const Secret& secret : secrets)
        if (!uses(secret, provider))
            environment.remove(QString::fromLatin1(secret.name));
    return environment;
}
