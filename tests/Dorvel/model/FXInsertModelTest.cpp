/*
 * Checks which strips insert an FX slot, what each side of the slot shows, and the exact writes
 * that a pick or the Insert key sends. The tests feed a strip's insert cells in through ins(),
 * call the model, and compare its answers or the writes recorded in rec. A pick made while the
 * slot is inserted nowhere goes into the FXInsertStage passed along with the call and reaches the
 * console when the slot is toggled on. Cells must be reported before the call that depends on
 * them, since strips without them are not offered.
 */
#include "RecordingModel.h"

#include "model/FXInsertStage.h"

#include <QStringList>

namespace {

class FXInsertModel : public RecordingModel {
protected:
    // The console reports a strip's insert cells.
    void ins(const Strip& s, int sel, int on)
    {
        // The first cell is an index into the strip's own list of insert names, with 0 for OFF;
        // the second is the switch. They are separate, so a strip can aim at an FX side while its
        // insert is off.
        hear(s.base() + QStringLiteral("/insert/sel"), OSC::Arg::i(sel));
        hear(s.base() + QStringLiteral("/insert/on"), OSC::Arg::i(on));
    }
    // Every insert write that reached the link, as "address value".
    QStringList writes() const
    {
        QStringList out;
        // A value that asInt() cannot read shows up as -1, which matches none of the expected
        // lines.
        for (const auto& [address, value] : rec.sets)
            out << address + u' ' + QString::number(value.asInt().value_or(-1));
        return out;
    }
    static QString side(const std::optional<Strip>& s) { return s ? s->base() : QStringLiteral("-"); }

