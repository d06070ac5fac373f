#pragma once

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

// A failure as the panel shows it, whatever gave it: one plain line without
// terminal codes, real or written out as text ("\u001b[31m", "\x1b[0m",
// "\033[1m"), nor other control characters, nor web addresses
// (`FailureWords::withoutURLs`), whitespace runs made one space,
// at most `failureShown` characters cut at a word ("…" marks the cut).
QString failureLine(const QString& text);

// "<tool> stopped unexpectedly (signal <n>)", in the screen's language: a
// tool that died by a signal Dorvel did not send.
QString crashText(const QString& tool, int signal);
