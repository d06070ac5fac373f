#include "LineReader.h"

#include <QList>

#include <gtest/gtest.h>

#include <thread>

#include <unistd.h>

namespace {

// All lines the reader yields for the input, with the given line bound; a
// line dropped for its length shows as "<too long>".
QList<QByteArray> linesOf(const QByteArray& input, qsizetype maxLine)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    [[maybe_unused]] const ssize_t n = ::write(fds[1], input.constData(), size_t(input.size()));
    ::close(fds[1]);
    LineReader reader(fds[0], maxLine);
    QList<QByteArray> out;
    while (const std::optional<LineReader::Line> line = reader.next())
        out << (line->tooLong ? QByteArray("<too long>") : line->text);
    ::close(fds[0]);
    return out;
}

} // namespace

TEST(LineReader, SplitsLinesAndBoundsTheirLength)
{
    const struct {
        const char* input;
        QList<QByteArray> lines;
    } cases[] = {
        { "", {} },
        { "a\nb\n", { "a", "b" } },
        { "a\r\nb", { "a", "b" } },
        { "\n\nx\n", { "", "", "x" } },
        // Lines longer than 8 bytes are dropped whole and reported; the reader
        // goes on after them.
        { "short\n0123456789abcdef0123\nnext\n", { "short", "<too long>", "next" } },
        { "12345678\n123456789\nok", { "12345678", "<too long>", "ok" } },
        { "ok\n0123456789abcdef", { "ok", "<too long>" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.input, 8), c.lines) << c.input;
}

// At the real bound, arriving in pipe-sized pieces: a request hidden behind
// megabytes of padding on one line is dropped with the line, and only the
// next line is read.
TEST(LineReader, TheTailOfAnOverlongLineIsNeverARequest)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const QByteArray ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
    const QByteArray input = QByteArray(LineReader::kDefaultMaxLine, ' ') + ping + "\n" + ping + "\n";
    std::thread writer([&] {
        qsizetype sent = 0;
        while (sent < input.size()) {
            const ssize_t n = ::write(fds[1], input.constData() + sent, size_t(input.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(fds[1]);
    });
    LineReader reader(fds[0]);
    QList<QByteArray> out;
    while (const std::optional<LineReader::Line> line = reader.next())
        out << (line->tooLong ? QByteArray("<too long>") : line->text);
    writer.join();
    ::close(fds[0]);
    EXPECT_EQ(out, (QList<QByteArray> { "<too long>", ping }));
}
