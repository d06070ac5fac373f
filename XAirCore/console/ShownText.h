#pragma once

#include <QString>

// Texts that reach the program from outside (a console's names, the texts
// of a state file) are made safe to show once, where they arrive, so every
// view can show them as they are stored.
namespace ShownText {

// Whether a character steers the direction text is drawn in: the marks
// U+061C, U+200E and U+200F, the embeddings and overrides U+202A…U+202E and
// the isolates U+2066…U+2069. The one list every text rule uses.
bool directionControl(char32_t c);

// Whether a character is a control character: C0 (U+0000…U+001F), DEL and
// the C1 controls (U+0080…U+009F). The one list every text rule uses: names
// take them out, logs and the AI's quoted texts spell them as escapes.
bool controlCharacter(char32_t c);

// Whether a character ends a line without being a control character: the
// Unicode line and paragraph separators U+2028 and U+2029.
bool lineSeparator(char32_t c);

// The text with each direction control replaced by a visible U+FFFD: a name can no
// longer reorder its own letters, or those around it, on screen. A text
// without one comes back shared, not copied.
QString neutralised(const QString& text);

// The first `count` UTF-16 units of a text, one fewer when the last would
// split a surrogate pair.
QString cut(const QString& text, qsizetype count);

} // namespace ShownText
