// Turns of the Codex engine against scripted app-servers: the thread and
// turn requests, the effort sent, streamed text in batches on the driven
// clock, tool lines, and stop, reset, failures and shutdown.
#include "CodexFixture.h"

#include "Dorvel/model/FakeLinkPort.h"

#include "assistant/AIShared.h"
#include "assistant/ModelAttachment.h"

using namespace EngineTest;
using Lines = std::vector<std::pair<QString, QString>>;

namespace {

class CodexTurnTest : public CodexFixture {
protected:
    // Sends and opens the conversation (thread `thread`).
    void opened(const QString& prompt = QStringLiteral("요청"))
    {
        engine->send(prompt);
        ASSERT_TRUE(ai->running());
        server().answer(QStringLiteral("thread/start"),
                        QJsonObject { { QStringLiteral("thread"), QJsonObject { { QStringLiteral("id"), thread } } } });
    }
    void started(const char* turn = "u1")
    {
        server().answer(QStringLiteral("turn/start"), QJsonObject { { QStringLiteral("turn"), QJsonObject { { QStringLiteral("id"), QString::fromLatin1(turn) } } } });
    }
    void delta(const char* item, const QString& text)
    {
        server().notice(QStringLiteral("item/agentMessage/delta"),
                        QJsonObject { { QStringLiteral("threadId"), thread },
                                      { QStringLiteral("itemId"), QString::fromLatin1(item) },
                                      { QStringLiteral("delta"), text } });
    }
    void item(const char* event, QJsonObject item)
    {
        server().notice(QString::fromLatin1(event), QJsonObject { { QStringLiteral("threadId"), thread },
                                                                  { QStringLiteral("item"), item } });
    }
    void flushTime()
    {
        clock.advance(0.05);
        engine->runDue();
    }
    QJsonObject params(const QString& method) { return server().last(method).value(QStringLiteral("params")).toObject(); }

    QString thread = QStringLiteral("T1");
};

// The server asks dorvel-mcp for its tools once, when it starts: their
// schemas (FX slots, scene numbers) are the console family's of that
// moment, in every thread after. A request for a console of another family
// starts a new server, which lists them for it; one for the same family
// keeps the server.
TEST_F(CodexTurnTest, AConsoleOfAnotherFamilyStartsTheServerAgain)
{
    FakeLinkPort::Log log;
    const auto connected = [&](const QString& name) {
        MixerModel::Options o;
        o.clock = &clock;
        o.link = std::make_unique<FakeLinkPort>(&log);
        o.timers = false;
        auto m = std::make_unique<MixerModel>(std::move(o));
        const MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), name, QStringLiteral("1.0") };
        m->handleStatus(MixerModel::Status::connecting, std::nullopt);
        m->handleStatus(MixerModel::Status::syncing, info);
        m->handleStatus(MixerModel::Status::connected, info);
        ModelAttachment::attach(*m, ai.get(), nullptr);
        return m;
    };
    std::unique_ptr<MixerModel> xair = connected(QStringLiteral("XR18"));
    signIn();
    opened();
    started();
    server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T1","turn":{"id":"u1","status":"completed"}})"));

    // A new conversation on the same family: the same server.
    engine->reset();
    thread = QStringLiteral("T2");
    opened();
    EXPECT_EQ(servers.size(), 1u);
    started("u2");
    server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T2","turn":{"id":"u2","status":"completed"}})"));

    std::unique_ptr<MixerModel> x32 = connected(QStringLiteral("X32"));
    engine->reset();
    engine->send(QStringLiteral("씬 저장"));
    ASSERT_TRUE(waitFor([&] { return servers.size() == 2u; }));
    EXPECT_EQ(servers.front()->closes, 1);
    EXPECT_TRUE(ai->running());
    server().answer(QStringLiteral("initialize"), QJsonObject());
    EXPECT_EQ(params(QStringLiteral("thread/start")).value(QStringLiteral("developerInstructions")),
              QJsonValue(AIShared::manualText(MixerFamily::x32)));
    thread = QStringLiteral("T3");
    server().answer(QStringLiteral("thread/start"), json(R"({"thread":{"id":"T3"}})"));
    EXPECT_EQ(params(QStringLiteral("turn/start")).value(QStringLiteral("threadId")), QJsonValue(QStringLiteral("T3")));
}

