#pragma once

#include "l10n/TranslationText.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

// The last bytes of a child process's error output. Pipe readers append from
// their threads while the GUI thread reads the text; a noisy child costs at
// most `limit` bytes.
class ErrTail {
public:
    explicit ErrTail(int limit) : limit_(limit < 0 ? 0 : limit) {}
    ErrTail(const ErrTail&) = delete;
    ErrTail& operator=(const ErrTail&) = delete;

    int limit() const { return limit_; }
    void append(const QByteArray& chunk);
    // The kept bytes as UTF-8; broken sequences read as U+FFFD.
    QString text() const;
    // Forgets what was kept: the text then holds only what comes after.
    void clear();

private:
    mutable QMutex lock_;
    QByteArray data_;
    const int limit_;
};

// How much of a tool's error output a failed turn or a stopped server shows:
// with the words before it, the line stays within `failureShown`.
inline constexpr qsizetype errorShown = 240;

// The last `count` characters, not starting inside a surrogate pair.
inline QString lastCharacters(const QString& text, qsizetype count)
{
    QString tail = text.right(count);
    if (!tail.isEmpty() && tail.front().isLowSurrogate())
        tail.remove(0, 1);
    return tail;
}

// What a failure line shows of a tool's error output: terminal codes
// (colours, cursor moves, titles) and other control characters taken out,
// blank lines dropped, at most `errorShown` characters from its end,
// starting at a word.
QString shownErrors(const QString& errors);

// The longest failure line the panel shows.
inline constexpr qsizetype failureShown = 300;

// A failure's words made plain: without terminal codes, real or written
// out as text ("\u001b[31m", "\x1b[0m", "\033[1m"), other control
// characters, web addresses (`FailureWords::withoutURLs`) or a host with its
// port, whitespace runs made one space; whole.
QString failurePlain(const QString& text);

// A failure as the panel shows it, whatever gave it: `failurePlain`, at
// most `failureShown` characters cut at a word ("…" marks the cut).
QString failureLine(const QString& text);

// "<tool> stopped unexpectedly (signal <n>)": a tool that died by a signal
// Dorvel did not send; as the program's sentence, and in the screen's
// language.
TranslationText crashSentence(const QString& tool, int signal);
QString crashText(const QString& tool, int signal);
