#include "assistant/engines/ShortCommand.h"

#include "assistant/ErrTail.h"
#include "assistant/engines/ToolRuns.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>

#include <csignal>
#include <unistd.h>

namespace {
// How long a command that was asked to end may take before it is killed.
constexpr int killGraceMs = 3000;
// How often the pipes are emptied while the command runs.
constexpr int drainMs = 50;
} // namespace

ShortCommand::Result ShortCommand::run(const Spec& spec)
{
    Result result;
    QProcess p;
    p.setProgram(spec.program);
    p.setArguments(spec.arguments);
    if (!spec.workingDirectory.isEmpty())
        p.setWorkingDirectory(spec.workingDirectory);
    p.setProcessEnvironment(spec.environment);
    p.setStandardInputFile(QProcess::nullDevice());
    if (spec.errorLimit <= 0)
        p.setStandardErrorFile(QProcess::nullDevice());
    // A group of its own: a command that hangs is ended with whatever it
    // started, and nothing of it is left behind.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(-1))
        return result;
    const ToolRuns::Run run(spec.tool);

    ErrTail errors(spec.errorLimit);
    const auto drain = [&] {
        result.output += p.readAllStandardOutput();
        if (spec.errorLimit > 0)
            errors.append(p.readAllStandardError());
    };

    bool overdue = false;
    const QDeadlineTimer deadline(spec.limit);
    while (p.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            overdue = true;
            const pid_t group = pid_t(p.processId());
            ::kill(-group, SIGTERM);
            if (!p.waitForFinished(killGraceMs)) {
                ::kill(-group, SIGKILL);
                p.kill();
                p.waitForFinished(-1);
            } else {
                // The command ended; what it started may not have.
                ::kill(-group, SIGKILL);
            }
            break;
        }
        p.waitForFinished(int(std::min<qint64>(drainMs, std::max<qint64>(1, deadline.remainingTime()))));
        drain();
    }
    drain();
    result.status = overdue ? Result::timedOut : p.exitCode();
    result.errorTail = errors.text();
    return result;
}
