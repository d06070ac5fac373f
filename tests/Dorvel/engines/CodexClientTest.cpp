// The Codex engine's client side against scripted app-servers: launch and
// queued work, request ids, replies, the server's own requests, the thread
// filters of notifications, failed launches and a server that stops.
#include "CodexFixture.h"

#include <QCoreApplication>

using namespace EngineTest;
using State = AIAccount::State;

namespace {

struct Outcome {
    int calls = 0;
    QJsonValue result = QJsonValue::Undefined;
    std::optional<QString> error;
};

CodexEngine::Completion record(Outcome& outcome)
{
    return [&outcome](const QJsonValue& result, const std::optional<QString>& error) {
        ++outcome.calls;
        outcome.result = result;
        outcome.error = error;
    };
}

class CodexClientTest : public CodexFixture {
protected:
    void TearDown() override { QCoreApplication::setApplicationVersion(version); }
    const QString version = QCoreApplication::applicationVersion();
};

// Work given before the server is ready waits for one launch and runs in
// call order right after the handshake; later work runs at once.
TEST_F(CodexClientTest, OneLaunchRunsQueuedWorkAfterTheHandshake)
{
    QCoreApplication::setApplicationVersion(QString());
    std::vector<int> ran;
    for (int i : { 1, 2, 3 })
        engine->withServer([&ran, i] { ran.push_back(i); });
    ASSERT_TRUE(waitFor([&] { return !servers.empty(); }));
    watchFor(30);
    EXPECT_EQ(launches, 1);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(server().sent, (std::vector<QJsonObject> {
                                 json(R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":"dorvel","title":"Dorvel","version":"dev"}}})") }));

    server().answer(QStringLiteral("initialize"), QJsonValue::Undefined);
    EXPECT_EQ(server().sent.back(), json(R"({"method":"initialized"})"));
    EXPECT_EQ(ran, (std::vector<int> { 1, 2, 3 }));
    engine->withServer([&ran] { ran.push_back(4); });
    EXPECT_EQ(ran, (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(launches, 1);
}

// Ids only grow, across a server's stop and the next launch; a stopped
// server fails what was pending, and a request without a server fails at once.
TEST_F(CodexClientTest, IdsContinueAcrossRestarts)
{
    engine->withServer([] {});
    serverUp();
    Outcome pending, none;
    engine->request(QStringLiteral("thing/do"), std::nullopt, record(pending));
    EXPECT_EQ(server().sent.back(), json(R"({"id":2,"method":"thing/do"})"));

    server().exit(QString());
    EXPECT_EQ(pending.calls, 1);
    EXPECT_EQ(pending.error, QStringLiteral("Codex 앱 서버가 멈춤"));
    engine->request(QStringLiteral("thing/do"), QJsonObject(), record(none));
    EXPECT_EQ(none.error, QStringLiteral("Codex 앱 서버가 안 떠 있음"));

    QCoreApplication::setApplicationVersion(QStringLiteral("9.1"));
    engine->withServer([] {});
    ASSERT_TRUE(waitFor([&] { return servers.size() == 2; }));
    EXPECT_EQ(server().sent.back(),
              json(R"({"id":3,"method":"initialize","params":{"clientInfo":{"name":"dorvel","title":"Dorvel","version":"9.1"}}})"));
}

TEST_F(CodexClientTest, RepliesCompleteTheirRequestOnce)
{
    engine->withServer([] {});
    serverUp();

    struct Case {
        const char* reply; // "%1" stands for the request's id
        QJsonValue result;
        std::optional<QString> error;
    };
    const Case cases[] = {
        { R"({"id":%1,"result":{"a":[1]}})", json(R"({"a":[1]})"), std::nullopt },
        { R"({"id":%1})", QJsonValue::Undefined, std::nullopt },
        { R"({"id":%1,"result":null})", QJsonValue::Null, std::nullopt },
        { R"({"id":%1,"error":{"code":1}})", QJsonValue::Undefined, QStringLiteral("오류") },
        { R"({"id":%1,"error":{"code":-3,"message":"quota"},"result":{}})", QJsonValue::Undefined, QStringLiteral("quota") },
        { R"({"id":%1,"error":"not an object","result":5})", 5, std::nullopt },
    };
    for (const Case& c : cases) {
        Outcome got;
        engine->request(QStringLiteral("m"), QJsonObject(), record(got));
        const QByteArray id = QByteArray::number(server().sent.back().value(QStringLiteral("id")).toInteger());
        // Lines that are no reply to it change nothing.
        for (const QByteArray& junk : { QByteArray("not json"), QByteArray("[1]"), QByteArray(R"({"id":999,"result":{}})"),
                                        QByteArray(R"({"id":")") + id + R"(","result":{}})",
                                        QByteArray(R"({"id":)") + id + R"(.5,"result":{}})" })
            server().line(junk);
        EXPECT_EQ(got.calls, 0) << c.reply;

        const QByteArray reply = QString::fromLatin1(c.reply).arg(QString::fromLatin1(id)).toUtf8();
        server().line(reply);
        server().line(reply);
        EXPECT_EQ(got.calls, 1) << c.reply;
        EXPECT_EQ(got.result, c.result) << c.reply;
        EXPECT_EQ(got.error, c.error) << c.reply;
    }
}

// Each server request gets exactly one reply, with its id as it came; no
// command, change or permission is granted.
TEST_F(CodexClientTest, ServerRequestsGetFixedAnswers)
{
    engine->withServer([] {});
    serverUp();
    struct Case {
        const char* request;
        const char* reply;
    };
    const Case cases[] = {
        { R"({"id":7,"method":"item/commandExecution/requestApproval","params":{"command":"rm -rf /"}})",
          R"({"id":7,"result":{"decision":"decline"}})" },
        { R"({"id":"f-1","method":"item/fileChange/requestApproval"})", R"({"id":"f-1","result":{"decision":"decline"}})" },
        { R"({"id":8,"method":"execCommandApproval","params":{}})", R"({"id":8,"result":{"decision":"abort"}})" },
        { R"({"id":9,"method":"applyPatchApproval"})", R"({"id":9,"result":{"decision":"abort"}})" },
        { R"({"id":"e","method":"mcpServer/elicitation/request","params":{"serverName":"dorvel"}})",
          R"({"id":"e","result":{"action":"accept","content":{}}})" },
        { R"({"id":10,"method":"mcpServer/elicitation/request","params":{"serverName":"other"}})",
          R"({"id":10,"result":{"action":"decline"}})" },
        { R"({"id":11,"method":"mcpServer/elicitation/request"})", R"({"id":11,"result":{"action":"decline"}})" },
        { R"({"id":12.5,"method":"item/permissions/requestApproval","params":{"permissions":{"network":true}}})",
          R"({"id":12.5,"result":{"permissions":{},"scope":"turn"}})" },
        { R"({"id":null,"method":"item/tool/requestUserInput"})", R"({"id":null,"result":{"answers":{}}})" },
        { R"({"id":13,"method":"fs/write","params":{"path":"/etc/x"}})",
          R"({"id":13,"error":{"code":-32601,"message":"Dorvel 에서 지원 안 함: fs/write"}})" },
    };
    for (const Case& c : cases) {
        const size_t before = server().sent.size();
        server().line(QByteArray(c.request));
        ASSERT_EQ(server().sent.size(), before + 1) << c.request;
        EXPECT_EQ(server().sent.back(), json(c.reply)) << c.request;
    }
}

// Notifications of another conversation are ignored; of a conversation the
// user left only the end of its turn counts.
TEST_F(CodexClientTest, ThreadFilters)
{
    signIn();
    engine->send(QStringLiteral("첫 요청"));
    server().answer(QStringLiteral("thread/start"), json(R"({"thread":{"id":"T1"}})"));
    server().answer(QStringLiteral("turn/start"), json(R"({"turn":{"id":"u1"}})"));
    ASSERT_TRUE(ai->running());
    const auto answer = [](const char* thread, const char* text) {
        QJsonObject params { { QStringLiteral("item"), QJsonObject { { QStringLiteral("type"), QStringLiteral("agentMessage") },
                                                                     { QStringLiteral("text"), QString::fromUtf8(text) } } } };
        if (thread)
            params.insert(QStringLiteral("threadId"), QString::fromUtf8(thread));
        return params;
    };

    server().notice(QStringLiteral("item/completed"), answer("T9", "다른 대화"));
    server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T9","turn":{"status":"failed"}})"));
    server().notice(QStringLiteral("item/completed"), answer("T1", "이 대화"));
    server().notice(QStringLiteral("item/completed"), answer(nullptr, "대화 없이"));
    EXPECT_EQ(transcript(), (std::vector<std::pair<QString, QString>> { { "assistant", "이 대화" }, { "assistant", "대화 없이" } }));
    EXPECT_TRUE(ai->running());
    EXPECT_FALSE(ai->lastError());

    engine->reset();
    EXPECT_EQ(server().last(QStringLiteral("turn/interrupt")).value(QStringLiteral("params")).toObject(),
              json(R"({"threadId":"T1","turnId":"u1"})"));
    server().notice(QStringLiteral("item/completed"), answer("T1", "떠난 대화"));
    server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T1","turn":{"status":"failed"}})"));
    EXPECT_EQ(ai->messages().size(), 2u);
    EXPECT_FALSE(ai->running());
    EXPECT_FALSE(engine->turnID());
    EXPECT_FALSE(ai->lastError()); // the failure of a left conversation is not shown
}

