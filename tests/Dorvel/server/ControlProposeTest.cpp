// The propose operation: straight to the assistant without a turn, and the
// fresh-read exchange (reading, request id, outcome) within one.
#include "ServerFixture.h"

#include <QJsonArray>

namespace {

using ControlPropose = ServerFixture;

// The proposed value is a text in decibels, while hear() plays in the console's raw fader position
// from 0 to 1. A position of 0.5 is 40 * 0.5 - 30 = -10 dB, so "-20" asks for a real change in the
// tests below.
QJsonObject fader(const QString& value)
{
    return QJsonObject { { "path", "/ch/01/mix/fader" }, { "value", value } };
}

QJsonObject propose(const QJsonArray& changes, const QJsonValue& requestID = {})
{
    QJsonObject request { { "changes", changes }, { "reason", "test" } };
    if (!requestID.isUndefined())
        request.insert("requestID", requestID);
    return request;
}

// No turn is begun here, so there is no earlier reading to compare with. The first reply therefore
// carries the result itself, not a "reading" answer to be asked again.
TEST_F(ControlPropose, WithoutATurnTheChangesGoStraightToTheAssistant)
{
    hear("/ch/01/mix/fader", OSC::Arg::f(0.5f));
    const QJsonObject reply = op("propose", propose({ fader("-20") }));
    ASSERT_EQ(reply.value("ok"), true) << QJsonDocument(reply).toJson().toStdString();
    const QJsonArray result = reply.value("result").toArray();
    ASSERT_EQ(result.size(), 1);
    EXPECT_TRUE(result[0].toObject().value("status").toString().startsWith("pending"))
        << QJsonDocument(reply).toJson().toStdString();
    EXPECT_EQ(ai->pending().size(), 1u);
    EXPECT_EQ(op("status").value("pending"), 1);
    EXPECT_TRUE(log.sets.empty()); // nothing is written before the user applies it

    // Once the user applied it, it no longer waits for the user.
    ai->apply(ai->pending().front().id);
    // An applied entry stays in pending() with its flag set, which is why front() may still be
    // used. The "pending" number in the status counts entries not yet applied, so it drops to 0
    // while the list keeps its size.
    ASSERT_TRUE(ai->pending().front().applied);
    EXPECT_EQ(op("status").value("pending"), 0);
}

TEST_F(ControlPropose, ChangesThatAreNotAListAreAnError)
{
    // The whole reply is compared, so an extra member such as a partial "result" would fail as
    // well.
    const QJsonObject refused { { "ok", false }, { "error", "\"changes\" must be a list. No changes were sent." } };
    const struct {
        const char* what;
        QJsonValue changes;
    } cases[] = {
        { "one change not in a list", fader("-20") },
        { "a text", "x" },
        { "a number", 5 },
        { "null", QJsonValue::Null },
    };
    // The cases share one server and assistant. Checking the list inside the loop ties a leftover
    // proposal to the input that caused it.
    for (const auto& c : cases) {
        EXPECT_EQ(op("propose", { { "changes", c.changes } }), refused) << c.what;
        EXPECT_TRUE(ai->pending().empty()) << c.what;
    }
    // No list at all proposes nothing, successfully (a scene save may come alone).
    EXPECT_EQ(op("propose", {}), (QJsonObject { { "ok", true }, { "result", QJsonArray() } }));
}

TEST_F(ControlPropose, ARequestIdNeedsTheCurrentTurn)
{
    // No turn has begun, so an id cannot match one. The change itself is valid, which leaves the
    // id as the reason for the refusal.
    const QJsonObject stale = op("propose", propose({ fader("-20") }, "0F0E0D0C-0000-4000-8000-000000000000"));
    EXPECT_EQ(stale, (QJsonObject { { "ok", false },
                                    { "error", "AI request changed while reading. No changes were sent." } }));
    EXPECT_TRUE(ai->pending().empty());
}

TEST_F(ControlPropose, AFreshReadAnswersReadingThenLetsTheProposalThrough)
{
    hear("/ch/01/mix/fader", OSC::Arg::f(0.5f));
    // The turn has to begin before the strip is read: the reading is remembered as what the AI saw
    // in this turn, and the proposal is later checked against it.
    ai->contextMemory().beginTurn(m.get(), ai->pending());
    server->stripDetail(*m, Strip::ch(1)); // what the AI saw

    // The first call comes without an id and starts the read. Its reply hands out the turn's id,
    // which the caller sends back with the same changes until the outcome arrives.
    const QJsonObject first = op("propose", propose({ fader("-20") }));
    const QString id = ai->contextMemory().turnText();
    EXPECT_EQ(first, (QJsonObject { { "ok", true }, { "reading", true }, { "requestID", id } }));
    ASSERT_FALSE(log.asks.empty());
    EXPECT_TRUE(log.asks.back().contains("/ch/01/mix/fader"));

    // Asked again before the console answered: still reading, no second read.
    advance(0.2);
    // Each entry of asks is one request holding a list of addresses, so an unchanged size proves
    // that polling sent nothing to the console.
    const size_t asks = log.asks.size();
    EXPECT_EQ(op("propose", propose({ fader("-20") }, id)).value("reading"), true);
    EXPECT_EQ(log.asks.size(), asks);

    // The console confirms the value the AI read: the proposal goes ahead.
    advance(0.1);
    // The value equals the old one on purpose. What ends the wait is that an answer arrived after
    // the question, not that the value differs.
    hear("/ch/01/mix/fader", OSC::Arg::f(0.5f));
    const QJsonObject done = op("propose", propose({ fader("-20") }, id));
    EXPECT_EQ(done.value("ok"), true);
    EXPECT_EQ(done.value("result").toArray().size(), 1);
    EXPECT_EQ(ai->pending().size(), 1u);

    // A new turn makes the old id stale.
    ai->contextMemory().beginTurn(m.get(), ai->pending());
    // The id belongs to the turn, not to the changes, so even a different proposal under the old
    // id is refused.
    EXPECT_EQ(op("propose", propose({ fader("-12") }, id)).value("error"),
              "AI request changed while reading. No changes were sent.");
}

// The limit lies between 9.9 and 10.1 seconds on the fixture's clock. The poll at 9.9 must not
// restart the wait, or the one at 10.1 would still answer "reading".
TEST_F(ControlPropose, AFreshReadWithoutAnswerTimesOut)
{
    hear("/ch/01/mix/fader", OSC::Arg::f(0.5f));
    ai->contextMemory().beginTurn(m.get(), ai->pending());
    server->stripDetail(*m, Strip::ch(1));
    const QString id = op("propose", propose({ fader("-20") })).value("requestID").toString();
    ASSERT_FALSE(id.isEmpty());
    advance(9.9);
    EXPECT_EQ(op("propose", propose({ fader("-20") }, id)).value("reading"), true);
    advance(0.2);
    EXPECT_EQ(op("propose", propose({ fader("-20") }, id)),
              (QJsonObject { { "ok", false }, { "error", "Fresh mixer read timed out. No changes were sent." } }));
    EXPECT_TRUE(ai->pending().empty());
}

TEST_F(ControlPropose, ValuesChangedSinceTheAIReadThemBlockTheProposal)
{
    hear("/ch/01/mix/fader", OSC::Arg::f(0.5f));
    ai->contextMemory().beginTurn(m.get(), ai->pending());
    server->stripDetail(*m, Strip::ch(1));
    const QString id = op("propose", propose({ fader("-20") })).value("requestID").toString();
    advance(0.1);
    hear("/ch/01/mix/fader", OSC::Arg::f(0.25f)); // someone moved it
    // The AI read 0.5 (-10 dB) and the console now says 0.25 (-30 dB). The proposal rested on the
    // old value, so it is rejected, and the reply brings the current values by address.
    const QJsonObject reply = op("propose", propose({ fader("-20") }, id));
    EXPECT_EQ(reply.value("refreshRequired"), true);
    EXPECT_TRUE(reply.value("currentValues").toObject().contains("/ch/01/mix/fader"));
    EXPECT_EQ(reply.value("result").toArray()[0].toObject().value("status"), "rejected");
    EXPECT_TRUE(ai->pending().empty());
}

} // namespace
