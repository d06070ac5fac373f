/*
 * Checks the MCP server in-process, from a request line to the exact reply, with the control
 * application replaced by a function and the sleep by a recorder. Most tests pass one line to
 * handle() and look at three things: the reply, the control requests it caused and the waits
 * between them. The tests of overlong lines and of end of input call run() over pipes instead,
 * since reading and splitting the input matters there. The fixture is built anew for each test,
 * but tests that loop over cases clear the recorded requests themselves.
 */
#include "LineReader.h"
#include "McpServer.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using std::chrono::microseconds;

// Text that is not a JSON object gives an empty object, so a broken reply shows up as a mismatch
// with a non-empty expected one.
QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// The server with a scripted control server and a sleep that only records.
class McpServerTest : public ::testing::Test {
protected:
    // Looked up again at each control request, so a test can replace it after the server has been
    // built.
    std::function<QJsonObject(const QJsonObject&)> app = [](const QJsonObject&) {
        return parse(R"({"ok":true})");
    };
    QList<QJsonObject> requests;
    std::vector<microseconds> sleeps;
    // Each control request is stored before app runs, so app can read requests.size() as the
    // number of the current request, counted from 1. Waits are stored and not slept, so even a
    // test that covers 12 seconds of waiting ends at once.
    McpServer server { [this](const QJsonObject& r) {
                          requests << r;
                          return app(r);
                      },
                       [this](microseconds us) { sleeps.push_back(us); } };

    // The reply to one line, parsed; an empty object when nothing is written.
    QJsonObject reply(const QByteArray& line)
    {
        const std::optional<QByteArray> out = server.handle(line);
        if (!out)
            return {};
        EXPECT_TRUE(out->endsWith('\n'));
        // A reply is exactly one line; a second line feed would split it into two messages for the
        // client.
        EXPECT_EQ(out->count('\n'), 1);
        return parse(*out);
    }

    // Takes the full way from a request line to the parsed reply and returns only its result
    // member. A JSON-RPC error would therefore show as an empty object.
    QJsonObject call(const QString& name, const QJsonObject& arguments)
    {
        const QJsonObject message { { "jsonrpc", "2.0" },
                                    { "id", 1 },
                                    { "method", "tools/call" },
                                    { "params", QJsonObject { { "name", name }, { "arguments", arguments } } } };
        return reply(QJsonDocument(message).toJson(QJsonDocument::Compact)).value("result").toObject();
    }
};

} // namespace

// The id comes back with its own type, be it number, string or null, and a missing jsonrpc member
// is accepted. A protocolVersion that is absent or not text, like the 3 in the second case, is
// treated as an unknown version.
TEST_F(McpServerTest, MethodTable)
{
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        { R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})",
          R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2024-11-05","capabilities":{"tools":{}},)"
          R"("serverInfo":{"name":"dorvel","version":"0.1"}}})" },
        { R"({"jsonrpc":"2.0","id":"a","method":"initialize","params":{"protocolVersion":3}})",
          R"({"jsonrpc":"2.0","id":"a","result":{"protocolVersion":"2025-06-18","capabilities":{"tools":{}},)"
          R"("serverInfo":{"name":"dorvel","version":"0.1"}}})" },
        { R"({"id":2,"method":"initialize"})",
          R"({"jsonrpc":"2.0","id":2,"result":{"protocolVersion":"2025-06-18","capabilities":{"tools":{}},)"
          R"("serverInfo":{"name":"dorvel","version":"0.1"}}})" },
        { R"({"jsonrpc":"2.0","id":7,"method":"ping"})", R"({"jsonrpc":"2.0","id":7,"result":{}})" },
        { R"({"jsonrpc":"2.0","id":null,"method":"ping"})", R"({"jsonrpc":"2.0","id":null,"result":{}})" },
        { R"({"jsonrpc":"2.0","id":3,"method":"resources/list"})",
          R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"method not found"}})" },
        // The protocol version answered is one this server speaks: the
        // client's when it is one of them, else the newest.
        { R"({"jsonrpc":"2.0","id":8,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})",
          R"({"jsonrpc":"2.0","id":8,"result":{"protocolVersion":"2025-03-26","capabilities":{"tools":{}},)"
          R"("serverInfo":{"name":"dorvel","version":"0.1"}}})" },
        { R"({"jsonrpc":"2.0","id":9,"method":"initialize","params":{"protocolVersion":"2099-01-01"}})",
          R"({"jsonrpc":"2.0","id":9,"result":{"protocolVersion":"2025-06-18","capabilities":{"tools":{}},)"
          R"("serverInfo":{"name":"dorvel","version":"0.1"}}})" },
    };
    for (const auto& c : cases) {
        // Both sides are parsed, so this compares content and not key order; the exact bytes are
        // checked in the id and run() tests.
        EXPECT_EQ(reply(c.line), parse(c.expected)) << c.line;
        // Requests other than tool work never reach the application.
        EXPECT_TRUE(requests.isEmpty()) << c.line;
    }
}

