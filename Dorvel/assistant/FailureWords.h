#pragma once

#include "assistant/AIProvider.h"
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

// What a tool's known sign-in failure tells: the service refused the key
// or the sign-in ("Invalid API key · Fix external API key", "Incorrect API
// key provided: …", "API key not valid. …", "Invalid authentication
// credentials"), the sign-in ran out or was taken back, or the tool has
// none ("Not logged in · Please run /login"); none for any other text.
enum class SignInTrouble { refused, expired, missing };
std::optional<SignInTrouble> signInTrouble(const QString& text);

// The line of a sign-in failure, in the program's sentences: what
// happened, the service's status and its words (only with a status: words
// without one are the tool's), and the remedy that fits the way the tool
// signs in, whole: a key is checked, an account is signed in to again. A
// sign-in the tool says it lacks while the service answered with a status
// is one the service refused. A way of signing in that is not known is
// taken from the text where it names a key.
FailureText signInLine(SignInTrouble trouble, AIAccount::SignIn kind, std::optional<int> status = std::nullopt,
                       const QString& words = QString(), const QString& text = QString());

// A tool's known sign-in failure (`signInTrouble` of `text`) as its line
// (`signInLine`); none for any other text.
std::optional<FailureText> signInFailure(const QString& text, AIAccount::SignIn kind = AIAccount::SignIn::unknown,
                                         std::optional<int> status = std::nullopt, const QString& words = QString());

} // namespace FailureWords
