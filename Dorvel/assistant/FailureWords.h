#pragma once

#include "assistant/FailureText.h"

#include <QString>

#include <optional>

// What of a failing tool's output is worth a failure line: the words, not
// the noise around them.
namespace FailureWords {

// A crashed tool's error output without what a crash adds around the
// tool's own last words: register dumps and the machine code at the fault,
// the runtime's crash banners and report addresses, "(core dumped)" lines,
// and the tool's own timestamped log lines (which tell what it was doing,
// never why it died). The whole output still goes to the log.
QString withoutCrashNoise(const QString& errors);
// The error output up to where a runtime's own crash report begins.
QString withoutCrashReport(const QString& errors);

// "<tool> stopped unexpectedly (signal <n>)" and, after a colon, the tool's
// own last words from its error output (`withoutCrashNoise`, then
// `shownErrors`); the signal alone when a crash left no words of the tool's.
FailureText crashLine(const QString& tool, int signal, const QString& errors);

// A service's answer given as its JSON body ({"error": {"message": …}},
// {"message": …}, {"detail": …}) said by its message; any words before the
// body stay. Text with no such body comes back as it was.
QString withServiceMessage(const QString& text);

// The text without web addresses: the address a tool appends to a service's
// answer (", url: http://…") goes, as does a sentence that only points to
// an address ("You can find your API key at https://…"); an address inside
// other words goes alone. A failure line names what went wrong, never where
// a browser should go.
QString withoutURLs(const QString& text);

// A tool's known sign-in failure ("Invalid API key · Fix external API key",
// "Incorrect API key provided: …", "API key not valid. …", "Not logged in ·
// Please run /login", an expired or revoked sign-in) as one sentence of the
// program's; none for any other text.
std::optional<TranslationText> signInFailure(const QString& text);

} // namespace FailureWords
