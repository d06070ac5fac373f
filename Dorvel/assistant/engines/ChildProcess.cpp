#include "assistant/engines/ChildProcess.h"

#include "assistant/engines/ToolRuns.h"
#include "model/OffThread.h"
#include "runtime/LogText.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(childLog, "dorvel.ai.tool")

// Sends `signal` to the process group led by `pid` (every child starts one
// of its own). A group's number is not given to another process while any
// member of the group lives.
void signalGroup(qint64 pid, int signal)
{
    if (pid > 0)
        ::kill(-pid_t(pid), signal);
}
} // namespace

ChildProcess::ChildProcess()
    : QObject(QCoreApplication::instance())
{
    connect(&process_, &QProcess::readyReadStandardOutput, this, &ChildProcess::readOutput);
    connect(&process_, &QProcess::readyReadStandardError, this, &ChildProcess::readErrors);
    connect(&process_, &QProcess::finished, this, &ChildProcess::finish);
}

// Only the application object's end deletes a running child: it is killed
// then, silently.
ChildProcess::~ChildProcess()
{
    process_.disconnect(this);
}

QPointer<ChildProcess> ChildProcess::start(const Spec& spec, QString* error)
{
    auto* child = new ChildProcess;
    QProcess& p = child->process_;
    p.setProgram(spec.program);
    p.setArguments(spec.arguments);
    if (!spec.workingDirectory.isEmpty())
        p.setWorkingDirectory(spec.workingDirectory);
    p.setProcessEnvironment(spec.environment);
    if (!spec.writableInput)
        p.setStandardInputFile(QProcess::nullDevice());
    if (!spec.errorOutput)
        p.setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, so that what the tool starts (a launcher's
    // server, its helpers) ends with it when it is stopped.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(QIODevice::ReadWrite);
    if (!p.waitForStarted(-1)) {
        if (error)
            *error = p.errorString();
        delete child;
        return nullptr;
    }
    child->tool_ = spec.tool;
    ToolRuns::started(child->tool_);
    return child;
}

bool ChildProcess::running() const
{
    return process_.state() != QProcess::NotRunning;
}

qint64 ChildProcess::pid() const
{
    return process_.processId();
}

void ChildProcess::write(const QByteArray& bytes)
{
    if (running())
        process_.write(bytes);
}

void ChildProcess::closeInput()
{
    process_.closeWriteChannel();
}

void ChildProcess::terminate(std::chrono::milliseconds grace)
{
    // Asked even when the end is already on its way: it was asked for.
    stopAsked_ = true;
    if (!running())
        return;
    const qint64 pid = process_.processId();
    signalGroup(pid, SIGTERM);
    // Held by the application, not by this object: the child may end at
    // once while what it started goes on ignoring the request.
    QTimer::singleShot(grace, QCoreApplication::instance(), [pid, child = QPointer<ChildProcess>(this)] {
        signalGroup(pid, SIGKILL);
        if (child && child->running())
            child->process_.kill();
    });
}

void ChildProcess::kill()
{
    stopAsked_ = true;
    if (!running())
        return;
    signalGroup(process_.processId(), SIGKILL);
    process_.kill();
}

void ChildProcess::readOutput()
{
    const QByteArray chunk = process_.readAllStandardOutput();
    if (!chunk.isEmpty())
        emit output(chunk);
}

void ChildProcess::readErrors()
{
    const QByteArray chunk = process_.readAllStandardError();
    if (chunk.isEmpty())
        return;
    errorLog_ += chunk;
    // Trimmed once it holds twice what is kept: a chatty child costs no
    // more than a copy per `errorLogKept` bytes it writes.
    if (errorLog_.size() > 2 * errorLogKept)
        errorLog_.remove(0, errorLog_.size() - errorLogKept);
    emit errorChunk(chunk);
}

void ChildProcess::finish(int status, QProcess::ExitStatus how)
{
    if (done_)
        return;
    done_ = true;
    // Whatever the pipes still held comes before the end.
    readOutput();
    readErrors();
    ToolRuns::ended(tool_);
    // The panel shows a line of a failure; the log keeps what the tool
    // said, whole.
    // Up to a megabyte is made readable and written on a pool thread: the
    // window does not wait for it.
    if (failed(status, how == QProcess::CrashExit) && !errorLog_.isEmpty()) {
        OffThread::start(
            [kept = errorLog_.right(errorLogKept), program = QFileInfo(process_.program()).fileName(),
             bySignal = how == QProcess::CrashExit, status] {
                const QString said = QStringDecoder(QStringDecoder::Utf8).decode(kept);
                qCWarning(childLog).noquote() << program << "ended" << (bySignal ? "by a signal;" : "with status")
                                              << status << "- its error output:\n" << LogText::visible(said);
            });
    }
    errorLog_.clear();
    emit ended(status, how == QProcess::CrashExit);
    deleteLater();
}