// The first request opens a thread, the next ones reuse it.
TEST_F(CodexTurnTest, OneThreadManyTurns)
{
    signIn();
    opened(QStringLiteral("채널 1 낮춰"));
    EXPECT_EQ(params(QStringLiteral("thread/start")),
              (QJsonObject { { QStringLiteral("cwd"), AIShared::workDir() },
                             { QStringLiteral("approvalPolicy"), QStringLiteral("never") },
                             { QStringLiteral("sandbox"), QStringLiteral("read-only") },
                             { QStringLiteral("developerInstructions"), AIShared::manualText(MixerFamily::xair) } }));
    EXPECT_EQ(params(QStringLiteral("turn/start")),
              json(R"({"threadId":"T1","input":[{"type":"text","text":"채널 1 낮춰"}]})"));
    started();
    EXPECT_EQ(engine->turnID(), QStringLiteral("u1"));
    server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T1","turn":{"id":"u1","status":"completed"}})"));
    EXPECT_FALSE(ai->running());
    EXPECT_FALSE(engine->turnID());

    engine->setModel(QStringLiteral("gpt-x"));
    const qsizetype threads = server().methods().count(QStringLiteral("thread/start"));
    engine->send(QStringLiteral("둘째"));
    EXPECT_EQ(server().methods().count(QStringLiteral("thread/start")), threads);
    EXPECT_EQ(params(QStringLiteral("turn/start")),
              json(R"({"threadId":"T1","input":[{"type":"text","text":"둘째"}],"model":"gpt-x"})"));
    EXPECT_FALSE(ai->lastError());
}

struct EffortCase {
    const char* name;
    const char* models; // the model list's "data"
    const char* model;  // the chosen model
    const char* saved;  // "aiCodexEffort", none when null
    const char* want;   // the "effort" sent, none when null
    friend void PrintTo(const EffortCase& c, std::ostream* os) { *os << c.name; }
};

class CodexEffortTest : public CodexTurnTest, public ::testing::WithParamInterface<EffortCase> {};

