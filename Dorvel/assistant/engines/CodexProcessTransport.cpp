/*
 * Launches the child with a prepared environment and turns its signals into the transport's two
 * callbacks. Output chunks are split into lines for onLine, while error chunks collect in a tail
 * buffer that is read once the child ends. close() and kill() clear both callbacks before they
 * touch the child, so nothing is reported after either call.
 */
#include "assistant/engines/CodexProcessTransport.h"

#include "assistant/AIProvider.h"
#include "assistant/AIShared.h"
#include "assistant/engines/ToolEnvironment.h"

#include <QFileInfo>
#include <QTimer>

#include <csignal>

CodexProcessTransport::CodexProcessTransport(Timing timing)
    : timing_(timing)
{
}

CodexProcessTransport::~CodexProcessTransport() = default;

std::shared_ptr<CodexProcessTransport> CodexProcessTransport::start(const QString& codex, const QString& home,
                                                                    QString* error)
{
    return start(codex, home, error, Timing {});
}

std::shared_ptr<CodexProcessTransport> CodexProcessTransport::start(const QString& codex, const QString& home,
                                                                    QString* error, Timing timing)
{
    // A write to a server that has just ended must fail with an error
    // instead of ending Dorvel.
    std::signal(SIGPIPE, SIG_IGN);

    ChildProcess::Spec spec;
    spec.program = codex;
    spec.tool = AIProviders::rawValue(AIProvider::chatgpt);
    spec.arguments = { QStringLiteral("app-server") };
    spec.workingDirectory = AIShared::workDir();
    spec.environment = ToolEnvironment::forTool(AIProvider::chatgpt);
    spec.environment.insert(QStringLiteral("CODEX_HOME"), home);
    spec.environment.insert(QStringLiteral("PATH"), AIShared::childPATH(QFileInfo(codex).absolutePath()));
    spec.writableInput = true;

    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<CodexProcessTransport> transport(new CodexProcessTransport(timing));
    transport->child_ = ChildProcess::start(spec, error);
    ChildProcess* child = transport->child_.data();
    if (!child)
        return nullptr;
    CodexProcessTransport* self = transport.get();
    connect(child, &ChildProcess::output, self, &CodexProcessTransport::output);
    // The lambda shares ownership of the tail buffer and does not reach through self; with self as
    // context, the connection ends with the transport.
    connect(child, &ChildProcess::errorChunk, self,
            [errors = self->errors_](const QByteArray& chunk) { errors->append(chunk); });
    connect(child, &ChildProcess::ended, self, &CodexProcessTransport::ended);
    return transport;
}

void CodexProcessTransport::send(const QByteArray& data)
{
    // child_ becomes null when the child object is destroyed; the line is then dropped without a
    // report.
    if (child_)
        child_->write(data + '\n');
}

void CodexProcessTransport::close()
{
    onExit = nullptr;
    onLine = nullptr;
    if (!child_)
        return;
    child_->closeInput();
    // The check belongs to the child, not to this object, which the engine
    // drops right after closing it.
    const QPointer<ChildProcess> child = child_;
    // Copied because the transport, and timing_ with it, may be gone when the timer fires.
    const std::chrono::milliseconds grace = timing_.killGrace;
    QTimer::singleShot(timing_.termDelay, child.data(), [child, grace] {
        if (child)
            child->terminate(grace);
    });
}

void CodexProcessTransport::kill()
{
    onExit = nullptr;
    onLine = nullptr;
    if (child_)
        child_->kill();
}

void CodexProcessTransport::output(const QByteArray& chunk)
{
    // A line may make the engine drop this transport.
    const QPointer<CodexProcessTransport> alive(this);
    for (const QByteArray& line : lines_.feed(chunk)) {
        if (!alive)
            return;
        // onLine is tested again for each line, so a close() made while one line is handled
        // silences the rest of the chunk.
        if (line.isEmpty() || !onLine)
            continue;
        // Calls a copy, since the handler may clear onLine and would otherwise destroy the
        // function that is running.
        const auto deliver = onLine;
        deliver(line);
    }
}

void CodexProcessTransport::ended(int code, bool bySignal)
{
    // Everything the report needs is fetched before the callback, which may drop this transport.
    const QString errors = errors_->text();
    const std::optional<int> crash = child_ ? child_->crashSignal(code, bySignal) : std::nullopt;
    const auto report = onExit;
    if (report)
        report(errors, crash);
}