// Three outcomes are kept apart: silence for blank lines, notifications and responses, a parse
// error for text that is not JSON, and an invalid request for JSON that is no usable request. The
// error carries the id if it is a number, as with 4 and 5 below, and null if the id is an object,
// an array or a boolean.
TEST_F(McpServerTest, MalformedMessagesAreRefusedAndNotificationsAndResponsesUnanswered)
{
    const char* const parseError = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})";
    const char* const invalid = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"invalid request"}})";
    const struct {
        const char* line;
        const char* expected; // nullptr: no reply at all
    } cases[] = {
        // Notifications are never carried out, whatever they name.
        { R"({"jsonrpc":"2.0","method":"notifications/initialized"})", nullptr },
        { R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"mixer_status"}})", nullptr },
        { R"({"jsonrpc":"2.0","method":"ping"})", nullptr },
        // The client's answers to requests get no answer either.
        { R"({"jsonrpc":"2.0","id":1,"result":{}})", nullptr },
        { R"({"jsonrpc":"2.0","id":2,"error":{"code":-1,"message":"no"}})", nullptr },
        { "", nullptr },
        { "   ", nullptr },
        { R"({"jsonrpc":"2.0","id":1,"method":"ping")", parseError },
        { "not json", parseError },
        { "\xff\xfe{}", parseError },
        { R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", invalid },
        { "42", invalid },
        { R"("ping")", invalid },
        { R"({"jsonrpc":"2.0","id":{"x":[1]},"method":"ping"})", invalid },
        { R"({"jsonrpc":"2.0","id":[1],"method":"ping"})", invalid },
        { R"({"jsonrpc":"2.0","id":true,"method":"tools/call","params":{"name":"mixer_status"}})", invalid },
        { R"({"jsonrpc":"2.0","id":4})", R"({"jsonrpc":"2.0","id":4,"error":{"code":-32600,"message":"invalid request"}})" },
        { R"({"jsonrpc":"2.0","id":5,"method":7})",
          R"({"jsonrpc":"2.0","id":5,"error":{"code":-32600,"message":"invalid request"}})" },
    };
    for (const auto& c : cases) {
        // Calls handle() directly, because reply() turns silence into an empty object and could
        // not tell it from a reply that fails to parse.
        const std::optional<QByteArray> out = server.handle(c.line);
        if (!c.expected) {
            EXPECT_FALSE(out) << c.line;
            continue;
        }
        ASSERT_TRUE(out) << c.line;
        EXPECT_TRUE(out->endsWith('\n'));
        EXPECT_EQ(parse(*out), parse(c.expected)) << c.line;
    }
    // Covers all the cases at once: even the tools/call lines among them, one a notification and
    // one with a boolean id, asked the application for nothing.
    EXPECT_TRUE(requests.isEmpty());
    // The next good line is served normally.
    EXPECT_EQ(reply(R"({"id":9,"method":"ping"})"), parse(R"({"jsonrpc":"2.0","id":9,"result":{}})"));
}

