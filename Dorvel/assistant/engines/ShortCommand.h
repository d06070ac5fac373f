#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

// A short command of an AI tool (a status check, a sign-out), run to its end
// with a time limit. `run` blocks: call it off the GUI thread (OffThread).
namespace ShortCommand {

struct Spec {
    QString program;
    QStringList arguments;
    QString workingDirectory;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Past it the command and what it started are asked to end, and killed
    // 3 s later.
    std::chrono::milliseconds limit = std::chrono::seconds(40);
    // Bytes of standard error kept; 0: standard error goes to the null device.
    int errorLimit = 0;
    // Whose run it is (ToolRuns); empty: no tool's.
    QString tool = {};
};

// What a command gave: `status` is its exit status (a signal's number when
// it ended by one), `notStarted` when it could not be started, `timedOut`
// when it had to be ended.
struct Result {
    static constexpr int notStarted = -1;
    static constexpr int timedOut = -2;
    int status = notStarted;
    QByteArray output;
    QString errorTail; // the last `errorLimit` bytes, as UTF-8
};

Result run(const Spec& spec);

} // namespace ShortCommand
