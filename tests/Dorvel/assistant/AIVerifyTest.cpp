// Verification of applied batches on the driven clock: when the passes run,
// how every reply is judged, the one re-send, and the summary line.
#include "ProposalFixture.h"

#include "console/Human.h"
#include "console/MixerGrid.h"

namespace {

class AIVerifyTest : public ProposalFixture {
protected:
    // Proposes one value and applies it; the proposal as applied.
    AIProposal applyOne(const QString& path, const QJsonValue& value)
    {
        propose({ change(path, value) });
        ai->applyBatch(ai->batchSeq());
        // This is a copy taken before any pass has run. Later verdicts do not show in it, so tests
        // call proposalOf() again to read them.
        const std::optional<AIProposal> p = proposalOf(path);
        EXPECT_TRUE(p && p->applied) << path.toStdString();
        return p.value_or(AIProposal {});
    }
    int asksFor(const QString& path) const { return int(allAsked().count(path)); }
    // Includes the re-send, so a value that was sent once more counts 2.
    int setsOf(const QString& path) const
    {
        int n = 0;
        for (const auto& [address, arg] : log.sets)
            n += address == path;
        return n;
    }
};

const QString plain = QStringLiteral("/-prefs/plain");
const QString on = QStringLiteral("/ch/01/mix/on");

TEST_F(AIVerifyTest, TheFirstPassWaitsLongerForLargerBatches)
{
    QJsonArray changes;
    for (int n = 1; n <= 40; ++n) {
        const QString path = "/-prefs/p" + QString::number(n);
        hear(path, OSC::Arg::f(0.2f));
        changes.append(change(path, 0.5));
    }
    propose(changes);
    ai->applyBatch(1);
    // Stops 0.01 s short of the pass, so the two checks together pin its time to 1.8 s.
    after(1.79);
    EXPECT_EQ(asksFor("/-prefs/p1"), 0);
    after(0.01); // 1.5 s + 40/40 × 0.3 s: unanswered values are asked for
    EXPECT_EQ(asksFor("/-prefs/p1"), 1);

    applyOne(plain, 0.5);
    after(1.50);
    EXPECT_EQ(asksFor(plain), 0);
    // For one value the wait is 1.5 s + 1/40 × 0.3 s = 1.5075 s. Requests are counted by path, so
    // the larger batch still being verified does not disturb this.
    after(0.0075);
    EXPECT_EQ(asksFor(plain), 1);
}

TEST_F(AIVerifyTest, EveryReplyGetsItsVerdict)
{
    struct Case {
        const char* name;
        QString path;
        OSC::Arg before;
        QJsonValue proposed;
        // What happens on the console side after the write, before pass 1.
        std::function<void(const AIProposal&)> console;
        AICheck verdict; // after the first pass
        bool resent;
    };
    // The inner lambda keeps its own copy of the value, because it runs long after this call has
    // returned.
    const auto echoing = [this](float value) { return [this, value](const AIProposal& p) { reply(p.path, OSC::Arg::f(value)); }; };
    // Replies at a chosen distance from the grid point nearest the proposal. An offset of 0 is the
    // answer of a console that took the value.
    const auto snapped = [this](float offset) {
        return [this, offset](const AIProposal& p) {
            reply(p.path, OSC::Arg::f(MixerGrid::snap(p.arg, p.path, m->profile()).floatValue() + offset));
        };
    };
    // A reply of 0.508 is 0.008 from the proposed 0.5. With 0.3 before, the proposal is nearer and
    // it counts as arrived; with 0.51 before, the old value is only 0.002 away and it counts as
    // not arrived. Stepped values are held to their grid more tightly: 0.0005 off is already a
    // different value, although 0.0012 off passes for the plain one.
    const std::vector<Case> cases {
        { "within 0.003", plain, OSC::Arg::f(0.2f), 0.5, echoing(0.5012f), AICheck::ok, false },
        { "within 0.01 and nearer the proposal", plain, OSC::Arg::f(0.3f), 0.5, echoing(0.508f), AICheck::ok, false },
        // Nearer the old value: the console still shows it, so it is sent again.
        { "within 0.01 but nearer the old value", plain, OSC::Arg::f(0.51f), 0.5, echoing(0.508f), AICheck::waiting, true },
        { "a stepped value on its grid", fader, OSC::Arg::f(0.75f), "-10 dB", snapped(0), AICheck::ok, false },
        { "a stepped value off its grid", fader, OSC::Arg::f(0.75f), "-10 dB", snapped(0.0005f), AICheck::changed, false },
        { "a third value", plain, OSC::Arg::f(0.2f), 0.5, echoing(0.9f), AICheck::changed, false },
        { "the user moved it since", fader, OSC::Arg::f(0.75f), "-10 dB",
          [this](const AIProposal&) {
              advance(0.3);
              ASSERT_TRUE(m->manualWrite(fader, OSC::Arg::f(0.2f)));
          },
          AICheck::changed, false },
        { "a re-sync in between", plain, OSC::Arg::f(0.2f), 0.5,
          [this](const AIProposal& p) {
              // The reply matches the proposal, yet the new sync that follows leaves the value
              // unconfirmed.
              reply(p.path, p.arg);
              const MixerInfo info { "127.0.0.1", 10024, "Desk", "XR18", "1.0" };
              m->handleStatus(MixerModel::Status::syncing, info);
              m->handleStatus(MixerModel::Status::connected, info);
          },
          AICheck::unconfirmed, false },
        // A mute release is never fought: no re-send.
        { "a mute release that did not arrive", on, OSC::Arg::i(0), "on",
          [this](const AIProposal& p) { reply(p.path, OSC::Arg::i(0)); }, AICheck::lost, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new model and assistant, so no batch or reply from the case before
        // takes part.
        build();
        makeAssistant();
        hear(c.path, c.before);
        const AIProposal applied = applyOne(c.path, c.proposed);
        c.console(applied);
        // Long enough for the first pass and too short for a second, so a re-sent value is still
        // waiting here.
        after(2);
        const AIProposal p = *proposalOf(c.path);
        EXPECT_EQ(p.check, c.verdict);
        EXPECT_EQ(p.resent, c.resent);
        if (c.verdict == AICheck::ok) {
            // What is stored as confirmed is the value heard from the console, such as 0.508, and
            // not the 0.5 that was proposed.
            EXPECT_EQ(p.confirmed, m->box(c.path).heard);
        }
        // Only a re-send keeps the batch open. The other verdicts in the table are final on the
        // first pass.
        EXPECT_EQ(ai->verifyingBatches().isEmpty(), !c.resent);
    }
}

TEST_F(AIVerifyTest, ADroppedWriteIsSentOnceMore)
{
    const AIProposal applied = applyOne(fader, "-10 dB");
    reply(fader, OSC::Arg::f(0.75f)); // the console kept the old value
    after(2);
    // The first write and one re-send. The proposal goes back to waiting and is judged again on
    // the next pass.
    EXPECT_EQ(setsOf(fader), 2);
    EXPECT_TRUE(proposalOf(fader)->resent);
    EXPECT_EQ(proposalOf(fader)->check, AICheck::waiting);
    echo(fader);
    after(2);
    EXPECT_EQ(proposalOf(fader)->check, AICheck::ok);
    EXPECT_FALSE(ai->lastError());
    EXPECT_TRUE(texts("tool").isEmpty()); // all arrived: no line
}

TEST_F(AIVerifyTest, AnUnansweredAddressIsAskedTwiceThenUnconfirmed)
{
    applyOne(plain, 0.5);
    after(1.6);
    EXPECT_EQ(asksFor(plain), 1);
    EXPECT_EQ(proposalOf(plain)->check, AICheck::waiting);
    // Each step of 1.6 s covers one pass. The first two ask, and the third only gives the verdict.
    after(1.6);
    EXPECT_EQ(asksFor(plain), 2);
    after(1.6);
    EXPECT_EQ(asksFor(plain), 2);
    EXPECT_EQ(proposalOf(plain)->check, AICheck::unconfirmed);
    EXPECT_TRUE(ai->verifyingBatches().isEmpty());
}

TEST_F(AIVerifyTest, OneSummaryLinePerBatch)
{
    const QStringList paths { "/-prefs/a", "/-prefs/b", "/-prefs/c", "/-prefs/d" };
    QJsonArray changes;
    for (const QString& path : paths) {
        hear(path, OSC::Arg::f(0.2f));
        changes.append(change(path, 0.5));
    }
    hear(on, OSC::Arg::i(0));
    changes.append(change(on, "on"));
    propose(changes);
    ai->applyBatch(1);
    ai->applyBatch(1); // asking twice runs one verification
    reply(on, OSC::Arg::i(0));          // lost
    reply(paths[0], OSC::Arg::f(0.5f)); // ok
    reply(paths[3], OSC::Arg::f(0.9f)); // changed; the two others never answer
    // Three passes are needed because the two silent values are asked for twice before they are
    // given up. The summary waits for them.
    for (int pass = 0; pass < 3; ++pass)
        after(2);
    EXPECT_EQ(proposalOf(on)->check, AICheck::lost);
    // Of the five values one was lost, two never answered and one changed. The one that arrived is
    // left out of the line.
    const QString line
        = "적용 확인: 안 들어간 값 1개 · 믹서 답이 없어 확인 못 한 값 2개 · 그 뒤 다른 값으로 바뀐 것 1개(덮어쓰지 않음)";
    EXPECT_EQ(texts("tool"), QStringList { line });
    EXPECT_EQ(ai->lastError(), line);
}

TEST_F(AIVerifyTest, AQueuedRequestWaitsForTheVerdicts)
{
    ASSERT_TRUE(ai->send("먼저"));
    applyOne(plain, 0.5);
    engine().answer("답");
    // The request is accepted although it cannot start yet: send() returns true for a queued one
    // too.
    ASSERT_TRUE(ai->send("다음"));
    settle();
    EXPECT_EQ(engine().prompts.size(), 1u); // the batch is still being checked
    reply(plain, OSC::Arg::f(0.5f));
    after(2);
    EXPECT_EQ(proposalOf(plain)->check, AICheck::ok);
    // The verdict ends the verification, and the queued request then goes out without another
    // send().
    settle();
    EXPECT_EQ(engine().prompts.size(), 2u);
}

} // namespace