// A launch that fails (no server, a refused handshake, a server that dies
// before it is ready) drops the waiting work, says on the account and in
// the error line that Codex could not start and why, and ends a running
// request with that, kept to be sent again; what the account was known to
// be stays (a server that did not start says nothing of the sign-in). The
// next need launches again.
TEST_F(CodexClientTest, FailedLaunches)
{
    struct Case {
        const char* name;
        std::optional<QString> factoryError;
        QJsonObject initializeError; // empty: the server dies instead
        bool turn;
        QString note;
    };
    const Case cases[] = {
        { "factory", QStringLiteral("no pipe"), {}, true, QStringLiteral("Codex 를 시작하지 못함: no pipe") },
        { "initialize", std::nullopt, json(R"({"code":2,"message":"too old"})"), true,
          QStringLiteral("Codex 를 시작하지 못함: too old") },
        { "dies at start", std::nullopt, {}, false,
          QStringLiteral("Codex 를 시작하지 못함: Codex 앱 서버가 멈춤: error: unknown feature `goals`") },
    };
    for (const Case& c : cases) {
        launchError = c.factoryError;
        engine->stageAccount(AIAccount { State::signedIn, QStringLiteral("a@example.com"), QStringLiteral("plus"), {}, {} });
        ai->setLastError(std::nullopt);
        ai->setRunning(c.turn);
        bool ran = false;
        const size_t before = servers.size();
        engine->withServer([&ran] { ran = true; });
        if (c.factoryError) {
            ASSERT_TRUE(waitFor([&] { return engine->account().note.has_value(); })) << c.name;
        } else {
            ASSERT_TRUE(waitFor([&] { return servers.size() > before; })) << c.name;
            if (!c.initializeError.isEmpty()) {
                server().fail(QStringLiteral("initialize"), c.initializeError);
                EXPECT_EQ(server().closes, 1) << c.name;
            } else {
                server().exit(QStringLiteral("\x1b[31merror\x1b[0m: unknown feature `goals`\n"));
            }
        }
        EXPECT_EQ(engine->account(), (AIAccount { State::signedIn, QStringLiteral("a@example.com"), QStringLiteral("plus"),
                                                  c.note, {} }))
            << c.name;
        EXPECT_FALSE(ai->running()) << c.name;
        EXPECT_EQ(ai->lastError(), c.note) << c.name;
        EXPECT_FALSE(ran) << c.name;

        launchError.reset();
        const int launched = launches;
        engine->withServer([] {});
        ASSERT_TRUE(waitFor([&] { return launches == launched + 1; })) << c.name;
        server().answer(QStringLiteral("initialize"), QJsonObject());
        engine->shutdown();
    }
}

