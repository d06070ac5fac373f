#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// dorvel-mcp's JSON-RPC side: answers MCP requests one line at a time, lists
// the mixer tools for the connected console's family and turns each tool call
// into control requests, asking again while Dorvel says a read is under way.
class McpServer {
public:
    using CallApp = std::function<QJsonObject(const QJsonObject& request)>;
    using Sleep = std::function<void(std::chrono::microseconds)>;

    struct ToolResult {
        QString text;
        bool isError = true;
    };

    // The real program passes the control client and a real sleep; tests pass
    // a fake control server and a sleep that only records.
    McpServer(CallApp callApp, Sleep sleep);

    // Reads lines from inFd and writes replies to outFd until the input ends.
    // Returns the exit status (0), or 1 when the output cannot be written.
    int run(int inFd, int outFd);

    // The reply line (with its line feed) for one input line: -32700 for a
    // line that is not JSON, -32600 for a value that is not a request; none
    // for blank lines, notifications, the client's own responses and replies
    // that cannot be serialised.
    std::optional<QByteArray> handle(const QByteArray& line);

    QJsonArray tools();
    ToolResult toolCall(const QString& name, const QJsonObject& arguments);

private:
    QJsonObject callProposal(QJsonObject request);
    // Asks again while the reply's part says the console is still being read.
    QJsonObject callWhileReading(const QJsonObject& request, const QString& part);

    CallApp callApp_;
    Sleep sleep_;
};
