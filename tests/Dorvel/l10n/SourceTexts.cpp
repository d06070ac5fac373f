/*
 * Pulls the string literals out of C++ source text in a single pass. The run loop looks at the
 * character at i and hands comments, raw strings, character literals and string literals to a
 * method for each, which leaves i behind what it consumed. Comments are searched for markers on
 * the way, and literals are collected in out. The marks are applied to the literals only when the
 * scan has ended.
 */
#include "SourceTexts.h"

#include <QSet>

#include <algorithm>

namespace {

struct Scanner {
    explicit Scanner(const QString& source) : s(source) { }

    // A reference, so the source text must outlive the scanner.
    const QString& s;
    qsizetype i = 0;
    int line = 1;
    QSet<int> markedLines;
    bool wholeFile = false;
    std::vector<SourceLiteral> out;
    qsizetype lastLiteralEnd = -1; // where the previous literal ended, for joining

    // Gives a null character past the end, so looking ahead from the last character needs no
    // bounds check by the caller.
    QChar at(qsizetype k) const { return k < s.size() ? s[k] : QChar(); }

    // The only place where line grows; stepping i directly does not count a newline.
    void advance()
    {
        if (s[i] == QLatin1Char('\n'))
            ++line;
        ++i;
    }

    void comment(qsizetype start)
    {
        const QString text = s.mid(start, i - start);
        if (text.contains(QLatin1String("not translated"), Qt::CaseInsensitive))
            markedLines.insert(line);
        if (text.contains(QLatin1String("texts in this file are not translated"), Qt::CaseInsensitive))
            wholeFile = true;
    }

    void lineComment()
    {
        const qsizetype start = i;
        // Leaves the newline to the run loop, so line still names the comment's own line when it
        // is marked.
        while (i < s.size() && s[i] != QLatin1Char('\n'))
            ++i;
        comment(start);
    }

    void blockComment()
    {
        const qsizetype start = i;
        i += 2;
        while (i < s.size() && !(s[i] == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')))
            advance();
        // An unclosed comment ends the loop at the end of the text, and the limit keeps i from
        // going beyond it.
        i = std::min(i + 2, s.size());
        comment(start);
    }

    // Starts with i on the quote after R. For R"x(a)x" the delimiter is x, so the search is for
    // )x" and quotes inside the body don't end it. Nothing is added to out; without a closing mark
    // the rest of the text is skipped.
    void rawString()
    {
        // R"delim( ... )delim"
        const qsizetype open = s.indexOf(QLatin1Char('('), i);
        if (open < 0) {
            i = s.size();
            return;
        }
        const QString close = QLatin1Char(')') + s.mid(i + 1, open - i - 1) + QLatin1Char('"');
        const qsizetype end = s.indexOf(close, open);
        const qsizetype stop = end < 0 ? s.size() : end + close.size();
        while (i < stop)
            advance();
    }

    QChar escape()
    {
        const QChar c = at(i);
        ++i;
        switch (c.unicode()) {
        case 'n': return QLatin1Char('\n');
        case 't': return QLatin1Char('\t');
        case 'r': return QLatin1Char('\r');
        case '0': return QChar(0);
        case 'u': {
            const QChar u(char16_t(s.mid(i, 4).toUShort(nullptr, 16)));
            i += 4;
            return u;
        }
        default: return c; // \" \\ \'
        }
    }

    // Skipped as a whole so that the quote in '"' doesn't open a string. A backslash takes the
    // next character with it, so '\'' doesn't end early.
    void characterLiteral()
    {
        ++i;
        while (i < s.size() && s[i] != QLatin1Char('\'') && s[i] != QLatin1Char('\n')) {
            if (s[i] == QLatin1Char('\\'))
                ++i;
            ++i;
        }
        ++i;
    }

    void stringLiteral()
    {
        const qsizetype start = i;
        const int firstLine = line;
        ++i;
        QString text;
        while (i < s.size() && s[i] != QLatin1Char('"') && s[i] != QLatin1Char('\n')) {
            if (s[i] == QLatin1Char('\\')) {
                ++i;
                text += escape();
            } else {
                text += s[i++];
            }
        }
        ++i;
        // Literals with only white space between them are one literal.
        const bool joins = lastLiteralEnd >= 0 && !out.empty()
            && QStringView(s).mid(lastLiteralEnd, start - lastLiteralEnd).trimmed().isEmpty();
        if (joins) {
            out.back().text += text;
            out.back().line = line;
        } else {
            out.push_back({ text, firstLine, false });
        }
        lastLiteralEnd = i;
    }

    void run()
    {
        while (i < s.size()) {
            const QChar c = s[i];
            if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
                lineComment();
            } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
                blockComment();
            } else if (c == QLatin1Char('R') && at(i + 1) == QLatin1Char('"')
                       && (i == 0 || !s[i - 1].isLetterOrNumber() || s[i - 1] == QLatin1Char('u')
                           || s[i - 1] == QLatin1Char('8') || s[i - 1] == QLatin1Char('L')
                           || s[i - 1] == QLatin1Char('U'))) {
                // Steps over the R, as rawString expects to start on the quote.
                ++i;
                rawString();
            } else if (c == QLatin1Char('\'') && !(i > 0 && s[i - 1].isDigit())) {
                characterLiteral(); // a digit before it is a separator: 1'000
            } else if (c == QLatin1Char('"')) {
                stringLiteral();
            } else {
                advance();
            }
        }
        // Has to wait for the end of the scan: a line's marker follows its literal, and the marker
        // for the whole file may stand anywhere.
        for (SourceLiteral& literal : out)
            literal.notTranslated = wholeFile || markedLines.contains(literal.line);
    }
};

} // namespace

std::vector<SourceLiteral> sourceLiterals(const QString& source)
{
    Scanner scanner(source);
    scanner.run();
    return std::move(scanner.out);
}

// Covers the precomposed syllables only, so a single letter such as ㄱ (U+3131) doesn't count.
// Empty text gives false.
bool hasHangul(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}