// Listing the tools first asks the application for its status, and the family found there sets the
// highest effect slot: 8 for x32, 4 for xair. Without a usable family the list still comes, with
// 4. That holds for a failed status, for a status that is text instead of an object, and for a
// family placed outside the status object.
TEST_F(McpServerTest, ToolsListFollowsTheConnectedFamily)
{
    const struct {
        const char* statusReply;
        int fxSlots;
    } cases[] = {
        { R"({"ok":true,"status":{"family":"x32"}})", 8 },
        { R"({"ok":true,"status":{"family":"xair"}})", 4 },
        { R"({"ok":false,"error":"Dorvel 앱이 켜져 있지 않음"})", 4 },
        { R"({"ok":true,"status":"x32"})", 4 },
        { R"({"ok":true,"family":"x32"})", 4 },
    };
    for (const auto& c : cases) {
        requests.clear();
        // Capturing the case by reference is fine, as the function is called only within this
        // round of the loop and is replaced in the next.
        app = [&](const QJsonObject&) { return parse(c.statusReply); };
        const QJsonArray tools = reply(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})")
                                     .value("result")
                                     .toObject()
                                     .value("tools")
                                     .toArray();
        ASSERT_EQ(tools.size(), 9) << c.statusReply;
        // The position is part of the check: fx_detail has to be the fourth tool in the list.
        const QJsonObject fx = tools.at(3).toObject();
        EXPECT_EQ(fx.value("name"), QJsonValue("fx_detail"));
        EXPECT_EQ(fx.value("inputSchema")["properties"]["slot"]["maximum"], QJsonValue(c.fxSlots)) << c.statusReply;
        // Comparing the whole list also proves that one listing asks for the status exactly once.
        EXPECT_EQ(requests, QList<QJsonObject> { parse(R"({"op":"status"})") });
    }
}

// Shows how arguments are mapped: a missing one gets an empty default (an empty text, 0 or an
// empty list), while one of the wrong type, such as the slot "2", is passed on unchanged for the
// application to judge. Arguments the tool does not know are dropped. scene_save has no default:
// it is sent only if the client gave it, even when it is null.
TEST_F(McpServerTest, EachToolBecomesItsControlRequest)
{
    const struct {
        const char* name;
        const char* arguments;
        const char* request;
    } cases[] = {
        { "mixer_status", R"({"ignored":1})", R"({"op":"status"})" },
        { "mixer_overview", "{}", R"({"op":"overview"})" },
        { "strip_detail", R"({"strip":"ch3"})", R"({"op":"strip","strip":"ch3"})" },
        { "strip_detail", "{}", R"({"op":"strip","strip":""})" },
        { "strip_detail", R"({"strip":12})", R"({"op":"strip","strip":12})" },
        { "fx_detail", R"({"slot":2})", R"({"op":"fx","slot":2})" },
        { "fx_detail", R"({"slot":"2"})", R"({"op":"fx","slot":"2"})" },
        { "fx_detail", "{}", R"({"op":"fx","slot":0})" },
        { "meters", "{}", R"({"op":"meters"})" },
        { "signal_check", R"({"strip":"lr"})", R"({"op":"signal","strip":"lr"})" },
        { "signal_check", "{}", R"({"op":"signal","strip":""})" },
        { "fx_catalog", R"({"types":["PLAT","DLY"]})", R"({"op":"fxcat","types":["PLAT","DLY"]})" },
        { "fx_catalog", R"({"types":"PLAT"})", R"({"op":"fxcat","types":"PLAT"})" },
        { "fx_catalog", "{}", R"({"op":"fxcat","types":[]})" },
        { "scene_list", "{}", R"({"op":"scenes"})" },
        { "propose_changes", "{}", R"({"op":"propose","changes":[],"reason":""})" },
        { "propose_changes",
          R"({"changes":[{"path":"/ch/01/mix/fader","value":"-10 dB"}],"reason":"quieter","scene_save":{"slot":3}})",
          R"({"op":"propose","changes":[{"path":"/ch/01/mix/fader","value":"-10 dB"}],"reason":"quieter",)"
          R"("scene_save":{"slot":3}})" },
        { "propose_changes", R"({"changes":null,"scene_save":null})",
          R"({"op":"propose","changes":null,"reason":"","scene_save":null})" },
    };
    for (const auto& c : cases) {
        requests.clear();
        const QJsonObject result = call(c.name, parse(c.arguments));
        // The default reply says nothing about a read under way, so exactly one request is
        // expected for each call.
        EXPECT_EQ(requests, QList<QJsonObject> { parse(c.request) }) << c.name << " " << c.arguments;
        EXPECT_EQ(result.value("isError"), QJsonValue(false)) << c.name;
    }
}