TEST_P(CodexEffortTest, EffortOnlyWhenTheModelListsIt)
{
    const EffortCase& c = GetParam();
    if (c.saved)
        settings->setValue(QStringLiteral("aiCodexEffort"), QString::fromLatin1(c.saved));
    signIn(QJsonDocument::fromJson(c.models).array());
    engine->setModel(QString::fromLatin1(c.model));
    opened();
    const QJsonObject turn = params(QStringLiteral("turn/start"));
    EXPECT_EQ(turn.value(QStringLiteral("effort")), c.want ? QJsonValue(QString::fromLatin1(c.want)) : QJsonValue(QJsonValue::Undefined));
    const QJsonValue model = *c.model ? QJsonValue(QString::fromLatin1(c.model)) : QJsonValue(QJsonValue::Undefined);
    EXPECT_EQ(turn.value(QStringLiteral("model")), model);
    EXPECT_EQ(params(QStringLiteral("thread/start")).value(QStringLiteral("model")), model);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodexEffortTest,
    ::testing::Values(
        EffortCase { "defaultModelListsLow", R"([{"model":"m1","isDefault":true,"supportedReasoningEfforts":["low","high"]}])", "", nullptr, "low" },
        EffortCase { "noDefaultModel", R"([{"model":"m1","supportedReasoningEfforts":["low"]}])", "", nullptr, nullptr },
        EffortCase { "chosenModelListsLowAsObject", R"([{"model":"m2","supportedReasoningEfforts":[{"reasoningEffort":"low"}]}])", "m2", nullptr, "low" },
        EffortCase { "chosenModelLacksLow", R"([{"model":"m3","supportedReasoningEfforts":["high"]}])", "m3", nullptr, nullptr },
        EffortCase { "savedEffortListed", R"([{"model":"m3","supportedReasoningEfforts":["high"]}])", "m3", "high", "high" },
        EffortCase { "savedEffortNotListed", R"([{"model":"m1","isDefault":true,"supportedReasoningEfforts":["low"]}])", "", "minimal", nullptr },
        EffortCase { "caseMatters", R"([{"model":"m1","isDefault":true,"supportedReasoningEfforts":["Low"]}])", "", nullptr, nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

// The menu's default is named after the model the list marks as default
// until the server says, opening a thread, which model it really runs (its
// own configuration may name another); the effort then follows that model.
TEST_F(CodexTurnTest, TheDefaultIsNamedAfterTheModelTheServerRuns)
{
    signIn(json(R"({"a":[{"model":"m1","displayName":"Model One","isDefault":true,"supportedReasoningEfforts":["high"]},
                        {"model":"m2","displayName":"Model Two","supportedReasoningEfforts":["low"]}]})")
               .value(QStringLiteral("a")).toArray());
    ASSERT_FALSE(engine->models().empty());
    EXPECT_EQ(engine->models().front().title, QStringLiteral("기본 (Model One)"));

    struct Case {
        const char* name;
        const char* runs;  // the "model" of the thread/start reply; none when null
        const char* title; // the default's title afterwards
    };
    const Case cases[] = {
        { "saysNothing", nullptr, "기본 (Model One)" },
        { "runsAnotherListedModel", "m2", "기본 (Model Two)" },
        { "runsAModelTheListLacks", "local-9", "기본 (local-9)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->reset();
        thread = QString::fromLatin1(c.name); // a new conversation, a new thread
        engine->send(QStringLiteral("요청"));
        QJsonObject reply { { QStringLiteral("thread"), QJsonObject { { QStringLiteral("id"), thread } } } };
        if (c.runs)
            reply.insert(QStringLiteral("model"), QString::fromLatin1(c.runs));
        server().answer(QStringLiteral("thread/start"), reply);
        EXPECT_EQ(engine->models().front().title, QString::fromUtf8(c.title));
        if (c.runs && QByteArray(c.runs) == "m2") {
            EXPECT_EQ(params(QStringLiteral("turn/start")).value(QStringLiteral("effort")), QStringLiteral("low"))
                << "the effort the running model lists";
        }
        started();
        server().notice(QStringLiteral("turn/completed"),
                        QJsonObject { { QStringLiteral("threadId"), thread },
                                      { QStringLiteral("turn"), json(R"({"id":"u1","status":"completed"})") } });
        EXPECT_FALSE(ai->running());
    }

    // A chosen model is not renamed by what the server runs for it.
    engine->setModel(QStringLiteral("m1"));
    engine->reset();
    engine->send(QStringLiteral("요청"));
    server().answer(QStringLiteral("thread/start"), json(R"({"thread":{"id":"T9"},"model":"m1"})"));
    EXPECT_EQ(engine->models().front().title, QStringLiteral("기본 (local-9)"));
}

// Deltas are merged per item and shown at most once per 0.05 s; the final
// text of an item replaces what streamed; streamed text always comes before
// the tool line or final text that follows it.
TEST_F(CodexTurnTest, StreamedTextToolLinesAndFinalText)
{
    signIn();
    opened();
    started();

    delta("a", QStringLiteral("안녕"));
    delta("b", QStringLiteral("B1"));
    delta("a", QStringLiteral("하세요"));
    delta("a", QString());
    EXPECT_EQ(engine->pendingSteps(), 1);
    EXPECT_TRUE(ai->messages().empty());
    clock.advance(0.04);
    engine->runDue();
    EXPECT_TRUE(ai->messages().empty());
    flushTime();
    EXPECT_EQ(transcript(), (Lines { { "assistant", "안녕하세요" }, { "assistant", "B1" } }));

    delta("a", QStringLiteral(" 반가워요"));
    item("item/started", json(R"({"type":"mcpToolCall","tool":"scene_list"})")); // flushes first
    item("item/started", json(R"({"type":"mcpToolCall","tool":"mystery_tool"})"));
    item("item/started", json(R"({"type":"reasoning"})"));
    item("item/completed", json(R"({"type":"agentMessage","id":"a","text":"안녕하세요 반가워요. 끝"})"));
    item("item/completed", json(R"({"type":"agentMessage","id":"b","text":""})")); // keeps the streamed text
    item("item/completed", json(R"({"type":"agentMessage","id":"c","text":"델타 없이"})"));
    item("item/completed", json(R"({"type":"agentMessage","id":"d"})"));
    item("item/completed", json(R"({"type":"reasoning","id":"e","text":"생각"})"));
    EXPECT_EQ(transcript(), (Lines { { "assistant", "안녕하세요 반가워요. 끝" },
                                     { "assistant", "B1" },
                                     { "tool", AIShared::toolLabel().value(QStringLiteral("scene_list")) },
                                     { "tool", "mystery_tool" },
                                     { "assistant", "델타 없이" } }));

    // An item seen again after its final text starts a new line.
    delta("a", QStringLiteral("추가"));
    server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T1","turn":{"status":"completed"}})"));
    EXPECT_EQ(transcript().back(), (std::pair<QString, QString> { "assistant", "추가" }));
    EXPECT_FALSE(ai->running());
    flushTime(); // the armed flush finds nothing left
    EXPECT_EQ(ai->messages().size(), 6u);
}

