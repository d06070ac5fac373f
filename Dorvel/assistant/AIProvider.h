#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <vector>

class QSettings;

// The AI command-line tool the assistant drives.
enum class AIProvider : uint8_t { chatgpt, claude, gemini };

namespace AIProviders {
// Every provider, in this order: chatgpt, claude, gemini.
const std::vector<AIProvider>& all();
// The providers offered to the user: chatgpt, claude.
const std::vector<AIProvider>& selectable();
QString rawValue(AIProvider provider);
// Exactly "chatgpt", "claude" or "gemini".
std::optional<AIProvider> fromRaw(const QString& raw);
// The stored choice ("aiProvider"): chatgpt when "chatgpt" is stored,
// claude for anything else, a missing key and "gemini" included.
AIProvider saved(QSettings* settings);
void setSaved(QSettings* settings, AIProvider provider);
} // namespace AIProviders

// A tool's sign-in state as its engine reports it.
struct AIAccount {
    // refused: the tool is not started, because its work folder may not be
    // trusted (`AIEngine::refusal` says why).
    enum class State : uint8_t { checking, noCLI, signedOut, signingIn, signedIn, refused };
    // A failed request may be sent again in this state: the tool is there
    // and may be started.
    static bool canTakeRequests(State state) { return state != State::noCLI && state != State::refused; }
    State state = State::checking;
    std::optional<QString> email;
    std::optional<QString> plan;
    std::optional<QString> note;
    std::optional<QUrl> loginURL;
    // With `checking`: the tool could not be started before its account
    // was read (`note` says why). Nothing is known of the sign-in and
    // nothing is being waited for; a request may be sent, and starts the
    // tool again.
    bool startFailed = false;
    // With `signedIn` or `signedOut`: the tool that said so has ended and
    // is being started again, and has not said so again. Requests are
    // taken (they wait for the start); the row shows no sign-in as known.
    bool rechecking = false;
    // How the tool signs in to its service: with a key of the user's, or
    // with an account of the service (a subscription's sign-in). What a
    // refused sign-in asks of the user depends on it.
    enum class SignIn : uint8_t { unknown, key, account };
    // Read from `plan`, where the tools name a sign-in by key each their
    // own way ("apiKey", "api_key", "API_KEY") and a sign-in to an account
    // by its plan ("plus", "pro") or its way in ("claude.ai", "oauth_token").
    SignIn signIn() const;
    friend bool operator==(const AIAccount&, const AIAccount&) = default;
};

// One entry of the model menu; `id` is handed to the tool (empty: its default).
struct AIModelChoice {
    QString id;
    QString title;
    friend bool operator==(const AIModelChoice&, const AIModelChoice&) = default;
};
