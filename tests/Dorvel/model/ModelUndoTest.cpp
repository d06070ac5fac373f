/*
 * Drives the manual edit log through the model, with hear() as the console's voice, advance() as
 * the clock and rec as the list of sent values. An edit goes from editing to awaitingMixer and
 * becomes ready once the console echoes it; an undo likewise stays in verifyingUndo until its own
 * echo arrives. The last test covers the text by which a strip is referred to.
 */
#include "RecordingModel.h"

#include "console/MixerGrid.h"

namespace {

using State = ManualEditLog::State;
using ModelUndoTest = RecordingModel;

const QString fader = QStringLiteral("/ch/01/mix/fader");

TEST_F(ModelUndoTest, HandEditThroughTheModelIsUndoneOnceConfirmed)
{
    ManualEditLog& log = m->manualEdits();
    // The value heard before the edit is the one that undo returns to.
    hear(fader, OSC::Arg::f(0.5f));
    advance(1);
    ASSERT_TRUE(m->manualWrite(fader, OSC::Arg::f(0.75f)));
    ASSERT_TRUE(log.entry());
    EXPECT_EQ(log.state(), State::editing);
    // Ends the editing phase by hand, so the test need not wait for it.
    log.runSettle();
    EXPECT_EQ(log.state(), State::awaitingMixer);

    advance(0.3);
    // The console echoes the value on its grid.
    hear(fader, MixerGrid::snap(OSC::Arg::f(0.75f), fader, m->profile()));
    EXPECT_EQ(log.state(), State::ready);
    EXPECT_FALSE(log.help().isEmpty());

    ASSERT_TRUE(log.undo());
    // The old value is sent as its nearest grid point, so a comparison with a raw 0.5 could fail.
    EXPECT_EQ(rec.sets.back(), std::make_pair(fader, MixerGrid::snap(OSC::Arg::f(0.5f), fader, m->profile())));
    EXPECT_EQ(log.state(), State::verifyingUndo);
    advance(0.3);
    hear(fader, MixerGrid::snap(OSC::Arg::f(0.5f), fader, m->profile()));
    EXPECT_EQ(log.state(), State::undone);
}

TEST_F(ModelUndoTest, StampsOfTheModelMakeTheEntryStale)
{
    ManualEditLog& log = m->manualEdits();
    hear(fader, OSC::Arg::f(0.5f));
    advance(1);
    m->manualWrite(fader, OSC::Arg::f(0.75f));
    log.runSettle();
    advance(0.3);
    hear(fader, MixerGrid::snap(OSC::Arg::f(0.75f), fader, m->profile()));
    ASSERT_EQ(log.state(), State::ready);
    // A new transfer epoch makes even a confirmed entry stale, and undo() then refuses.
    m->raiseTransferEpoch();
    EXPECT_EQ(log.state(), State::stale);
    EXPECT_FALSE(log.undo());
}

TEST_F(ModelUndoTest, IntegerWritesAreNotUndoable)
{
    const QString on = QStringLiteral("/ch/01/mix/on");
    hear(on, OSC::Arg::i(1));
    advance(1);
    m->manualWrite(on, OSC::Arg::i(0));
    EXPECT_FALSE(m->manualEdits().entry());
}

TEST_F(ModelUndoTest, StripReferenceUsesTheOwnName)
{
    EXPECT_EQ(m->stripReference(Strip::ch(7)), QStringLiteral("CH07"));
    // Surrounding white space is trimmed before the name is joined to the label.
    hear(QStringLiteral("/ch/07/config/name"), OSC::Arg::s(QStringLiteral("  Lead Vox\n")));
    EXPECT_EQ(m->stripReference(Strip::ch(7)), QStringLiteral("CH07 · Lead Vox"));
    // A name equal to the label would only repeat it, and a blank one adds nothing, so both leave
    // the bare label.
    hear(QStringLiteral("/ch/07/config/name"), OSC::Arg::s(m->profile().label(Strip::ch(7))));
    EXPECT_EQ(m->stripReference(Strip::ch(7)), QStringLiteral("CH07"));
    hear(QStringLiteral("/ch/07/config/name"), OSC::Arg::s(QStringLiteral(" \t")));
    EXPECT_EQ(m->stripReference(Strip::ch(7)), QStringLiteral("CH07"));
    EXPECT_EQ(m->stripReference(Strip::bus(1)), m->profile().label(Strip::bus(1)));
}

} // namespace
