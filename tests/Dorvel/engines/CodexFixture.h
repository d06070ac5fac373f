/*
 * Puts a Codex engine in front of scripted servers, so a test can play the server's side without a
 * child process. The engine's transport factory hands out fakes that record what the engine writes
 * and feed lines or an exit back through the engine's callbacks. A test gives the engine work,
 * waits for the fake to appear, answers "initialize", and then answers or notifies by method name.
 * A reply takes its id from the recorded messages, so the request must have been written before it
 * can be answered. The factory and the tests share the launch count, the planned launch error and
 * the list of servers.
 */
#pragma once

#include "EngineTestSupport.h"
#include "ScopedEnv.h"

#include "assistant/AIAssistant.h"
#include "assistant/engines/CodexEngine.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A scripted app-server: it records every line the engine writes and lets
// the test speak for the server.
class FakeTransport final : public CodexTransport {
public:
    void send(const QByteArray& data) override
    {
        EXPECT_FALSE(data.contains('\n')) << data.constData();
        // Text that is no JSON object is recorded as an empty object, so the number of messages
        // still grows by one for each call.
        sent.push_back(QJsonDocument::fromJson(data).object());
    }
    void close() override
    {
        ++closes;
        // Without callbacks, `line` and `exit` do nothing from here on, just as the real transport
        // reports nothing after close.
        onLine = nullptr;
        onExit = nullptr;
    }

    void line(const QByteArray& bytes)
    {
        // The callback is copied first because handling a line can close the transport, as a
        // refused "initialize" does, and that clears `onLine` while it is still running.
        if (const auto deliver = onLine)
            deliver(bytes);
    }
    void line(const QJsonObject& object) { line(QJsonDocument(object).toJson(QJsonDocument::Compact)); }
    void exit(const QString& errors, std::optional<int> crash = std::nullopt)
    {
        if (const auto report = onExit)
            report(errors, crash);
    }

    // What the engine wrote, requests and notifications alike, by method.
    QStringList methods() const
    {
        // Replies to the server's own requests have no method and show up here as empty strings.
        QStringList out;
        for (const QJsonObject& m : sent)
            out << m.value(QStringLiteral("method")).toString();
        return out;
    }
    // The last message with this method; an empty object when none.
    QJsonObject last(const QString& method) const
    {
        // The search runs from the newest message, so a method sent twice yields the id of the
        // later request.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->value(QStringLiteral("method")).toString() == method)
                return *it;
        }
        ADD_FAILURE() << "no " << method.toStdString();
        return {};
    }
    void answer(const QString& method, const QJsonValue& result)
    {
        // An undefined value is left out of a QJsonObject, so answering with Undefined sends just
        // the id, without a "result" member.
        line(QJsonObject { { QStringLiteral("id"), last(method).value(QStringLiteral("id")) }, { QStringLiteral("result"), result } });
    }
    void fail(const QString& method, const QJsonObject& error)
    {
        line(QJsonObject { { QStringLiteral("id"), last(method).value(QStringLiteral("id")) }, { QStringLiteral("error"), error } });
    }
    void notice(const QString& method, const QJsonObject& params)
    {
        line(QJsonObject { { QStringLiteral("method"), method }, { QStringLiteral("params"), params } });
    }

    std::vector<QJsonObject> sent;
    int closes = 0;
};

inline QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A Codex engine on an assistant without a console whose servers are
// scripted fakes, with user defaults in a temporary folder and a driven
// clock for the streamed-text batches.
class CodexFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), {} });
        makeEngine();
    }

    void makeEngine()
    {
        // The old engine goes before the new one is built, so two engines are never attached to
        // the same assistant.
        engine.reset();
        CodexEngine::Options o;
        o.settings = settings.get();
        o.clock = &clock;
        o.timers = false;
        o.makeTransport = [this](QString* error) -> std::shared_ptr<CodexTransport> {
            // Failed launches are counted too, and `launchError` stays in force until the test
            // resets it.
            ++launches;
            if (launchError) {
                *error = *launchError;
                return nullptr;
            }
            servers.push_back(std::make_shared<FakeTransport>());
            return servers.back();
        };
        o.openURL = [this](const QUrl& url) { opened.push_back(url); };
        engine = std::make_unique<CodexEngine>(ai.get(), dir.filePath(QStringLiteral("codex")), std::move(o));
    }

    FakeTransport& server() { return *servers.back(); }

    // Waits for the next server and answers its handshake.
    void serverUp()
    {
        // The count is taken on entry, so call this while the launch is still to come; a server
        // that is already there does not end the wait.
        const size_t before = servers.size();
        ASSERT_TRUE(EngineTest::waitFor([&] { return servers.size() > before; }));
        server().answer(QStringLiteral("initialize"), QJsonObject());
    }

    // A fresh server on which a ChatGPT account is signed in and the model
    // list holds the given entries.
    void signIn(const QJsonArray& models = {})
    {
        engine->refresh();
        serverUp();
        server().answer(QStringLiteral("account/read"), json(R"({"account":{"type":"chatgpt","email":"pa@hall.kr"}})"));
        server().answer(QStringLiteral("model/list"), QJsonObject { { QStringLiteral("data"), models } });
        ASSERT_EQ(engine->account().state, AIAccount::State::signedIn);
    }

    std::vector<std::pair<QString, QString>> transcript() const
    {
        std::vector<std::pair<QString, QString>> out;
        for (const AIMessage& m : ai->messages())
            out.emplace_back(m.role, AIAssistant::shownText(m));
        return out;
    }

    QTemporaryDir dir;
    // The initializer reads `dir`, which therefore has to be declared above it.
    ScopedEnv controlDir { "DORVEL_CONTROL_DIR", QFile::encodeName(dir.filePath(QStringLiteral("control"))) };
    ScopedEnv noSnapshot { "DORVEL_SNAPSHOT", std::nullopt };
    ManualClock clock;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<AIAssistant> ai;
    std::unique_ptr<CodexEngine> engine;
    std::vector<std::shared_ptr<FakeTransport>> servers;
    int launches = 0;
    std::optional<QString> launchError;
    std::vector<QUrl> opened;
};
