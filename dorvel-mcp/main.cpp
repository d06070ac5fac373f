// dorvel-mcp: the MCP server an AI command-line tool starts. It speaks
// JSON-RPC on standard input and output and forwards every tool call to the
// control server inside the running Dorvel.
#include "AppClient.h"
#include "McpServer.h"
#include "runtime/LogText.h"

#include <csignal>
#include <thread>
#include <unistd.h>

int main()
{
    // A closed pipe is seen as a failed write, not as a signal that kills us.
    std::signal(SIGPIPE, SIG_IGN);
    LogText::install();
    McpServer server([](const QJsonObject& request) { return callApp(request); },
                     [](std::chrono::microseconds wait) { std::this_thread::sleep_for(wait); });
    return server.run(STDIN_FILENO, STDOUT_FILENO);
}
