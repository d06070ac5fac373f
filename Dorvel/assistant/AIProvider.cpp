/*
 * Maps providers to their stored names and back, keeps the user's choice in the settings, and
 * works out the kind of sign-in from an account's plan text. `fromRaw` searches `all` through
 * `rawValue`, so a new provider needs an entry in both.
 */
#include "assistant/AIProvider.h"

#include <QSettings>

namespace {
const QString providerKey = QStringLiteral("aiProvider");
}

const std::vector<AIProvider>& AIProviders::all()
{
    static const std::vector<AIProvider> list { AIProvider::chatgpt, AIProvider::claude, AIProvider::gemini };
    return list;
}

const std::vector<AIProvider>& AIProviders::selectable()
{
    static const std::vector<AIProvider> list { AIProvider::chatgpt, AIProvider::claude };
    return list;
}

QString AIProviders::rawValue(AIProvider provider)
{
    switch (provider) {
    case AIProvider::chatgpt:
        return QStringLiteral("chatgpt");
    case AIProvider::claude:
        return QStringLiteral("claude");
    case AIProvider::gemini:
        return QStringLiteral("gemini");
    }
    return QString();
}

std::optional<AIProvider> AIProviders::fromRaw(const QString& raw)
{
    for (AIProvider p : all()) {
        if (rawValue(p) == raw)
            return p;
    }
    return std::nullopt;
}

AIProvider AIProviders::saved(QSettings* settings)
{
    // Null settings also give claude, so callers need no check of their own.
    if (settings && settings->value(providerKey).toString() == QLatin1String("chatgpt"))
        return AIProvider::chatgpt;
    return AIProvider::claude;
}

void AIProviders::setSaved(QSettings* settings, AIProvider provider)
{
    if (settings)
        settings->setValue(providerKey, rawValue(provider));
}

AIAccount::SignIn AIAccount::signIn() const
{
    if (!plan || plan->trimmed().isEmpty())
        return SignIn::unknown;
    QString named = plan->toLower();
    // Case and underscores are dropped so that one comparison covers the spellings: "API_KEY"
    // becomes "api_key", then "apikey", and reads as a key, while "plus" reads as an account.
    named.remove(QLatin1Char('_'));
    return named == QLatin1String("apikey") ? SignIn::key : SignIn::account;
}