// Only a boolean true in ok counts as success: a missing ok, the text "true" and the number 1 all
// make the result an error. The application's reply is handed on as text in either case, so the
// client can still read the error message.
TEST_F(McpServerTest, ResultTextIsTheCompactReplyAndIsErrorUnlessOkIsTrue)
{
    const struct {
        const char* appReply;
        bool isError;
    } cases[] = {
        { R"({"ok":true,"status":{"family":"xair","strips":["ch1"]}})", false },
        { R"({"ok":false,"error":"인증 실패"})", true },
        { R"({"status":{}})", true },
        { R"({"ok":"true"})", true },
        { R"({"ok":1})", true },
    };
    for (const auto& c : cases) {
        app = [&](const QJsonObject&) { return parse(c.appReply); };
        const QJsonObject result = call("mixer_status", {});
        EXPECT_EQ(result.value("isError"), QJsonValue(c.isError)) << c.appReply;
        const QJsonArray content = result.value("content").toArray();
        ASSERT_EQ(content.size(), 1);
        EXPECT_EQ(content.at(0)["type"], QJsonValue("text"));
        // Compared as bytes and not as parsed JSON, because the spacing and key order of this text
        // are what is being checked.
        const QString text = content.at(0)["text"].toString();
        // Compact, keys sorted: the AI tools pass short results whole.
        EXPECT_EQ(text.toUtf8(), QJsonDocument(parse(c.appReply)).toJson(QJsonDocument::Compact));
    }
}

TEST_F(McpServerTest, UnknownToolIsAnErrorResultNotAnRpcError)
{
    const QJsonObject result = call("erase_everything", {});
    // The refusal sits in the result, where the calling model can read it, and names the tool that
    // was asked for.
    EXPECT_EQ(result, QJsonObject({ { "content", QJsonArray { QJsonObject { { "type", "text" },
                                                                            { "text", "모르는 도구 erase_everything" } } } },
                                    { "isError", true } }));
    // A call without a name is the same, with the name part empty.
    const QJsonObject noName =
        reply(R"({"id":1,"method":"tools/call","params":{"arguments":{}}})").value("result").toObject();
    EXPECT_EQ(noName["content"][0]["text"], QJsonValue("모르는 도구 "));
    // Neither call may reach the application, as there is no control request to map an unknown
    // name to.
    EXPECT_TRUE(requests.isEmpty());
}

// For these two tools a reply may say that a read is still under way, and the server then waits
// and sends the same request again. It stops at the first reply that does not say so, or after
// five requests in all.
TEST_F(McpServerTest, ScenesAndEffectSlotsAreAskedAgainWhileReadingAtMostTenTimes)
{
    const struct {
        const char* tool;
        const char* arguments;
        const char* request; // the control request, every time
        const char* part;    // the reply's member that says whether the read goes on
    } tools[] = {
        { "scene_list", "{}", R"({"op":"scenes"})", "scenes" },
        { "fx_detail", R"({"slot":3})", R"({"op":"fx","slot":3})", "fx" },
    };
    const struct {
        int readingReplies; // how many replies say a read is under way before one that does not
        int expectedRequests;
        bool lastReading;
    } cases[] = { { 0, 1, false }, { 3, 4, false }, { 4, 5, false }, { 1000, 5, true } };
    // With 3 reading replies the fourth request gets the finished one, so 4 requests and 3 waits
    // are expected. With 4 the fifth request is just in time. With 1000 the limit ends the loop at
    // 5 requests and the last reply still says reading.
    for (const auto& t : tools) {
        for (const auto& c : cases) {
            requests.clear();
            sleeps.clear();
            app = [&](const QJsonObject&) {
                // The current request is already in the list here: with readingReplies 3, requests
                // 1 to 3 see sizes 1 to 3 and get true, and the fourth gets false.
                const bool reading = requests.size() <= c.readingReplies;
                return QJsonObject { { "ok", true },
                                     { t.part, QJsonObject { { "reading", reading }, { "n", int(requests.size()) } } } };
            };
            const QJsonObject result = call(t.tool, parse(t.arguments));
            EXPECT_EQ(requests.size(), c.expectedRequests) << t.tool << " " << c.readingReplies;
            for (const QJsonObject& r : requests)
                EXPECT_EQ(r, parse(t.request));
            // At most 0.8 s of waiting in all: no call holds the AI tool for a second.
            EXPECT_EQ(sleeps, std::vector<microseconds>(size_t(c.expectedRequests - 1), microseconds(200000)));
            // The last reply stands, still reading or not, and it is not an error.
            const QJsonObject last = parse(result["content"][0]["text"].toString().toUtf8());
            // n numbers the replies, so this proves that the text comes from the last one and not
            // from an earlier one.
            EXPECT_EQ(last[t.part]["n"], QJsonValue(c.expectedRequests)) << t.tool;
            EXPECT_EQ(last[t.part]["reading"], QJsonValue(c.lastReading)) << t.tool;
            EXPECT_EQ(result.value("isError"), QJsonValue(false));
        }
    }
}

