/*
 * Shortens the stem of a file name by counting UTF-8 bytes over UTF-16 text. The tail and reserve
 * are first subtracted from the limit, then the stem spends what is left one grapheme at a time.
 */
#include "runtime/FileNameFit.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

qsizetype utf8Length(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t c = text[k].unicode();
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(c) && k + 1 < text.size() && QChar::isLowSurrogate(text[k + 1].unicode())) {
            n += 4;
            ++k;
        } else
            n += 3; // a lone surrogate is written as U+FFFD, three bytes
    }
    return n;
}

} // namespace

QString FileNameFit::cut(const QString& text, int bytes)
{
    if (utf8Length(text) <= bytes)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype used = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        used += utf8Length(QStringView(text).mid(kept, next - kept));
        if (used > bytes)
            break;
        // Moves only past a grapheme that fitted whole, so a first one that is too big leaves an
        // empty result.
        kept = next;
    }
    return text.left(kept);
}

QString FileNameFit::fittedStem(const QString& stem, const QString& tail, int reserve)
{
    // A 4-byte tail with reserve 2 leaves 255 - 2 - 4 = 249 bytes for the stem.
    const int room = std::max(0, maximumBytes - reserve - int(utf8Length(tail)));
    return cut(stem, room);
}

QString FileNameFit::fit(const QString& stem, const QString& tail, int reserve)
{
    return fittedStem(stem, tail, reserve) + tail;
}