// A stop before the turn's id is known is carried out when it arrives; a
// stop while the conversation opens starts no turn.
TEST_F(CodexTurnTest, StopBeforeTheTurnID)
{
    signIn();
    engine->send(QStringLiteral("하나"));
    engine->stop();
    EXPECT_FALSE(server().methods().contains(QStringLiteral("turn/interrupt")));
    server().answer(QStringLiteral("thread/start"), json(R"({"thread":{"id":"T1"}})"));
    EXPECT_FALSE(server().methods().contains(QStringLiteral("turn/start")));
    EXPECT_FALSE(ai->running());

    for (const char* via : { "reply", "notification" }) {
        engine->send(QStringLiteral("둘"));
        engine->stop();
        if (QByteArray(via) == "notification")
            server().notice(QStringLiteral("turn/started"), json(R"({"threadId":"T1","turn":{"id":"u2"}})"));
        started("u2");
        EXPECT_EQ(server().methods().count(QStringLiteral("turn/interrupt")), 1) << via;
        EXPECT_EQ(params(QStringLiteral("turn/interrupt")), json(R"({"threadId":"T1","turnId":"u2"})")) << via;
        server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T1","turn":{"status":"interrupted"}})"));
        EXPECT_FALSE(ai->running()) << via;
        server().sent.clear();
    }
}

// After a reset the old conversation's output is dropped, yet the end of its
// turn still ends the request; the next request opens a new thread.
TEST_F(CodexTurnTest, ResetDuringATurn)
{
    signIn();
    opened();
    started();
    delta("a", QStringLiteral("옛"));
    engine->reset();
    EXPECT_EQ(params(QStringLiteral("turn/interrupt")), json(R"({"threadId":"T1","turnId":"u1"})"));
    delta("a", QStringLiteral("옛 대화"));
    item("item/completed", json(R"({"type":"agentMessage","id":"a","text":"옛 대화 끝"})"));
    flushTime();
    EXPECT_TRUE(ai->messages().empty());
    EXPECT_TRUE(ai->running());
    server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T1","turn":{"status":"interrupted"}})"));
    EXPECT_FALSE(ai->running());

    engine->send(QStringLiteral("새 대화"));
    server().answer(QStringLiteral("thread/start"), json(R"({"thread":{"id":"T2"}})"));
    EXPECT_EQ(params(QStringLiteral("turn/start")).value(QStringLiteral("threadId")), QStringLiteral("T2"));

    // A reset before the turn's id came: the turn of the left thread is
    // interrupted as soon as its id arrives.
    engine->stop();
    engine->reset();
    started("u3");
    EXPECT_EQ(params(QStringLiteral("turn/interrupt")), json(R"({"threadId":"T2","turnId":"u3"})"));
    server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T2","turn":{"status":"interrupted"}})"));
    EXPECT_FALSE(ai->running());
}