// The id must be copied from the text of the line and not from a parsed value. A double would turn
// 9007199254740993 into 9007199254740992, and 1.50 and 1e3 would come back in another spelling, so
// a client that matches ids by their text would lose its reply.
TEST_F(McpServerTest, IdsComeBackExactlyAsTheClientWroteThem)
{
    const struct {
        const char* line;
        const char* id; // the reply's id, byte for byte
    } cases[] = {
        // Past a double's 53 bits: the client's own digits, not 12345678901234567000.
        { R"({"jsonrpc":"2.0","id":12345678901234567890,"method":"ping"})", "12345678901234567890" },
        { R"({"jsonrpc":"2.0","id":9007199254740993,"method":"ping"})", "9007199254740993" },
        { R"({"jsonrpc":"2.0","id":-17,"method":"ping"})", "-17" },
        { R"({"jsonrpc":"2.0","id":1.50,"method":"ping"})", "1.50" },
        { R"({"id" : 1e3 , "method":"ping"})", "1e3" },
        // A key written with an escape is the same key.
        { R"({"id":42,"method":"ping"})", "42" },
        // The id member of the request, not one inside its params.
        { R"({"params":{"id":5},"id":6,"method":"ping"})", "6" },
        { R"({"jsonrpc":"2.0","id":"a\"b","method":"ping"})", R"("a\"b")" },
        { R"({"jsonrpc":"2.0","id":null,"method":"ping"})", "null" },
        // Errors carry it the same way.
        { R"({"jsonrpc":"2.0","id":98765432109876543210,"method":7})", "98765432109876543210" },
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> out = server.handle(c.line);
        ASSERT_TRUE(out) << c.line;
        // The comma after the id matters: without it, a reply with more digits than expected would
        // pass too.
        EXPECT_TRUE(out->startsWith("{\"id\":" + QByteArray(c.id) + ',')) << c.line << " -> " << out->constData();
        EXPECT_FALSE(parse(*out).isEmpty()) << c.line;
    }
}

// A line over the limit is not served, but the client still needs an id to match the refusal to
// its request. The id is found if it stands in the part before the cut, and is null otherwise.
// Each case adds a ping after the long line to show that reading goes on with the next one.
TEST_F(McpServerTest, AnOverlongLineIsRefusedWithTheIdAtItsHead)
{
    // The filler alone exceeds the limit by 100 bytes, so each line built with it is too long
    // whatever surrounds it.
    const QByteArray filler(LineReader::kDefaultMaxLine + 100, 'A');
    const struct {
        QByteArray line;
        QByteArray id;
    } cases[] = {
        { R"({"jsonrpc":"2.0","id":77,"method":"tools/call","params":{"arguments":{"x":")" + filler + R"("}}})", "77" },
        { R"({"id":"req-1","params":{"x":")" + filler + R"("},"method":"tools/call"})", R"("req-1")" },
        { R"({"id":12345678901234567890,"params":[")" + filler + R"("]})", "12345678901234567890" },
        // The id after the cut cannot be known.
        { R"({"params":{"x":")" + filler + R"("},"id":5})", "null" },
        { filler, "null" },
    };
    for (const auto& c : cases) {
        int in[2];
        int out[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
        // A line of megabytes does not fit in a pipe: written while read.
        std::thread writer([&] {
            // The capture by reference holds because the thread is joined before this round of the
            // loop ends.
            const QByteArray bytes = c.line + "\n{\"id\":2,\"method\":\"ping\"}\n";
            qsizetype done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(in[1], bytes.constData() + done, size_t(bytes.size() - done));
                if (n <= 0)
                    break;
                done += n;
            }
            ::close(in[1]);
        });
        // Returns once the writer has closed its end. The replies are short enough to stay in the
        // output pipe until they are read below, so no second thread is needed for them.
        EXPECT_EQ(server.run(in[0], out[1]), 0);
        writer.join();
        ::close(out[1]);
        QByteArray written;
        char buf[4096];
        // The loop ends at end of file, which can come only because out[1] was closed first; with
        // it open, this read would block for good.
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
            written.append(buf, int(n));
        ::close(in[0]);
        ::close(out[0]);
        // Checked byte for byte: the id stands first and the other members follow in sorted order.
        // The second line is the answer to the ping.
        EXPECT_EQ(written, "{\"id\":" + c.id + R"(,"error":{"code":-32600,"message":"request line too long: a line holds at most 4194304 bytes"},"jsonrpc":"2.0"})"
                               "\n{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n")
            << c.id.constData();
    }
}

