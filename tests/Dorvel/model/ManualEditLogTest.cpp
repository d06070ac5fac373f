/*
 * Drives an undo log for fader and pan edits through a fake console host and a clock that is moved
 * by hand. An edit enters through manualWrite, the host reports it back through confirm, a settle
 * or the end of a gesture closes the entry, and undo then sends the earlier values as new writes.
 * The state is worked out from the log and the host together, so several tests change only the
 * host and ask again. Undo is accepted only once the entry is closed and the console has confirmed
 * each address in it.
 */
#include "FakeEditHost.h"

#include "model/ManualEditLog.h"
#include "console/MixerGrid.h"
#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using State = ManualEditLog::State;

const QString fader1 = QStringLiteral("/ch/01/mix/fader");
const QString fader2 = QStringLiteral("/ch/02/mix/fader");
const QString pan1 = QStringLiteral("/ch/01/mix/pan");

class ManualEditLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every cell starts at 0.5 as a value heard from the console, which is why 0.5 is the
        // first `before` in these tests. The table tests call this again between cases to put the
        // cells back.
        for (const QString& a : { fader1, fader2, pan1 })
            host.arrive(a, OSC::Arg::f(0.5f));
    }
    // A hand edit at the clock's time, confirmed by the console when asked.
    void edit(const QString& address, float value, bool confirm = true)
    {
        // With confirm set to false the write stays outstanding, so the entry cannot become ready
        // until the test confirms the address itself.
        log.manualWrite(host, address, OSC::Arg::f(value));
        if (confirm)
            host.confirm(address);
    }
    void settle() { log.runSettle(); }

    FakeEditHost host;
    ManualEditLog log;
    // Refers into host, so it must be declared after it. Assigning a new host to the member keeps
    // this reference valid, because the object stays where it is.
    ManualClock& clock = host.clock;
};

// Two windows decide whether an edit joins the open entry. For another address 10 ms joins and 30
// ms does not; for the same address 100 ms joins and 0.56 s does not. A joined edit keeps the
// first `before`: 0.5 to 0.6 to 0.7 to 0.8 still undoes to 0.5, while after the long pause the new
// entry begins at 0.6.
TEST_F(ManualEditLogTest, GroupsEditsByAddressAndTime)
{
    // dt is the wait in seconds since the previous step, not a time counted from the start of the
    // case.
    struct Step { QString address; double dt; float value; };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList expected; // addresses of the final entry
        float firstBefore;    // `before` of the first expected address
    };
    const Case cases[] = {
        { "two addresses 10 ms apart", { { fader1, 0, 0.6f }, { pan1, 0.010, 0.3f } }, { fader1, pan1 }, 0.5f },
        { "two addresses 30 ms apart", { { fader1, 0, 0.6f }, { pan1, 0.030, 0.3f } }, { pan1 }, 0.5f },
        { "same address notches 100 ms apart",
          { { fader1, 0, 0.6f }, { fader1, 0.1, 0.7f }, { fader1, 0.1, 0.8f } }, { fader1 }, 0.5f },
        { "pause of 0.56 s starts anew", { { fader1, 0, 0.6f }, { fader1, 0.56, 0.7f } }, { fader1 }, 0.6f },
        { "another address within 0.55 s but after 25 ms",
          { { fader1, 0, 0.6f }, { fader2, 0.2, 0.7f } }, { fader2 }, 0.5f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both calls are needed between cases: the first returns the cells to 0.5, the second
        // drops the entry left by the case before, which could otherwise take the new edits.
        SetUp();
        log.clear(false);
        for (const Step& s : c.steps) {
            clock.advance(s.dt);
            edit(s.address, s.value);
        }
        ASSERT_TRUE(log.entry());
        QStringList got;
        for (const auto& [address, change] : log.entry()->changes)
            got << address;
        // The changes are walked in address order, so the expected list is sorted first and the
        // table may name addresses in the order they were edited.
        QStringList want = c.expected;
        want.sort();
        EXPECT_EQ(got, want);
        EXPECT_EQ(log.entry()->changes.at(c.expected.first()).before, OSC::Arg::f(c.firstBefore));
        EXPECT_EQ(log.entry()->last, clock.now());
    }
}

