// The whole road of an AI change: an MCP client talks to the built
// dorvel-mcp over its pipes, dorvel-mcp finds the control server through the
// control file, the proposal becomes a batch, the user applies it, and the
// simulated console's fader moves.
#include "TestPaths.h"
#include "assistant/ModelAttachment.h"
#include "assistant/AIAssistant.h"
#include "SyncedConsole.h"
#include "StandInDorvel.h"
#include "WaitFor.h"
#include "console/Human.h"
#include "model/MixerModel.h"
#include "server/ControlServer.h"
#include "sim/FakeXAir.h"
#include "ParamNames.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {


class McpEndToEnd : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("DORVEL_CONTROL_DIR", dir.path().toUtf8());

        ASSERT_TRUE(startSyncedConsole(sim, m, QString::fromUtf8(GetParam())));
        startServers();
    }

    // The control server on the model, and dorvel-mcp finding it.
    void startServers()
    {
        ai = std::make_unique<AIAssistant>();
        ModelAttachment::attach(*m, ai.get(), nullptr);
        server = std::make_unique<ControlServer>(m.get(), ai.get(), true);
        ASSERT_TRUE(server->port());
        // dorvel-mcp talks only to a running Dorvel; this test program is not one.
        standIn.publish(*server->port(), server->token());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DORVEL_CONTROL_DIR"), dir.path());
        mcp.setProcessEnvironment(env);
        mcp.start(DORVEL_MCP_PATH, {});
        ASSERT_TRUE(mcp.waitForStarted(remainingMs())) << mcp.errorString().toStdString();
    }

    void TearDown() override
    {
        if (mcp.state() != QProcess::NotRunning) {
            mcp.closeWriteChannel();
            waitFor([&] { return mcp.state() == QProcess::NotRunning; });
            mcp.kill();
            mcp.waitForFinished(remainingMs());
        }
        server.reset();
        ai.reset();
        m.reset();
        sim.reset();
        qunsetenv("DORVEL_CONTROL_DIR");
    }

    // One JSON-RPC exchange; the event loop keeps running meanwhile, since
    // the control server answers on this thread.
    QJsonObject rpc(int id, const QString& method, const QJsonObject& params = {})
    {
        QJsonObject request { { "jsonrpc", "2.0" }, { "id", id }, { "method", method } };
        if (!params.isEmpty())
            request.insert("params", params);
        mcp.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        if (!waitFor([&] { return mcp.canReadLine(); })) {
            ADD_FAILURE() << "no reply to " << method.toStdString();
            return {};
        }
        return QJsonDocument::fromJson(mcp.readLine()).object();
    }
    QJsonObject tool(int id, const QString& name, const QJsonObject& arguments = {})
    {
        const QJsonObject result =
            rpc(id, "tools/call", { { "name", name }, { "arguments", arguments } }).value("result").toObject();
        EXPECT_FALSE(result.value("isError").toBool()) << name.toStdString();
        return QJsonDocument::fromJson(result["content"][0]["text"].toString().toUtf8()).object();
    }

    QTemporaryDir dir;
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<AIAssistant> ai;
    std::unique_ptr<ControlServer> server;
    StandInDorvel standIn;
    QProcess mcp;
};

TEST_P(McpEndToEnd, AnApprovedProposalMovesTheConsolesFader)
{
    const QJsonObject init = rpc(1, "initialize", { { "protocolVersion", "2024-11-05" } });
    ASSERT_TRUE(init.value("result").toObject().contains("serverInfo"));
    mcp.write(R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n");

    QStringList names;
    for (const QJsonValue& t : rpc(2, "tools/list").value("result")["tools"].toArray())
        names << t["name"].toString();
    EXPECT_TRUE(names.contains("mixer_status"));
    EXPECT_TRUE(names.contains("propose_changes"));

    const QJsonObject status = tool(3, "mixer_status");
    EXPECT_EQ(status["status"]["connection"], "connected");
    EXPECT_EQ(status["status"]["family"], m->profile().isX32() ? "x32" : "xair");

    const QString address = QStringLiteral("/ch/01/mix/fader");
    const QJsonObject proposed = tool(4, "propose_changes",
                                      { { "changes", QJsonArray { QJsonObject { { "path", address }, { "value", "-20" } } } },
                                        { "reason", "quieter" } });
    ASSERT_EQ(proposed.value("ok"), true) << QJsonDocument(proposed).toJson().toStdString();
    ASSERT_EQ(ai->pending().size(), 1u);
    EXPECT_FALSE(ai->pending().front().applied); // waits for the user

    // The user applies the batch; the console's fader follows.
    ai->applyBatch(ai->batchSeq());
    const auto shown = [&] { return Human::describe(address, sim->appValue(address), {}, m->profile()); };
    EXPECT_TRUE(waitFor([&] { return shown().startsWith(QStringLiteral("-20")); })) << shown().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, McpEndToEnd, ::testing::Values("XR18", "X32"), test_names::model);

// Dorvel on its start screen: no console, so nothing is being read.
class McpWithoutConsole : public McpEndToEnd {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("DORVEL_CONTROL_DIR", dir.path().toUtf8());
        m = std::make_unique<MixerModel>();
        startServers();
    }
};

TEST_F(McpWithoutConsole, FxDetailAnswersAtOnceWithoutSayingItIsReading)
{
    rpc(1, "initialize", { { "protocolVersion", "2024-11-05" } });
    const QJsonObject status = tool(2, "mixer_status");
    EXPECT_EQ(status["status"]["connection"], "off");

    // dorvel-mcp asks again for 4 s while an answer says it is reading, and
    // then gives the last such answer: one without "reading" was not asked
    // again.
    const QJsonObject reply = tool(3, "fx_detail", { { "slot", 1 } });
    ASSERT_EQ(reply.value("ok"), true) << QJsonDocument(reply).toJson().toStdString();
    const QJsonObject fx = reply.value("fx").toObject();
    EXPECT_FALSE(fx.contains("reading"));
    EXPECT_FALSE(fx.contains("note"));
    EXPECT_EQ(fx.value("type"), "?");
}

} // namespace
