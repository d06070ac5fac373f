#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// One running child of an AI tool, started from an argument list (never
// through a shell), with its output handed over in chunks as it arrives.
//
// The object lives exactly as long as the child: it deletes itself once the
// child has ended and `ended` has been emitted. Owners hold it through a
// QPointer and may forget it at any time; the child is never killed by an
// owner going away. When the application object goes, the children still
// running go with it. GUI thread.
class ChildProcess final : public QObject {
    Q_OBJECT

public:
    struct Spec {
        QString program;                   // absolute path of the executable
        QStringList arguments;             // handed over as they are
        QString workingDirectory;          // the application's own when empty
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        bool writableInput = false;        // false: standard input is the null device
        bool errorOutput = true;           // false: standard error goes to the null device
        QString tool = {};                 // whose run it is (ToolRuns); empty: no tool's
    };

    // Starts a child; none, with the reason in `error` when given, when it
    // cannot be started (missing or non-executable file, bad folder).
    static QPointer<ChildProcess> start(const Spec& spec, QString* error = nullptr);
    ~ChildProcess() override;

    bool running() const;
    qint64 pid() const;
    // Writes to the child's standard input while it runs; failures are ignored.
    void write(const QByteArray& bytes);
    // The child sees the end of its standard input.
    void closeInput();
    // Asks the child to end (SIGTERM) and kills it (SIGKILL) when it still
    // runs `grace` later, so a child that ignores the request cannot linger.
    // Both go to the child's whole process group: a tool that is a launcher
    // for a server of its own (Codex) takes that server with it.
    void terminate(std::chrono::milliseconds grace = std::chrono::seconds(3));
    // Kills the child's process group at once (a child that does not
    // answer); it still ends as asked (see `failed`).
    void kill();
    // How every engine reads a child's end, given as `ended` gives it. A
    // child asked to end (terminate) ended as asked whatever status it then
    // gives (a tool that catches the request leaves with its own code, 143 =
    // 128 + SIGTERM). Any other end with a status other than 0, or by a
    // signal nobody here sent (a crash, a kill from outside), is a failure.
    bool failed(int code, bool bySignal) const { return !stopAsked_ && (code != 0 || bySignal); }
    // The signal that ended the child when it was a failure (see `failed`);
    // none for any other end.
    std::optional<int> crashSignal(int code, bool bySignal) const
    {
        return bySignal && failed(code, bySignal) ? std::optional(code) : std::nullopt;
    }

signals:
    void output(const QByteArray& chunk);
    void errorChunk(const QByteArray& chunk);
    // Once. `code` is the exit status, or the signal's number when
    // `bySignal` (QProcess::CrashExit).
    void ended(int code, bool bySignal);

private:
    ChildProcess();
    void readOutput();
    void readErrors();
    void finish(int status, QProcess::ExitStatus how);

    QProcess process_;
    bool done_ = false;
    bool stopAsked_ = false;
    QString tool_;
    // The error output, for the log when the child fails: the last
    // `errorLogKept` bytes, far more than any tool writes before it fails.
    static constexpr qsizetype errorLogKept = 1024 * 1024;
    QByteArray errorLog_;
};
