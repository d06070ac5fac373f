#pragma once

#include "control/ControlFile.h"

#include <QByteArray>

#include <optional>

// Blocking reader of newline-separated lines from a file descriptor. A line
// longer than the bound is dropped whole instead of growing without end, and
// reported as such so the writer can be told.
class LineReader {
public:
    // The same bound as a request line to Dorvel: a message that fits here can
    // be passed on.
    static constexpr qsizetype kDefaultMaxLine = ControlInfo::lineLimit;

    // What is kept of a line that is too long: enough of its beginning to
    // find the request's id, so that the error can name it.
    static constexpr qsizetype kHeadOfLongLine = 64 * 1024;

    struct Line {
        QByteArray text;      // for a line that was too long, its first bytes
        bool tooLong = false;
        bool operator==(const Line&) const = default;
    };

    explicit LineReader(int fd, qsizetype maxLine = kDefaultMaxLine);

    // The next line without its line end ("\n" or "\r\n"); a last line without
    // a line end counts too. None at the end of input or on a read error.
    std::optional<Line> next();

private:
    bool fill();

    int fd_;
    qsizetype maxLine_;
    QByteArray buffer_;
    qsizetype scanned_ = 0; // bytes of buffer_ known to hold no line feed
    bool skipping_ = false; // inside an overlong line, dropping until its end
    QByteArray head_;       // the beginning of the overlong line being dropped
    bool ended_ = false;
};
