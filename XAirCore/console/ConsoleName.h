#pragma once

#include "console/MixerProfile.h"

#include <QString>

// The one rule for every name the program writes to a console (strip
// names, scene and snapshot names, library entry names, the console's own
// name), whoever gives it: a key, a file or an AI tool. A name holds no
// control character, no direction override or isolate and no line break:
// the console would store them as they are, and every view that shows the
// name, here and on the console, would be at their mercy.
namespace ConsoleName {

// Scene, snapshot and library entry names, in user-perceived characters.
constexpr int sceneLength = 31;

// Whether a character may not stand in a name: a control character, a
// format character (direction overrides, marks and isolates, zero-width
// characters), a line or paragraph separator.
bool unwritable(char32_t c);

// The text with line breaks and tabs turned into a space and every other
// unwritable character removed. A text without one comes back shared.
QString written(const QString& text);

// written(text) with spaces trimmed at both ends and cut to `limit`
// user-perceived characters.
QString fitted(const QString& text, int limit = sceneLength);

// Whether an application address holds a name: a strip's name, a snapshot
// name ("/-snap/name" and "/-snap/NN/name") or the console's own name.
bool isName(const QString& address, const MixerProfile& profile);

} // namespace ConsoleName