// An open gesture overrides the time windows: the pan edit comes 2 s after the fader edit, far
// beyond both, and still lands in the same entry.
TEST_F(ManualEditLogTest, GestureJoinsEditsAcrossTimeAndWaitsForTheConsole)
{
    log.begin(QStringLiteral("mouse:") + fader1);
    edit(fader1, 0.6f, false);
    clock.advance(2.0);
    edit(pan1, 0.2f, false);
    settle(); // the settle timer does not close an entry while a gesture is open
    EXPECT_EQ(log.entry()->changes.size(), 2u);
    EXPECT_EQ(log.state(host), State::editing);

    // The key has to leave the set before finish is called, since an entry stays open while a
    // gesture is held. Once closed, only the console's answers are awaited.
    log.gestures.remove(QStringLiteral("mouse:") + fader1);
    log.finish();
    EXPECT_EQ(log.state(host), State::awaitingMixer);
    // One confirmed address out of two is not enough; the entry is ready only when the last one
    // has been heard.
    host.confirm(fader1);
    EXPECT_EQ(log.state(host), State::awaitingMixer);
    host.confirm(pan1);
    EXPECT_EQ(log.state(host), State::ready);

    // The next gesture starts a new entry even right away.
    log.begin(QStringLiteral("xtouch:1"));
    edit(fader2, 0.9f);
    EXPECT_EQ(log.entry()->changes.size(), 1u);
}

TEST_F(ManualEditLogTest, SettleClosesTheEntryWithoutGesture)
{
    edit(fader1, 0.6f);
    EXPECT_TRUE(log.settlePending());
    // The console has already confirmed the value, so it is the pending settle alone that keeps
    // the entry in editing.
    EXPECT_EQ(log.state(host), State::editing);
    settle();
    EXPECT_FALSE(log.settlePending());
    EXPECT_EQ(log.state(host), State::ready);
    // A closed entry takes no more changes, even right away.
    edit(fader1, 0.7f);
    // A `before` of 0.6 proves that a new entry was started; had the edit joined the closed one,
    // it would still read 0.5.
    EXPECT_EQ(log.entry()->changes.at(fader1).before, OSC::Arg::f(0.6f));
}

// Each case makes a ready entry, changes one thing in the host and expects the state to follow
// without a further call to the log. Moved counters, a lost connection or a loading scene make it
// stale, a different cell value means changedSince, and a missing confirmation means
// awaitingMixer.
TEST_F(ManualEditLogTest, EveryStampInvalidatesTheEntry)
{
    struct Case {
        const char* name;
        std::function<void(FakeEditHost&)> change;
        State expected;
    };
    const Case cases[] = {
        { "session", [](FakeEditHost& h) { ++h.sessionValue; }, State::stale },
        { "sync", [](FakeEditHost& h) { ++h.syncValue; }, State::stale },
        { "headamp map", [](FakeEditHost& h) { ++h.mappingValue; }, State::stale },
        { "transfer epoch", [](FakeEditHost& h) { ++h.epochValue; }, State::stale },
        { "FX slot 3 revision", [](FakeEditHost& h) { h.fx[3] = 1; }, State::stale },
        { "a slot the profile lacks", [](FakeEditHost& h) { h.fx[9] = 1; }, State::ready },
        { "disconnected", [](FakeEditHost& h) { h.isConnected = false; }, State::stale },
        { "scene loading", [](FakeEditHost& h) { h.loading = true; }, State::stale },
        { "console moved the fader", [](FakeEditHost& h) { h.arrive(fader1, OSC::Arg::f(0.1f)); }, State::changedSince },
        { "write outstanding", [](FakeEditHost& h) { h.cells[fader1].wrote = OSC::Arg::f(0.6f); }, State::awaitingMixer },
        { "never heard", [](FakeEditHost& h) { h.cells[fader1].heard.reset(); }, State::awaitingMixer },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEditHost fresh;
        // Copying a fresh host over the old one wipes the counters, flags and cells changed by the
        // previous case; SetUp then seeds the cells again.
        host = fresh;
        SetUp();
        log.clear(false);
        edit(fader1, 0.6f);
        settle();
        ASSERT_EQ(log.state(host), State::ready);
        c.change(host);
        EXPECT_EQ(log.state(host), c.expected);
        // A refused undo must not send anything, so the number of writes is noted before the
        // attempt and compared afterwards.
        const auto puts = host.puts.size();
        EXPECT_EQ(log.undo(host), c.expected == State::ready);
        if (c.expected != State::ready) {
            EXPECT_EQ(host.puts.size(), puts);
        }
    }
}

TEST_F(ManualEditLogTest, ReceivedValueOtherThanAfterMakesChangedSinceForGood)
{
    edit(fader1, 0.6f);
    settle();
    // A value equal to `after` leaves the state at ready but still raises the revision.
    const auto revision = log.revision();
    log.received(fader1, OSC::Arg::f(0.6f));
    EXPECT_GT(log.revision(), revision);
    EXPECT_EQ(log.state(host), State::ready);
    // 0.61 differs from the recorded 0.6, and this marks the entry itself as invalid. The mark is
    // not taken from the cell, so the cell's return to 0.6 does not lift it.
    log.received(fader1, OSC::Arg::f(0.61f));
    host.arrive(fader1, OSC::Arg::f(0.6f)); // even when the cell goes back
    EXPECT_EQ(log.state(host), State::changedSince);
    EXPECT_FALSE(log.undo(host));
    // An invalid entry takes no more changes: the next edit starts anew.
    edit(fader1, 0.7f);
    EXPECT_FALSE(log.entry()->invalid);
}

