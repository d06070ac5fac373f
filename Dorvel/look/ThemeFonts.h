#pragma once

#include <QFont>
#include <QString>

// The type side of the theme: Hangul through Noto Sans CJK, and digits of
// one width where numbers change in place (meters, values, key captions).
namespace Theme {

// The family that shows Hangul.
inline const QString hangulFamily = QStringLiteral("Noto Sans CJK KR");

// Makes Noto Sans CJK KR the application font's fallback, so Hangul shows
// in every widget whatever the system's default family. Call once, after
// the application object exists.
void installFonts();

// `base` with a family whose digits 0 to 9 all have the same advance (the
// base family itself when its digits already do), Hangul still falling back
// to Noto Sans CJK.
QFont digitsFont(const QFont& base);

} // namespace Theme
