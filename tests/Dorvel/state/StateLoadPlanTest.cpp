// The load plan against the model's cells, and its application: links
// first, FX types, the rest, then each slot's parameters once the console has
// confirmed the slot's new type, with the guards that stop each part.
#include "StateModel.h"

#include "fx/FXTable.h"
#include "state/StateLoadPlan.h"

#include <optional>

namespace {

using Kind = StateLoadResult::Kind;

// Builds load plans from the values a recorded model has heard and from file entries, then runs
// them on a manual timer. A test first puts console values in the cells with hear, has
// stateLoadPlan compare the file with them, and hands the plan to start. Waits and paced writes go
// forward as the test advances the timer, so the test can slip in an answer, a hand change or a
// lost connection between two steps. The outcome lands in result, and what went to the console is
// read from rec.sets.
class StateLoadPlanTest : public StateModel {
protected:
    void SetUp() override
    {
        StateModel::SetUp();
        m->setHost(QStringLiteral("127.0.0.1"));
        // Two types of slots 1 and 2 with parameters.
        for (int v = 0; v < 200 && types.size() < 2; ++v) {
            // The tests write parameters 1 and 2 of slot 1, so the type needs at least two. The
            // same number must also exist for slot 2, because some tests use one type number for
            // both slots.
            const auto t1 = m->profile().fxType(1, v);
            if (t1 && t1->params.size() >= 2 && m->profile().fxType(2, v))
                types.push_back(v);
        }
        // A fatal failure in SetUp keeps the test body from running, so types[0] and types[1] can
        // be indexed there without a check.
        ASSERT_EQ(types.size(), 2u);
    }

    void start(StateLoadPlan plan, std::optional<MixerModel::TransferContext> context = std::nullopt)
    {
        // Clears the outcome of an earlier run, so a filled result can only come from this one.
        result.reset();
        // Without a context the transfer context is taken here, at the moment of the start. A test
        // that needs an outdated one takes it earlier and passes it in.
        startTask(StateLoad::applyStatePlan(*m, std::move(plan), context.value_or(m->transferContext(TaskToken(timer)))),
                  [this](StateLoadResult r) { result = r; });
    }

    // The console confirms slot `slot`'s type after the change window and
    // reports parameters 1 and 2 of it.
    void confirmType(int slot, int type)
    {
        after(0.3);
        // The new type is heard ahead of its parameters. Both parameters arrive as 0.1, different
        // from the file values 0.25 and 0.75 of the test that uses this, so both still need
        // writing.
        hear(FXTable::typeAddress(slot), OSC::Arg::i(type));
        hear(FXTable::par(slot, 1), OSC::Arg::f(0.1f));
        hear(FXTable::par(slot, 2), OSC::Arg::f(0.1f));
    }

    // Addresses in the order they were written, without values. Repeats stay in the list, so a
    // type written twice shows up twice.
    QStringList written() const
    {
        QStringList out;
        for (const auto& [address, value] : rec.sets)
            out << address;
        return out;
    }

