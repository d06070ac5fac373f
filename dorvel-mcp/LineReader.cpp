/*
 * Splits a descriptor's byte stream into lines, reading more only when no newline is buffered.
 * Bytes after a newline wait for the next call. An overlong line is cut to its head and flagged,
 * which bounds the buffer.
 */
#include "LineReader.h"

#include <cerrno>
#include <utility>
#include <unistd.h>

LineReader::LineReader(int fd, qsizetype maxLine) : fd_(fd), maxLine_(maxLine) {}

bool LineReader::fill()
{
    char piece[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, piece, sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer_.append(piece, n);
        return true;
    }
}

std::optional<LineReader::Line> LineReader::next()
{
    for (;;) {
        // Resumes where the last search stopped, so a line arriving in pieces is not rescanned.
        const qsizetype end = buffer_.indexOf('\n', scanned_);
        if (end >= 0) {
            QByteArray line = buffer_.left(end);
            buffer_.remove(0, end + 1);
            scanned_ = 0;
            // With a limit of 10, ten bytes before the newline pass and eleven do not; a '\r'
            // counts.
            const bool tooLong = skipping_ || end > maxLine_;
            if (tooLong) {
                // While skipping, the buffer holds only a later part of the line, hence the saved
                // head.
                QByteArray head = skipping_ ? std::exchange(head_, {}) : line.left(kHeadOfLongLine);
                skipping_ = false;
                return Line { std::move(head), true };
            }
            if (line.endsWith('\r'))
                line.chop(1);
            return Line { line, false };
        }
        scanned_ = buffer_.size();
        if (buffer_.size() > maxLine_) {
            if (!skipping_)
                head_ = buffer_.left(kHeadOfLongLine);
            skipping_ = true;
            buffer_.clear();
            scanned_ = 0;
        }
        if (ended_ || !fill()) {
            ended_ = true;
            if (skipping_) {
                skipping_ = false;
                return Line { std::exchange(head_, {}), true };
            }
            if (buffer_.isEmpty())
                return std::nullopt;
            // Input ending without a newline still yields its last bytes as a line.
            QByteArray line = buffer_;
            buffer_.clear();
            scanned_ = 0;
            if (line.endsWith('\r'))
                line.chop(1);
            return Line { line, false };
        }
    }
}