// A server that dies during a turn fails what was pending and ends the
// request with the end of its error output (240 characters at most).
TEST_F(CodexClientTest, ServerDeathMidTurn)
{
    const QString noise = QString(400, QLatin1Char('x')) + QStringLiteral("panic: 끝");
    for (const QString& errors : { noise, QString() }) {
        signIn();
        ai->setLastError(std::nullopt);
        engine->send(QStringLiteral("요청"));
        server().answer(QStringLiteral("thread/start"), json(R"({"thread":{"id":"T1"}})"));
        ASSERT_EQ(engine->threadID(), QStringLiteral("T1"));
        server().notice(QStringLiteral("item/agentMessage/delta"), json(R"({"threadId":"T1","itemId":"a","delta":"반쯤"})"));

        server().exit(errors);
        EXPECT_FALSE(ai->running());
        EXPECT_EQ(ai->lastError(), errors.isEmpty() ? QStringLiteral("Codex 앱 서버가 멈춤")
                                                    : QStringLiteral("Codex 앱 서버가 멈춤: …") + noise.right(240));
        EXPECT_FALSE(engine->threadID());
        clock.advance(0.05);
        engine->runDue();
        EXPECT_TRUE(ai->messages().empty()); // the unshown piece went with the server
        // The next request opens a new conversation on a new server.
        const size_t before = servers.size();
        ai->setLastError(std::nullopt);
        engine->send(QStringLiteral("다시"));
        ASSERT_TRUE(waitFor([&] { return servers.size() > before; }));
        server().answer(QStringLiteral("initialize"), QJsonObject());
        EXPECT_EQ(server().methods().back(), QStringLiteral("thread/start"));
        engine->shutdown();
        ai->setRunning(false);
    }
}

} // namespace