TEST_F(CodexTurnTest, FailuresAndErrors)
{
    signIn();
    struct Case {
        const char* name;
        std::function<void()> act;
        bool running;
        std::optional<QString> error;
        bool readsAccount = false;
    };
    const Case cases[] = {
        { "threadStartFails", [&] { server().fail(QStringLiteral("thread/start"), json(R"({"message":"no threads"})")); },
          false, QStringLiteral("ChatGPT 대화를 못 엶: no threads") },
        { "threadWithoutID", [&] { server().answer(QStringLiteral("thread/start"), json(R"({"thread":{"id":5}})")); },
          false, QStringLiteral("ChatGPT 대화를 못 엶") },
        { "turnStartFails", [&] { opened(); server().fail(QStringLiteral("turn/start"), json(R"({"code":1})")); },
          false, QStringLiteral("ChatGPT 요청 실패: 오류") },
        { "failedWithoutMessage", [&] { opened(); started(); server().notice(QStringLiteral("turn/completed"), json(R"({"turn":{"status":"failed"}})")); },
          false, QStringLiteral("ChatGPT: 실패"), true },
        { "failedWithMessage", [&] { opened(); started(); server().notice(QStringLiteral("turn/completed"), json(R"({"turn":{"status":"failed","error":{"message":"rate limit"}}})")); },
          false, QStringLiteral("ChatGPT: rate limit"), true },
        { "errorWillRetry", [&] { opened(); server().notice(QStringLiteral("error"), json(R"({"willRetry":true,"error":{"message":"again"}})")); },
          true, std::nullopt },
        { "errorNotice", [&] { opened(); server().notice(QStringLiteral("error"), json(R"({"willRetry":false,"error":{"message":"boom"}})")); },
          true, QStringLiteral("ChatGPT: boom") },
    };
    for (const Case& c : cases) {
        engine->reset(); // each case in a conversation of its own
        thread = QString::fromLatin1(c.name);
        ai->setRunning(false);
        ai->setLastError(std::nullopt);
        server().sent.clear();
        if (QByteArray(c.name).startsWith("thread"))
            engine->send(QStringLiteral("요청"));
        c.act();
        EXPECT_EQ(ai->running(), c.running) << c.name;
        EXPECT_EQ(ai->lastError(), c.error) << c.name;
        EXPECT_EQ(server().methods().contains(QStringLiteral("account/read")), c.readsAccount) << c.name;
    }
}

// A failed turn stays in the server's thread, where the model would read it
// with the next request: it is taken out (thread/revert), and the next
// request waits for that. A server that refuses goes on in a fork made up
// to the last answered turn, or in a new thread when nothing was answered.
TEST_F(CodexTurnTest, AFailedTurnIsTakenOutOfTheThread)
{
    struct Case {
        const char* name;
        bool answeredBefore; // a turn of the thread completed before the failed one
        bool revertRefused;
        QStringList after;   // what the engine asks after the refused revert
        QString nextThread;  // the thread of the next request's turn
    };
    const Case cases[] = {
        { "reverted", true, false, {}, QStringLiteral("T1") },
        { "forked", true, true, { QStringLiteral("thread/fork") }, QStringLiteral("F1") },
        { "nothingAnswered", false, true, { QStringLiteral("thread/start") }, QStringLiteral("T2") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), {} });
        makeEngine();
        signIn();
        opened();
        started("u0");
        if (c.answeredBefore) {
            server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T1","turn":{"id":"u0","status":"completed"}})"));
            engine->send(QStringLiteral("두 번째"));
            started("u1");
        }
        const QString failed = c.answeredBefore ? QStringLiteral("u1") : QStringLiteral("u0");
        server().notice(QStringLiteral("turn/completed"),
                        QJsonObject { { QStringLiteral("threadId"), thread },
                                      { QStringLiteral("turn"), QJsonObject { { QStringLiteral("id"), failed },
                                                                              { QStringLiteral("status"), QStringLiteral("failed") } } } });
        EXPECT_FALSE(ai->running());
        EXPECT_EQ(params(QStringLiteral("thread/revert")),
                  (QJsonObject { { QStringLiteral("threadId"), thread }, { QStringLiteral("beforeTurnId"), failed } }));

        const qsizetype turns = server().methods().count(QStringLiteral("turn/start"));
        engine->send(QStringLiteral("다음"));
        EXPECT_EQ(server().methods().count(QStringLiteral("turn/start")), turns) << "waits for the revert";
        const qsizetype before = qsizetype(server().sent.size());
        if (c.revertRefused)
            server().fail(QStringLiteral("thread/revert"), json(R"({"code":-32600,"message":"not paginated"})"));
        else
            server().answer(QStringLiteral("thread/revert"), json(R"({"thread":{"id":"T1"}})"));
        QStringList asked;
        for (size_t k = size_t(before); k < server().sent.size(); ++k)
            asked << server().sent[k].value(QStringLiteral("method")).toString();
        asked.removeAll(QStringLiteral("account/read"));
        asked.removeAll(QStringLiteral("turn/start"));
        EXPECT_EQ(asked, c.after);
        if (c.after.contains(QStringLiteral("thread/fork"))) {
            EXPECT_EQ(params(QStringLiteral("thread/fork")).value(QStringLiteral("lastTurnId")), QJsonValue(QStringLiteral("u0")));
            server().answer(QStringLiteral("thread/fork"), json(R"({"thread":{"id":"F1"}})"));
        }
        if (c.after.contains(QStringLiteral("thread/start")))
            server().answer(QStringLiteral("thread/start"), json(R"({"thread":{"id":"T2"}})"));
        EXPECT_EQ(params(QStringLiteral("turn/start")).value(QStringLiteral("threadId")), QJsonValue(c.nextThread));
        EXPECT_EQ(engine->threadID(), c.nextThread);
    }
}

