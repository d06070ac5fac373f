#include "model/Graphemes.h"

#include <QTextBoundaryFinder>

namespace Graphemes {

int count(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

QString prefix(const QString& text, int n)
{
    if (n <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype end = 0;
    while ((end = finder.toNextBoundary()) != -1) {
        if (++seen == n)
            return text.left(end);
    }
    return text;
}

} // namespace Graphemes
