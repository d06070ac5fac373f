// Transfer contexts and the paced writer: what stops a transfer, the pacing
// of 20 writes then 12 ms, and the rule that an unreported address stops it.
#include "RecordingModel.h"

#include "console/MixerGrid.h"
#include "model/GuiTask.h"

#include <functional>
#include <optional>

namespace {

// Drives pacedWrite by hand: run() starts it, the manual timer ends its pauses, and the record
// shows which writes got through.
class TransferTest : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        // Has to follow the base SetUp, which creates the model. A test that calls build() again
        // gets a new model and must set the host again.
        m->setHost(QStringLiteral("127.0.0.1:10024"));
    }

    // n fader addresses the console has reported at 0.25, to be written to `value`.
    MixerModel::TransferItems reported(int n, float value = 0.75f)
    {
        MixerModel::TransferItems items;
        for (int k = 1; k <= n; ++k) {
            const QString address = QStringLiteral("/ch/%1/mix/fader").arg(k, 2, 10, QLatin1Char('0'));
            // Makes the address count as reported; a transfer stops at one that has no value.
            hear(address, OSC::Arg::f(0.25f));
            items.emplace_back(address, OSC::Arg::f(value));
        }
        // Clears what the setup recorded, so the size of sets afterwards counts the transfer's own
        // writes.
        rec = RecordingLinkPort::Record {};
        return items;
    }

    void run(MixerModel::TransferItems items, const MixerModel::TransferContext& context,
             std::function<bool()> valid = {})
    {
        // Must come before the start: a task that needs no pause finishes inside startTask, and a
        // later reset would wipe its answer.
        result.reset();
        startTask(m->pacedWrite(std::move(items), context, std::move(valid)), [this](bool ok) { result = ok; });
    }

    ManualTaskTimer timer { clock };
    // Empty while the task is still paused, true once all items were written, false when it
    // stopped early.
    std::optional<bool> result;
};

TEST_F(TransferTest, ContextCopiesTheConnectionAndComparesWithoutTheTask)
{
    const MixerModel::TransferContext a = m->transferContext(TaskToken(timer));
    EXPECT_EQ(a.session, m->session());
    EXPECT_EQ(a.sync, m->syncGen());
    EXPECT_EQ(a.epoch, m->transferEpoch());
    EXPECT_EQ(a.host, QStringLiteral("127.0.0.1:10024"));
    // The right side is made without a token, so equality shows that the task takes no part in the
    // comparison.
    EXPECT_EQ(a, m->transferContext());
    EXPECT_TRUE(m->acceptsTransfer(a));
}

TEST_F(TransferTest, EveryChangeOfTheConnectionRefusesAnEarlierContext)
{
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"),
                           QStringLiteral("1.0") };
    // The lambdas reach the model through the fixture, so they act on the one rebuilt for each
    // case, not on the one present here.
    const std::vector<std::pair<const char*, std::function<void()>>> cases {
        { "syncing", [&] { m->handleStatus(MixerModel::Status::syncing, info); } },
        { "lost", [&] { m->handleStatus(MixerModel::Status::lost, std::nullopt); } },
        { "off", [&] { m->handleStatus(MixerModel::Status::off, std::nullopt); } },
        { "reconnected to the same host",
          [&] {
              // Ends connected to the same host, so comparing hosts alone would wrongly accept the
              // old context.
              m->handleStatus(MixerModel::Status::connecting, std::nullopt);
              m->handleStatus(MixerModel::Status::syncing, info);
              m->handleStatus(MixerModel::Status::connected, info);
          } },
        { "resynced",
          [&] {
              m->handleStatus(MixerModel::Status::syncing, info);
              m->handleStatus(MixerModel::Status::connected, info);
          } },
        { "console scene loading", [&] { m->beginBulkLoad(QStringLiteral("scene")); } },
        { "epoch raised", [&] { m->raiseTransferEpoch(); } },
        { "another host", [&] { m->setHost(QStringLiteral("127.0.0.2")); } },
    };
    for (const auto& [name, change] : cases) {
        // A fresh model per case, so that a refusal can come only from the change under test.
        build();
        m->setHost(QStringLiteral("127.0.0.1:10024"));
        const MixerModel::TransferContext before = m->transferContext(TaskToken(timer));
        change();
        EXPECT_FALSE(m->acceptsTransfer(before)) << name;
    }

    build();
    m->setHost(QStringLiteral("127.0.0.1:10024"));
    const MixerModel::TransferContext context = m->transferContext(TaskToken(timer));
    MixerModel::TransferContext copy = context;
    // Cancelling the copy also refuses the original, because copies of a token share their
    // cancelled state.
    copy.task.cancel();
    EXPECT_FALSE(m->acceptsTransfer(context)) << "cancelled task";

    // A console scene load refuses even a context captured during it.
    build();
    m->beginBulkLoad(QStringLiteral("scene"));
    // This context is taken after the load began, so nothing in it is out of date; the refusal
    // comes from the load still running.
    EXPECT_FALSE(m->acceptsTransfer(m->transferContext()));
}

