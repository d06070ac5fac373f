// The FX-type deferral on the driven clock: parameters of a new effect go
// in once the console runs it and has sent them, or are dropped with a
// reason; the batch is verified when the deferral ends.
#include "ProposalFixture.h"

#include <limits>

namespace {

const QString type2 = QStringLiteral("/fx/2/type");
const QString par1 = QStringLiteral("/fx/2/par/01");
const QString par3 = QStringLiteral("/fx/2/par/03");

class AIDeferralTest : public ProposalFixture {
protected:
    // Slot 2 goes from type 0 to type 1 with two of the new type's values.
    void proposeNewType()
    {
        propose({ change(par1, 0.5), change(par3, 50), change(type2, 1) });
        ASSERT_EQ(ai->pending().size(), 3u);
    }
    // The console answers the slot's type (the model asks again while the
    // answer is not the type it wrote, so a console that keeps its own
    // type answers several times).
    void consoleRunsType(int type = 1, int answers = 1)
    {
        for (int n = 0; n < answers; ++n)
            reply(type2, OSC::Arg::i(type));
        m->runFollowUps();
    }
    bool written(const QString& path) const { return lastSet(path).has_value(); }
};

TEST_F(AIDeferralTest, ValuesGoInAsTheyArrive)
{
    proposeNewType();
    ai->applyBatch(1);
    EXPECT_EQ(lastSet(type2), OSC::Arg::i(1)); // the type goes out at once
    EXPECT_EQ(ai->deferring(), QSet<int> { 1 });
    EXPECT_TRUE(ai->verifyingBatches().isEmpty()); // not before the deferral ends

    consoleRunsType(); // at 0.3 s
    hear(par1, OSC::Arg::f(0.1f));
    after(0.1); // pass 1 at 0.4 s
    const AIProposal first = *proposalOf(par1);
    EXPECT_EQ(lastSet(par1), first.arg);
    EXPECT_FALSE(written(par3));
    EXPECT_TRUE(first.applied);
    EXPECT_EQ(first.beforeArg, OSC::Arg::f(0.1f));
    EXPECT_EQ(first.undoBlock, AIAssistant::fxNewTypeNoUndo());

    after(0.4); // pass 2 at 0.8 s: the third value is still on its way
    EXPECT_FALSE(written(par3));
    advance(0.2);
    hear(par3, OSC::Arg::f(0.2f)); // arrives 1 s after the apply
    after(0.2); // pass 3 at 1.2 s
    EXPECT_TRUE(written(par3));
    EXPECT_TRUE(ai->deferring().isEmpty());
    EXPECT_EQ(ai->verifyingBatches(), QSet<int> { 1 });
    EXPECT_FALSE(ai->lastError());
}

TEST_F(AIDeferralTest, WhatCannotGoInIsDropped)
{
    struct Case {
        const char* name;
        std::function<void()> meanwhile; // after the apply, before pass 1
        int passes;
        QString drop; // the line's text before the count
    };
    const std::vector<Case> cases {
        { "the console keeps the old type", [&] { consoleRunsType(0, 4); }, 1, "FX 2 종류가 바뀌지 않아 새 종류 파라미터를 버림" },
        { "the console runs another type", [&] { consoleRunsType(2); }, 1, "FX 2 종류가 바뀌지 않아 새 종류 파라미터를 버림" },
        // A scene load drops unapplied proposals itself; the deferral then
        // only releases the batch.
        { "a scene load begins", [&] { m->beginBulkLoad("씬 불러오기"); }, 1, "" },
        { "proposals of an older connection",
          [&] {
              std::vector<AIProposal> older = ai->pending();
              for (AIProposal& p : older)
                  p.session -= 1;
              ai->setPending(older);
          },
          1, "연결 · 씬이 바뀌어 FX 파라미터를 버림" },
        { "the model refuses the values",
          [&] {
              consoleRunsType();
              hear(par1, OSC::Arg::f(0.1f));
              hear(par3, OSC::Arg::f(0.2f));
              std::vector<AIProposal> broken = ai->pending();
              for (AIProposal& p : broken)
                  p.arg = p.waitType ? OSC::Arg::f(std::numeric_limits<float>::infinity()) : p.arg;
              ai->setPending(broken);
          },
          1, "못 넣은 값: " + par3 },
        { "the values never come", [&] { consoleRunsType(); }, 15, "FX 2 새 종류 값을 못 읽어 파라미터를 못 넣음" },
        { "the connection is lost, not replaced",
          [&] {
              consoleRunsType();
              hear(par1, OSC::Arg::f(0.1f));
              hear(par3, OSC::Arg::f(0.2f));
              m->handleStatus(MixerModel::Status::lost, std::nullopt);
          },
          15, "FX 2 새 종류 값을 못 읽어 파라미터를 못 넣음" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        makeAssistant();
        seedConsole();
        proposeNewType();
        ai->applyBatch(1);
        c.meanwhile();
        for (int pass = 1; pass < c.passes; ++pass) {
            after(0.4);
            EXPECT_EQ(ai->pending().size(), 3u) << "pass " << pass;
        }
        after(0.4);
        EXPECT_FALSE(proposalOf(par1));
        EXPECT_FALSE(proposalOf(par3));
        EXPECT_TRUE(ai->deferring().isEmpty());
        if (!c.drop.isEmpty()) {
            EXPECT_EQ(ai->lastError(), c.drop);
            EXPECT_EQ(texts("tool").last(), c.drop + " (2개)");
        }
    }
}

TEST_F(AIDeferralTest, NothingWaitsNothingIsScheduled)
{
    propose({ change(fader, "-10 dB") });
    ai->applyBatch(1);
    EXPECT_TRUE(ai->deferring().isEmpty());
    EXPECT_EQ(ai->pendingFollowUps(), 1); // the verification only
}

TEST_F(AIDeferralTest, TwoBatchesLeaveTogetherAndAreVerifiedOnce)
{
    proposeNewType();
    hear("/fx/2/par/02", OSC::Arg::f(0.9f));
    ai->applyBatch(1);
    consoleRunsType();
    hear(par1, OSC::Arg::f(0.1f));
    hear(par3, OSC::Arg::f(0.2f));
    after(0.1);
    EXPECT_TRUE(proposalOf(par1)->applied);
    EXPECT_TRUE(ai->deferring().isEmpty());

    // Batch 2 changes slot 2 again; batch 3 arrives while it waits.
    advance(1);
    propose({ change("/fx/2/par/02", 0.5), change(type2, 2) });
    ai->applyBatch(2);
    propose({ change(fader, "-10 dB") });
    after(0.4);
    EXPECT_EQ(ai->deferring(), QSet<int> { 2 });
    consoleRunsType(2);
    hear("/fx/2/par/02", OSC::Arg::f(0.9f));
    after(0.4);
    EXPECT_TRUE(ai->deferring().isEmpty());
    EXPECT_TRUE(ai->verifyingBatches().contains(2));
    EXPECT_TRUE(proposalOf("/fx/2/par/02")->applied);
}

} // namespace