// While the model cannot be reached the server retries on its own, saying
// so with each try, and offline it never ends the turn. The latest try
// shows on the working line and leaves nothing in the transcript; a turn
// that makes no progress for the limit after its first retry is
// interrupted with a clear error, and the late end of that turn leaves the
// next request alone.
TEST_F(CodexTurnTest, RetriesShowOnTheWorkingLineUntilTheLimit)
{
    struct Case {
        const char* name;
        QStringList retries; // the messages of the retry notices; a null text: none
        bool progress;       // answer text comes after the retries
        QString status;
    };
    const Case cases[] = {
        { "offline",
          { QStringLiteral("Reconnecting... 1/5"), QStringLiteral("Reconnecting... 2/5"), QStringLiteral("Reconnecting... 5/5") },
          false, QStringLiteral("다시 연결 중 5/5") },
        { "waitingForNetwork", { QStringLiteral("Reconnecting... waiting for network") }, false,
          QStringLiteral("네트워크를 기다리며 다시 연결 중") },
        { "withoutMessage", { QString() }, false, QStringLiteral("ChatGPT 다시 연결 중") },
        { "recovers", { QStringLiteral("Reconnecting... 1/5") }, true, QStringLiteral("다시 연결 중 1/5") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), {} });
        makeEngine();
        signIn();
        opened();
        started("u1");
        for (const QString& message : c.retries) {
            QJsonObject params { { QStringLiteral("threadId"), thread }, { QStringLiteral("turnId"), QStringLiteral("u1") },
                                 { QStringLiteral("willRetry"), true } };
            if (!message.isNull())
                params.insert(QStringLiteral("error"), QJsonObject { { QStringLiteral("message"), message } });
            server().notice(QStringLiteral("error"), params);
            clock.advance(1);
            engine->runDue();
        }
        EXPECT_EQ(ai->turnNote(), c.status);
        EXPECT_TRUE(transcript().empty());
        if (c.progress)
            delta("a", QStringLiteral("답"));

        clock.advance(CodexEngine::retryLimit - double(c.retries.size()) - 0.1);
        engine->runDue();
        EXPECT_TRUE(ai->running());
        EXPECT_FALSE(server().methods().contains(QStringLiteral("turn/interrupt")));
        clock.advance(0.2);
        engine->runDue();
        EXPECT_FALSE(ai->lastError() && c.progress);
        if (c.progress) {
            EXPECT_TRUE(ai->running());
            EXPECT_FALSE(ai->turnNote());
            EXPECT_EQ(transcript(), (Lines { { QStringLiteral("assistant"), QStringLiteral("답") } }));
            server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T1","turn":{"id":"u1","status":"completed"}})"));
            EXPECT_FALSE(ai->running());
            EXPECT_FALSE(ai->lastError());
            continue;
        }
        EXPECT_FALSE(ai->running());
        const QString gaveUp = QStringLiteral("ChatGPT 에 연결하지 못해 요청을 멈춤");
        EXPECT_EQ(ai->lastError(), c.retries.back().isNull() ? gaveUp : gaveUp + QStringLiteral(": ") + c.status);
        EXPECT_EQ(params(QStringLiteral("turn/interrupt")), json(R"({"threadId":"T1","turnId":"u1"})"));
        EXPECT_FALSE(ai->turnNote());
        EXPECT_TRUE(transcript().empty());

        // The next request waits for the given-up turn to end and to be
        // taken out of the thread, so the model never reads it again.
        ai->setLastError(std::nullopt);
        engine->send(QStringLiteral("다음"));
        EXPECT_EQ(server().methods().count(QStringLiteral("turn/start")), 1);
        server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T1","turn":{"id":"u1","status":"interrupted"}})"));
        EXPECT_TRUE(ai->running());
        EXPECT_EQ(params(QStringLiteral("thread/revert")), json(R"({"threadId":"T1","beforeTurnId":"u1"})"));
        server().answer(QStringLiteral("thread/revert"), json(R"({"thread":{"id":"T1"}})"));
        EXPECT_EQ(params(QStringLiteral("turn/start")).value(QStringLiteral("threadId")), QJsonValue(QStringLiteral("T1")));
        started("u2");
        server().notice(QStringLiteral("turn/completed"), json(R"({"threadId":"T1","turn":{"id":"u2","status":"completed"}})"));
        EXPECT_FALSE(ai->running());
        EXPECT_FALSE(ai->lastError());
    }
}