TEST_F(TransferTest, PausesTwelveMillisecondsAfterEveryTwentiethWrite)
{
    struct Case {
        int items;
        size_t beforePause; // writes made before the first pause ends
        bool pauses;
    };
    // The pause follows the twentieth write even when nothing is left, so 20 items do not finish
    // at once while 19 do. With 45 items the writes go 20, 20, 5, with two pauses between them.
    for (const Case& c : { Case { 0, 0, false }, Case { 19, 19, false }, Case { 20, 20, true },
                           Case { 21, 20, true }, Case { 45, 20, true } }) {
        auto items = reported(c.items);
        run(items, m->transferContext(TaskToken(timer)));
        EXPECT_EQ(rec.sets.size(), c.beforePause) << c.items;
        EXPECT_EQ(result.has_value(), !c.pauses) << c.items;
        // One millisecond short of the pause, so neither a write nor a result may appear yet.
        timer.advance(0.011);
        EXPECT_EQ(rec.sets.size(), c.beforePause) << c.items;
        timer.advance(1.0);
        ASSERT_TRUE(result) << c.items;
        EXPECT_TRUE(*result) << c.items;
        ASSERT_EQ(rec.sets.size(), size_t(c.items));
        for (size_t k = 0; k < items.size(); ++k)
            EXPECT_EQ(rec.sets[k].first, items[k].first);
    }
}

TEST_F(TransferTest, AnEmptyListAnswersWhetherTheContextAndConditionHold)
{
    const MixerModel::TransferContext context = m->transferContext(TaskToken(timer));
    run({}, context);
    EXPECT_EQ(result, true);
    run({}, context, [] { return false; });
    EXPECT_EQ(result, false);
    m->raiseTransferEpoch();
    run({}, context);
    EXPECT_EQ(result, false);
    // With no items there is no pause, so none of the three runs may leave a timer waiting.
    EXPECT_EQ(timer.pending(), 0u);
}

TEST_F(TransferTest, AnAddressTheConsoleNeverReportedStopsTheWrite)
{
    auto items = reported(6);
    // Empties the fifth cell: the four items before it are written, and the sixth is not tried
    // although it was reported.
    m->invalidate(items[4].first);
    run(items, m->transferContext(TaskToken(timer)));
    EXPECT_EQ(result, false);
    ASSERT_EQ(rec.sets.size(), 4u);
    EXPECT_EQ(rec.sets.back().first, items[3].first);
    EXPECT_EQ(m->existingBox(QStringLiteral("/never/reported")), nullptr);

    run({ { QStringLiteral("/never/reported"), OSC::Arg::i(1) } }, m->transferContext(TaskToken(timer)));
    EXPECT_EQ(result, false);
    // Checking an unknown address creates its cell, so a cell that exists does not prove the
    // console ever reported a value.
    EXPECT_NE(m->existingBox(QStringLiteral("/never/reported")), nullptr) << "the empty cell now exists";
}

TEST_F(TransferTest, CancellingDuringAPauseWritesNothingMore)
{
    auto items = reported(30);
    const MixerModel::TransferContext context = m->transferContext(TaskToken(timer));
    run(items, context);
    ASSERT_EQ(rec.sets.size(), 20u);
    // The context is const, so a temporary copy is cancelled; the running task sees it through the
    // shared token.
    MixerModel::TransferContext(context).task.cancel();
    // Time has not moved, so the cancelled pause must end at once instead of waiting out its 12
    // ms.
    timer.runDue();
    EXPECT_EQ(result, false);
    EXPECT_EQ(rec.sets.size(), 20u);
}

TEST_F(TransferTest, ALostConnectionDuringAPauseStopsAtTheNextItem)
{
    auto items = reported(30);
    run(items, m->transferContext(TaskToken(timer)));
    // The loss does not end the pause; it is noticed when the 12 ms are over and the next item is
    // checked.
    m->handleStatus(MixerModel::Status::lost, std::nullopt);
    timer.advance(0.012);
    EXPECT_EQ(result, false);
    EXPECT_EQ(rec.sets.size(), 20u);
}

TEST_F(TransferTest, AConditionTurningFalseStopsBeforeTheNextItem)
{
    auto items = reported(5);
    // Asked before each item: it holds with 0, 1 and 2 writes made and fails at 3, so two of the
    // five items stay unwritten.
    run(items, m->transferContext(TaskToken(timer)), [this] { return rec.sets.size() < 3; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(rec.sets.size(), 3u);
}

TEST_F(TransferTest, ProgramWritesDropTheManualUndoOfTheirAddress)
{
    auto items = reported(1);
    ManualEditLog& log = m->manualEdits();
    advance(1);
    ASSERT_TRUE(m->manualWrite(items[0].first, OSC::Arg::f(0.5f)));
    log.runSettle();
    advance(0.3);
    // The console's answer is the value snapped for this address, which confirms the manual write
    // and makes its undo ready.
    hear(items[0].first, MixerGrid::snap(OSC::Arg::f(0.5f), items[0].first, m->profile()));
    ASSERT_EQ(log.state(), ManualEditLog::State::ready);
    advance(1);
    // Writes 0.75 over the manual 0.5, so undoing the manual edit would no longer restore what
    // came before the current value.
    run(items, m->transferContext(TaskToken(timer)));
    EXPECT_EQ(result, true);
    EXPECT_EQ(log.state(), ManualEditLog::State::empty);
}

} // namespace
