// Names made into file names fit one file name's 255 bytes, cut only
// between whole characters.
#include "runtime/FileNameFit.h"

#include <gtest/gtest.h>

namespace {

QString times(const QString& piece, int n)
{
    return piece.repeated(n);
}

// The stem may use 255 bytes less the tail and the reserve, and keeps as many whole characters as
// fit; the tail is kept entire.
TEST(FileNameFit, CutsTheTypedPartBetweenWholeCharacters)
{
    const QString hangul = QStringLiteral("가");                       // 3 bytes
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");         // a surrogate pair, 4 bytes
    const QString family = QString::fromUtf8("👨\u200D👩\u200D👧");      // one grapheme of 18 bytes
    const QString jamo = QString::fromUtf8("\u1100\u1161");              // 가 in two jamo, 6 bytes
    const QString accent = QStringLiteral("e\u0301");                    // e and a combining accent, 3 bytes
    const QString date = QStringLiteral("-20240309-0705.dorvel");        // 21 bytes
    struct Case {
        const char* what;
        QString stem;
        QString tail;
        int reserve;
        QString expected;
    };
    // With the 21-byte date 234 bytes are left: 234 letters, or 78 syllables of 3 bytes. With .x
    // 253 are left: 63 emoji, 14 families or 42 jamo pairs take 252, and the single a with 84
    // accented letters takes exactly 253. The reserve of 5 and the 13-byte .dorvelpreset leave
    // 237, which is 79 syllables. A lone surrogate has no UTF-8 form and counts as a 3-byte
    // replacement character, so 84 fit.
    const Case cases[] = {
        { "short names stay", QStringLiteral("FOH Main"), date, 0, QStringLiteral("FOH Main") + date },
        { "exactly full stays", times(QStringLiteral("a"), 234), date, 0, times(QStringLiteral("a"), 234) + date },
        { "ASCII is cut to the byte", times(QStringLiteral("a"), 300), date, 0, times(QStringLiteral("a"), 234) + date },
        { "128 Hangul syllables", times(hangul, 128), date, 0, times(hangul, 78) + date },
        { "a pair is never split", times(emoji, 100), QStringLiteral(".x"), 0, times(emoji, 63) + QStringLiteral(".x") },
        { "a joined emoji stays whole", times(family, 20), QStringLiteral(".x"), 0, times(family, 14) + QStringLiteral(".x") },
        { "jamo stay together", times(jamo, 50), QStringLiteral(".x"), 0, times(jamo, 42) + QStringLiteral(".x") },
        { "an accent stays on its letter", QStringLiteral("a") + times(accent, 90), QStringLiteral(".x"), 0,
          QStringLiteral("a") + times(accent, 84) + QStringLiteral(".x") },
        { "room kept for a later suffix", times(hangul, 100), QStringLiteral(".dorvelpreset"), 5,
          times(hangul, 79) + QStringLiteral(".dorvelpreset") },
        { "a lone surrogate counts as written", times(QString(QChar(0xD800)), 100), QStringLiteral(".x"), 0,
          times(QString(QChar(0xD800)), 84) + QStringLiteral(".x") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = FileNameFit::fit(c.stem, c.tail, c.reserve);
        EXPECT_EQ(name, c.expected);
        // Measured in UTF-8 bytes, since QString::size() counts UTF-16 units: a Hangul syllable is
        // one unit but 3 bytes.
        EXPECT_LE(name.toUtf8().size(), FileNameFit::maximumBytes - c.reserve);
        // The kept stem is a beginning of the typed one, so cutting drops characters from the end
        // and changes none.
        EXPECT_TRUE(c.stem.startsWith(FileNameFit::fittedStem(c.stem, c.tail, c.reserve)));
    }
}

} // namespace
