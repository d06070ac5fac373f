#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The string literals of a C++ source file, as the compiler would see them:
// comments and character literals skipped, escapes resolved, adjacent
// literals joined. Raw strings are skipped (nothing the user sees is written
// as one). A literal whose last line carries a comment saying "not
// translated" is marked so; it is shown as written in every language. A
// comment saying "texts in this file are not translated" marks every literal
// of the file (sources whose texts are written for the AI, not the user).
struct SourceLiteral {
    QString text;
    int line = 0;
    bool notTranslated = false;
};

std::vector<SourceLiteral> sourceLiterals(const QString& source);

// True when the text holds a Hangul syllable.
bool hasHangul(const QString& text);
