#pragma once

#include <QString>

// Lengths of names as the user sees them: user-perceived characters
// (grapheme clusters), so a Hangul syllable, an accented letter written with
// a combining mark or an emoji each count once.
namespace Graphemes {

int count(const QString& text);
// The first `n` characters of the text (all of it when it has no more).
QString prefix(const QString& text, int n);

} // namespace Graphemes
