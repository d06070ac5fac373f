// Undo of applied proposals: why a proposal cannot be restored, what a
// restore leaves alone, and how the restore is checked on the console.
#include "ProposalFixture.h"

#include "console/MixerGrid.h"

namespace {

const QString plain = QStringLiteral("/-prefs/plain");

// Each test here starts from a batch the console has already confirmed, because a restore is
// judged against both the value that was applied and the one before it.
class AIUndoTest : public ProposalFixture {
protected:
    // Proposes and applies the changes as one batch; the console confirms
    // every value and the verification ends.
    int applyConfirmed(const QJsonArray& changes)
    {
        // The batch number is read only after propose(), so it names the batch just proposed. It
        // is returned because undoBatch() takes the same number.
        propose(changes);
        const int batch = ai->batchSeq();
        ai->applyBatch(batch);
        for (const QJsonValue& c : changes) {
            const QString path = c.toObject()["path"].toString();
            // A change that produced no write has nothing to echo and is skipped.
            if (lastSet(path))
                echo(path);
        }
        // Two seconds reach past the first verification pass even for the largest batch in this
        // file: 40 values are checked at 1.5 s + 40/40 × 0.3 s = 1.8 s.
        after(2);
        EXPECT_TRUE(ai->verifyingBatches().isEmpty());
        return batch;
    }
    // Counts writes over the whole log, so the apply and the restore of one path both add to it.
    int setsOf(const QString& path) const
    {
        int n = 0;
        for (const auto& [address, arg] : log.sets)
            n += address == path;
        return n;
    }
};

TEST_F(AIUndoTest, WhyAProposalCannotBeRestored)
{
    // The base proposal meets every condition for a restore. Each case spoils one field of a copy,
    // so the reason returned can come from that field alone.
    AIProposal base;
    base.path = fader;
    base.applied = true;
    base.session = m->session();
    base.syncGen = m->syncGen();
    base.beforeArg = OSC::Arg::f(0.75f);
    struct Case {
        const char* name;
        std::function<void(AIProposal&)> change;
        // An empty reason means the proposal can be restored.
        std::optional<QString> why;
    };
    // A failed restore stays open for another try, while one in progress or done is blocked. A
    // reason stored in undoBlock comes back word for word, and an older session and an older sync
    // share one text.
    const std::vector<Case> cases {
        { "restorable", [](AIProposal&) {}, std::nullopt },
        { "not applied", [](AIProposal& p) { p.applied = false; }, "적용 안 함" },
        { "restoring", [](AIProposal& p) { p.undo = AIUndoState::sending; }, "복원 중" },
        { "restored", [](AIProposal& p) { p.undo = AIUndoState::done; }, "복원 확인" },
        { "restore failed: again", [](AIProposal& p) { p.undo = AIUndoState::failed; }, std::nullopt },
        { "excluded", [](AIProposal& p) { p.undoBlock = AIAssistant::sceneNoUndo(); }, AIAssistant::sceneNoUndo() },
        { "old value unknown", [](AIProposal& p) { p.beforeArg.reset(); }, "제안 전 값을 모름" },
        { "another connection", [](AIProposal& p) { p.session -= 1; },
          "믹서 재동기화(재연결 · 씬 · Synchronize)로 복원 불가" },
        { "another sync", [](AIProposal& p) { p.syncGen -= 1; }, "믹서 재동기화(재연결 · 씬 · Synchronize)로 복원 불가" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AIProposal p = base;
        c.change(p);
        EXPECT_EQ(ai->undoBlocked(p), c.why);
    }
    // The base is otherwise restorable, so the missing model is the only possible reason here.
    // This comes last because the cases above need the model.
    ai->setModel(nullptr);
    EXPECT_EQ(ai->undoBlocked(base), "앱 준비 안 됨");
}

TEST_F(AIUndoTest, ARestoreWritesTheOldValueAndIsConfirmed)
{
    const int batch = applyConfirmed({ change(fader, "-10 dB") });
    ASSERT_EQ(proposalOf(fader)->check, AICheck::ok);
    advance(1);
    ai->undoBatch(batch);
    EXPECT_EQ(lastSet(fader), MixerGrid::snap(OSC::Arg::f(0.75f), fader, m->profile())); // the console's grid
    EXPECT_EQ(proposalOf(fader)->undo, AIUndoState::sending);
    // The assistant counts as applying from the restore's write until its check has ended, not
    // just while the value is being sent.
    EXPECT_TRUE(ai->isApplying());
    EXPECT_EQ(ai->undoBlocked(*proposalOf(fader)), "복원 중");

    echo(fader);
    // A single restore is judged at 1.5 s + 1/40 × 0.3 s = 1.5075 s, so 1.6 s is just past the
    // pass.
    after(1.6);
    EXPECT_EQ(proposalOf(fader)->undo, AIUndoState::done);
    EXPECT_FALSE(ai->isApplying());
    EXPECT_FALSE(ai->lastError());
    EXPECT_TRUE(ai->contextMemory().summary().contains("RESTORE CONFIRMED: " + fader));
    ai->undoBatch(batch); // done: nothing more to do
    // One write from the apply and one from the restore. A third would mean that the second
    // undoBatch() had sent the value again.
    EXPECT_EQ(setsOf(fader), 2);
}

TEST_F(AIUndoTest, ValuesMovedSinceAreLeftAlone)
{
    const QString f2 = "/ch/02/mix/fader";
    const QString f3 = "/ch/03/mix/fader";
    const QString ha = "/headamp/02/gain";
    hear(f2, OSC::Arg::f(0.75f));
    hear(f3, OSC::Arg::f(0.75f));
    hear(ha, OSC::Arg::f(0.25f));
    // All four values are confirmed first, so what is excluded below comes from what happens after
    // the apply.
    const int batch = applyConfirmed({ change(fader, "-10 dB"), change(f2, "-10 dB"), change(f3, "-10 dB"), change(ha, "20 dB") });
    advance(1);
    ASSERT_TRUE(m->manualWrite(f2, OSC::Arg::f(0.6f))); // the user moves a fader
    reply(f3, OSC::Arg::f(0.3f));                         // the console moves another
    hear("/ch/03/config/insrc", OSC::Arg::i(1));          // preamp 2 feeds another strip now
    // The gain itself still holds the applied value. Its proposal is excluded because the input
    // mapping has changed since, not because of a moved value.
    m->raiseHeadampMapGen();

    ai->undoBatch(batch);
    // Exclusion works per proposal: the one fader nobody touched is still restored.
    EXPECT_EQ(proposalOf(fader)->undo, AIUndoState::sending);
    EXPECT_EQ(proposalOf(f2)->undoBlock, "적용 후 값 변경. 복원 제외");
    EXPECT_EQ(proposalOf(f3)->undoBlock, "적용 후 값 변경. 복원 제외");
    EXPECT_EQ(proposalOf(ha)->undoBlock, "입력 매핑 변경. 복원 제외");
    // The user's 0.6 is still in place, so the exclusion held back the write as well as marking
    // the proposal.
    EXPECT_EQ(m->box(f2).peek(), OSC::Arg::f(0.6f));
    // The three are f2, f3 and the headamp. Different reasons are added up in one line, which goes
    // to the chat and to lastError alike.
    const QString line = "적용 후 값 변경 · 연결 · 씬 변경으로 복원 제외 3개";
    EXPECT_EQ(texts("tool"), QStringList { line });
    EXPECT_EQ(ai->lastError(), line);

    // Exclusions stick: the card leaves them out from now on.
    echo(fader);
    // The remaining restore is completed first, so the second undoBatch() finds one proposal done
    // and three excluded, and has no cause for another line.
    after(1.6);
    ai->setLastError(std::nullopt);
    ai->undoBatch(batch);
    EXPECT_EQ(texts("tool").size(), 1);
    EXPECT_EQ(ai->undoBlocked(*proposalOf(f2)), "적용 후 값 변경. 복원 제외");
}

TEST_F(AIUndoTest, NothingToRestoreOrNoConsole)
{
    // A batch whose every proposal is blocked: nothing happens.
    const int types = applyConfirmed({ change("/fx/2/type", 1) });
    ai->undoBatch(types);
    EXPECT_TRUE(texts("tool").isEmpty());
    EXPECT_FALSE(ai->lastError());

    // A proposal of an earlier sync is left out, not counted.
    const int batch = applyConfirmed({ change(fader, "-10 dB") });
    const MixerInfo info { "127.0.0.1", 10024, "Desk", "XR18", "1.0" };
    // Going through syncing and back to connected starts a new sync, which leaves the proposal's
    // syncGen behind the model's.
    m->handleStatus(MixerModel::Status::syncing, info);
    m->handleStatus(MixerModel::Status::connected, info);
    ai->undoBatch(batch);
    EXPECT_TRUE(texts("tool").isEmpty());
    // The stale proposal is passed over without a state change or a line, unlike the moved values
    // in the test above, which are counted and reported.
    EXPECT_EQ(proposalOf(fader)->undo, AIUndoState::none);

    // Without a ready console: one error, no line.
    m->beginBulkLoad("씬 불러오기");
    // The lines are counted after the bulk load begins, so the comparison below covers only what
    // undo() adds.
    const qsizetype lines = texts("tool").size();
    ai->undo(std::nullopt);
    EXPECT_EQ(ai->lastError(), "믹서 연결 · 동기화 완료 후 복원할 수 있습니다");
    EXPECT_EQ(texts("tool").size(), lines);
}

TEST_F(AIUndoTest, HowARestoreIsJudged)
{
    struct Case {
        const char* name;
        float applied;  // the value the AI wrote (before: 0.2)
        std::function<void()> console;
        AIUndoState verdict;
    };
    // Being close to the old value is not enough when the applied value is closer. A reply of
    // 0.208 is 0.008 from the old 0.2. With 0.5 applied that is a restore, but with 0.215 applied
    // the reply is only 0.007 from it, so the restore failed.
    const std::vector<Case> cases {
        { "the old value", 0.5f, [&] { reply(plain, OSC::Arg::f(0.2f)); }, AIUndoState::done },
        { "near the old value, far from the applied", 0.5f, [&] { reply(plain, OSC::Arg::f(0.208f)); }, AIUndoState::done },
        { "near the old value, nearer the applied", 0.215f, [&] { reply(plain, OSC::Arg::f(0.208f)); }, AIUndoState::failed },
        { "another value", 0.5f, [&] { reply(plain, OSC::Arg::f(0.9f)); }, AIUndoState::failed },
        { "written again", 0.5f,
          [&] {
              // The clock moves on first, so the manual write is later than the restore's own
              // write. The ASSERT below leaves only this lambda, and the loop still goes on to its
              // checks.
              advance(0.3);
              ASSERT_TRUE(m->manualWrite(plain, OSC::Arg::f(0.7f)));
          },
          AIUndoState::failed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model and assistant for each case keep the chat lines and values of the previous
        // case out of the exact comparison below.
        build();
        makeAssistant();
        hear(plain, OSC::Arg::f(0.2f));
        const int batch = applyConfirmed({ change(plain, double(c.applied)) });
        ASSERT_EQ(proposalOf(plain)->check, AICheck::ok);
        ai->undoBatch(batch);
        // The console acts between the restore and its pass, so the verdict rests on what it did
        // here.
        c.console();
        after(1.6);
        EXPECT_EQ(proposalOf(plain)->undo, c.verdict);
        const bool open = c.verdict != AIUndoState::done;
        EXPECT_EQ(texts("tool"), open ? QStringList { "복원 미확인 1개. 카드에서 다시 복원" } : QStringList {});
    }
}

TEST_F(AIUndoTest, AnUnansweredRestoreIsAskedOnceThenUnconfirmed)
{
    QJsonArray changes;
    QStringList paths;
    // Forty values bring the size-dependent part of the wait to its full 0.3 s, which the timings
    // below count on.
    for (int n = 1; n <= 40; ++n) {
        const QString path = "/-prefs/p" + QString::number(n);
        hear(path, OSC::Arg::f(0.2f));
        changes.append(change(path, 0.5));
        paths << path;
    }
    const int batch = applyConfirmed(changes);
    // Earlier requests stay in the log, so the restore's own are measured from this count.
    const qsizetype asked = allAsked().size();
    ai->undoBatch(batch);
    // One restore fails on the first pass; the rest wait for their answer.
    reply(paths[0], OSC::Arg::f(0.9f)); // 0.3 s after the restore
    // The reply took 0.3 s, so this stops at 1.79 s, just before the pass.
    after(1.49);
    EXPECT_EQ(allAsked().size(), asked);
    after(0.01); // 1.5 s + 40/40 × 0.3 s after the restore
    // All but paths[0], which has already answered, are asked for.
    EXPECT_EQ(allAsked().size(), asked + 39);
    EXPECT_EQ(proposalOf(paths[0])->undo, AIUndoState::failed);
    EXPECT_TRUE(texts("tool").isEmpty()); // decided on pass 1: no line for it

    reply(paths[1], OSC::Arg::f(0.2f));
    // The second pass is the last for a restore: whatever has not answered the one request by now
    // is unconfirmed.
    after(1.8);
    EXPECT_EQ(proposalOf(paths[1])->undo, AIUndoState::done);
    EXPECT_EQ(proposalOf(paths[2])->undo, AIUndoState::unconfirmed);
    // 38 is the 40 restores less paths[1], which came back, and paths[0], which was already
    // decided on the first pass.
    EXPECT_EQ(texts("tool"), QStringList { "복원 미확인 38개. 카드에서 다시 복원" });

    // A retry finds a value already back: it writes nothing and asks.
    hear(paths[2], OSC::Arg::f(0.2f));
    const size_t sets = log.sets.size();
    // Passing ids restores single proposals instead of a whole batch. An unconfirmed one may be
    // tried again.
    ai->undo(QSet<QUuid> { proposalOf(paths[2])->id });
    EXPECT_EQ(log.sets.size(), sets);
    EXPECT_TRUE(log.asks.back().contains(paths[2]));
    // Even with nothing written the restore is pending again, since the verdict waits for the
    // console's answer.
    EXPECT_EQ(proposalOf(paths[2])->undo, AIUndoState::sending);
}

} // namespace
