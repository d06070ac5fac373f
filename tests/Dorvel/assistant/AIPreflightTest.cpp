// The proposal preflight: a fresh read of what a proposal relies on, polled
// by the tool bridge, judged on the model's cells and the driven clock.
#include "Dorvel/model/ModelFixture.h"

#include "assistant/AISessionMemory.h"
#include "console/Human.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace {

// Tests AISessionMemory::preflight by calling it repeatedly with one proposal, as its caller
// would. The first call asks the console for the addresses, and repeats answer "reading" until a
// reply, a timeout or a state change settles the read. No value means the proposal may go ahead;
// otherwise a JSON object carries an error or the changed values. Between calls the tests move the
// clock and feed replies with hear, then check log.asks for what was asked and memory.entries for
// what was recorded. A turn must be open, because without one preflight returns no value at once.
const QString fader = QStringLiteral("/ch/01/mix/fader");

// The value matters even though only paths are read: the same path with another value counts as a
// separate request.
QJsonArray changes(const QStringList& paths, double value = 0)
{
    QJsonArray out;
    for (const QString& p : paths)
        out.append(QJsonObject { { "path", p }, { "value", value } });
    return out;
}

class AIPreflightTest : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // Seeded before the turn opens, so the tests start their turn with the fader known at 0.5.
        seed(fader, OSC::Arg::f(0.5f));
        memory.beginTurn(m.get(), {});
    }

    std::optional<QJsonObject> callRaw(const QJsonArray& list, const std::optional<QJsonObject>& scene = std::nullopt)
    {
        return memory.preflight(list, scene, *m, clock.now());
    }
    std::optional<QJsonObject> call(const QStringList& paths) { return callRaw(changes(paths)); }

    QJsonObject reading() const
    {
        // The ID comes from the turn open at the time of the call, so compare only with replies of
        // that same turn.
        return QJsonObject { { "ok", true }, { "reading", true }, { "requestID", memory.turnText() } };
    }
    static QJsonObject error(const QString& text) { return QJsonObject { { "ok", false }, { "error", text } }; }
    // Empty when nothing was asked, so a missing ask fails the comparison instead of calling
    // back() on an empty list.
    QStringList lastAsk() const { return log.asks.empty() ? QStringList() : log.asks.back(); }

    AISessionMemory memory;
};

TEST_F(AIPreflightTest, NothingToReadGoesAhead)
{
    AISessionMemory idle; // no turn yet
    EXPECT_FALSE(idle.preflight(changes({ fader }), std::nullopt, *m, clock.now()));

    EXPECT_FALSE(call(QStringList { "/ch/09/mix/fader", "/-action/goscene" })); // no value yet; a scene command
    // A numeric path and an entry that is not an object are skipped without an error, which leaves
    // nothing to read.
    EXPECT_FALSE(callRaw(QJsonArray { QJsonObject { { "path", 3 } }, QJsonValue("text") })); // no text path
    EXPECT_TRUE(log.asks.empty());
    EXPECT_TRUE(memory.reads().empty());
}

TEST_F(AIPreflightTest, ReadingUntilTheConsoleAnswers)
{
    EXPECT_EQ(call(QStringList { fader }), reading());
    EXPECT_EQ(lastAsk(), QStringList { fader });
    advance(0.2);
    EXPECT_EQ(call(QStringList { fader }), reading()); // no reply yet
    // The reply repeats the known 0.5. Hearing from the console again is what completes the read,
    // not a different value.
    hear(fader, OSC::Arg::f(0.5f));
    EXPECT_FALSE(call(QStringList { fader })); // the value is as the AI saw it
    EXPECT_TRUE(memory.reads().empty());
    // Three calls, one question: polling a waiting request does not ask the console again.
    EXPECT_EQ(log.asks.size(), 1u);
}

