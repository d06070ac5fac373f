/*
 * Counts and cuts text at grapheme boundaries, not UTF-16 units.
 */
#include "model/Graphemes.h"

#include "console/Human.h"

#include <QTextBoundaryFinder>

namespace Graphemes {

int count(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    // Each step ends one cluster; empty text gives 0.
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

QString prefix(const QString& text, int n)
{
    return Human::leftGraphemes(text, n);
}

} // namespace Graphemes
