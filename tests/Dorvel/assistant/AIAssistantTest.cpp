// The assistant's state and lifecycle: provider switches, panel visibility,
// the resets of a new conversation, a connection change, a bulk load and
// shutdown.
#include "assistant/ModelAttachment.h"
#include "AssistantFixture.h"

#include "l10n/L10n.h"

namespace {

// Tests that drive one assistant through its state changes and compare what remains: proposals,
// messages, queue, stored settings and the calls its engines received. The engines are fakes that
// write each call to a shared journal, so a test can check both which calls were made and in what
// order. makeAssistant() gives a new assistant with an empty journal over the same settings, which
// is how stored choices are read back. A model created by build() reaches the assistant only after
// ModelAttachment::attach. This helper makes the proposals that the tests feed in through
// setPending.
AIProposal proposal(int batch, bool applied, AICheck check = AICheck::ok, AIUndoState undo = AIUndoState::none)
{
    AIProposal p;
    p.path = QStringLiteral("/ch/01/mix/fader");
    p.arg = OSC::Arg::f(0.5f);
    p.before = QStringLiteral("-10 dB");
    p.after = QStringLiteral("0 dB");
    p.batch = batch;
    p.applied = applied;
    p.check = check;
    p.undo = undo;
    return p;
}

using AIAssistantTest = AssistantFixture;

TEST_F(AIAssistantTest, ProviderSwitchShutsTheOldEngineDownAndIsStored)
{
    ai->setProvider(AIProvider::claude); // the value it already has
    // An empty journal also shows that engines are made on first use: nothing has asked for one
    // yet.
    EXPECT_TRUE(engines->journal.isEmpty());

    ai->setVisible(true);
    ai->setProvider(AIProvider::chatgpt);
    // The old engine is shut down before it is reset, and only then is the new one made. The new
    // engine is refreshed at once because the panel is showing.
    EXPECT_EQ(engines->journal, (QStringList { "make claude", "claude.refresh", "claude.shutdown", "claude.reset",
                                               "make chatgpt", "chatgpt.refresh" }));
    EXPECT_EQ(settings->value("aiProvider").toString(), "chatgpt");

    makeAssistant(); // a new assistant reads the stored choice back
    EXPECT_EQ(ai->provider(), AIProvider::chatgpt);
    ai->setProvider(AIProvider::gemini); // the old engine was never used: made, then shut down
    // There is no refresh here since the new assistant's panel was not shown, and no "make gemini"
    // since nothing has used that engine yet.
    EXPECT_EQ(engines->journal, (QStringList { "make chatgpt", "chatgpt.shutdown", "chatgpt.reset" }));
}

TEST_F(AIAssistantTest, OnlyShowingThePanelRefreshes)
{
    // Only a change from hidden to shown counts: the first and the fifth value make the two
    // refreshes, while the repeated true and the two false values add none.
    for (bool shown : { true, true, false, false, true })
        ai->setVisible(shown);
    EXPECT_EQ(engines->journal.count("claude.refresh"), 2);
}

TEST_F(AIAssistantTest, RunningFalseAlwaysChecksTheQueue)
{
    ai->send("first");
    ai->send("second"); // waits: a turn runs
    ai->setLastError(QStringLiteral("tool failed"));
    engine().answer("done"); // the error holds the queue
    settle();
    // The turn has ended, yet "second" stays queued as long as an error is set.
    ASSERT_EQ(ai->queuedRequests().size(), 1u);

    ai->setLastError(std::nullopt);
    ai->setRunning(false); // already false: still clears muting and checks the queue
    settle();
    EXPECT_TRUE(ai->queuedRequests().empty());
    EXPECT_EQ(engine().prompts.size(), 2u);
}

TEST_F(AIAssistantTest, NewConversationKeepsOnlyBatchesWithAppliedProposals)
{
    ASSERT_TRUE(ai->submitVenue());
    engine().answer("hi");
    // Batch 3 is applied and batch 4 is not, so the reset must keep two of the three proposals.
    ai->setPending({ proposal(3, true), proposal(3, true), proposal(4, false) });
    // A "proposal" message carries its batch number as text, which ties the line to its batch when
    // the reset decides what stays.
    ai->appendMessage("proposal", "3");
    ai->appendMessage("proposal", "4");
    ai->setBatchReason({ { 3, "warmer" }, { 4, "louder" } });
    ai->setLastError(QStringLiteral("oops"));
    ASSERT_TRUE(ai->activeVenue());

    ai->newConversation();
    ASSERT_EQ(ai->pending().size(), 2u);
    EXPECT_EQ(ai->pending()[0].batch, 3);
    // The lines of the venue turn are gone too; only the card of the kept batch is left.
    EXPECT_EQ(roles(), QStringList { "proposal" });
    EXPECT_EQ(texts("proposal"), QStringList { "3" });
    EXPECT_EQ(ai->batchReason(), (QHash<int, QString> { { 3, "warmer" } }));
    EXPECT_FALSE(ai->lastError());
    EXPECT_FALSE(ai->activeVenue());
    EXPECT_TRUE(ai->showVenueSetup());
    EXPECT_FALSE(ai->contextMemory().turn());
    EXPECT_FALSE(ai->conversationFamily());
    EXPECT_TRUE(engines->journal.endsWith("claude.reset"));
}

TEST_F(AIAssistantTest, ConnectionChangeDropsEveryProposal)
{
    // Nothing was under way: no notice, but the venue brief still goes.
    ASSERT_TRUE(ai->submitVenue());
    engine().answer("ok");
    const qsizetype lines = ai->messages().size();
    m->handleStatus(MixerModel::Status::connecting, std::nullopt); // the model's session hook
    EXPECT_EQ(ai->messages().size(), size_t(lines));
    EXPECT_FALSE(ai->activeVenue());
    EXPECT_TRUE(ai->showVenueSetup());

    build(); // connected again (a new model)
    ModelAttachment::attach(*m, ai.get(), nullptr);
    ai->setPending({ proposal(1, true), proposal(2, false) });
    ai->send("louder");
    ai->send("softer"); // queued behind the running turn
    // Drops the entries made by the sends above, so the journal holds only what the connection
    // change causes.
    engines->journal.clear();
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    // Unlike a new conversation, a connection change drops applied proposals as well.
    EXPECT_TRUE(ai->pending().empty());
    EXPECT_TRUE(ai->queuedRequests().empty());
    EXPECT_FALSE(ai->running());
    // A turn was running, so the engine is stopped before its conversation is reset.
    EXPECT_EQ(engines->journal, (QStringList { "claude.stop", "claude.reset" }));
    EXPECT_EQ(ai->messages().back().text, QStringLiteral("연결이 바뀌어 지난 제안을 버림"));
    EXPECT_EQ(texts("tool").count(QStringLiteral("대기 요청을 취소했습니다.")), 0); // the queue was already empty
}

TEST_F(AIAssistantTest, BulkLoadBlocksUndoOfAppliedProposals)
{
    const QString reason = QStringLiteral("씬 불러오기");
    struct Case {
        const char* name;
        std::vector<AIProposal> pending;
        // The expected tool messages in order. In the second case batch 2 is dropped, giving the
        // first line, and the proposal already undone is not counted, so the second line says 1
        // although two are kept.
        QStringList lines;
        size_t kept;
    };
    const std::vector<Case> cases {
        { "no proposals", {}, {}, 0 },
        { "undone and applied, one unapplied",
          { proposal(1, true, AICheck::ok, AIUndoState::done), proposal(1, true, AICheck::waiting), proposal(2, false) },
          { "씬 불러오기(으)로 믹서 값이 바뀌어 지난 제안을 버림", "씬 불러오기 — 앞서 적용한 1개는 복원 불가" },
          2 },
        { "only applied", { proposal(1, true), proposal(1, true, AICheck::ok, AIUndoState::sending) },
          { "씬 불러오기 — 앞서 적용한 2개는 복원 불가" }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh assistant for each case, so the message list compared below holds only this
        // case's lines.
        makeAssistant();
        ai->setPending(c.pending);
        m->beginBulkLoad(reason);
        QStringList shown; // as the translation layer gives them (a dash becomes a full stop)
        for (const QString& line : c.lines)
            shown << L10n::readable(line);
        EXPECT_EQ(texts("tool"), shown);
        ASSERT_EQ(ai->pending().size(), c.kept);
        for (const AIProposal& p : ai->pending()) {
            // The load settles whatever was in flight: no kept proposal may still wait for a check
            // or an undo.
            EXPECT_NE(p.check, AICheck::waiting);
            EXPECT_NE(p.undo, AIUndoState::sending);
            // A proposal that is already undone has nothing left to restore, so it gets no block
            // reason.
            if (p.undo == AIUndoState::done)
                EXPECT_FALSE(p.undoBlock);
            else
                EXPECT_EQ(p.undoBlock, L10n::readable(QStringLiteral("복원 불가 — 씬 변경(씬 불러오기)")));
        }
        ASSERT_FALSE(ai->contextMemory().entries().empty());
        EXPECT_TRUE(ai->contextMemory().entries().back().text.startsWith("SCENE / PRESET CHANGED: 씬 불러오기."));
    }
}

TEST_F(AIAssistantTest, ApplyingWhileAProposalAwaitsTheConsole)
{
    struct Case {
        std::vector<AIProposal> pending;
        bool applying;
    };
    // Waiting counts only for an applied proposal, so the fourth case is false; an undo being sent
    // counts even though its check is ok.
    const std::vector<Case> cases {
        { {}, false },
        { { proposal(1, true, AICheck::waiting) }, true },
        { { proposal(1, true, AICheck::ok) }, false },
        { { proposal(1, false, AICheck::waiting) }, false },
        { { proposal(1, true, AICheck::ok, AIUndoState::sending) }, true },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        ai->setPending(cases[i].pending);
        EXPECT_EQ(ai->isApplying(), cases[i].applying) << "case " << i;
    }
}

TEST_F(AIAssistantTest, ManualFamilyFollowsTheModel)
{
    EXPECT_EQ(ai->manualFamily(), MixerFamily::xair);
    build(QStringLiteral("X32"));
    // The family last seen is kept until a new model is attached.
    EXPECT_EQ(ai->manualFamily(), MixerFamily::xair); // the old model is gone
    ModelAttachment::attach(*m, ai.get(), nullptr);
    EXPECT_EQ(ai->manualFamily(), MixerFamily::x32);
}

TEST_F(AIAssistantTest, ShutdownResetsAndStopsEveryEngine)
{
    ai->shutdown();
    // No engine had been used, yet each one is made just to be closed. The order here is reset and
    // then shutdown, the reverse of a provider switch.
    EXPECT_EQ(engines->journal,
              (QStringList { "make chatgpt", "chatgpt.reset", "chatgpt.shutdown", "make claude", "claude.reset",
                             "claude.shutdown", "make gemini", "gemini.reset", "gemini.shutdown" }));
}

TEST_F(AIAssistantTest, AutoApplyIsStoredOnEverySet)
{
    EXPECT_FALSE(ai->autoApply());
    ai->setAutoApply(true);
    EXPECT_TRUE(settings->value("aiAutoApply").toBool());
    // The second assistant can know the value only from the settings, which outlive the first.
    makeAssistant();
    EXPECT_TRUE(ai->autoApply());
}

} // namespace
