#pragma once

#include <QByteArray>

#include <vector>

// Cuts a child's output, arriving in chunks of any size, into lines at each
// line feed. A line comes out once its line feed has arrived, without it (a
// carriage return before it stays); empty lines come out too. Bytes after
// the last line feed wait for the next chunk.
class LineBuffer {
public:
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
        return lines;
    }

private:
    QByteArray rest_;
};
