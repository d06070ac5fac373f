/*
 * Writes a run's files and keeps one shared tally of them. `reset` belongs before the first write:
 * it zeroes the count, clears the failure flag and installs the printer.
 */
#include "harness/HarnessFiles.h"

#include "runtime/FileReplace.h"

#include <cstdio>

namespace HarnessFiles {

namespace {

struct Count {
    int written = 0;
    bool failed = false;
    std::function<void(const QString&)> print;
};

Count& count()
{
    static Count c;
    return c;
}

} // namespace

bool write(const QString& path, const QByteArray& bytes)
{
    Count& c = count();
    if (const std::optional<QString> error = FileReplace::write(path, bytes, 0644)) {
        // `failed` is set only after this test, so just the first failure prints.
        if (!c.failed && c.print)
            c.print(QStringLiteral("SNAPSHOT-WRITE-FAILED ") + path + QStringLiteral(": ") + *error);
        c.failed = true;
        return false;
    }
    ++c.written;
    return true;
}

int written()
{
    return count().written;
}

void reset(std::function<void(const QString&)> print)
{
    count() = Count { 0, false, std::move(print) };
}

} // namespace HarnessFiles
