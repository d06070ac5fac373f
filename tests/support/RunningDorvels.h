#pragma once

#include "Patience.h"

#include "control/ControlFile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStringList>

#include <unistd.h>

// dorvel-mcp's answers name the Dorvels of the user that run anywhere (on
// another control folder too), so a test that checks such an answer would
// see the stand-in Dorvels of test programs running beside it. Tests that
// start a Dorvel another program could see (one that keeps its file in its
// own folder, or cannot keep it there) or that check which Dorvels an answer
// names hold this lock, one test program at a time, for the user.
//
// `others` names a Dorvel of the user's own that runs meanwhile (not started
// by this test program) and that an answer would name: the answers then
// differ from what the test expects, and it says so rather than fail.
class RunningDorvelsLock {
public:
    RunningDorvelsLock()
        : lock_(QDir::tempPath() + QStringLiteral("/dorvel-tests-running-dorvels-") + QString::number(::geteuid())
                + QStringLiteral(".lock"))
    {
        // A lock left by a test program that died goes with it.
        lock_.setStaleLockTime(0);
        held_ = lock_.tryLock(remainingMs());
    }
    bool held() const { return held_; }

    // "pid N: folder" of each Dorvel of this user that an answer names and
    // that this program did not start; empty when there is none.
    static QString others()
    {
        QStringList seen;
        for (const ControlInfo::Running& dorvel : ControlInfo::runningDorvels(::geteuid())) {
            if (parentOf(dorvel.pid) == ::getpid())
                continue;
            const std::optional<ControlInfo::Info> info = ControlInfo::readIn(dorvel.resolved);
            const bool named = (info && info->pid == dorvel.pid) || QDir::isRelativePath(dorvel.folder)
                || ControlInfo::untrustedFolder(::geteuid(), dorvel.resolved, false) || ControlInfo::unwritable(dorvel.resolved);
            if (named)
                seen << QStringLiteral("pid %1: %2").arg(dorvel.pid).arg(dorvel.resolved);
        }
        return seen.join(QStringLiteral(", "));
    }

private:
    static pid_t parentOf(int32_t pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 1 ? pid_t(fields.at(1).toInt()) : 0;
    }

    QLockFile lock_;
    bool held_ = false;
};
