/*
 * Classifies characters and cleans or shortens text by UTF-16 unit, which suffices because every
 * direction control fits in one unit.
 */
#include "console/ShownText.h"

#include <algorithm>

namespace ShownText {

bool directionControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool controlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool lineSeparator(char32_t c)
{
    return c == 0x2028 || c == 0x2029;
}

QString neutralised(const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype k = 0;
    const qsizetype n = text.size();
    while (k < n && !directionControl(p[k]))
        ++k;
    if (k == n)
        return text;
    QString out = text;
    // Resumes at the first match; writing detaches the copy, so p still reads the unchanged
    // original.
    for (; k < n; ++k) {
        if (directionControl(p[k]))
            out[k] = QChar::ReplacementCharacter;
    }
    return out;
}

QString cut(const QString& text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    qsizetype end = std::max<qsizetype>(count, 0);
    // The size exceeds the count here, so text[end] exists. Cutting a lone surrogate pair to 1
    // gives empty text.
    if (end > 0 && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
        --end;
    return text.left(end);
}

} // namespace ShownText
