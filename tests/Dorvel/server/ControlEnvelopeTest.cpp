/*
 * Sends single request lines to the control server and checks the JSON object that comes back. A
 * line is judged in steps: first whether it carries the token, then whether it is a JSON object
 * with a proper "token" member, then its operation and arguments. handle() takes a raw line, while
 * call() and op() take a request without a token, so they serve the tests of the later steps. A
 * refusal has "ok" false and an "error" text; a success has "ok" true and its payload under a key
 * of its own.
 */
#include "ServerFixture.h"

#include <QJsonArray>

namespace {

using Envelope = ServerFixture;

// All these lines get the same answer, whether the line is no JSON, no object, or has a token of
// the wrong type or text. A caller without the token cannot learn from it how far the line got.
TEST_F(Envelope, RefusesLinesWithoutTheToken)
{
    const QByteArray lines[] = {
        "{}",
        "",
        "not json",
        "[1,2]",
        "{\"op\":\"status\",\"token\":42}",
        "{\"op\":\"status\",\"token\":\"wrong\"}",
    };
    for (const QByteArray& line : lines) {
        // The whole object is compared, so an extra member that gave something away would fail the
        // test too.
        const QJsonObject reply = handle(line);
        EXPECT_EQ(reply, (QJsonObject { { "ok", false }, { "error", QStringLiteral("인증 실패") } })) << line.data();
    }
    // The right token with a carriage return left by the client still reads.
    const QByteArray crlf = "{\"op\":\"status\",\"token\":\"" + server->token().toUtf8() + "\"}\r";
    // JSON counts a carriage return as white space, so one after the closing brace does no harm.
    EXPECT_TRUE(handle(crlf).value("ok").toBool());
}

// A line that carries the right token but is no request gets its real
// error, never "인증 실패", which would send the tool looking for another
// token; it stays an error ("ok" false). The hint that NaN and Infinity are
// no JSON numbers comes only with a line that writes one as a number.
TEST_F(Envelope, BrokenLinesWithTheTokenAreAnsweredWithTheirError)
{
    const QByteArray token = server->token().toUtf8();
    const QString numbersHint = QStringLiteral(" — NaN · Infinity 는 JSON 숫자가 아님");
    struct Case {
        const char* name;
        QByteArray line;
        QString errorStart;
        bool numbersHint = false;
    };
    // The text case fails because of its trailing comma; its NaN and Infinity stand inside a
    // string, behind an escaped quote. A search for bare words therefore has to skip strings and
    // their escapes, or it would add the hint wrongly. The last two lines are valid JSON and fail
    // on their shape.
    const Case cases[] = {
        { "NaN", "{\"op\":\"fx\",\"slot\":NaN,\"token\":\"" + token + "\"}", QStringLiteral("JSON 이 아님"), true },
        { "Infinity", "{\"op\":\"fx\",\"slot\":Infinity,\"token\":\"" + token + "\"}", QStringLiteral("JSON 이 아님"), true },
        { "minus Infinity in a list", "{\"op\":\"fx\",\"slot\":[1,-Infinity],\"token\":\"" + token + "\"}",
          QStringLiteral("JSON 이 아님"), true },
        { "cut off", "{\"op\":\"status\",\"token\":\"" + token + "\"", QStringLiteral("JSON 이 아님") },
        { "a word where a key should be", "{op:\"status\",\"token\":\"" + token + "\"}", QStringLiteral("JSON 이 아님") },
        { "NaN only inside a text", "{\"op\":\"fx\",\"note\":\"NaN \\\" Infinity\",\"token\":\"" + token + "\",}",
          QStringLiteral("JSON 이 아님") },
        { "a list", "[\"" + token + "\"]", QStringLiteral("요청은 JSON 객체") },
        { "token under another name", "{\"op\":\"status\",\"key\":\"" + token + "\"}", QStringLiteral("\"token\"") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = handle(c.line);
        EXPECT_FALSE(reply.value("ok").toBool());
        const QString error = reply.value("error").toString();
        // Only the start is compared, since more detail may follow it. The hint, where it is due,
        // must come last.
        EXPECT_TRUE(error.startsWith(c.errorStart)) << error.toStdString();
        EXPECT_EQ(error.endsWith(numbersHint), c.numbersHint) << error.toStdString();
    }
    // Without the token the same lines tell nothing.
    const QByteArray guess(token.size(), 'A');
    EXPECT_EQ(handle("{\"slot\":NaN,\"token\":\"" + guess + "\"}").value("error").toString(), QStringLiteral("인증 실패"));
}

// A line that holds the token's bytes but whose "token" is other text
// (the token with more after it, or the token pasted under another name) is
// told its token is wrong, not that the member must be text.
TEST_F(Envelope, AWrongTokenIsToldSo)
{
    const QByteArray token = server->token().toUtf8();
    // In the last two lines the right token is present under "key", but the "token" member alone
    // decides. Its first 36 characters are one of the two UUIDs, and half a token is not enough.
    const QByteArray lines[] = {
        "{\"op\":\"status\",\"token\":\"" + token + "x\"}",
        "{\"op\":\"status\",\"key\":\"" + token + "\",\"token\":\"" + token.left(36) + "\"}",
        "{\"op\":\"status\",\"key\":\"" + token + "\",\"token\":\"\"}",
    };
    for (const QByteArray& line : lines)
        EXPECT_EQ(handle(line), (QJsonObject { { "ok", false }, { "error", QStringLiteral("인증 실패") } })) << line.data();
}

// A UUID in text form has 36 characters with 4 hyphens, so two of them give 72 and 8.
TEST_F(Envelope, TokenIsTwoRandomUuids)
{
    const QString t = server->token();
    ASSERT_EQ(t.size(), 72);
    EXPECT_EQ(t, t.toUpper());
    EXPECT_EQ(t.count(u'-'), 8);
    // A second server over the same model and assistant still gets a token of its own, so one
    // server's token does not open another.
    ControlServer other(m.get(), ai.get(), false);
    EXPECT_NE(other.token(), t);
}

TEST_F(Envelope, OperationsAndArgumentErrors)
{
    const QString names = QStringLiteral("스트립 이름: ch1~16 · aux · fx1~4 · bus1~6 · fxsend1~4 · lr · dca1~4");
    const QString slotError = QStringLiteral("slot 1~4");
    struct Case {
        QJsonObject request;
        QString error; // empty: success with the payload key
        QString payload;
    };
    // A missing "op" and one that is a number both read as an empty name, which is why those
    // errors end after the space. JSON has one number type, so 2.0 passes as slot 2, while 1.5 and
    // the text "2" do not. Strip names are read loosely: "Ch 01" means ch1.
    const Case cases[] = {
        { { { "op", "nope" } }, QStringLiteral("모르는 요청 nope"), {} },
        { {}, QStringLiteral("모르는 요청 "), {} },
        { { { "op", 3 } }, QStringLiteral("모르는 요청 "), {} },
        { { { "op", "strip" } }, names, {} },
        { { { "op", "strip" }, { "strip", "ch17" } }, names, {} },
        { { { "op", "signal" }, { "strip", 1 } }, names, {} },
        { { { "op", "fx" } }, slotError, {} },
        { { { "op", "fx" }, { "slot", 0 } }, slotError, {} },
        { { { "op", "fx" }, { "slot", 5 } }, slotError, {} },
        { { { "op", "fx" }, { "slot", "2" } }, slotError, {} },
        { { { "op", "fx" }, { "slot", 1.5 } }, slotError, {} },
        { { { "op", "fx" }, { "slot", 2.0 } }, {}, QStringLiteral("fx") },
        { { { "op", "strip" }, { "strip", "Ch 01" } }, {}, QStringLiteral("strip") },
        { { { "op", "signal" }, { "strip", "lr" } }, {}, QStringLiteral("signal") },
        { { { "op", "status" } }, {}, QStringLiteral("status") },
        { { { "op", "overview" } }, {}, QStringLiteral("overview") },
        { { { "op", "meters" } }, {}, QStringLiteral("meters") },
        { { { "op", "fxcat" } }, {}, QStringLiteral("catalog") },
        { { { "op", "scenes" } }, {}, QStringLiteral("scenes") },
    };
    for (const Case& c : cases) {
        const QJsonObject reply = call(c.request);
        const QByteArray shown = QJsonDocument(c.request).toJson(QJsonDocument::Compact);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(reply, (QJsonObject { { "ok", false }, { "error", c.error } })) << shown.data();
        } else {
            EXPECT_TRUE(reply.value("ok").toBool()) << shown.data();
            // The payload must be an object; a missing key or a plain value would fail here.
            EXPECT_TRUE(reply.value(c.payload).isObject()) << shown.data();
        }
    }
}

TEST_F(Envelope, StatusCarriesTheAssistantsSettingAndPendingCount)
{
    const QJsonObject reply = op(QStringLiteral("status"));
    // Compared as a JSON value, because toBool() would also give false if the member were missing.
    EXPECT_EQ(reply.value("autoApply"), QJsonValue(false));
    EXPECT_EQ(reply.value("pending"), QJsonValue(0));
    // Members go out sorted.
    const QByteArray wire = ControlServer::encode(reply);
    EXPECT_TRUE(wire.startsWith("{\"autoApply\":false,\"ok\":true,\"pending\":0,\"status\":{"));
    // Each reply is one line, and the line break tells the client where it ends.
    EXPECT_TRUE(wire.endsWith("}\n"));
}

// The server outlives the model and the assistant and has to notice that they are gone. The token
// is accepted in both cases, and once both are missing the model is the one named.
TEST_F(Envelope, AMissingModelOrAssistantIsNotABadToken)
{
    ai.reset();
    EXPECT_EQ(op(QStringLiteral("status")),
              (QJsonObject { { "ok", false }, { "error", QStringLiteral("AI 어시스턴트가 없음") } }));
    m.reset();
    EXPECT_EQ(op(QStringLiteral("status")),
              (QJsonObject { { "ok", false }, { "error", QStringLiteral("믹서 모델이 없음") } }));
}

TEST_F(Envelope, FxcatTakesOneTextAsAListAndIgnoresBadLists)
{
    // A single text works like a list of one, and its case does not matter: "plat" finds PLAT.
    const QJsonObject one = op(QStringLiteral("fxcat"), { { "types", "plat" } }).value("catalog").toObject();
    EXPECT_TRUE(one.value("params").toObject().contains("PLAT"));
    EXPECT_FALSE(one.contains("note"));
    const QJsonObject mixed =
        op(QStringLiteral("fxcat"), { { "types", QJsonArray { "plat", 3 } } }).value("catalog").toObject();
    // One entry that is no text spoils the whole list. Even the valid "plat" beside it is not
    // looked up, and the answer has a note in place of the parameters.
    EXPECT_FALSE(mixed.contains("params"));
    EXPECT_TRUE(mixed.contains("note"));
}

} // namespace