TEST_F(AIPreflightTest, ChangedValuesBlockTheProposal)
{
    struct Case {
        const char* name;
        std::function<void()> between; // after the read was asked
        bool blocked;
    };
    const std::vector<Case> cases {
        { "same value", [] {}, false },
        { "another value", [&] { hear(fader, OSC::Arg::f(0.25f)); }, true },
        { "moved and back",
          [&] {
              ASSERT_TRUE(m->manualWrite(fader, OSC::Arg::f(0.6f)));
              advance(1);
              ASSERT_TRUE(m->manualWrite(fader, OSC::Arg::f(0.5f)));
              advance(1);
          },
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memory.beginTurn(m.get(), {});
        const size_t records = memory.entries().size();
        ASSERT_EQ(call(QStringList { fader }), reading());
        advance(0.1);
        c.between();
        // Answers the read with the value the model already shows, so the reply itself adds no
        // change and only the step in between decides the case.
        hear(fader, m->box(fader).peek().value_or(OSC::Arg::f(0.5f)));
        const std::optional<QJsonObject> reply = call(QStringList { fader });
        if (!c.blocked) {
            EXPECT_FALSE(reply);
            continue;
        }
        ASSERT_TRUE(reply);
        const OSC::Arg heard = *m->box(fader).heard;
        const QJsonObject rejected { { "status", "rejected" },
                                     { "why", "Mixer values changed. Nothing was applied. Call strip_detail / fx_detail "
                                              "again and reconsider the proposal using these current values." } };
        // "ok" stays true because the call itself worked; the refusal is in "result", beside the
        // fresh value as the user would see it.
        EXPECT_EQ(*reply, (QJsonObject { { "ok", true },
                                         { "refreshRequired", true },
                                         { "currentValues", QJsonObject { { fader, Human::describe(fader, heard, {}, m->profile()) } } },
                                         { "result", QJsonArray { rejected } } }));
        ASSERT_EQ(memory.entries().size(), records + 1);
        EXPECT_EQ(memory.entries().back().text,
                  "PROPOSAL BLOCKED: current mixer values changed since the AI read them. Re-read and reconsider.");
        hear(fader, OSC::Arg::f(0.5f)); // back for the next case
    }
}

TEST_F(AIPreflightTest, TheAIsOwnReadIsWhatCounts)
{
    hear(fader, OSC::Arg::f(0.3f)); // changed after the turn began, before the AI read it
    // Moves the point of comparison from the turn's start to 0.3, so the earlier change from 0.5
    // no longer blocks.
    memory.rememberRead({ fader }, *m);
    ASSERT_EQ(call(QStringList { fader }), reading());
    advance(0.1);
    hear(fader, OSC::Arg::f(0.3f));
    EXPECT_FALSE(call(QStringList { fader }));

    hear(fader, OSC::Arg::f(0.4f)); // changed after the AI's read
    // The first read is finished, so the same list starts a new one, judged against the remembered
    // 0.3: the 0.4 reply blocks.
    ASSERT_EQ(call(QStringList { fader }), reading());
    advance(0.1);
    hear(fader, OSC::Arg::f(0.4f));
    const std::optional<QJsonObject> reply = call(QStringList { fader });
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->value("refreshRequired").toBool());
}

TEST_F(AIPreflightTest, AReadExpiresAfterTenSeconds)
{
    ASSERT_EQ(call(QStringList { fader }), reading());
    advance(9.9);
    EXPECT_EQ(call(QStringList { fader }), reading());
    // 9.9 + 0.1 reaches the limit of 10 seconds exactly, and that already counts as expired. The
    // poll at 9.9 did not extend it.
    advance(0.1);
    EXPECT_EQ(call(QStringList { fader }), error("Fresh mixer read timed out. No changes were sent."));
    EXPECT_EQ(memory.entries().back().text,
              "FRESH READ FAILED: no current mixer reply. No proposal from this request was applied.");
    EXPECT_EQ(call(QStringList { fader }), reading()); // a new read
    EXPECT_EQ(log.asks.size(), 2u);
}