    // Two type numbers that slots 1 and 2 both offer. In the type change tests the console starts
    // with types[0] and the file asks for types[1].
    std::vector<int> types;
    // Empty until the task reports, so a false result in a test means the load is still running.
    std::optional<StateLoadResult> result;
    const QString fader1 = QStringLiteral("/ch/01/mix/fader");
    const QString on1 = QStringLiteral("/ch/01/mix/on");
    const QString link = QStringLiteral("/config/chlink/1-2");
};

TEST_F(StateLoadPlanTest, AFileEqualToTheConsoleWritesNothing)
{
    hear(fader1, OSC::Arg::f(0.5f));
    hear(on1, OSC::Arg::i(1));
    hear(FXTable::typeAddress(1), OSC::Arg::i(types[0]));
    // 0.5000004f is a different float from 0.5f, about seven representable steps above it. The
    // plan must therefore compare floats with a tolerance, or the fader would be written for a
    // rounding difference.
    const StateLoadPlan plan = StateLoad::stateLoadPlan(
        *m, { { fader1, OSC::Arg::f(0.5000004f) }, { on1, OSC::Arg::i(1) }, { FXTable::typeAddress(1), OSC::Arg::i(types[0]) } });
    EXPECT_TRUE(plan.first.empty());
    EXPECT_TRUE(plan.rest.empty());
    EXPECT_TRUE(plan.typeChanges.empty());
    EXPECT_TRUE(plan.fxValues.empty());
    // A type that needs no change is still recorded, although it adds nothing to the total.
    EXPECT_EQ(plan.expectedFX.at(1), types[0]);
    EXPECT_EQ(plan.total(), 0);
    start(plan);
    // The timer was not advanced: a plan with nothing to write finishes within the start itself.
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, StateLoadResult::applied());
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(StateLoadPlanTest, SortsComparesAndCountsWhatItSkips)
{
    hear(fader1, OSC::Arg::f(1.0f));
    hear(on1, OSC::Arg::i(1));
    hear(link, OSC::Arg::i(0));
    hear(QStringLiteral("/headamp/01/phantom"), OSC::Arg::i(0));
    // The two extra addresses are heard and listed with zz ahead of aa, so finding aa first in the
    // plan shows that they were sorted.
    hear(QStringLiteral("/zz/extra"), OSC::Arg::i(0));
    hear(QStringLiteral("/aa/extra"), OSC::Arg::i(0));
    const StateLoadPlan plan = StateLoad::stateLoadPlan(*m, {
                                                                { link, OSC::Arg::i(1) },
                                                                { QStringLiteral("/zz/extra"), OSC::Arg::i(1) },
                                                                { QStringLiteral("/aa/extra"), OSC::Arg::i(1) },
                                                                { on1, OSC::Arg::i(0) },
                                                                { fader1, OSC::Arg::i(1) }, // an integer never equals a float
                                                                { QStringLiteral("/headamp/01/phantom"), OSC::Arg::i(1) },
                                                                { QStringLiteral("/ch/02/mix/fader"), OSC::Arg::f(0.2f) },
                                                            });
    ASSERT_EQ(plan.first.size(), 1u);
    EXPECT_EQ(plan.first[0].first, link);
    QStringList rest;
    for (const auto& item : plan.rest)
        rest << item.first;
    // The file's order plays no part: phantom power comes out first, then the channel's on and
    // fader, and the two extra addresses last, by name.
    EXPECT_EQ(rest, (QStringList { QStringLiteral("/headamp/01/phantom"), on1, fader1, QStringLiteral("/aa/extra"),
                                   QStringLiteral("/zz/extra") }));
    // The fader of channel 2 was not heard, so there is no value to compare with. It is counted
    // here and left out of rest.
    EXPECT_EQ(plan.unknown, 1);
    // Counts the phantom entry that goes from 0 to 1. Unlike the unknown one, it is still in rest
    // and gets written.
    EXPECT_EQ(plan.phantom, 1);
    // One link plus the five entries of rest; the unknown address is not part of the total.
    EXPECT_EQ(plan.total(), 6);
}

TEST_F(StateLoadPlanTest, FXParametersNeedAUsableReportedType)
{
    hear(FXTable::typeAddress(1), OSC::Arg::i(types[0]));
    hear(FXTable::typeAddress(3), OSC::Arg::i(types[0]));
    hear(FXTable::par(1, 1), OSC::Arg::f(0.5f));
    hear(FXTable::par(1, 2), OSC::Arg::f(0.5f));
    hear(FXTable::par(3, 1), OSC::Arg::f(0.5f));
    const StateLoadPlan plan = StateLoad::stateLoadPlan(*m, {
                                                                // slot 1: same type, one parameter changed
                                                                { FXTable::typeAddress(1), OSC::Arg::i(types[0]) },
                                                                { FXTable::par(1, 1), OSC::Arg::f(0.5f) },
                                                                { FXTable::par(1, 2), OSC::Arg::f(0.7f) },
                                                                { FXTable::par(1, 3), OSC::Arg::f(0.7f) },
                                                                // slot 2: type never reported
                                                                { FXTable::typeAddress(2), OSC::Arg::i(types[1]) },
                                                                { FXTable::par(2, 1), OSC::Arg::f(0.7f) },
                                                                // slot 3: a type this slot does not offer
                                                                { FXTable::typeAddress(3), OSC::Arg::i(9999) },
                                                                { FXTable::par(3, 1), OSC::Arg::f(0.7f) },
                                                                // slot 4: no type in the file
                                                                { FXTable::par(4, 1), OSC::Arg::f(0.7f) },
                                                            });
    EXPECT_TRUE(plan.typeChanges.empty());
    // Slots 2 and 3 have a type in the file but none that can be used, so neither is expected at
    // application.
    EXPECT_EQ(plan.expectedFX, (std::map<int, int64_t> { { 1, types[0] } }));
    ASSERT_EQ(plan.fxValues.size(), 1u);
    // Of slot 1's three parameters only the second survives: the first equals the console's 0.5
    // and the third was not reported.
    ASSERT_EQ(plan.fxValues.at(1).size(), 1u);
    EXPECT_EQ(plan.fxValues.at(1)[0].first, FXTable::par(1, 2));
    // The first parameters of slots 2 and 4 were not heard either, but they fall under the missing
    // type and are not counted twice.
    EXPECT_EQ(plan.unknown, 1);        // /fx/1/par/03 not reported
    EXPECT_EQ(plan.missingFXType, 3);  // slots 2, 3 and 4
}

TEST_F(StateLoadPlanTest, LinksGoFirstThenTypesThenTheRestThenParametersOnceConfirmed)
{
    hear(fader1, OSC::Arg::f(1.0f));
    hear(link, OSC::Arg::i(0));
    hear(FXTable::typeAddress(1), OSC::Arg::i(types[0]));
    const StateLoadPlan plan = StateLoad::stateLoadPlan(*m, {
                                                                { fader1, OSC::Arg::f(0.5f) },
                                                                { link, OSC::Arg::i(1) },
                                                                { FXTable::typeAddress(1), OSC::Arg::i(types[1]) },
                                                                { FXTable::par(1, 1), OSC::Arg::f(0.25f) },
                                                                { FXTable::par(1, 2), OSC::Arg::f(0.75f) },
                                                            });
    EXPECT_EQ(plan.typeChanges, (std::map<int, int64_t> { { 1, types[1] } }));
    // Neither parameter was heard before, yet both are planned. With a type change ahead, the
    // slot's present parameters are no measure for the file's values.
    EXPECT_EQ(plan.fxValues.at(1).size(), 2u);
    // One link, one type, one fader and two parameters.
    EXPECT_EQ(plan.total(), 5);

    start(plan);
    // These three go out within the start, before the timer moves. The parameters are held back,
    // since they belong to a type the console has not confirmed yet.
    EXPECT_EQ(written(), (QStringList { link, FXTable::typeAddress(1), fader1 }));
    EXPECT_FALSE(result);

    timer.advance(0.1); // still waiting for the console
    EXPECT_EQ(rec.sets.size(), 3u);
    confirmType(1, types[1]);
    timer.advance(0.05);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, StateLoadResult::applied());
    // Skips the three writes already checked, which leaves the parameters in number order.
    EXPECT_EQ(written().mid(3), (QStringList { FXTable::par(1, 1), FXTable::par(1, 2) }));
}

