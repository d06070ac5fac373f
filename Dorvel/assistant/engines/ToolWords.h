#pragma once

#include "assistant/FailureText.h"

#include <QString>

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
// currently experiencing high demand, …").
FailureText codexError(const QString& line);
// Claude Code's error result ("API Error: Request rejected (429) · …",
// "API Error: Connection dropped (ECONNRESET). …", "API Error: Connection
// refused — … (ECONNREFUSED)", "API Error: 500 {…}", "API Error: 500
// Internal server error. This is a server-side issue, …").
FailureText claudeError(const QString& line);

} // namespace ToolWords
