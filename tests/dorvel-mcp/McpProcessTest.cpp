// dorvel-mcp as the AI tool sees it: the built program as a child process,
// MCP over its pipes, and a control server found through the control file.
#include "Patience.h"
#include "TestPaths.h"
#include "FakeControlServer.h"

#include "ScopedEnv.h"
#include "RunningDorvels.h"
#include "StandInDorvel.h"

#include "control/ControlFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

const QString kToken = QStringLiteral("E2E-TOKEN-0123456789ABCDEF");

QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// Runs the built program as a child of each test: start() launches it, send() and next() exchange
// lines, and finish() ends the input and checks the exit. Replies are taken strictly in order of
// arrival, so a test must read each one before it asks for the next.
class McpProcessTest : public ::testing::Test {
protected:
    // The child finds the test's folder through the environment set here. A failed ASSERT only
    // leaves start(), not the test that called it.
    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DORVEL_CONTROL_DIR", controlDir.path());
        mcp.setProcessEnvironment(env);
        mcp.start(DORVEL_MCP_PATH, {});
        ASSERT_TRUE(mcp.waitForStarted(remainingMs())) << mcp.errorString().toStdString();
    }

    void send(const QByteArray& line) { mcp.write(line + '\n'); }

    // The next line the program writes, parsed.
    QJsonObject next()
    {
        // Data may arrive with half a line, so this waits until a whole one is buffered. After a
        // failure the empty object lets the test go on to its own checks.
        while (!mcp.canReadLine()) {
            if (!mcp.waitForReadyRead(remainingMs())) {
                ADD_FAILURE() << "no reply from dorvel-mcp";
                return {};
            }
        }
        return parse(mcp.readLine());
    }

    // Sends one tools/call request and returns the result member. The very next output line is
    // taken as the reply, so no unread one may be pending; a reply with an error member instead of
    // a result comes back as an empty object.
    QJsonObject call(int id, const QString& name, const QJsonObject& arguments = {})
    {
        send(QJsonDocument(QJsonObject { { "jsonrpc", "2.0" },
                                         { "id", id },
                                         { "method", "tools/call" },
                                         { "params", QJsonObject { { "name", name }, { "arguments", arguments } } } })
                 .toJson(QJsonDocument::Compact));
        const QJsonObject reply = next();
        EXPECT_EQ(reply.value("id"), QJsonValue(id));
        return reply.value("result").toObject();
    }

    // A tool's answer is JSON written as a string inside the first content item, so it has to be
    // parsed a second time.
    static QJsonObject textOf(const QJsonObject& result) { return parse(result["content"][0]["text"].toString().toUtf8()); }

    QJsonArray listTools()
    {
        send(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
        return next().value("result")["tools"].toArray();
    }

    // Ends the input, as the AI tool does when it quits; the program must leave cleanly and quietly.
    void finish()
    {
        mcp.closeWriteChannel();
        ASSERT_TRUE(mcp.waitForFinished(remainingMs()));
        EXPECT_EQ(mcp.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(mcp.exitCode(), 0);
        EXPECT_EQ(mcp.readAllStandardError(), QByteArray());
        // Leftover output would be a reply that no step of the test expected, such as one to a
        // notification.
        EXPECT_EQ(mcp.readAllStandardOutput(), QByteArray());
    }

    // Declared before env, whose initializer reads its path. Members are destroyed in reverse
    // order, so the process object goes before the folder.
    QTemporaryDir controlDir;
    // Both programs follow the same folder rule; here both see the test's folder.
    ScopedEnv env { "DORVEL_CONTROL_DIR", QFile::encodeName(controlDir.path()) };
    StandInDorvel standIn;
    QProcess mcp;
};

} // namespace

