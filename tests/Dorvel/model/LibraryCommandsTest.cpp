// The console's library commands without a sheet: what goes on the link,
// the re-read half a second later, which answers of the console count for
// the command that was sent, and that a command left unanswered is told so.
#include "Dorvel/model/RecordingModel.h"

#include "model/GuiTask.h"
#include "model/LibraryCommands.h"

#include <QSignalSpy>

#include <functional>

namespace {

using Outcome = LibraryCommands::Outcome;
using Command = LibraryCommands::Command;
using Answer = LibraryCommands::Answer;

// Builds an X32 model before each test and adds a task timer that the tests move by hand, so the
// waits of LibraryCommands run out without real time passing.
class LibraryCommandsTest : public RecordingModel {
protected:
    void SetUp() override { build(QStringLiteral("X32")); }
    // Declared before the timer because members are constructed in order and the timer is
    // constructed with this clock.
    ManualClock clock2 { 0 };
    ManualTaskTimer timer { clock2 };
};

// The first row is the control: it passes the current epoch and a storable name and does send,
// which shows that the other rows send nothing for their own reason, an outdated epoch or a
// refused name.
TEST_F(LibraryCommandsTest, ACommandAskedForAnotherEpochOrARefusedNameSendsNothing)
{
    const X32::Lib fx = X32::Lib::fx;
    const LibraryCommands::Target target { std::nullopt, 0, 2 };
    const struct Case {
        const char* what;
        // Takes the commands and the epoch as arguments because the rows are written before either
        // exists; the loop hands both in.
        std::function<bool(LibraryCommands&, int64_t)> call;
        bool epochMoves;
        bool sent;
    } cases[] = {
        { "save", [&](LibraryCommands& c, int64_t e) { return c.save(fx, 7, QStringLiteral("Hall"), target, e); },
          false, true },
        { "save, epoch moved", [&](LibraryCommands& c, int64_t e) { return c.save(fx, 7, "Hall", target, e); }, true,
          false },
        { "save, a name the console cannot store",
          [&](LibraryCommands& c, int64_t e) { return c.save(fx, 7, QStringLiteral("홀"), target, e); }, false,
          false },
        { "load, epoch moved", [&](LibraryCommands& c, int64_t e) { return c.load(fx, 7, target, e); }, true, false },
        { "delete, epoch moved", [&](LibraryCommands& c, int64_t e) { return c.remove(fx, 7, e); }, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The timer outlives each pass and pending() below is compared with an exact count, so a
        // task left from the row before would spoil it.
        timer.advance(LibraryCommands::answerWait); // what the case before left waiting
        build(QStringLiteral("X32"));
        LibraryCommands commands(*m);
        commands.setTaskTimer(&timer);
        // Read before the epoch may be raised, so a row with epochMoves set passes an outdated
        // number.
        const int64_t epoch = m->transferEpoch();
        if (c.epochMoves)
            m->raiseTransferEpoch();
        EXPECT_EQ(c.call(commands, epoch), c.sent);
        EXPECT_EQ(rec.commands.size(), c.sent ? 1u : 0u);
        // The re-read, and the end of the wait for the console's answer.
        EXPECT_EQ(timer.pending(), c.sent ? 2u : 0u);
        timer.advance(0.5);
        EXPECT_EQ(rec.asks.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // The entry is asked for in one go: a single recorded ask whose list equals
            // entryAddresses(7).
            EXPECT_EQ(rec.asks.back(), fx.entryAddresses(7));
        }
    }
}

// Each row sends a save or a delete of entry 7, emits one answer by hand and checks which outcome,
// if any, is announced. An answer has to match in address, library and epoch and carry its result;
// a row that breaks one of these has no outcome and must end as Answer::none.
TEST_F(LibraryCommandsTest, OnlyTheAnswerToWhatWasSentCounts)
{
    const X32::Lib fx = X32::Lib::fx;
    const struct Case {
        const char* what;
        bool save;
        QString address;
        OSC::Args answer;
        bool epochMoves;
        std::optional<Outcome> outcome;
    } cases[] = {
        { "save done", true, X32::sceneSave(), { OSC::Arg::s("libfx"), OSC::Arg::i(1) }, false,
          Outcome { fx, 7, Command::save, Answer::done } },
        { "save refused", true, X32::sceneSave(), { OSC::Arg::s("libfx"), OSC::Arg::i(0) }, false,
          Outcome { fx, 7, Command::save, Answer::refused } },
        { "delete done", false, X32::sceneDelete(), { OSC::Arg::s("libfx"), OSC::Arg::i(1) }, false,
          Outcome { fx, 7, Command::remove, Answer::done } },
        { "the answer to a delete after a save", true, X32::sceneDelete(), { OSC::Arg::s("libfx"), OSC::Arg::i(1) },
          false, std::nullopt },
        { "another library's answer", true, X32::sceneSave(), { OSC::Arg::s("libchan"), OSC::Arg::i(1) }, false,
          std::nullopt },
        { "an answer without its result", true, X32::sceneSave(), { OSC::Arg::s("libfx") }, false, std::nullopt },
        { "an answer after a reconnect", true, X32::sceneSave(), { OSC::Arg::s("libfx"), OSC::Arg::i(1) }, true,
          std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(QStringLiteral("X32"));
        // The catalogue starts opposite to what a success gives: empty before a save, filled
        // before a delete. Only then can the check below tell a confirmed command from a refused
        // one.
        hear(fx.name(7), OSC::Arg::s(c.save ? QString() : QStringLiteral("Old Plate")));
        hear(fx.hasData(7), OSC::Arg::i(c.save ? 0 : 1));
        LibraryCommands commands(*m);
        commands.setTaskTimer(&timer);
        QSignalSpy heard(&commands, &LibraryCommands::answered);
        // Outer spaces and an inner tab show that the name is tidied before it is sent.
        const bool sent = c.save ? commands.save(fx, 7, QStringLiteral(" Hall\tVerb "), {}, m->transferEpoch())
                                 : commands.remove(fx, 7, m->transferEpoch());
        ASSERT_TRUE(sent);
        // The name goes out as the console stores it.
        if (c.save) {
            EXPECT_EQ(rec.commands.back().second.at(2), OSC::Arg::s(QStringLiteral("Hall Verb")));
        }
        // Raised after the send, unlike in the test above: the command itself was accepted, and
        // only its answer arrives under a newer epoch.
        if (c.epochMoves)
            m->raiseTransferEpoch();
        emit m->commandAnswered(c.address, c.answer);
        ASSERT_EQ(heard.size(), c.outcome ? 1 : 0);
        if (c.outcome) {
            EXPECT_EQ(heard[0][0].value<Outcome>(), *c.outcome);
            // A confirmed save or delete is in the catalogue at once.
            const bool done = c.outcome->answer == Answer::done;
            // A success leaves the slot as the command wants it, a refusal leaves it as it was:
            // save done gives 1, save refused stays 0, delete done gives 0.
            const bool filled = done ? c.save : !c.save;
            EXPECT_EQ(m->catalog().intValue(fx.hasData(7)), filled ? 1 : 0);
            if (done && c.save) {
                EXPECT_EQ(m->catalog().text(fx.name(7)), QStringLiteral("Hall Verb"));
            }
        }
        // One answer a command: a second one counts for nothing, and a
        // command nothing answered is told as unanswered once its wait ends.
        emit m->commandAnswered(c.address, c.answer);
        timer.advance(LibraryCommands::answerWait);
        // One in both kinds of row: where the answer counted, neither its repeat nor the end of
        // the wait adds another; where it did not, the only signal comes from the wait ending.
        ASSERT_EQ(heard.size(), 1);
        if (!c.outcome) {
            // The outer parentheses keep the macro from splitting the braced Outcome at its
            // commas.
            EXPECT_EQ(heard[0][0].value<Outcome>(), (Outcome { fx, 7, c.save ? Command::save : Command::remove, Answer::none }));
        }
    }
}

} // namespace
