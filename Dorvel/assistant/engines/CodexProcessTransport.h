#pragma once

#include "assistant/ErrTail.h"
#include "assistant/engines/ChildProcess.h"
#include "assistant/engines/CodexTransport.h"
#include "assistant/engines/LineBuffer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

// The Codex transport over a `codex app-server` child: the child's standard
// input and output carry the lines, the last 2048 bytes of its error output
// come with the exit report. GUI thread.
//
// Dropping the transport does not stop the child; close() does: the child
// sees the end of its input, is asked to end (SIGTERM) a second later if it
// still runs, and is killed (SIGKILL) if it still runs 3 s after that.
class CodexProcessTransport final : public QObject, public CodexTransport {
    Q_OBJECT

public:
    struct Timing {
        std::chrono::milliseconds termDelay = std::chrono::seconds(1);
        std::chrono::milliseconds killGrace = std::chrono::seconds(3);
    };
    // Bytes of error output kept for the exit report.
    static constexpr int errorKept = 2048;

    // Starts `codex app-server` with CODEX_HOME = `home`; none, with the
    // reason in `error`, when the child cannot be started.
    static std::shared_ptr<CodexProcessTransport> start(const QString& codex, const QString& home, QString* error);
    static std::shared_ptr<CodexProcessTransport> start(const QString& codex, const QString& home, QString* error,
                                                        Timing timing);
    ~CodexProcessTransport() override;

    void send(const QByteArray& data) override;
    void close() override;
    void kill() override;
    void forgetErrors() override { errors_->clear(); }

    // The child; none once it has ended.
    ChildProcess* process() const { return child_.data(); }

private:
    explicit CodexProcessTransport(Timing timing);
    void output(const QByteArray& chunk);
    void ended(int code, bool bySignal);

    Timing timing_;
    QPointer<ChildProcess> child_;
    LineBuffer lines_;
    std::shared_ptr<ErrTail> errors_ = std::make_shared<ErrTail>(errorKept);
};