TEST_F(McpProcessTest, AClientListsToolsAndProposesAFaderMoveThroughDorvel)
{
    std::atomic<int> pending { 0 };
    // Runs on the fake server's thread. A request without the published token gets an error, so
    // the successful calls below also prove that the program sends it.
    FakeControlServer dorvel(FakeControlServer::json([&](const QJsonObject& request) -> QJsonObject {
        if (request.value("token") != QJsonValue(kToken))
            return parse(R"({"ok":false,"error":"인증 실패"})");
        const QString op = request.value("op").toString();
        if (op == "status")
            return QJsonObject { { "ok", true },
                                 { "status", QJsonObject { { "family", "x32" }, { "model", "X32" } } },
                                 { "autoApply", false },
                                 { "pending", pending.load() } };
        if (op == "propose") {
            // The first asking starts a fresh read of the console; the re-ask carries its id.
            if (!request.contains("requestID"))
                return parse(R"({"ok":false,"reading":true,"requestID":"READ-1"})");
            ++pending;
            return parse(R"({"ok":true,"result":["ch1 fader → -10.0 dB"]})");
        }
        return QJsonObject { { "ok", false }, { "error", QStringLiteral("모르는 요청 ") + op } };
    }));
    standIn.publish(dorvel.port(), kToken);
    start();

    send(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})");
    const QJsonObject init = next();
    EXPECT_EQ(init.value("result")["serverInfo"]["name"], QJsonValue("dorvel"));
    send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");

    const QJsonArray tools = listTools();
    ASSERT_EQ(tools.size(), 9);
    EXPECT_EQ(tools.at(3)["inputSchema"]["properties"]["slot"]["maximum"], QJsonValue(8)); // x32 connected

    const QJsonObject status = call(3, "mixer_status");
    EXPECT_EQ(status.value("isError"), QJsonValue(false));
    EXPECT_EQ(textOf(status).value("status")["model"], QJsonValue("X32"));

    const QJsonObject change { { "path", "/ch/01/mix/fader" }, { "value", "-10 dB" } };
    // One tool call makes two control requests here: the first is told that a read is under way,
    // the second carries READ-1 and gets the result. The client sees only the last answer.
    const QJsonObject proposed =
        call(4, "propose_changes", QJsonObject { { "changes", QJsonArray { change } }, { "reason", "quieter" } });
    EXPECT_EQ(proposed.value("isError"), QJsonValue(false));
    EXPECT_EQ(textOf(proposed).value("result")[0], QJsonValue("ch1 fader → -10.0 dB"));

    // The batch is waiting for the user's approval.
    EXPECT_EQ(textOf(call(5, "mixer_status"))["pending"], QJsonValue(1));

    // Garbage in between is refused and does not stop the server.
    send("garbage");
    // Compared as parsed objects, so the order of the keys does not matter.
    EXPECT_EQ(next(), parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})"));
    send(R"({"jsonrpc":"2.0","id":6,"method":"ping"})");
    EXPECT_EQ(next(), parse(R"({"jsonrpc":"2.0","id":6,"result":{}})"));
    finish();

    // The child has exited by now, so the recorded requests are complete.
    QList<QJsonObject> proposals;
    for (const QJsonObject& r : dorvel.requests())
        if (r.value("op") == QJsonValue("propose"))
            proposals << r;
    ASSERT_EQ(proposals.size(), 2);
    // The whole object is compared, which also shows that the first asking carries no requestID.
    EXPECT_EQ(proposals.at(0),
              (QJsonObject { { "op", "propose" }, { "changes", QJsonArray { change } }, { "reason", "quieter" },
                             { "token", kToken } }));
    EXPECT_EQ(proposals.at(1).value("requestID"), QJsonValue("READ-1"));
    // One connection per request: status for the list, status, propose twice, status.
    EXPECT_EQ(dorvel.connections(), 5);
}

TEST_F(McpProcessTest, WithoutDorvelTheToolsAreListedAndCallsFailAsToolErrors)
{
    const RunningDorvelsLock running;
    ASSERT_TRUE(running.held());
    if (const QString others = RunningDorvelsLock::others(); !others.isEmpty())
        GTEST_SKIP() << "a Dorvel of this user runs, and the answer names it: " << others.toStdString();
    // This test publishes no port or token, so the tool list has to come from the default and the
    // call has to report the failure itself.
    start();
    const QJsonArray tools = listTools();
    ASSERT_EQ(tools.size(), 9);
    EXPECT_EQ(tools.at(3)["inputSchema"]["properties"]["slot"]["maximum"], QJsonValue(4)); // X Air by default

    const QJsonObject result = call(3, "strip_detail", QJsonObject { { "strip", "ch1" } });
    // The failure arrives inside a normal result, which is why call() can return it; a JSON-RPC
    // error would leave the result empty.
    EXPECT_EQ(result.value("isError"), QJsonValue(true));
    EXPECT_EQ(textOf(result), parse(R"({"ok":false,"error":"Dorvel 앱이 켜져 있지 않음"})"));
    finish();
}
