#pragma once

#include "console/MixerProfile.h"

#include <QString>
#include <QStringList>

#include <optional>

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

// The kinds of name a console stores.
enum class Kind { strip, scene, library, console };

// What a console stores for one kind of name: the characters it takes and
// how many. Lengths count user-perceived characters; for plain ASCII that
// is also the bytes. Every text is further bounded by the bytes a console
// text holds (ValueCheck::maximumTextBytes).
struct Holds {
    bool plainAscii = false; // printable ASCII only, space included
    int length = 0;
};

// The one table of names, per console family:
//                 X32 family          X Air family
//   strip         ASCII, 12           any, 12
//   scene         ASCII, 31           any, 31 (snapshots)
//   library       ASCII, 31           (none kept)
//   console       any, 24             any, 24
// An X32-family console keeps every name it stores in printable ASCII;
// its own name, like an X Air's, takes any text.
Holds holds(Kind kind, const MixerProfile& profile);

// Scene, snapshot and library entry names on every family.
constexpr int sceneLength = 31;
// A strip name on every family.
constexpr int stripLength = 12;
// An X32-family strip name: bytes of printable ASCII.
constexpr int x32StripBytes = stripLength;
// The console's own name, on both families.
constexpr int consoleNameLength = 24;

// The one reason a name is refused when the console cannot store it (too
// long, or outside the characters it takes), in the program's source
// language; none when it can. `name` is judged as it is: give it through
// cleaned() first. The same text on every road that writes this kind.
std::optional<QString> refusal(Kind kind, const QString& name, const MixerProfile& profile);
// Whether the console stores `name` as it is (refusal has none).
bool stored(Kind kind, const QString& name, const MixerProfile& profile);
// The reason text of one row of the table.
QString reason(Kind kind, const MixerProfile& profile);

// The kind of name an application address holds: a strip's name, a
// snapshot or scene name ("/-snap/name", "/-snap/NN/name"), a library
// entry's name ("/-libs/…/name") or the console's own name; none otherwise.
std::optional<Kind> kindOf(const QString& address, const MixerProfile& profile);

// Whether a character may not stand in a name: a C0 or C1 control or DEL,
// a direction control, a line or paragraph separator.
bool unwritable(char32_t c);

// The text with line breaks and tabs turned into a space and every other
// unwritable character removed. A text without one comes back shared.
QString cleaned(const QString& text);

// A name as a person typed or pasted it, or a tool proposed it, made the
// name that is judged (refusal) and written: cleaned, then spaces and tabs
// (Human::trimSpaces) off both ends. Every road that takes a scene,
// snapshot, library, strip or preset name from a field or a tool goes
// through here, so what is judged is what is saved. A file's stored name and
// the console's own name (written as typed) are only cleaned.
QString asWritten(const QString& given);

// What cleaned() takes out of a text, in the kinds a user tells apart:
// control characters and direction controls, each by its name
// (characterName) once, in the order they first appear; and whether line
// breaks or tabs were turned into spaces.
struct Taken {
    QStringList controls;
    QStringList direction;
    bool breaks = false;

    bool any() const { return breaks || !controls.isEmpty() || !direction.isEmpty(); }
    friend bool operator==(const Taken&, const Taken&) = default;
};
Taken taken(const QString& text);

// An unwritable character as a user reads it: an ASCII control by its
// short name ("ESC", "BEL", "TAB", "LF", "DEL"), any other as "U+202E".
QString characterName(char32_t c);

// The text with every unwritable character spelled "⟨ESC⟩": a name as it
// was given, shown without any of it steering or breaking the line.
QString spelled(const QString& text);

// Whether an application address holds a name (kindOf has one).
bool isName(const QString& address, const MixerProfile& profile);

} // namespace ConsoleName
