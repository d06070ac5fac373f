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
    friend bool operator==(const AIAccount&, const AIAccount&) = default;
};

// One entry of the model menu; `id` is handed to the tool (empty: its default).
struct AIModelChoice {
    QString id;
    QString title;
    friend bool operator==(const AIModelChoice&, const AIModelChoice&) = default;
};
