// Batch apply: the last checks against the live console, the writes with
// their marks, what stays unapplied, and the card's tick boxes and discard.
#include "ProposalFixture.h"

#include "console/Human.h"
#include "console/MixerGrid.h"

#include <limits>

namespace {

using AIApplyTest = ProposalFixture;

// One batch here holds three kinds of write: a fader value, an effect type change and a scene save
// built from the second argument of propose. Each takes its own route out, yet all three end up
// applied under batch 1.
TEST_F(AIApplyTest, AnAppliedProposalCarriesTheMarksOfItsWrite)
{
    propose({ change(fader, "-10 dB"), change("/fx/2/type", 1) }, QJsonObject { { "slot", 5 }, { "name", "Before" } });
    advance(1);
    ai->applyBatch(1);

    // The proposal is copied after the apply, while the cell is a reference into the model, so
    // each mark is compared with the cell's state after the write. A mark taken before the write
    // changed that state would not match.
    const AIProposal p = *proposalOf(fader);
    const ParamBox& cell = m->box(fader);
    EXPECT_TRUE(p.applied);
    EXPECT_TRUE(p.appliedAt);
    EXPECT_EQ(p.check, AICheck::waiting);
    EXPECT_EQ(p.touchMark, cell.touched);
    // The clock moved by one before the apply and stands still afterwards, so the write time must
    // equal the present model time.
    EXPECT_EQ(p.wroteAt, m->now());
    EXPECT_EQ(p.heardMark, cell.heardChanges);
    EXPECT_EQ(p.syncGen, m->syncGen());
    EXPECT_FALSE(p.undoBlock);
    // What goes out is the proposed value snapped to the mixer's grid, so comparing with the raw
    // argument could fail.
    EXPECT_EQ(lastSet(fader), MixerGrid::snap(p.arg, fader, m->profile()));
    EXPECT_FALSE(m->manualEdits().entry()); // never part of the user's undo

    // The fader write has no undo block, but the type change and the scene save each carry a text
    // saying why they can't be undone.
    EXPECT_EQ(proposalOf("/fx/2/type")->undoBlock, AIAssistant::fxTypeNoUndo());
    EXPECT_EQ(proposalOf("/-snap/05/name")->undoBlock, AIAssistant::sceneNoUndo());
    // The save is sent as the slot number to a command address; the proposal's own path only names
    // the slot.
    EXPECT_EQ(lastSet("/-snap/save"), OSC::Arg::i(5));
    EXPECT_EQ(ai->verifyingBatches(), QSet<int> { 1 });
    EXPECT_FALSE(ai->lastError());
}

// Each case makes one valid proposal, changes the console behind its back, then expects the apply
// to drop it with one explanation and no write.
TEST_F(AIApplyTest, RefusalsAtApplyTime)
{
    struct Case {
        const char* name;
        QJsonArray changes;
        std::optional<QJsonObject> scene;
        std::function<void()> meanwhile;
        QString refusal; // also the tool line; the proposal leaves the batch
    };
    // The lambdas reach the model through the fixture, so they act on the one rebuilt in each
    // round. An empty refusal is computed in the loop, because its text depends on the console
    // state after the change.
    const std::vector<Case> cases {
        { "a scene slot got a name", {}, QJsonObject { { "slot", 5 }, { "name", "Mine" } },
          [&] { hear("/-snap/05/name", OSC::Arg::s("Late")); },
          "씬 5번에 그 사이 'Late' 이 생겨 저장 안 함 (덮어쓰지 않음)" },
        { "an FX slot came into use", { change("/fx/2/type", 1) }, {},
          [&] { hear("/ch/02/mix/08/level", OSC::Arg::f(0.5f)); },
          "" /* filled below from the busy text */ },
        { "a preamp feeds other strips now", { change("/headamp/02/gain", "20 dB") }, {},
          [&] {
              // The generation has to differ from the one stored in the proposal: headampStale
              // reports nothing while they are equal, even if other strips now use the preamp.
              hear("/ch/03/config/insrc", OSC::Arg::i(1));
              m->raiseHeadampMapGen();
          },
          "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model and assistant each round let the batch number start at 1 again and leave no
        // tool lines from the previous case.
        build();
        makeAssistant();
        seedConsole();
        hear("/headamp/02/gain", OSC::Arg::f(0.25f));
        propose(c.changes, c.scene);
        ASSERT_EQ(ai->pending().size(), 1u);
        const AIProposal proposed = ai->pending()[0];
        c.meanwhile();
        QString expected = c.refusal;
        // This must run after the change, since only then does fxSlotBusy(2) return a text to
        // dereference. For example, channel 2 sending 0.5 on mix 08 is what occupies slot 2.
        if (expected.isEmpty() && AIAssistant::isFXType(proposed.path))
            expected = "적용 안 함. " + *AIAssistant::fxSlotBusy(2, *m);
        if (expected.isEmpty())
            expected = *AIAssistant::headampStale(proposed, *m);

        // The count is taken after the simulated change, so an equal count afterwards proves that
        // the apply itself sent nothing.
        const size_t sets = log.sets.size();
        ai->applyBatch(1);
        EXPECT_TRUE(ai->pending().empty());
        EXPECT_EQ(log.sets.size(), sets);
        EXPECT_EQ(ai->lastError(), expected);
        EXPECT_EQ(texts("tool"), QStringList { expected });
    }
}

// Both items would be refused without explicit consent: user_asked covers the busy effect slot,
// and overwrite covers the scene slot that already has a name.
TEST_F(AIApplyTest, WhatTheUserAskedForGoesOutAnyway)
{
    hear("/-snap/05/name", OSC::Arg::s("Old"));
    QJsonObject type = change("/fx/1/type", 3);
    type["user_asked"] = true;
    propose({ type }, QJsonObject { { "slot", 5 }, { "name", "New" }, { "overwrite", true } });
    ai->applyBatch(1);
    EXPECT_TRUE(proposalOf("/fx/1/type")->applied); // the slot is busy, but the user asked
    EXPECT_TRUE(proposalOf("/-snap/05/name")->applied);
    EXPECT_FALSE(ai->lastError());
}

TEST_F(AIApplyTest, NothingIsWrittenWithoutAReadyConsole)
{
    propose({ change(fader, "-10 dB") });
    // The list is copied before the load starts so that it can be put back. Unlike a stale
    // proposal, this one stays pending, unapplied.
    const std::vector<AIProposal> proposed = ai->pending();
    m->beginBulkLoad("씬 불러오기");
    ai->setPending(proposed); // as if it had survived the load
    ai->applyBatch(1);
    EXPECT_EQ(ai->lastError(), "믹서 연결 · 동기화 완료 후 적용할 수 있습니다");
    EXPECT_FALSE(lastSet(fader));
    EXPECT_FALSE(ai->pending()[0].applied);
}

TEST_F(AIApplyTest, ProposalsOfAnOlderConnectionAreDropped)
{
    propose({ change(fader, "-10 dB") });
    propose({ change("/-prefs/plain", 0.5) });
    std::vector<AIProposal> older = ai->pending();
    for (AIProposal& p : older)
        p.session -= 1;
    // Adding the one back cancels the decrement above, so only the fader proposal belongs to an
    // older session.
    older[1].session += 1; // the second is of this connection
    ai->setPending(older);

    // Only the second proposal is requested, yet the first disappears too: the session check
    // covers the whole pending list.
    ai->apply(older[1].id);
    ASSERT_EQ(ai->pending().size(), 1u);
    EXPECT_EQ(ai->pending()[0].path, "/-prefs/plain");
    EXPECT_TRUE(ai->pending()[0].applied);
    EXPECT_EQ(ai->lastError(), "믹서 연결 변경으로 이전 제안을 폐기했습니다");
}

TEST_F(AIApplyTest, ValuesMovedSinceTheProposalAreWhatUndoRestores)
{
    const QStringList faders { fader, "/ch/02/mix/fader", "/ch/03/mix/fader" };
    const auto proposeAll = [&] {
        advance(0.3); // past the hold window of the model's last writes
        for (const QString& f : faders)
            hear(f, OSC::Arg::f(0.75f));
        QJsonArray changes;
        for (const QString& f : faders)
            changes.append(change(f, "-10 dB"));
        propose(changes);
        // The proposals were made at 0.75 and the console now holds 0.6, so the apply has to
        // replace the stored before value, or undo would restore 0.75.
        for (const QString& f : faders)
            hear(f, OSC::Arg::f(0.6f)); // someone moved them all
    };
    const QString line = "제안 뒤 바뀐 값 {0}개. 복원은 적용 직전 값으로";

    proposeAll();
    ASSERT_EQ(ai->pending().size(), 3u);
    ai->applyBatch(1); // one apply per proposal: one line each
    EXPECT_EQ(texts("tool"), QStringList(3, QString(line).replace("{0}", "1")));
    EXPECT_EQ(proposalOf(fader)->beforeArg, OSC::Arg::f(0.6f));
    EXPECT_EQ(proposalOf(fader)->before, Human::describe(fader, OSC::Arg::f(0.6f), {}, m->profile()));

    makeAssistant();
    proposeAll();
    ai->apply(std::nullopt); // everything at once: one line
    // The same three moved faders now give a single line with the count 3, where the batch apply
    // gave three lines with the count 1.
    EXPECT_EQ(texts("tool"), QStringList { QString(line).replace("{0}", "3") });
}

TEST_F(AIApplyTest, AWriteThatNeverLeftIsNotApplied)
{
    // A value never received: the proposal waits in its batch.
    AIProposal unread;
    unread.path = "/ch/09/mix/fader";
    unread.arg = OSC::Arg::f(0.5f);
    // The current session is needed here; otherwise the proposal would be dropped as belonging to
    // an older connection before its value was looked at.
    unread.session = m->session();
    unread.batch = 99;
    ai->setPending({ unread });
    ai->applyBatch(99);
    ASSERT_EQ(ai->pending().size(), 1u);
    EXPECT_FALSE(ai->pending()[0].applied);
    EXPECT_EQ(ai->lastError(), "적용 불가: /ch/09/mix/fader. 현재 값 미수신");
    EXPECT_TRUE(ai->verifyingBatches().isEmpty());

    // A value the model will not send (it stores no NaN).
    AIProposal refused = unread;
    // This address does have a received value, so the refusal can only come from the argument.
    refused.path = fader;
    refused.arg = OSC::Arg::f(std::numeric_limits<float>::quiet_NaN());
    refused.batch = 98;
    ai->setPending({ refused });
    ai->applyBatch(98);
    EXPECT_FALSE(ai->pending()[0].applied);
    EXPECT_EQ(ai->lastError(), "적용 불가: " + fader + ". 믹서 모델이 이 쓰기를 받지 않음");
    ai->setPending({});

    // A value the console holds already: nothing to send, so it leaves the
    // batch without an error.
    ai->setLastError(std::nullopt);
    propose({ change(fader, "-10 dB") });
    // Hearing the proposal's own argument makes the console match it exactly before the apply.
    hear(fader, proposalOf(fader)->arg);
    ai->applyBatch(ai->batchSeq());
    EXPECT_FALSE(proposalOf(fader));
    // This covers the whole test: neither the NaN attempt nor the redundant value reached the
    // fader.
    EXPECT_FALSE(lastSet(fader));
    EXPECT_FALSE(ai->lastError());
    EXPECT_EQ(texts("tool").last(), "이미 그 값이라 보내지 않음: " + fader);
    EXPECT_TRUE(ai->contextMemory().summary().contains("CANCELED / REPLACED: " + fader));
}

TEST_F(AIApplyTest, TicksDiscardAndUntickedItems)
{
    propose({ change(fader, "-10 dB"), change("/-prefs/plain", 0.5), change(phantom, "on") });
    const std::vector<AIProposal> batch = ai->pending();
    // The ids come from the copied list and stay usable after the apply has removed the unticked
    // proposals from the assistant.
    ai->setIncluded({ batch[1].id, batch[2].id }, false);
    ai->applyBatch(1);
    ASSERT_EQ(ai->pending().size(), 1u); // the unticked are gone for good
    EXPECT_TRUE(ai->pending()[0].applied);
    EXPECT_FALSE(lastSet(phantom));

    ai->setIncluded({ batch[0].id }, false); // applied: stays as it is
    EXPECT_TRUE(ai->pending()[0].included);

    propose({ change(phantom, "on") });
    // Discarding batch 1 leaves its applied fader in place, while batch 2 loses its only,
    // unapplied proposal. The batch's card and its reason outlive the discard.
    ai->discardBatch(1);
    ai->discardBatch(2);
    ASSERT_EQ(ai->pending().size(), 1u);
    EXPECT_TRUE(ai->pending()[0].applied);
    EXPECT_EQ(texts("proposal"), (QStringList { "1", "2" }));
    EXPECT_TRUE(ai->batchReason().contains(2));
}

} // namespace
