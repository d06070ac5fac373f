/*
 * Builds a failure line from typed parts and draws it on demand, translated for the screen or in
 * source form. Text from outside is cleaned on entry by `failurePlain` or `failureLine`, and the
 * chaining methods then add parts in reading order. Both `shown` forms go through `render`, whose
 * budget limits only the parts of kind theirs and stored. The one with `fits` searches for the
 * largest budget the caller accepts.
 */
#include "assistant/FailureText.h"

#include "assistant/ErrTail.h"
#include "l10n/L10n.h"

#include <algorithm>
#include <limits>

namespace {

// `text` cut to `count` characters at a word (a long unbroken run where it
// must be), never inside a surrogate pair, "…" marking the cut.
QString cutWords(const QString& text, qsizetype count)
{
    // Past this check the text is longer than `count`, so `text[cut]` below exists.
    if (text.size() <= count)
        return text;
    qsizetype cut = std::max<qsizetype>(count, 0);
    // The search includes position `cut` itself, so a word ending right at the limit stays whole.
    // With "permission denied" and a count of 12, the space at 10 is past half, giving
    // "permission…". The mark comes on top of `count`.
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '), cut);
    if (space > cut / 2)
        cut = space;
    else if (cut > 0 && text[cut].isLowSurrogate())
        --cut;
    return text.left(cut).trimmed() + QStringLiteral("…");
}

} // namespace

FailureText::FailureText(TranslationText sentence)
{
    parts_.append(Part { Kind::ours, std::move(sentence) });
}

FailureText FailureText::stored(const QString& text)
{
    FailureText out;
    // `failureLine` shortens the text here for good, where `words` keeps its text whole until it
    // is drawn.
    const QString plain = failureLine(text);
    if (!plain.isEmpty())
        out.parts_.append(Part { Kind::stored, TranslationText(L10n::source(plain)) });
    return out;
}

FailureText FailureText::words(const QString& text)
{
    FailureText out;
    const QString plain = failurePlain(text);
    if (!plain.isEmpty())
        out.parts_.append(Part { Kind::theirs, TranslationText(plain) });
    return out;
}

FailureText FailureText::joined(const TranslationText& pattern, const QList<FailureText>& values)
{
    FailureText out(pattern);
    // The constructor has just made the one part, so `first()` exists. Nonempty values replace the
    // pattern's own arguments when drawn; with an empty list those arguments are used.
    out.parts_.first().values.assign(values.begin(), values.end());
    return out;
}

FailureText& FailureText::said(const QString& text)
{
    return append(QStringLiteral(": "), words(text));
}

FailureText& FailureText::then(const TranslationText& sentence)
{
    return append(QStringLiteral(". "), FailureText(sentence));
}

FailureText& FailureText::literal(const QString& text)
{
    if (!text.isEmpty())
        parts_.append(Part { Kind::literal, TranslationText(text) });
    return *this;
}

FailureText& FailureText::append(const QString& separator, const FailureText& more)
{
    // Leaving before the separator is added keeps a line from ending in a bare ": " or ". ".
    if (more.isEmpty())
        return *this;
    if (!isEmpty())
        literal(separator);
    parts_ += more.parts_;
    return *this;
}

FailureText& FailureText::prefixed(const QString& name)
{
    // Unlike `append`, this adds the name and colon to an empty line too, which then no longer
    // counts as empty.
    parts_.prepend(Part { Kind::literal, TranslationText(name + QStringLiteral(": ")) });
    return *this;
}

// Counts source lengths, as `render` charges them. Words nested in the values of a joined sentence
// are left out, because they are never cut.
qsizetype FailureText::theirsSize() const
{
    qsizetype size = 0;
    for (const Part& part : parts_) {
        if (part.kind == Kind::theirs || part.kind == Kind::stored)
            size += part.text.key.size();
    }
    return size;
}

// The budget is shared from left to right: with 12, words of 10 and 8 characters leave the first
// whole and 2 for the second. Once it is used up, a later nonempty text shrinks to "…".
QString FailureText::render(qsizetype theirsKept) const
{
    QString out;
    for (const Part& part : parts_) {
        switch (part.kind) {
        case Kind::ours:
            if (part.values.empty()) {
                out += L10n::text(part.text);
            } else {
                QStringList values;
                for (const FailureText& value : part.values)
                    values.append(value.shown());
                out += L10n::text(TranslationText { part.text.key, values });
            }
            break;
        case Kind::stored:
            // Words put together elsewhere may hold a tool's: they give way
            // as the tool's own do.
            out += cutWords(L10n::displayStored(part.text.key), theirsKept);
            theirsKept = std::max<qsizetype>(theirsKept - part.text.key.size(), 0);
            break;
        case Kind::literal:
            out += part.text.key;
            break;
        case Kind::theirs:
            out += cutWords(part.text.key, theirsKept);
            theirsKept = std::max<qsizetype>(theirsKept - part.text.key.size(), 0);
            break;
        }
    }
    return out;
}

QString FailureText::shown() const
{
    // Room for every part whole, also a stored text that reads longer in
    // the language of the moment.
    return render(std::numeric_limits<qsizetype>::max() / 2);
}

QString FailureText::shown(const std::function<bool(const QString&)>& fits) const
{
    const qsizetype whole = theirsSize();
    QString line = shown();
    if (whole == 0 || fits(line))
        return line;
    // The most of the tool's words that still fits.
    qsizetype low = 0;
    // The whole line has already failed, so the search starts one below it.
    qsizetype high = whole - 1;
    while (low < high) {
        // Rounding up makes the loop end: with low 3 and high 4, rounding down would try 3 again
        // and again. The search relies on `fits` accepting any smaller budget once it accepts a
        // larger one.
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(render(mid)))
            low = mid;
        else
            high = mid - 1;
    }
    // When no tried budget fits, this draws with 0, which was not itself tested.
    return render(low);
}

QString FailureText::source() const
{
    QString out;
    for (const Part& part : parts_) {
        if (part.kind != Kind::ours) {
            out += part.text.key;
            continue;
        }
        // Nested values take the place of the arguments, as in `render`, but each in its source
        // form.
        QStringList values = part.text.args;
        if (!part.values.empty()) {
            values.clear();
            for (const FailureText& value : part.values)
                values.append(value.source());
        }
        out += L10n::render(part.text.key, values);
    }
    return out;
}