// Sending and recording are separate: the integer and the string both reach the host, giving two
// puts, yet neither opens an entry.
TEST_F(ManualEditLogTest, OnlyFloatEditsAreRecorded)
{
    const QString mute = QStringLiteral("/ch/01/mix/on");
    host.arrive(mute, OSC::Arg::i(1));
    log.manualWrite(host, mute, OSC::Arg::i(0));
    log.manualWrite(host, fader1, OSC::Arg::s(QStringLiteral("x")));
    EXPECT_FALSE(log.entry());
    EXPECT_EQ(host.puts.size(), 2u);

    // A refused write is not recorded either.
    host.refuseAll = true;
    edit(fader1, 0.6f);
    EXPECT_FALSE(log.entry());
    host.refuseAll = false;

    // Not connected: announced as programmatic, which drops a held entry.
    edit(pan1, 0.3f);
    ASSERT_TRUE(log.entry());
    host.isConnected = false;
    edit(pan1, 0.4f);
    EXPECT_FALSE(log.entry());
}

// One matching address drops the whole entry, while a write to an address it does not hold leaves
// it alone. The open gesture survives the drop, whereas clear removes gestures too.
TEST_F(ManualEditLogTest, ProgrammaticWriteDropsOnlyEntriesHoldingTheAddress)
{
    log.begin(QStringLiteral("xtouch:2"));
    edit(fader1, 0.6f);
    log.programmaticWrite(fader2);
    EXPECT_TRUE(log.entry());
    log.programmaticWrite(fader1);
    EXPECT_FALSE(log.entry());
    EXPECT_EQ(log.state(host), State::empty);
    EXPECT_TRUE(log.gestures.contains(QStringLiteral("xtouch:2"))); // gestures kept
    log.clear(false);
    EXPECT_TRUE(log.gestures.isEmpty());
}

// Follows an undo from the write to the last confirmation. Both edits are 10 ms apart and share
// one entry, so a single undo returns both addresses to 0.5.
TEST_F(ManualEditLogTest, UndoWritesBeforeValuesAndFollowsTheConsole)
{
    edit(fader1, 0.6f);
    clock.advance(0.01);
    edit(pan1, 0.2f);
    settle();
    ASSERT_TRUE(log.undo(host));
    // Undo moves the content from the entry into the restoring record, which is what the state is
    // read from afterwards; a second undo finds nothing ready and returns false.
    EXPECT_FALSE(log.entry());
    ASSERT_TRUE(log.restoring());
    const std::vector<std::pair<QString, OSC::Arg>> expected {
        { fader1, OSC::Arg::f(0.6f) }, { pan1, OSC::Arg::f(0.2f) }, { fader1, OSC::Arg::f(0.5f) }, { pan1, OSC::Arg::f(0.5f) },
    };
    EXPECT_EQ(host.puts, expected);
    EXPECT_EQ(log.state(host), State::verifyingUndo);
    EXPECT_FALSE(log.undo(host));

    host.confirm(fader1);
    EXPECT_EQ(log.state(host), State::verifyingUndo);
    // One address marked unconfirmed by the host is enough to change the state for the whole undo.
    // It is not final: with the mark gone and pan confirmed, the state goes on to undone.
    host.unconfirmedSet.insert(pan1);
    EXPECT_EQ(log.state(host), State::undoUnconfirmed);
    host.unconfirmedSet.clear();
    host.confirm(pan1);
    EXPECT_EQ(log.state(host), State::undone);
    EXPECT_EQ(log.help(host), QStringLiteral("직전 수치 조절을 되돌렸습니다"));

    // Someone else moves the fader afterwards.
    log.received(fader1, OSC::Arg::f(0.9f));
    EXPECT_EQ(log.state(host), State::changedSince);
}

TEST_F(ManualEditLogTest, UndoIsRestrictedToReadyEntries)
{
    EXPECT_EQ(log.state(host), State::empty);
    EXPECT_FALSE(log.undo(host));
    edit(fader1, 0.6f);
    EXPECT_FALSE(log.undo(host)); // still collecting
    EXPECT_EQ(log.help(host), QStringLiteral("조절을 마치면 되돌릴 수 있습니다"));
}

