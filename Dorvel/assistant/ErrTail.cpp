#include "assistant/ErrTail.h"

#include "l10n/L10n.h"

#include <QMutexLocker>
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
    return lastCharacters(kept.join(QLatin1Char('\n')), errorShown);
}

QString crashText(const QString& tool, int signal)
{
    return L10n::text(TranslationText { QStringLiteral("{0} 가 예기치 않게 멈춤 (신호 {1})"), { tool, QString::number(signal) } });
}
