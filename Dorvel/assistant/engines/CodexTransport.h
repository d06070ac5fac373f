#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The line transport under the Codex engine's conversation with its
// app-server: one JSON object per line each way. It knows nothing of JSON;
// the engine builds and reads the lines. The engine sets both callbacks
// right after it gets the transport. GUI thread.
class CodexTransport {
public:
    virtual ~CodexTransport() = default;

    // Each complete, non-empty line of the server's output, without its
    // line feed, in order.
    std::function<void(const QByteArray& line)> onLine;
    // Once, when the server ended (unless close() came first), with the kept
    // end of its error output and, when it died by a signal nobody here
    // sent (a crash), that signal.
    std::function<void(const QString& errors, std::optional<int> crash)> onExit;

    // Writes one line (a line feed is added) while the server runs.
    virtual void send(const QByteArray& data) = 0;
    // Stops reporting and ends the server.
    virtual void close() = 0;
    // Stops reporting and ends the server at once, with everything it
    // started (a server that does not answer).
    virtual void kill() { close(); }
    // Forgets the error output kept so far, so that an exit report holds only
    // what the server wrote after this (a turn's start).
    virtual void forgetErrors() {}
};
