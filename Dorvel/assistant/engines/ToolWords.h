#pragma once

#include "assistant/AIProvider.h"
#include "assistant/FailureText.h"

#include <QString>

#include <optional>

// The AI tools' own retry and error lines in the known shapes, read as
// sentences of the program's with the service's own words after them. A
// line of another shape is kept as the tool wrote it.
namespace ToolWords {

// Codex's retry notice ("Reconnecting... 4/5", "Reconnecting... waiting
// for network"): the working line's note, in the screen's language.
QString codexRetry(const QString& line);
// The same as a failure's part.
FailureText codexRetryText(const QString& line);
// Codex's error of a failed turn ("exceeded retry limit, last status: 429
// Too Many Requests", "stream disconnected before completion: …", "We're
// currently experiencing high demand, …", "unexpected status 401
// Unauthorized: …"). `signIn` is how the tool signs in: a refused sign-in
// asks for what fits it.
FailureText codexError(const QString& line, AIAccount::SignIn signIn = AIAccount::SignIn::unknown);
// Claude Code's error result ("API Error: Request rejected (429) · …",
// "API Error: Connection dropped (ECONNRESET). …", "API Error: Connection
// refused — … (ECONNREFUSED)", "API Error: 500 {…}", "API Error: 500
// Internal server error. This is a server-side issue, …", "Failed to
// authenticate. API Error: 401 …", "Invalid API key · …"). `status` is the
// service's HTTP status the result names beside its text, where it does.
FailureText claudeError(const QString& line, AIAccount::SignIn signIn = AIAccount::SignIn::unknown,
                        std::optional<int> status = std::nullopt);

} // namespace ToolWords
