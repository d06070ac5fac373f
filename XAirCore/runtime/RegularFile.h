#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Reads a whole file only when it is an ordinary file of bounded size. A
// FIFO, a device such as /dev/zero, a socket or a folder is refused before
// anything waits on it or reads it, so a hostile path can neither block the
// caller nor grow its memory. Resource paths (":/…") are read as they are.
namespace RegularFile {

enum class Refusal {
    none,
    missing,    // nothing at the path
    notRegular, // a folder, FIFO, device or socket
    tooLarge,   // more bytes than the caller allows
    unreadable, // no permission or a read error
};

struct Read {
    Refusal refusal = Refusal::missing;
    QByteArray bytes; // the whole file when refusal is none

    bool ok() const { return refusal == Refusal::none; }
};

// The file's bytes, or why they were not read. Any thread.
Read read(const QString& path, int64_t maximumBytes);

} // namespace RegularFile
