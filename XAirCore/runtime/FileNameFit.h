#pragma once

#include <QString>

// File names made from names people type (a console's, a strip's, a
// scene's or a preset pack's): the file systems Linux uses hold at most 255
// bytes in one file name, and a name that long would fail to save with
// "File name too long". These shorten the typed part, never the part the
// program adds, and cut only between whole characters as a reader sees
// them (a Hangul syllable, an emoji with its joiners and modifiers, a
// letter with its accents), so no surrogate pair or UTF-8 sequence is split.
namespace FileNameFit {

// The most bytes of UTF-8 in one file name.
inline constexpr int maximumBytes = 255;

// The longest start of `text` whose UTF-8 takes at most `bytes` bytes,
// ending at a character boundary.
QString cut(const QString& text, int bytes);

// `stem` followed by `tail` (an extension, or a date and an extension),
// with `stem` cut so the whole takes at most `maximumBytes - reserve`
// bytes. `reserve` keeps room for what a caller may add later (a "-2"
// before the extension when the name is taken).
QString fit(const QString& stem, const QString& tail, int reserve = 0);

// What fit() leaves of `stem`.
QString fittedStem(const QString& stem, const QString& tail, int reserve = 0);

} // namespace FileNameFit