TEST_F(StateLoadPlanTest, ASlotTheConsoleNeverConfirmsStopsAfterItsDeadline)
{
    hear(FXTable::typeAddress(1), OSC::Arg::i(types[0]));
    hear(FXTable::typeAddress(2), OSC::Arg::i(types[0]));
    // Types change, the file has no parameters for them.
    start(StateLoad::stateLoadPlan(*m, { { FXTable::typeAddress(2), OSC::Arg::i(types[1]) },
                                         { FXTable::typeAddress(1), OSC::Arg::i(types[1]) } }));
    // Slot 1 is waited for first although the file lists slot 2 first, because typeChanges is a
    // map ordered by slot.
    timer.advance(3.4);
    EXPECT_FALSE(result);
    timer.advance(0.2);
    EXPECT_FALSE(result) << "slot 2's wait starts when slot 1's ends";
    // The advances now add up to 7.2 seconds, enough for two waits one after the other. At 3.6
    // seconds the load was still running.
    timer.advance(3.6);
    ASSERT_TRUE(result);
    // Both slots are named even though no parameters depended on them: a type change needs its
    // confirmation for its own sake.
    EXPECT_EQ(*result, StateLoadResult::fxStopped({ 1, 2 }));
}

TEST_F(StateLoadPlanTest, AHandChangeOfATypeBeforeTheLoadStopsAllFXBeforeAnyWrite)
{
    hear(fader1, OSC::Arg::f(1.0f));
    hear(FXTable::typeAddress(1), OSC::Arg::i(types[0]));
    hear(FXTable::typeAddress(3), OSC::Arg::i(types[0]));
    hear(FXTable::par(1, 1), OSC::Arg::f(0.5f));
    const StateLoadPlan plan = StateLoad::stateLoadPlan(*m, {
                                                                { fader1, OSC::Arg::f(0.5f) },
                                                                { FXTable::typeAddress(1), OSC::Arg::i(types[0]) },
                                                                { FXTable::par(1, 1), OSC::Arg::f(0.7f) },
                                                                { FXTable::typeAddress(3), OSC::Arg::i(types[1]) },
                                                            });
    // While the confirmation is open the user picks another algorithm for slot 3.
    advance(1);
    // The user picks the very type the file asks for. It still stops the FX part, because the slot
    // no longer has the type it had when the plan was made.
    m->setFXType(3, types[1]);
    // setFXType writes to the console itself. Without a fresh record that write would be taken for
    // one of the load's.
    rec = RecordingLinkPort::Record {};
    start(plan);
    ASSERT_TRUE(result);
    // Slot 1 was not touched by hand but is stopped along with slot 3.
    EXPECT_EQ(*result, StateLoadResult::fxStopped({ 1, 3 }));
    // The fader is no FX value, and it is held back too.
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(StateLoadPlanTest, AnotherTypeArrivingDuringTheWaitStopsThatSlotAtOnce)
{
    hear(FXTable::typeAddress(1), OSC::Arg::i(types[0]));
    start(StateLoad::stateLoadPlan(*m, { { FXTable::typeAddress(1), OSC::Arg::i(types[1]) },
                                         { FXTable::par(1, 1), OSC::Arg::f(0.25f) } }));
    timer.advance(0.1);
    ASSERT_FALSE(result);
    m->setFXType(1, types[0]); // the user picks the old algorithm again
    // Only 0.15 seconds have passed, far less than the wait of a slot that stays silent, so the
    // stop comes from the changed type and not from the deadline.
    timer.advance(0.05);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, StateLoadResult::fxStopped({ 1 }));
    // The first write is the load's and the second the user's. No parameter follows, as it was
    // meant for the type that was replaced.
    EXPECT_EQ(written(), (QStringList { FXTable::typeAddress(1), FXTable::typeAddress(1) }));
}