// A proposal has to be tied to one read of the console, so the id from the first reply goes into
// each later asking. The replies to requests 2 and 3 offer another id, which must be ignored. Here
// ok is false while the read goes on, and that does not end the call as an error.
TEST_F(McpServerTest, AProposalIsAskedAgainWithItsRequestIdWhileTheConsoleIsRead)
{
    app = [&](const QJsonObject&) {
        if (requests.size() == 1)
            return parse(R"({"ok":false,"reading":true,"requestID":"R-1"})");
        if (requests.size() < 4)
            return parse(R"({"ok":false,"reading":true,"requestID":"R-other"})");
        return parse(R"({"ok":true,"result":["ch1 fader -10 dB"]})");
    };
    const QJsonObject result =
        call("propose_changes", parse(R"({"changes":[{"path":"/ch/01/mix/fader","value":-10}],"reason":"r"})"));

    ASSERT_EQ(requests.size(), 4);
    EXPECT_FALSE(requests.at(0).contains("requestID"));
    for (int i = 1; i < 4; ++i) {
        // Starting from the first request proves that the changes and the reason are sent again
        // unaltered, with the id as the only addition.
        QJsonObject expected = requests.at(0);
        expected.insert("requestID", "R-1"); // the first reply's, never a later one's
        EXPECT_EQ(requests.at(i), expected);
    }
    // Three re-asks, each after 0.2 s, make 0.6 s of waiting.
    EXPECT_EQ(sleeps, std::vector<microseconds>(3, microseconds(200000)));
    EXPECT_EQ(result.value("isError"), QJsonValue(false));
    EXPECT_EQ(parse(result["content"][0]["text"].toString().toUtf8()),
              parse(R"({"ok":true,"result":["ch1 fader -10 dB"]})"));
}

// Unlike the scene list, a proposal that never finishes reading does not return its last reply:
// the server puts its own error in place of it, so the client cannot take the change for accepted.
TEST_F(McpServerTest, AProposalStillReadingAfterSixtyReAsksIsGivenUp)
{
    // ok is true in each of these replies, which shows that the reading flag counts first and that
    // such a reply is not taken as success.
    app = [](const QJsonObject&) { return parse(R"({"ok":true,"reading":true,"requestID":7})"); };
    const QJsonObject result = call("propose_changes", {});

    // The first request and 60 re-asks make 61, with 60 waits of 0.2 s, or 12 s in all.
    EXPECT_EQ(requests.size(), 61);
    // A request id that is not text is not sent back.
    for (const QJsonObject& r : requests)
        EXPECT_FALSE(r.contains("requestID"));
    EXPECT_EQ(sleeps, std::vector<microseconds>(60, microseconds(200000)));
    EXPECT_EQ(result.value("isError"), QJsonValue(true));
    EXPECT_EQ(parse(result["content"][0]["text"].toString().toUtf8()),
              parse(R"({"ok":false,"error":"Mixer verification did not finish. No changes were sent."})"));
}

// Four input lines give three replies, as the notification gets none. The lines cover a carriage
// return before the line feed, text that is not JSON, and a last line that ends with the input and
// must still be answered.
TEST_F(McpServerTest, RunAnswersLineByLineUntilInputEnds)
{
    int in[2];
    int out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const QByteArray input = "{\"id\":1,\"method\":\"ping\"}\r\n"
                             "not json\n"
                             "{\"method\":\"notifications/initialized\"}\n"
                             "{\"id\":2,\"method\":\"ping\"}"; // the last line has no line end
    // Short enough to fit in the pipe at once, so it can be written and closed before run() starts
    // reading.
    ASSERT_EQ(::write(in[1], input.constData(), size_t(input.size())), input.size());
    ::close(in[1]);

    EXPECT_EQ(server.run(in[0], out[1]), 0);
    ::close(out[1]);
    char buf[4096];
    // One read is enough: run() has returned, so the few replies already wait in the pipe
    // together.
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    ::close(in[0]);
    ::close(out[0]);
    EXPECT_EQ(QByteArray(buf, int(n)),
              QByteArray("{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
                         "{\"id\":null,\"error\":{\"code\":-32700,\"message\":\"parse error\"},\"jsonrpc\":\"2.0\"}\n"
                         "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n"));
}
