#include "assistant/engines/ToolEnvironment.h"

QStringList ToolEnvironment::secretsOf(AIProvider provider)
{
    switch (provider) {
    case AIProvider::claude:
        return { QStringLiteral("ANTHROPIC_API_KEY"), QStringLiteral("ANTHROPIC_AUTH_TOKEN"),
                 QStringLiteral("CLAUDE_CODE_OAUTH_TOKEN") };
    case AIProvider::chatgpt:
        return { QStringLiteral("OPENAI_API_KEY"), QStringLiteral("CODEX_API_KEY") };
    case AIProvider::gemini:
        return { QStringLiteral("GEMINI_API_KEY"), QStringLiteral("GOOGLE_API_KEY"),
                 QStringLiteral("GOOGLE_APPLICATION_CREDENTIALS") };
    }
    return {};
}

QProcessEnvironment ToolEnvironment::forTool(AIProvider provider, const QProcessEnvironment& base)
{
    QProcessEnvironment environment = base;
    for (AIProvider other : AIProviders::all()) {
        if (other == provider)
            continue;
        for (const QString& name : secretsOf(other))
            environment.remove(name);
    }
    return environment;
}