TEST_F(StateLoadPlanTest, DisconnectingDuringTheFXWaitInterrupts)
{
    hear(FXTable::typeAddress(1), OSC::Arg::i(types[0]));
    start(StateLoad::stateLoadPlan(*m, { { FXTable::typeAddress(1), OSC::Arg::i(types[1]) } }));
    timer.advance(0.1);
    m->handleStatus(MixerModel::Status::lost, std::nullopt);
    timer.advance(0.05);
    ASSERT_TRUE(result);
    // A lost connection ends the whole load, so the outcome is interrupted and not a list of
    // stopped slots.
    EXPECT_EQ(*result, StateLoadResult::interrupted());
}

TEST_F(StateLoadPlanTest, ALostConnectionBetweenPacedWritesInterrupts)
{
    // Filled by hand with 16 channels of two fields each. These 32 writes are more than go out at
    // once, which leaves a pause to lose the connection in.
    StateLoadPlan plan;
    for (int k = 1; k <= 16; ++k) {
        for (const char* field : { "/mix/fader", "/mix/pan" }) {
            const QString address = QStringLiteral("/ch/%1").arg(k, 2, 10, QLatin1Char('0')) + QLatin1String(field);
            hear(address, OSC::Arg::f(0.1f));
            plan.rest.emplace_back(address, OSC::Arg::f(0.6f));
        }
    }
    start(plan);
    // The first batch is 20 writes; the other 12 wait for the timer.
    EXPECT_EQ(rec.sets.size(), 20u);
    m->handleStatus(MixerModel::Status::lost, std::nullopt);
    timer.advance(0.012);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, StateLoadResult::interrupted());
    // The count has not moved: the connection is checked before the next batch is sent, not after
    // it.
    EXPECT_EQ(rec.sets.size(), 20u);
}

TEST_F(StateLoadPlanTest, AContextThatNoLongerHoldsWritesNothing)
{
    hear(fader1, OSC::Arg::f(1.0f));
    const StateLoadPlan plan = StateLoad::stateLoadPlan(*m, { { fader1, OSC::Arg::f(0.5f) } });
    // Must be taken before the bulk load begins. A context made inside start would already belong
    // to the new situation and the load would go ahead.
    const MixerModel::TransferContext context = m->transferContext(TaskToken(timer));
    m->beginBulkLoad(QStringLiteral("scene"));
    start(plan, context);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, StateLoadResult::interrupted());
    EXPECT_TRUE(rec.sets.empty());
}

} // namespace