TEST_F(CodexTurnTest, SendNeedsASignedInAccount)
{
    engine->send(QStringLiteral("요청"));
    EXPECT_EQ(ai->lastError(), QStringLiteral("ChatGPT 로그인이 필요합니다"));
    EXPECT_FALSE(ai->running());
    watchFor(20);
    EXPECT_EQ(launches, 0);
}

// Shutdown cancels a sign-in, interrupts the turn, closes the server and
// fails what was pending; the account, the models and the ids survive.
TEST_F(CodexTurnTest, ShutdownEndsEverything)
{
    signIn(QJsonDocument::fromJson(R"([{"model":"m1","isDefault":true}])").array());
    opened();
    started();
    engine->login();
    server().answer(QStringLiteral("account/login/start"), json(R"({"authUrl":"https://auth.example/x","loginId":"L1"})"));
    std::vector<std::optional<QString>> errors;
    engine->request(QStringLiteral("slow/one"), std::nullopt, [&](const QJsonValue&, const std::optional<QString>& e) { errors.push_back(e); });
    engine->request(QStringLiteral("slow/two"), std::nullopt, [&](const QJsonValue&, const std::optional<QString>& e) { errors.push_back(e); });
    const std::vector<AIModelChoice> models = engine->models();
    FakeTransport& old = server();

    engine->shutdown();
    const QStringList tail = old.methods().mid(old.methods().size() - 2);
    EXPECT_EQ(tail, (QStringList { QStringLiteral("account/login/cancel"), QStringLiteral("turn/interrupt") }));
    EXPECT_EQ(old.closes, 1);
    EXPECT_EQ(errors, (std::vector<std::optional<QString>> { QStringLiteral("닫힘"), QStringLiteral("닫힘") }));
    EXPECT_FALSE(engine->threadID());
    EXPECT_FALSE(engine->turnID());
    EXPECT_EQ(engine->account().state, AIAccount::State::signedOut);
    EXPECT_EQ(engine->models(), models);
    const qint64 lastID = old.sent.back().value(QStringLiteral("id")).toInteger();

    engine->withServer([] {});
    ASSERT_TRUE(waitFor([&] { return servers.size() == 2; }));
    EXPECT_EQ(server().last(QStringLiteral("initialize")).value(QStringLiteral("id")).toInteger(), lastID + 1);
}

} // namespace
