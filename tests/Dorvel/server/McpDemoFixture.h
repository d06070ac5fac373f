/*
 * Runs the dorvel-mcp program as a child process against a control server living in the test
 * itself. A tool call goes down the child's stdin as one JSON line, from there to the server, and
 * its text returns by the same road. The server answers on the test's own thread, so a wait for a
 * reply has to keep the event loop running.
 */
#pragma once

// The demo mix of a simulated console (the family is the test's parameter),
// a model synced to it, the control server and the built dorvel-mcp
// talking to it over stdin and stdout, as an AI command-line tool would.
#include "TestPaths.h"
#include "assistant/AIAssistant.h"
#include "assistant/ModelAttachment.h"
#include "SyncedConsole.h"
#include "StandInDorvel.h"
#include "WaitFor.h"
#include "model/MixerModel.h"
#include "server/ControlServer.h"
#include "sim/FakeXAir.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class McpDemo : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Set before the server and the child start; the child inherits it and so looks in the
        // same folder.
        qputenv("DORVEL_CONTROL_DIR", dir.path().toUtf8());
        ASSERT_TRUE(startSyncedConsole(sim, m, QString::fromUtf8(GetParam()), true));
        ai = std::make_unique<AIAssistant>();
        ModelAttachment::attach(*m, ai.get(), nullptr);
        server = std::make_unique<ControlServer>(m.get(), ai.get(), true);
        ASSERT_TRUE(server->port());
        standIn.publish(*server->port(), server->token());
        mcp.start(DORVEL_MCP_PATH, {});
        ASSERT_TRUE(mcp.waitForStarted(remainingMs())) << mcp.errorString().toStdString();
    }
    void TearDown() override
    {
        // Also reached when SetUp stopped halfway, so the child may never have started. Closing
        // its stdin lets it end by itself; kill is for one that did not.
        if (mcp.state() != QProcess::NotRunning) {
            mcp.closeWriteChannel();
            waitFor([&] { return mcp.state() == QProcess::NotRunning; });
            mcp.kill();
            mcp.waitForFinished(remainingMs());
        }
        // The server was given plain pointers to the model and the assistant, so it goes first.
        server.reset();
        ai.reset();
        m.reset();
        sim.reset();
        qunsetenv("DORVEL_CONTROL_DIR");
    }

    // The text of one tool result as the AI tool receives it.
    QByteArray call(const QString& name, const QJsonObject& arguments = {})
    {
        const QJsonObject request { { "jsonrpc", "2.0" }, { "id", ++id },
                                    { "method", "tools/call" },
                                    { "params", QJsonObject { { "name", name }, { "arguments", arguments } } } };
        mcp.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        if (!waitFor([&] { return mcp.canReadLine(); })) {
            ADD_FAILURE() << "no reply to " << name.toStdString();
            return {};
        }
        // The next line is taken as the answer without comparing ids, so calls must not overlap.
        const QJsonObject result = QJsonDocument::fromJson(mcp.readLine()).object().value("result").toObject();
        EXPECT_FALSE(result.value("isError").toBool()) << name.toStdString();
        return result["content"][0]["text"].toString().toUtf8();
    }

    // Declared first and so destroyed last, after the child process.
    QTemporaryDir dir;
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<AIAssistant> ai;
    std::unique_ptr<ControlServer> server;
    StandInDorvel standIn;
    QProcess mcp;
    int id = 0;
};