// The fader is edited last but described first, because the address order decides and not the edit
// order.
TEST_F(ManualEditLogTest, HelpDescribesTheSmallestAddressNewValueFirst)
{
    edit(pan1, 0.2f);
    clock.advance(0.01);
    edit(fader1, 0.25f);
    settle();
    ASSERT_EQ(log.state(host), State::ready);
    // "/ch/01/mix/fader" sorts before "/ch/01/mix/pan".
    const QString text = log.help(host);
    EXPECT_TRUE(text.startsWith(QStringLiteral("01 · "))) << text.toStdString();
    // The text gives the current value 0.25, then the 0.5 that undo would bring back, so the arrow
    // points in the direction of the undo.
    EXPECT_EQ(text, QStringLiteral("01 · ") + host.valueText(fader1, 0.25) + QStringLiteral(" → ")
                  + host.valueText(fader1, 0.5) + QStringLiteral(" (⌘Z)"));
}

// Only the two mouse keys are removed. The surface gesture left in the set keeps the entry open.
TEST_F(ManualEditLogTest, EndMouseGesturesKeepsSurfaceGestures)
{
    log.begin(QStringLiteral("mouse:/ch/01/mix/fader"));
    log.begin(QStringLiteral("native-mouse"));
    log.begin(QStringLiteral("xtouch:3"));
    edit(fader1, 0.6f);
    log.endMouseGestures();
    EXPECT_EQ(log.gestures, QSet<QString> { QStringLiteral("xtouch:3") });
    EXPECT_EQ(log.state(host), State::editing);
    // With no gesture left, the call closes the entry even though it finds no mouse key to remove.
    log.gestures.clear();
    log.endMouseGestures();
    EXPECT_EQ(log.state(host), State::ready);
}

// No begin is called here: manualWrite adds the gesture itself when the host reports a drag.
// Without it the pan edit, 1 s later, would start a new entry.
TEST_F(ManualEditLogTest, LeftDragOpensTheNativeMouseGesture)
{
    host.dragging = true;
    log.manualWrite(host, fader1, OSC::Arg::f(0.6f));
    host.confirm(fader1);
    clock.advance(1.0);
    log.manualWrite(host, pan1, OSC::Arg::f(0.1f));
    host.confirm(pan1);
    EXPECT_TRUE(log.gestures.contains(QStringLiteral("native-mouse")));
    EXPECT_EQ(log.entry()->changes.size(), 2u);
}

// The entry stores values on the console's grid and not the ones handed in, so that a value the
// console reports on its own grid can match them.
TEST(ManualEditLogGrid, BeforeAndAfterAreSnappedToTheConsoleGrid)
{
    FakeEditHost host(MixerProfile::xr18());
    ManualEditLog log;
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    host.arrive(fader, OSC::Arg::f(0.5f));
    log.manualWrite(host, fader, OSC::Arg::f(0.70001f));
    ASSERT_TRUE(log.entry());
    const auto& change = log.entry()->changes.at(fader);
    EXPECT_EQ(change.after, MixerGrid::snap(OSC::Arg::f(0.70001f), fader, host.prof));
    EXPECT_EQ(change.before, MixerGrid::snap(OSC::Arg::f(0.5f), fader, host.prof));
    // The cell holds the unsnapped value; state compares it snapped.
    host.confirm(fader);
    host.cells[fader].heard = change.after;
    log.runSettle();
    EXPECT_EQ(log.state(host), ManualEditLog::State::ready);
}

// Calls record directly with an unchanged value, a non-float `before`, an infinite `after` and one
// of 2e6. The last is finite, so there is a limit on size as well.
TEST(ManualEditLogRecord, IgnoresNonFloatsAndUnchangedValues)
{
    FakeEditHost host;
    ManualEditLog log;
    const QString a = QStringLiteral("/ch/01/mix/fader");
    log.record(a, OSC::Arg::f(0.5f), OSC::Arg::f(0.5f), host, 1000);
    log.record(a, OSC::Arg::i(1), OSC::Arg::f(0.5f), host, 1000);
    log.record(a, OSC::Arg::f(0.5f), OSC::Arg::f(std::numeric_limits<float>::infinity()), host, 1000);
    log.record(a, OSC::Arg::f(0.5f), OSC::Arg::f(2e6f), host, 1000);
    EXPECT_FALSE(log.entry());
    // A time that is not a number never joins.
    log.record(a, OSC::Arg::f(0.5f), OSC::Arg::f(0.6f), host, 1000);
    // Comparisons with NaN are false, so no time window can accept it. The new entry starts from
    // 0.6; a joined edit would have kept 0.5.
    log.record(a, OSC::Arg::f(0.6f), OSC::Arg::f(0.7f), host, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(log.entry()->changes.at(a).before, OSC::Arg::f(0.6f));
}

} // namespace
