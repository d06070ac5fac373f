#include "assistant/ErrTail.h"

#include "assistant/FailureWords.h"
#include "l10n/L10n.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

void ErrTail::append(const QByteArray& chunk)
{
    QMutexLocker locker(&lock_);
    data_.append(chunk);
    if (data_.size() > limit_)
        data_.remove(0, data_.size() - limit_);
}

QString ErrTail::text() const
{
    QMutexLocker locker(&lock_);
    return QString::fromUtf8(data_);
}

void ErrTail::clear()
{
    QMutexLocker locker(&lock_);
    data_.clear();
}

namespace {

bool escapeFinal(QChar c)
{
    return c.unicode() >= 0x40 && c.unicode() <= 0x7e;
}

// Takes out ESC sequences: CSI ("ESC [" … final byte), OSC and the other
// string commands ("ESC ]" … BEL or "ESC \\"), and two-character ones.
QString withoutEscapes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QChar(0x1b) && c != QChar(0x9b)) {
            out += c;
            continue;
        }
        if (c == QChar(0x9b) || (i + 1 < n && text[i + 1] == QLatin1Char('['))) {
            i += c == QChar(0x9b) ? 1 : 2;
            while (i < n && !escapeFinal(text[i]))
                ++i;
            continue; // the final byte goes too
        }
        if (i + 1 < n && QStringLiteral("]PX^_").contains(text[i + 1])) {
            i += 2;
            while (i < n && text[i] != QChar(0x07) && !(text[i] == QChar(0x1b) && i + 1 < n && text[i + 1] == QLatin1Char('\\')))
                ++i;
            if (i < n && text[i] == QChar(0x1b))
                ++i;
            continue;
        }
        ++i; // ESC and the one character after it
    }
    return out;
}

} // namespace

QString shownErrors(const QString& errors)
{
    QStringList kept;
    // A carriage return starts the line over, as on a terminal.
    for (QString line : withoutEscapes(errors).split(QLatin1Char('\n'))) {
        line = line.section(QLatin1Char('\r'), -1, -1, QString::SectionSkipEmpty);
        QString clean;
        for (const QChar c : std::as_const(line)) {
            if (c == QLatin1Char('\t'))
                clean += QLatin1Char(' ');
            else if (c.category() != QChar::Other_Control)
                clean += c;
        }
        clean = clean.trimmed();
        if (!clean.isEmpty())
            kept << clean;
    }
    const QString all = kept.join(QLatin1Char('\n'));
    QString tail = lastCharacters(all, errorShown);
    if (tail.size() == all.size())
        return tail;
    // Cut inside a word: the shown part starts at the next one (a long
    // unbroken run is shown as it was cut).
    const qsizetype space = tail.indexOf(QRegularExpression(QStringLiteral("\\s")));
    if (space >= 0 && space < 40 && space + 1 < tail.size())
        tail = tail.mid(space + 1);
    return QStringLiteral("…") + tail;
}

QString failurePlain(const QString& text)
{
    // Codes written out as text, as a JSON body or a log line carries them:
    // the escape character's name, then the code's parameters and final.
    static const QRegularExpression written(QStringLiteral(
        "(?:\\\\+(?:u001[bB]|u009[bB]|x1[bB]|033)|\\\\+e(?=\\[)|\\^\\[)"
        "(?:\\[[0-9;?]*[@-~]|\\][^\\a]*?(?:\\\\+(?:u0007|a)|$))?"));
    // Line breaks and other control characters, with the blanks around
    // them, become one space; blanks the text set itself stay.
    static const QRegularExpression breaks(QStringLiteral("[ \\t]*[\\x00-\\x1f\\x7f-\\x9f\\x{2028}\\x{2029}]+[ \\t]*"));
    // A host with its port (a gateway, the address a connection failed to
    // reach) is where, not what: it goes with the parentheses around it.
    static const QRegularExpression hostPort(QStringLiteral(
        "\\s*\\(?\\b(?:\\d{1,3}(?:\\.\\d{1,3}){3}|localhost|\\[[0-9a-fA-F:]+\\]|[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)+):\\d{1,5}\\b\\)?"));
    QString plain = FailureWords::withoutURLs(withoutEscapes(FailureWords::withServiceMessage(text).remove(written)));
    plain = plain.replace(breaks, QStringLiteral(" ")).remove(hostPort).trimmed();
    return plain;
}

QString failureLine(const QString& text)
{
    const QString plain = failurePlain(text);
    if (plain.size() <= failureShown)
        return plain;
    const QString ellipsis = QStringLiteral("…");
    qsizetype cut = failureShown - ellipsis.size();
    // At the last space that keeps most of the line; a long unbroken run is
    // cut where it must be, never inside a surrogate pair.
    const qsizetype space = plain.lastIndexOf(QLatin1Char(' '), cut);
    if (space > failureShown / 2)
        cut = space;
    else if (plain[cut].isLowSurrogate())
        --cut;
    return plain.left(cut).trimmed() + ellipsis;
}

TranslationText crashSentence(const QString& tool, int signal)
{
    return TranslationText { QStringLiteral("{0} 가 예기치 않게 멈춤 (신호 {1})"), { tool, QString::number(signal) } };
}

QString crashText(const QString& tool, int signal)
{
    return L10n::text(crashSentence(tool, signal));
}