TEST_F(AIPreflightTest, StateChangesDuringTheRead)
{
    const QString changed = QStringLiteral("Mixer connection/state changed. No changes were sent. Read again.");
    const QString notReady = QStringLiteral("Mixer is not ready. No changes were sent.");

    ASSERT_EQ(call(QStringList { fader }), reading());
    m->handleStatus(MixerModel::Status::syncing, std::nullopt); // a re-sync
    EXPECT_EQ(call(QStringList { fader }), error(changed));
    // The error before this one dropped the waiting read, so the same request now counts as new
    // and is stopped by the readiness check.
    EXPECT_EQ(call(QStringList { fader }), error(notReady));

    m->handleStatus(MixerModel::Status::connected, std::nullopt);
    seed(fader, OSC::Arg::f(0.5f));
    ASSERT_EQ(call(QStringList { fader }), reading());
    // A bulk load ends the read just as a re-sync does, although the status is still connected.
    m->beginBulkLoad(QStringLiteral("씬 불러오기"));
    EXPECT_EQ(call(QStringList { fader }), error(changed));
    EXPECT_EQ(call(QStringList { fader }), error(notReady));
    EXPECT_TRUE(memory.reads().empty());
}

TEST_F(AIPreflightTest, AtMostEightReadsWait)
{
    // Values 0 to 7 make eight separate requests for one address. Value 8 is the ninth and is
    // refused, while value 3 matches the fourth and keeps its place.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(callRaw(changes({ fader }, i)), reading()) << i;
    EXPECT_EQ(callRaw(changes({ fader }, 8)), error("Too many pending reads. Retry after earlier reads finish."));
    EXPECT_EQ(callRaw(changes({ fader }, 3)), reading()); // a pending request is still served
}

TEST_F(AIPreflightTest, WhatIsRead)
{
    for (const char* a : { "/fx/1/type", "/fx/1/par/01", "/fx/2/par/01", "/-snap/03/name", "/-snap/65/name" })
        seed(a, OSC::Arg::i(0));
    // A new type resets its slot's parameters: they are not read.
    ASSERT_EQ(call(QStringList { "/fx/1/type", "/fx/1/par/01", "/fx/2/par/01", fader, fader }), reading());
    // Slot 1's parameter is left out, slot 2's stays because its type is not changing, and the
    // fader given twice is asked once.
    EXPECT_EQ(lastAsk(), (QStringList { "/fx/1/type", "/fx/2/par/01", fader }));

    // A scene save reads the slot's name, when the slot exists on this family
    // (X Air: 1 to 64).
    struct Case {
        QJsonValue slot;
        bool read;
    };
    // Slot 65 has a seeded name, so only the family's range can refuse it. A number written as
    // text is accepted, but "x3" is not a number.
    for (const Case& c : { Case { 3, true }, Case { "3", true }, Case { 65, false }, Case { "x3", false } }) {
        memory.beginTurn(m.get(), {});
        const std::optional<QJsonObject> reply = callRaw(QJsonArray {}, QJsonObject { { "slot", c.slot } });
        EXPECT_EQ(reply.has_value(), c.read) << c.slot.toVariant().toString().toStdString();
    }
}

TEST_F(AIPreflightTest, X32AddressesInEitherForm)
{
    build(QStringLiteral("X32"));
    seed("/lr/mix/fader", OSC::Arg::f(0.5f));
    seed("/-snap/65/name", OSC::Arg::s("Encore"));
    memory.beginTurn(m.get(), {});
    ASSERT_EQ(call(QStringList { "/main/st/mix/fader" }), reading());
    // The console's form of the address is turned into the one the model keeps before asking.
    EXPECT_EQ(lastAsk(), QStringList { "/lr/mix/fader" });

    memory.beginTurn(m.get(), {});
    ASSERT_EQ(callRaw(QJsonArray {}, QJsonObject { { "slot", 65 } }), reading());
    EXPECT_EQ(lastAsk(), QStringList { "/-snap/65/name" });
}

} // namespace
