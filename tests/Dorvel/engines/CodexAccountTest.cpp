// The Codex engine's account side against scripted app-servers: the account
// read table, the browser sign-in with its completion and cancellation,
// signing out, and the model menu.
#include "CodexFixture.h"

#include "assistant/AIEngines.h"
#include "assistant/AIShared.h"

using namespace EngineTest;
using State = AIAccount::State;

namespace {

// Email, plan and note are passed by position and share one type, so a swapped pair still
// compiles. Arguments left out become empty optionals, which lets a test compare a whole account
// instead of single fields.
AIAccount account(State state, std::optional<QString> email = {}, std::optional<QString> plan = {},
                  std::optional<QString> note = {}, std::optional<QUrl> url = {})
{
    return AIAccount { state, std::move(email), std::move(plan), std::move(note), std::move(url) };
}

// The account between login() and the reply to account/login/start: signing in, with a note but no
// address yet. Tests compare against it to show that a sign-in is still waiting.
const AIAccount preparing = account(State::signingIn, {}, {}, QStringLiteral("로그인 준비 중…"));

class CodexAccountTest : public CodexFixture {
protected:
    // Brings a server up without a sign-in or a read of its own: the work handed to withServer()
    // is empty and serves only to make the engine want a server.
    void up()
    {
        engine->withServer([] {});
        serverUp();
    }
    // A sign-in under way with the id "L1".
    void browserSignIn()
    {
        // login() comes first because asking for a sign-in is enough to make the engine start a
        // server. One that is already there is used again, so a test may call this helper more
        // than once.
        engine->login();
        if (servers.empty())
            serverUp();
        server().answer(QStringLiteral("account/login/start"), json(R"({"authUrl":"https://auth.example/oauth?x=1","loginId":"L1"})"));
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // carries on after the failure is recorded.
        ASSERT_EQ(engine->account().state, State::signingIn);
    }
};

TEST_F(CodexAccountTest, FreshEngineAndHarnessMode)
{
    // Nothing has been read yet, so the account is neither signed in nor signed out, and the menu
    // holds a single entry with an empty model id: the default.
    EXPECT_EQ(engine->account(), account(State::checking));
    EXPECT_EQ(engine->models(), (std::vector<AIModelChoice> { { QString(), QStringLiteral("기본") } }));
    EXPECT_EQ(engine->model(), QString());
    EXPECT_TRUE(engine->installHint().contains(QStringLiteral("npm i -g @openai/codex")));

    // The setting is written before makeEngine() because the new engine has to show the saved
    // model without any server or model list.
    settings->setValue(QStringLiteral("aiCodexModel"), QStringLiteral("gpt-saved"));
    makeEngine();
    EXPECT_EQ(engine->model(), QStringLiteral("gpt-saved"));
    // The application's engine keeps its home in the control folder.
    const std::unique_ptr<AIEngine> made = AIEngines::tool(AIProvider::chatgpt, *ai);
    const auto* codex = dynamic_cast<CodexEngine*>(made.get());
    // The factory returns the base type. The cast must succeed before home() is called through it,
    // hence the fatal check.
    ASSERT_TRUE(codex);
    EXPECT_EQ(codex->home(), dir.filePath(QStringLiteral("control/codex")));
    // Its guard keeps both the work folder and its home.
    EXPECT_EQ(AIEngines::folders(AIProvider::chatgpt, dir.filePath(QStringLiteral("control"))),
              (QStringList { dir.filePath(QStringLiteral("control/ai")), codex->home() }));
    EXPECT_EQ(codex->model(), QStringLiteral("gpt-saved"));

    // While this variable is in place, neither refresh() nor login() may launch anything or move
    // the account on from checking. The wait gives a launch that is merely delayed time to show up
    // in the count.
    ScopedEnv harness("DORVEL_SNAPSHOT", QByteArray());
    engine->refresh();
    engine->login();
    watchFor(30);
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(engine->account(), account(State::checking));
}

struct ReadCase {
    const char* name;
    // Kept as raw text rather than parsed JSON so that one table can hold results, errors and
    // results of the wrong type.
    const char* reply; // the whole reply line after the id, e.g. "result":{...}
    AIAccount want;
    // True for the replies that give no account to use: such a read says nothing against a sign-in
    // under way. A reply that counts as signed in replaces it.
    bool keepsSignIn; // a read while signing in leaves the sign-in
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class CodexReadTest : public CodexAccountTest, public ::testing::WithParamInterface<ReadCase> {
protected:
    void answerRead()
    {
        // The reply must carry the id of the latest account/read. The test reads twice, so the id
        // is looked up on each call.
        const QByteArray id = QByteArray::number(server().last(QStringLiteral("account/read")).value(QStringLiteral("id")).toInteger());
        server().line("{\"id\":" + id + "," + GetParam().reply + "}");
    }
};

TEST_P(CodexReadTest, AccountReadTable)
{
    up();
    engine->refresh();
    EXPECT_EQ(server().last(QStringLiteral("account/read")).value(QStringLiteral("params")).toObject(), json(R"({"refreshToken":false})"));
    answerRead();
    EXPECT_EQ(engine->account(), GetParam().want);

    // The reply to account/login/start is held back, so the account stays at the preparing note.
    // The account/updated notice then makes the engine read again, and the same reply is tried in
    // the middle of a sign-in.
    engine->login();
    server().notice(QStringLiteral("account/updated"), QJsonObject());
    answerRead();
    EXPECT_EQ(engine->account(), GetParam().keepsSignIn ? preparing : GetParam().want);
}

// The email is taken only for type "chatgpt"; for any other type it is dropped and the type itself
// becomes the plan, so "azure" with "x@y" gives plan "azure" and no email. Fields of the wrong
// kind, such as email 5 or a null plan, count as absent. A null account is signed in only when
// requiresOpenaiAuth is false. A result that is no object means signed out, and an error does too,
// with its message as the note.
INSTANTIATE_TEST_SUITE_P(
    Table, CodexReadTest,
    ::testing::Values(
        ReadCase { "chatgpt", R"("result":{"account":{"type":"chatgpt","email":"pa@hall.kr","planType":"plus"}})",
                   account(State::signedIn, QStringLiteral("pa@hall.kr"), QStringLiteral("plus")), false },
        ReadCase { "chatgptOddFields", R"("result":{"account":{"type":"chatgpt","email":5,"planType":null}})",
                   account(State::signedIn), false },
        ReadCase { "apiKey", R"("result":{"account":{"type":"apiKey","email":"x@y"}})",
                   account(State::signedIn, {}, QStringLiteral("apiKey")), false },
        ReadCase { "otherType", R"("result":{"account":{"type":"azure","email":"x@y"}})",
                   account(State::signedIn, {}, QStringLiteral("azure")), false },
        ReadCase { "noType", R"("result":{"account":{}})", account(State::signedIn), false },
        ReadCase { "noAuthNeeded", R"("result":{"account":null,"requiresOpenaiAuth":false})",
                   account(State::signedIn, {}, {}, QStringLiteral("로그인 필요 없는 설정")), false },
        ReadCase { "authNeeded", R"("result":{"account":null,"requiresOpenaiAuth":true})", account(State::signedOut), true },
        ReadCase { "notAnObject", R"("result":[1])", account(State::signedOut), true },
        ReadCase { "error", R"("error":{"message":"token expired"})", account(State::signedOut, {}, {}, QStringLiteral("token expired")), true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodexAccountTest, BrowserSignInCompletes)
{
    // No server exists yet: the account shows the preparing note at once, and the start request
    // goes out when the server is up.
    engine->login();
    EXPECT_EQ(engine->account(), preparing);
    serverUp();
    EXPECT_EQ(server().last(QStringLiteral("account/login/start")).value(QStringLiteral("params")).toObject(), json(R"({"type":"chatgpt"})"));
    server().answer(QStringLiteral("account/login/start"), json(R"({"authUrl":"https://auth.example/oauth?x=1","loginId":"L1"})"));
    const QUrl url(QStringLiteral("https://auth.example/oauth?x=1"));
    EXPECT_EQ(engine->account(), account(State::signingIn, {}, {}, QStringLiteral("브라우저에서 ChatGPT 로그인을 마치세요"), url));
    EXPECT_EQ(opened, std::vector<QUrl> { url });

    // A stale sign-in's completion changes nothing.
    server().notice(QStringLiteral("account/login/completed"), json(R"({"loginId":"L0","success":true})"));
    EXPECT_FALSE(server().methods().contains(QStringLiteral("account/read")));
    EXPECT_EQ(engine->account().state, State::signingIn);

    // The matching completion does not carry the account, so the engine asks for it with
    // account/read, and the email comes from that reply.
    server().notice(QStringLiteral("account/login/completed"), json(R"({"loginId":"L1","success":true})"));
    server().answer(QStringLiteral("account/read"), json(R"({"account":{"type":"chatgpt","email":"pa@hall.kr"}})"));
    EXPECT_EQ(engine->account(), account(State::signedIn, QStringLiteral("pa@hall.kr")));
}

// Only a web address is opened; anything else ends the sign-in with a note.
TEST_F(CodexAccountTest, SignInStartReplies)
{
    // An error message from the server is added after a colon, as in "busy"; a refused address
    // gives this text alone.
    const QString cannot = QStringLiteral("로그인을 시작하지 못함");
    struct Case {
        const char* reply;
        AIAccount want;
    };
    const Case cases[] = {
        { R"("error":{"message":"busy"})", account(State::signedOut, {}, {}, cannot + QStringLiteral(": busy")) },
        { R"j("result":{"authUrl":"javascript:alert(1)","loginId":"L1"})j", account(State::signedOut, {}, {}, cannot) },
        { R"("result":{"authUrl":"file:///etc/passwd"})", account(State::signedOut, {}, {}, cannot) },
        { R"("result":{"authUrl":"https:///no-host"})", account(State::signedOut, {}, {}, cannot) },
        { R"("result":{"authUrl":"not a url"})", account(State::signedOut, {}, {}, cannot) },
        { R"("result":{"authUrl":5})", account(State::signedOut, {}, {}, cannot) },
        { R"("result":"https://auth.example/")", account(State::signedOut, {}, {}, cannot) },
        { R"("result":{"authUrl":"http://localhost:1455/auth/callback"})",
          account(State::signingIn, {}, {}, QStringLiteral("브라우저에서 ChatGPT 로그인을 마치세요"), QUrl(QStringLiteral("http://localhost:1455/auth/callback"))) },
    };
    up();
    for (const Case& c : cases) {
        // Cleared for each case so that the count below belongs to this case alone.
        opened.clear();
        engine->login();
        const QByteArray id = QByteArray::number(server().last(QStringLiteral("account/login/start")).value(QStringLiteral("id")).toInteger());
        server().line("{\"id\":" + id + "," + c.reply + "}");
        EXPECT_EQ(engine->account(), c.want) << c.reply;
        // The browser is opened exactly when the account carries an address: once for the accepted
        // case, not at all for the others.
        EXPECT_EQ(opened.size(), c.want.loginURL ? 1u : 0u) << c.reply;
    }
}

TEST_F(CodexAccountTest, SignInEndsWithoutSuccess)
{
    struct Case {
        const char* completion;
        std::optional<QString> note;
    };
    // The second completion has no loginId and still ends the sign-in L1; only a different id,
    // like L0 in BrowserSignInCompletes, is ignored. Its error is a number, not text, so the note
    // carries no detail.
    for (const Case& c : { Case { R"({"loginId":"L1","success":false,"error":"denied"})", QStringLiteral("로그인 안 됨: denied") },
                           Case { R"({"success":false,"error":7})", QStringLiteral("로그인 안 됨") } }) {
        browserSignIn();
        server().notice(QStringLiteral("account/login/completed"), json(c.completion));
        EXPECT_EQ(engine->account(), account(State::signedOut, {}, {}, c.note)) << c.completion;
    }
}

// Cancelling ends the sign-in at once; the server is told only when it gave
// the sign-in an id, and the cancelled sign-in's failure shows no note.
TEST_F(CodexAccountTest, CancelSignIn)
{
    up();
    engine->login();
    // The start request has not been answered, so there is no loginId that a cancel request could
    // name.
    engine->cancelLogin();
    EXPECT_EQ(engine->account(), account(State::signedOut));
    EXPECT_FALSE(server().methods().contains(QStringLiteral("account/login/cancel")));

    browserSignIn();
    engine->cancelLogin();
    EXPECT_EQ(engine->account(), account(State::signedOut));
    EXPECT_EQ(server().last(QStringLiteral("account/login/cancel")).value(QStringLiteral("params")).toObject(), json(R"({"loginId":"L1"})"));
    // Without the cancel this completion would leave a note ending in "cancelled", as the "denied"
    // case does in SignInEndsWithoutSuccess.
    server().notice(QStringLiteral("account/login/completed"), json(R"({"loginId":"L1","success":false,"error":"cancelled"})"));
    EXPECT_EQ(engine->account(), account(State::signedOut));
}

TEST_F(CodexAccountTest, SignOutReadsTheAccountAgain)
{
    signIn();
    engine->logout();
    // The whole message is compared, so it must have no params. The id 4 depends on the requests
    // sent before it; a change to what the engine sends while starting or signing in moves this
    // number.
    EXPECT_EQ(server().last(QStringLiteral("account/logout")), json(R"({"id":4,"method":"account/logout"})"));
    EXPECT_EQ(engine->account().state, State::signedIn); // only the read changes it
    // Even a failed sign-out is followed by a read, and the read alone decides the account. The
    // message "offline" does not end up in the note.
    server().fail(QStringLiteral("account/logout"), json(R"({"message":"offline"})"));
    server().answer(QStringLiteral("account/read"), json(R"({"account":null,"requiresOpenaiAuth":true})"));
    EXPECT_EQ(engine->account(), account(State::signedOut));
}

TEST_F(CodexAccountTest, ServerStopEndsASignIn)
{
    browserSignIn();
    // The sign-in cannot outlive the server that ran it. The account falls back to signed out, and
    // the exit text "crash" is not shown as a note.
    server().exit(QStringLiteral("crash"));
    EXPECT_EQ(engine->account(), account(State::signedOut));
    EXPECT_FALSE(ai->lastError()); // no request was running
}

// The sign-in shown was read by a server that has gone: while a new one
// starts, the account is not given as known (the row shows no green "API
// key"; a request may still be sent and waits), however long the start
// hangs. At the limit it says the start failed; a start that answers reads
// the account first, once.
TEST_F(CodexAccountTest, AServerStartingAgainShowsNoSignInItHasNotRead)
{
    const AIAccount byKey = account(State::signedIn, {}, QStringLiteral("apiKey"));
    engine->refresh();
    serverUp();
    server().answer(QStringLiteral("account/read"), json(R"({"account":{"type":"apiKey"}})"));
    ASSERT_EQ(engine->account(), byKey);
    // Same state and plan as before with only the flag set, so the last known account remains
    // visible but is marked as unconfirmed.
    AIAccount rechecking = byKey;
    rechecking.rechecking = true;

    // The answering round has to come first: it ends with the API key account confirmed again,
    // which the next round expects at its start. The hanging round ends with a failed start
    // instead.
    for (const bool answers : { true, false }) {
        SCOPED_TRACE(answers ? "the start answers" : "the start hangs");
        server().exit(QStringLiteral("gone"));
        EXPECT_EQ(engine->account(), byKey) << "nothing starts: the last word stands";
        // The server that exited stays in the list, so a new start is recognised by the list
        // growing.
        const size_t before = servers.size();
        engine->refresh();
        ASSERT_TRUE(waitFor([&] { return servers.size() > before; }));
        EXPECT_EQ(engine->account(), rechecking);
        if (!answers) {
            // The first step stops 0.5 short of the limit, where nothing may change; the second
            // adds 1.0 and lands 0.5 past it. Moving the clock is not enough, since runDue() is
            // what acts on the time reached.
            clock.advance(double(AIShared::toolAnswerLimit.count()) - 0.5);
            engine->runDue();
            EXPECT_EQ(engine->account(), rechecking);
            clock.advance(1.0);
            engine->runDue();
            EXPECT_EQ(engine->account().state, State::checking);
            EXPECT_TRUE(engine->account().startFailed);
            continue;
        }
        server().answer(QStringLiteral("initialize"), QJsonObject());
        // An answered initialize shows only that the server runs. The mark stays until the account
        // itself has been read.
        EXPECT_EQ(engine->account(), rechecking);
        // Both the refresh and the new start call for a read, yet only one may be sent.
        EXPECT_EQ(server().methods().count(QStringLiteral("account/read")), 1);
        server().answer(QStringLiteral("account/read"), json(R"({"account":{"type":"apiKey"}})"));
        EXPECT_EQ(engine->account(), byKey);
    }
}

struct ModelCase {
    const char* name;
    const char* reply;
    const char* saved; // the chosen model before the list
    std::vector<AIModelChoice> menu;
    const char* chosen; // the chosen model after it
    friend void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }
};

// The menu as it is before any list has arrived, and also what an empty list or an unusable reply
// leaves.
const std::vector<AIModelChoice> before { { QString(), QStringLiteral("기본") } };

class CodexModelTest : public CodexAccountTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(CodexModelTest, ModelMenu)
{
    const ModelCase& c = GetParam();
    up();
    // The choice is made before the list arrives, so the reply can either confirm it or drop it.
    engine->setModel(QString::fromLatin1(c.saved));
    engine->refresh();
    const QByteArray id = QByteArray::number(server().last(QStringLiteral("model/list")).value(QStringLiteral("id")).toInteger());
    EXPECT_EQ(server().last(QStringLiteral("model/list")).value(QStringLiteral("params")).toObject(), json(R"({"limit":50})"));
    server().line("{\"id\":" + id + "," + c.reply + "}");
    EXPECT_EQ(engine->models(), c.menu);
    EXPECT_EQ(engine->model(), QString::fromLatin1(c.chosen));
    // The stored setting must follow the engine's choice; otherwise a model that has gone would
    // come back with the next engine.
    EXPECT_EQ(settings->value(QStringLiteral("aiCodexModel")).toString(), QString::fromLatin1(c.chosen));
}

// The id comes from "model", or from "id" without it, and doubles as the label when displayName is
// missing; entries with neither are skipped. Hidden models are left out, and a visible default
// lends its name to the first entry: "기본 (GPT-5)". A valid list that lacks the saved model clears
// the choice, even when it is empty. If data is not an array, holds anything but objects, or the
// reply is an error, the whole reply is ignored and "gpt-5" stays chosen.
INSTANTIATE_TEST_SUITE_P(
    Table, CodexModelTest,
    ::testing::Values(
        ModelCase { "hiddenDefaultPlain",
                    R"("result":{"data":[{"model":"secret","hidden":true},)"
                    R"({"model":"gpt-5","displayName":"GPT-5","isDefault":true},{"id":"o4","hidden":false}]})",
                    "o4",
                    { { QString(), QStringLiteral("기본 (GPT-5)") }, { "gpt-5", "GPT-5" }, { "o4", "o4" } }, "o4" },
        ModelCase { "savedModelGone", R"("result":{"data":[{"model":"gpt-5","id":"ignored"},{"displayName":"no id"}]})", "gpt-old",
                    { { QString(), QStringLiteral("기본") }, { "gpt-5", "gpt-5" } }, "" },
        ModelCase { "defaultIsHidden", R"("result":{"data":[{"model":"h","hidden":true,"isDefault":true},{"model":"v"}]})", "",
                    { { QString(), QStringLiteral("기본") }, { "v", "v" } }, "" },
        ModelCase { "emptyList", R"("result":{"data":[]})", "gpt-5", before, "" },
        ModelCase { "dataNotAList", R"("result":{"data":{"model":"x"}})", "gpt-5", before, "gpt-5" },
        ModelCase { "notAllObjects", R"("result":{"data":[{"model":"x"},"y"]})", "gpt-5", before, "gpt-5" },
        ModelCase { "errorReply", R"("error":{"message":"nope"})", "gpt-5", before, "gpt-5" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
