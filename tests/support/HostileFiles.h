#pragma once

#include "Patience.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

// The kinds of path a user (or another program) can put where a reader
// expects one of its files: nothing, a folder, a FIFO, an endless device,
// a huge sparse file, and ordinary files with given bytes.
class HostileFiles {
public:
    HostileFiles() { EXPECT_TRUE(dir_.isValid()); }

    QString path(const QString& name) const { return dir_.filePath(name); }

    QString bytes(const QString& name, const QByteArray& content) const
    {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return path(name);
    }
    QString missing() const { return path(QStringLiteral("missing")); }
    QString folder() const
    {
        QDir(dir_.path()).mkdir(QStringLiteral("folder"));
        return path(QStringLiteral("folder"));
    }
    QString fifo() const
    {
        const QString p = path(QStringLiteral("fifo"));
        EXPECT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        return p;
    }
    static QString endless() { return QStringLiteral("/dev/zero"); }
    // A file that says it holds `size` bytes without taking the disk space.
    QString huge(qint64 size = qint64(100) * 1024 * 1024) const
    {
        QFile out(path(QStringLiteral("huge")));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_TRUE(out.resize(size));
        return path(QStringLiteral("huge"));
    }

    // Runs a read that must not wait on the FIFO at `fifo`: when it has not
    // returned by the time the test's time runs out (Patience.h), a writer
    // is opened to release it and the test fails.
    static void withinTime(const QString& fifo, const std::function<void()>& read)
    {
        auto done = std::async(std::launch::async, read);
        if (done.wait_for(std::chrono::milliseconds(remainingMs())) == std::future_status::ready)
            return done.get();
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        done.wait();
        ADD_FAILURE() << "the read waited on the FIFO";
    }

private:
    QTemporaryDir dir_;
};
