#pragma once

#include <QByteArray>

#include <vector>

// Cuts a child's output, arriving in chunks of any size, into lines at each
// line feed. A line comes out once its line feed has arrived, without it (a
// carriage return before it stays); empty lines come out too. Bytes after
// the last line feed wait for the next chunk. With a limit, a line keeps
// only its first `limit` bytes, so a stream without line feeds cannot grow
// the buffer.
class LineBuffer {
public:
    LineBuffer() = default;
    explicit LineBuffer(qsizetype limit) : limit_(limit) { }

    std::vector<QByteArray> feed(const QByteArray& chunk)
    {
        rest_.append(chunk);
        std::vector<QByteArray> lines;
        qsizetype from = 0;
        for (qsizetype at = rest_.indexOf('\n'); at >= 0; at = rest_.indexOf('\n', from)) {
            lines.push_back(rest_.mid(from, at - from));
            from = at + 1;
        }
        rest_.remove(0, from);
        if (limit_ >= 0) {
            for (QByteArray& line : lines)
                line.truncate(limit_);
            // The rest of an over-long line is dropped up to its line feed.
            if (rest_.size() > limit_)
                rest_.truncate(limit_);
        }
        return lines;
    }

private:
    qsizetype limit_ = -1;
    QByteArray rest_;
};