    FXInsertStage stage;
};

TEST_F(FXInsertModel, ChoicesPerFamilyAndStrip)
{
    // Behind OFF at 0 a channel's list has two entries per slot, so slot n sits at 2n - 1 and 2n:
    // 3 and 4 for FX 2. A bus has one entry per slot, with an empty side name.
    EXPECT_EQ(MixerModel::insertChoices(m->profile().insertNames(Strip::ch(1)), 2),
              (std::vector<MixerModel::FXInsertChoice> { { 3, "A" }, { 4, "B" } }));
    EXPECT_EQ(MixerModel::insertChoices(m->profile().insertNames(Strip::bus(1)), 3),
              (std::vector<MixerModel::FXInsertChoice> { { 3, "" } }));
    EXPECT_TRUE(MixerModel::insertChoices(m->profile().insertNames(Strip::bus(1)), 5).empty());
    // "FX1" must not claim "FX10…" style entries, and "OFF"/"AUX" never count.
    EXPECT_TRUE(MixerModel::insertChoices({ "OFF", "FX12", "AUX1" }, 1).empty());
    // The same count holds on the X32, where slot 8 gives 2 * 8 - 1 = 15 and 16, but the sides are
    // called L and R.
    build(QStringLiteral("X32"));
    EXPECT_EQ(MixerModel::insertChoices(m->profile().insertNames(Strip::bus(4)), 8),
              (std::vector<MixerModel::FXInsertChoice> { { 15, "L" }, { 16, "R" } }));
}

TEST_F(FXInsertModel, UsersAndShownSides)
{
    // X Air: ch 1 on with OFF, ch 2 aimed at 1A but off, bus 1 inserting FX 2 whole.
    ins(Strip::ch(1), 0, 1);
    ins(Strip::ch(2), 1, 0);
    ins(Strip::bus(1), 2, 1);
    // A user needs both cells: ch 1 is on but aims at nothing, ch 2 aims at side A but is off.
    EXPECT_TRUE(m->fxInsertUsers(1).empty());
    EXPECT_EQ(m->fxInsertUsers(2), (std::vector<MixerModel::FXInsertUser> { { Strip::bus(1), "" } }));
    EXPECT_EQ(side(m->fxInsertShown(2, 0, stage)), "/bus/1");
    EXPECT_EQ(side(m->fxInsertShown(2, 1, stage)), "-");
    // The result is the index to write into that strip's own list. A bus has no entry for side B,
    // hence no value rather than a wrong one.
    EXPECT_EQ(m->fxInsertSel(Strip::bus(1), 2, 0), 2);
    EXPECT_EQ(m->fxInsertSel(Strip::bus(1), 2, 1), std::nullopt);
    // A strip aimed at the side but off is what the side shows.
    EXPECT_EQ(side(m->fxInsertShown(1, 0, stage)), "/ch/02");
    // Unlike the shown strip, the live one must also be switched on.
    EXPECT_EQ(side(m->fxInsertLive(1, 0)), "-");
    EXPECT_EQ(m->fxInsertLabel(Strip::ch(2)), "Ch 02");
    EXPECT_EQ(m->fxInsertLabel(Strip::bus(1)), "Bus 1");
    EXPECT_EQ(m->fxInsertLabel(std::nullopt), "OFF");

    // X32: an AUX entry makes no user; strips without reported cells are no candidates.
    build(QStringLiteral("X32"));
    // The last FX side is 2 * 8 = 16, so 17 lies past the FX entries.
    ins(Strip::ch(1), 17, 1);
    ins(Strip::ch(3), 9, 1);
    ins(Strip::ch(4), 10, 1);
    EXPECT_TRUE(m->fxInsertUsers(1).empty());
    EXPECT_EQ(m->fxInsertUsers(5), (std::vector<MixerModel::FXInsertUser> { { Strip::ch(3), "L" }, { Strip::ch(4), "R" } }));
    // Ch 1 is offered although it sits on an AUX entry, since its cells are known. Ch 2 and bus 1
    // were reported to the model before build() and are gone.
    EXPECT_EQ(m->fxInsertCandidates(5, 1), (std::vector<Strip> { Strip::ch(1), Strip::ch(3), Strip::ch(4) }));
}

TEST_F(FXInsertModel, StageKeysAndStagedOff)
{
    // The family is part of the key, so a pick staged for one console family does not turn up on
    // the other.
    EXPECT_EQ(FXInsertStage::key(MixerFamily::xair, 3, 1), "xair|3|1");
    EXPECT_EQ(FXInsertStage::key(MixerFamily::x32, 3, 1), "x32|3|1");
    ins(Strip::ch(2), 1, 0);
    m->fxInsertPick(1, 0, std::nullopt, stage); // slot inserted nowhere: "OFF" is staged
    EXPECT_TRUE(rec.sets.empty());
    // A staged OFF is a pick without a strip, which must stay distinct from no pick at all.
    ASSERT_TRUE(stage.pick(MixerFamily::xair, 1, 0).has_value());
    // Ch 2 still aims at side A, but the staged OFF goes before it.
    EXPECT_EQ(side(m->fxInsertShown(1, 0, stage)), "-");
    EXPECT_FALSE(stage.pick(MixerFamily::x32, 1, 0).has_value());
    // With OFF staged there is no strip to switch on, so nothing is written, yet the toggle uses
    // the pick up.
    m->fxInsertToggle(1, stage);
    EXPECT_TRUE(rec.sets.empty());
    EXPECT_TRUE(stage.picks().isEmpty());
}

// The exact write sequences of picks and the Insert key.
TEST_F(FXInsertModel, WriteSequences)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void()> act;
        QStringList expected;
    };
    const Strip ch3 = Strip::ch(3), ch4 = Strip::ch(4), ch5 = Strip::ch(5), bus1 = Strip::bus(1);
    // The order of the lines matters. The old strip goes off before the new one takes the side, so
    // the two are not on it together, and the new strip gets its sel before its on, so it does not
    // start on whatever it aimed at earlier.
    const std::vector<Case> cases {
        { "move side A", [&] { ins(ch3, 1, 1); ins(ch5, 0, 0); },
          [&] { m->fxInsertPick(1, 0, ch5, stage); },
          { "/ch/03/insert/on 0", "/ch/05/insert/sel 1", "/ch/05/insert/on 1" } },
        { "move onto a strip already on", [&] { ins(ch3, 1, 1); ins(ch5, 4, 1); },
          [&] { m->fxInsertPick(1, 0, ch5, stage); },
          { "/ch/03/insert/on 0", "/ch/05/insert/sel 1" } },
        { "whole-FX bus replaces both sides", [&] { ins(ch3, 1, 1); ins(ch4, 2, 1); ins(bus1, 0, 0); },
          [&] { m->fxInsertPick(1, 0, bus1, stage); },
          { "/ch/03/insert/on 0", "/ch/04/insert/on 0", "/bus/1/insert/sel 1", "/bus/1/insert/on 1" } },
        { "OFF while in use", [&] { ins(ch3, 1, 1); },
          [&] { m->fxInsertPick(1, 0, std::nullopt, stage); }, { "/ch/03/insert/on 0" } },
        { "the live strip again", [&] { ins(ch3, 1, 1); },
          [&] { m->fxInsertPick(1, 0, ch3, stage); }, {} },
        // A bus has no side B: the pick is refused and side A keeps running.
        { "strip without that side", [&] { ins(ch3, 2, 1); ins(bus1, 0, 0); },
          [&] { m->fxInsertPick(1, 1, bus1, stage); }, {} },
        { "toggle off leaves sel", [&] { ins(ch3, 1, 1); ins(ch4, 2, 1); },
          [&] { m->fxInsertToggle(1, stage); }, { "/ch/03/insert/on 0", "/ch/04/insert/on 0" } },
        { "toggle on aimed strips", [&] { ins(ch3, 1, 0); ins(ch4, 2, 0); },
          [&] { m->fxInsertToggle(1, stage); },
          // The sel values are already there: the model writes no unchanged value.
          { "/ch/03/insert/on 1", "/ch/04/insert/on 1" } },
        { "toggle on staged strip", [&] { ins(ch3, 1, 0); ins(ch5, 0, 0); m->fxInsertPick(1, 0, ch5, stage); },
          [&] { m->fxInsertToggle(1, stage); }, { "/ch/05/insert/sel 1", "/ch/05/insert/on 1" } },
        { "toggle on, nothing aimed", [&] { ins(ch3, 0, 0); }, [&] { m->fxInsertToggle(1, stage); }, {} },
        { "toggle on whole-FX bus leaves side B", [&] { ins(bus1, 1, 0); ins(ch4, 2, 0); },
          [&] { m->fxInsertToggle(1, stage); }, { "/bus/1/insert/on 1" } },
        { "setInsert on a strip already on", [&] { ins(ch3, 3, 1); },
          [&] { m->setInsert(ch3, 1); }, { "/ch/03/insert/sel 1" } },
        { "setInsert none", [&] { ins(ch3, 3, 1); },
          [&] { m->setInsert(ch3, std::nullopt); }, { "/ch/03/insert/on 0" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        // The stage belongs to the fixture and not to the model, so picks left by one case would
        // leak into the next.
        stage.setPicks({});
        c.setup();
        // Drops what the setup sent, so the comparison sees the writes of act alone.
        rec = RecordingLinkPort::Record {};
        c.act();
        EXPECT_EQ(writes(), c.expected);
    }
}

} // namespace
