#pragma once

#include <QString>

// Texts that reach the program from outside (a console's names, the texts
// of a state file) are made safe to show once, where they arrive, so every
// view can show them as they are stored.
namespace ShownText {

// The text with each direction control (U+061C, U+200E, U+200F,
// U+202A…U+202E, U+2066…U+2069) replaced by a visible U+FFFD: a name can no
// longer reorder its own letters, or those around it, on screen. A text
// without one comes back shared, not copied.
QString neutralised(const QString& text);

// The first `count` UTF-16 units of a text, one fewer when the last would
// split a surrogate pair.
QString cut(const QString& text, qsizetype count);

} // namespace ShownText
