#pragma once

#include "console/MixerProfile.h"

#include <QString>

// The one rule for every name the program writes to a console (strip
// names, scene and snapshot names, library entry names, the console's own
// name), whoever gives it: a key, a file or an AI tool. A name holds no
// control character, no direction embedding, override, isolate or mark and
// no line break: the console would store them as they are, and every view
// that shows the name, here and on the console, would be at their mercy.
// Everything else that makes up real names stays: joiners and non-joiners,
// variation selectors, soft hyphens and tag characters, so an emoji
// sequence, a flag, a Hangul or decomposed accented name is kept whole.
namespace ConsoleName {

// How long a name each console keeps, per kind of name.
// Scene, snapshot and library entry names, in user-perceived characters.
constexpr int sceneLength = 31;
// An X32-family strip name: bytes of printable ASCII.
constexpr int x32StripBytes = 12;
// The console's own name, in user-perceived characters, on both families.
constexpr int consoleNameLength = 24;

// Whether a character may not stand in a name: a C0 or C1 control or DEL,
// a direction control, a line or paragraph separator.
bool unwritable(char32_t c);

// The text with line breaks and tabs turned into a space and every other
// unwritable character removed. A text without one comes back shared.
QString written(const QString& text);

// written(text) with spaces trimmed at both ends and cut to `limit`
// user-perceived characters, fewer when they would pass the bytes a console
// text holds.
QString fitted(const QString& text, int limit = sceneLength);

// Whether an application address holds a name: a strip's name, a snapshot
// name ("/-snap/name" and "/-snap/NN/name") or the console's own name.
bool isName(const QString& address, const MixerProfile& profile);

} // namespace ConsoleName
