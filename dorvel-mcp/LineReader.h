#pragma once

#include <QByteArray>

#include <optional>

// Blocking reader of newline-separated lines from a file descriptor. A line
// longer than the bound is skipped whole instead of growing without end.
class LineReader {
public:
    static constexpr qsizetype kDefaultMaxLine = 16 * 1024 * 1024;

    explicit LineReader(int fd, qsizetype maxLine = kDefaultMaxLine);

    // The next line without its line end ("\n" or "\r\n"); a last line without
    // a line end counts too. None at the end of input or on a read error.
    std::optional<QByteArray> next();

private:
    bool fill();

    int fd_;
    qsizetype maxLine_;
    QByteArray buffer_;
    qsizetype scanned_ = 0; // bytes of buffer_ known to hold no line feed
    bool skipping_ = false; // inside an overlong line, dropping until its end
    bool ended_ = false;
};
