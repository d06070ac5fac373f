// Strip copy and paste on a recorded model: what a copy takes, why a paste
// command beeps or explains itself, how a plan maps the clip onto the
// target (headamps, equal values, unknown addresses, order), and a paste
// that stops part-way.
#include "Dorvel/model/RecordingModel.h"
#include "Dorvel/state/FakeStateDialogs.h"

#include "clipboard/StripCopyPaste.h"
#include "l10n/L10n.h"
#include "model/GuiTask.h"
#include "xair/XR18Choices.h"

namespace {

// Drives StripCopyPaste against a recorded model, with a fake for its dialogs and a hand-turned
// timer. The path is the same throughout: hear() sets what the console has reported, a copy fills
// the clipboard from the selected strip, pastePlan() compares that clip with the strip selected
// next, and paste() sends the plan's items, which land in rec.sets. The selection is shared by
// both ends, so a test has to move it between copy and plan. Long pastes go on only when the timer
// is advanced.
class StripCopyPasteTest : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        // The copier is made on *m, so it can only be built once the base SetUp has made the
        // model.
        copier = std::make_unique<StripCopyPaste>(*m, dialogs, clipboard);
        copier->setTaskTimer(&timer);
    }
    // Swaps in another console model. The copier is bound to *m, so it is made anew and given the
    // timer again; the clipboard and the recorded dialogs carry over.
    void rebuild(const QString& model, bool connected = true)
    {
        build(model, connected);
        copier = std::make_unique<StripCopyPaste>(*m, dialogs, clipboard);
        copier->setTaskTimer(&timer);
    }
    // Lets work still waiting on the timer come due while the copier and the model are alive.
    void TearDown() override { timer.advance(60); }

    // Channel n of an X Air console fed by headamp h (1…micPreamps: insrc h-1).
    void feed(int channel, int insrc) { hear(Strip::ch(channel).base() + QStringLiteral("/config/insrc"), OSC::Arg::i(insrc)); }
    // The keys come out sorted, with '#' before '/' and digits before letters, so "#headamp/gain"
    // precedes "/eq/1/g" and "/mix/01/level" precedes "/mix/fader". The expected lists depend on
    // that order.
    QStringList keys() const { return clipboard.values().keys(); }

    FakeStateDialogs dialogs;
    StripClipboard clipboard;
    ManualTaskTimer timer { clock };
    // Declared last so that it is destroyed first, before the dialogs, clipboard and timer it was
    // handed.
    std::unique_ptr<StripCopyPaste> copier;
};

TEST_F(StripCopyPasteTest, ACopyTakesOnlyThePickedSectionsAndNeverNamesOrSources)
{
    feed(3, 4); // headamp 5
    hear(QStringLiteral("/ch/03/eq/1/g"), OSC::Arg::f(0.6f));
    hear(QStringLiteral("/ch/03/gate/on"), OSC::Arg::i(1));
    // Name and colour are heard like the other values, so their absence from the clips below is a
    // choice of the copy and not a lack of data.
    hear(QStringLiteral("/ch/03/config/name"), OSC::Arg::s(QStringLiteral("Vox")));
    hear(QStringLiteral("/ch/03/config/color"), OSC::Arg::i(3));
    hear(QStringLiteral("/ch/03/preamp/hpon"), OSC::Arg::i(1));
    hear(QStringLiteral("/ch/03/mix/fader"), OSC::Arg::f(0.7f));
    hear(QStringLiteral("/ch/03/mix/01/level"), OSC::Arg::f(0.3f));
    hear(XR18::headampGain(5), OSC::Arg::f(0.4f));
    hear(XR18::phantom(5), OSC::Arg::i(1));
    m->setSelected(Strip::ch(3));

    copier->copySelectedStrip(CopySections { CopySection::eq });
    // Clip keys drop the strip's own prefix: /ch/03/eq/1/g is held as /eq/1/g, which lets the same
    // key be put onto another channel.
    EXPECT_EQ(keys(), QStringList { QStringLiteral("/eq/1/g") });
    EXPECT_EQ(clipboard.source(), Strip::ch(3));
    EXPECT_EQ(clipboard.sections(), CopySections { CopySection::eq });
    // The source's headamp is noted even though this copy took only EQ values.
    EXPECT_EQ(clipboard.headamp(), 5);

    copier->copySelectedStrip(CopySections { CopySection::input });
    // Gain and phantom live under the headamp's number, not under the channel, so they get
    // "#headamp/" keys that name no number. A paste can then aim them at the target's own headamp.
    EXPECT_EQ(keys(), (QStringList { QStringLiteral("#headamp/gain"), QStringLiteral("#headamp/phantom"),
                                     QStringLiteral("/preamp/hpon") }));

    // Without an argument the copy takes the full set of sections, yet name, colour and insrc
    // still stay out.
    copier->copySelectedStrip();
    EXPECT_EQ(keys(), (QStringList { QStringLiteral("#headamp/gain"), QStringLiteral("#headamp/phantom"),
                                     QStringLiteral("/eq/1/g"), QStringLiteral("/gate/on"),
                                     QStringLiteral("/mix/01/level"), QStringLiteral("/mix/fader"),
                                     QStringLiteral("/preamp/hpon") }));
    EXPECT_EQ(clipboard.sections(), CopySectionText::allSet());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StripCopyPasteTest, CopyingAStripWithNothingReceivedSaysSoAndKeepsTheClip)
{
    // No strip is selected here: the model starts on channel 1, as the clip's source at the end
    // confirms.
    hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.5f));
    copier->copySelectedStrip();
    ASSERT_EQ(keys(), QStringList { QStringLiteral("/mix/fader") });

    // Nothing was heard for bus 4, so there is nothing to take. The refused copy must leave the
    // channel 1 clip in place rather than empty it.
    m->setSelected(Strip::bus(4));
    copier->copySelectedStrip();
    ASSERT_EQ(dialogs.kinds(), QStringList { QStringLiteral("info") });
    EXPECT_EQ(dialogs.last().title, QStringLiteral("복사할 값이 없습니다"));
    EXPECT_EQ(dialogs.last().text, L10n::readable(QStringLiteral("Bus 4 값을 아직 믹서에서 받지 못했습니다.")));
    EXPECT_EQ(clipboard.source(), Strip::ch(1));
}

TEST_F(StripCopyPasteTest, ThePasteCommandBeepsExplainsOrOpensTheSheet)
{
    // No clip yet.
    copier->openPaste();
    EXPECT_EQ(dialogs.kinds(), QStringList { QStringLiteral("beep") });
    EXPECT_FALSE(copier->canPaste());

    hear(QStringLiteral("/bus/2/mix/fader"), OSC::Arg::f(0.5f));
    m->setSelected(Strip::bus(2));
    copier->copySelectedStrip();

    struct Case {
        Strip selected;
        bool connected;
        const char* kind; // "beep", "info", or "sheet"
        const char* title;
        QString text;
    };
    // The clip comes from Bus 2. The rows try a strip of another kind, the source itself, a
    // fitting bus while disconnected, and the same bus while connected, so the last two differ in
    // the connection alone.
    const Case cases[] = {
        { Strip::ch(7), true, "info", "같은 종류에만 붙여넣을 수 있습니다",
          L10n::readable(QStringLiteral("복사한 것: Bus 2 · 지금 고른 것: CH 07")) },
        { Strip::bus(2), true, "beep", "", QString() },
        { Strip::bus(5), false, "info", "믹서에 연결되어 있지 않습니다", QString() },
        { Strip::bus(5), true, "sheet", "", QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The status carries over from one row to the next: the third row drops the connection and
        // the fourth has to bring it back.
        if (!c.connected)
            m->handleStatus(MixerModel::Status::lost, std::nullopt);
        else if (m->status() != MixerModel::Status::connected)
            m->handleStatus(MixerModel::Status::connected, std::nullopt);
        m->setSelected(c.selected);
        // A sheet or dialog left from the previous row would otherwise pass for this row's result.
        m->setSheet(std::nullopt);
        dialogs.shown.clear();
        copier->openPaste();
        // canPaste() has to agree with openPaste(): true just where the sheet opens, false where
        // the command beeps or explains.
        EXPECT_EQ(copier->canPaste(), QString::fromUtf8(c.kind) == QLatin1String("sheet"));
        if (QString::fromUtf8(c.kind) == QLatin1String("sheet")) {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(m->sheet(), MixerModel::Sheet::paste);
            // No dialog was recorded for this row, so the checks on the last dialog below do not
            // apply.
            continue;
        }
        ASSERT_EQ(dialogs.kinds(), QStringList { QString::fromUtf8(c.kind) });
        EXPECT_EQ(dialogs.last().title, QString::fromUtf8(c.title));
        EXPECT_EQ(dialogs.last().text, c.text);
        EXPECT_FALSE(m->sheet());
    }
}

TEST_F(StripCopyPasteTest, APlanWritesOnlyWhatDiffersInKeyOrderAndSkipsTheUnknown)
{
    feed(1, 2); // headamp 3
    feed(2, 8); // headamp 9
    hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/ch/01/eq/1/g"), OSC::Arg::f(0.25f));
    hear(QStringLiteral("/ch/01/eq/2/g"), OSC::Arg::f(0.75f));
    hear(QStringLiteral("/ch/01/gate/on"), OSC::Arg::i(1));
    hear(XR18::headampGain(3), OSC::Arg::f(0.3f));
    hear(XR18::phantom(3), OSC::Arg::i(1));
    copier->copySelectedStrip();

    // Differs from 0.5 by 4e-7, which a float can still tell apart, so an exact comparison would
    // put the fader in the plan.
    hear(QStringLiteral("/ch/02/mix/fader"), OSC::Arg::f(0.5000004f)); // equal within the tolerance
    hear(QStringLiteral("/ch/02/eq/1/g"), OSC::Arg::f(0.1f));
    // /ch/02/eq/2/g never heard
    hear(QStringLiteral("/ch/02/gate/on"), OSC::Arg::i(0));
    hear(XR18::headampGain(9), OSC::Arg::f(0.6f));
    hear(XR18::phantom(9), OSC::Arg::i(0));
    m->setSelected(Strip::ch(2));

    const std::optional<PastePlan> plan = copier->pastePlan(CopySectionText::allSet());
    ASSERT_TRUE(plan);
    // Order follows the clip's keys, where '#' sorts first, so the headamp items lead. Source
    // headamp 3 becomes target headamp 9: gain 0.6 is to become 0.3 and phantom 0 to become 1. The
    // fader is left out as equal, /eq/2/g as unknown.
    MixerModel::TransferItems want {
        { XR18::headampGain(9), OSC::Arg::f(0.3f) },
        { XR18::phantom(9), OSC::Arg::i(1) },
        { QStringLiteral("/ch/02/eq/1/g"), OSC::Arg::f(0.25f) },
        { QStringLiteral("/ch/02/gate/on"), OSC::Arg::i(1) },
    };
    EXPECT_EQ(plan->items, want);
    // True with a phantom write of 1 among the items; on the XR16 line input below, where no such
    // write is planned, it stays false.
    EXPECT_TRUE(plan->phantom);
    EXPECT_EQ(plan->skippedHead, 0);
    // This is /eq/2/g: the clip holds it, but channel 2 never reported a value to compare with. It
    // is counted, not written blind.
    EXPECT_EQ(plan->unknown, 1);

    // A clip of one section pasted with a pick of another plans nothing.
    copier->copySelectedStrip(CopySections { CopySection::eq });
    // The clip now holds channel 2's EQ, and the pick below asks for gate. Nothing lies in both,
    // so the plan exists but is empty, and neither counter moves.
    m->setSelected(Strip::ch(1));
    const std::optional<PastePlan> none = copier->pastePlan(CopySections { CopySection::gate });
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->items.empty());
    EXPECT_EQ(none->unknown + none->skippedHead, 0);
    EXPECT_TRUE(copier->canPaste()) << "sections are not looked at";
    copier->paste(*none);
    // Covers the whole test: neither making plans nor pasting an empty one writes to the console.
    EXPECT_TRUE(rec.sets.empty());

    // Another kind of strip gets no plan at all.
    m->setSelected(Strip::bus(1));
    // A missing plan means the kinds do not match; an empty plan means they match but there is
    // nothing to write. Callers must tell the two apart.
    EXPECT_FALSE(copier->pastePlan(CopySectionText::allSet()));
}

TEST_F(StripCopyPasteTest, GainMovesOnlyBetweenInputsOfTheSameKind)
{
    // On this model insrc 0 to 7 are headamps 1 to 8, but insrc 8 jumps to headamp 17, so the
    // usual "insrc plus one" does not hold there.
    rebuild(QStringLiteral("XR16")); // eight mic inputs, then line inputs from headamp 17
    feed(1, 2);                     // headamp 3
    feed(2, 8);                     // headamp 17, a line input without 48 V
    feed(3, 5);                     // headamp 6
    hear(XR18::headampGain(3), OSC::Arg::f(0.3f));
    hear(XR18::phantom(3), OSC::Arg::i(1));
    // A known and different gain on headamp 17, so a missing write can only come from the kind of
    // input, not from an equal or unknown value.
    hear(XR18::headampGain(17), OSC::Arg::f(0.5f));
    hear(XR18::headampGain(6), OSC::Arg::f(0.2f));
    hear(XR18::phantom(6), OSC::Arg::i(0));
    copier->copySelectedStrip(CopySections { CopySection::input });

    m->setSelected(Strip::ch(2));
    std::optional<PastePlan> plan = copier->pastePlan(CopySectionText::allSet());
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->items.empty());
    // Gain and phantom count separately, hence two skips for one headamp.
    EXPECT_EQ(plan->skippedHead, 2);
    EXPECT_FALSE(plan->phantom);

    // Headamp 6 is a mic input like headamp 3, so the same clip now yields both writes.
    m->setSelected(Strip::ch(3));
    plan = copier->pastePlan(CopySectionText::allSet());
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->items, (MixerModel::TransferItems { { XR18::headampGain(6), OSC::Arg::f(0.3f) },
                                                        { XR18::phantom(6), OSC::Arg::i(1) } }));
    EXPECT_EQ(plan->skippedHead, 0);
}

TEST_F(StripCopyPasteTest, APasteCutShortSaysSoAndACompleteOneSaysNothing)
{
    // Every continuous EQ, dynamics and send value of channel 1, differing on channels 2 and 3.
    QStringList keys;
    for (const QString& address : m->allAddresses()) {
        if (!address.startsWith(QLatin1String("/ch/01/")))
            continue;
        // The last path segment decides: /ch/01/eq/1/g gives "g". The kept key is the address
        // without its first six characters, "/ch/01".
        const QString last = address.section(QLatin1Char('/'), -1);
        if (last == QLatin1String("g") || last == QLatin1String("f") || last == QLatin1String("q")
            || last == QLatin1String("level") || last == QLatin1String("thr"))
            keys << address.mid(6);
    }
    // With twenty keys or fewer the paste would be done before its first pause, and there would be
    // nothing to interrupt.
    ASSERT_GT(keys.size(), 20);
    for (const QString& key : std::as_const(keys)) {
        hear(QStringLiteral("/ch/01") + key, OSC::Arg::f(0.5f));
        hear(QStringLiteral("/ch/02") + key, OSC::Arg::f(0.1f));
        hear(QStringLiteral("/ch/03") + key, OSC::Arg::f(0.1f));
    }
    copier->copySelectedStrip();
    m->setSelected(Strip::ch(2));
    const PastePlan plan = *copier->pastePlan(CopySectionText::allSet());
    // Channel 2 holds 0.1 for these keys against 0.5 in the clip, so none is equal or unknown and
    // the plan has one item per key.
    ASSERT_EQ(plan.items.size(), size_t(keys.size()));

    rec.sets.clear();
    copier->paste(plan);
    // The first twenty go out inside paste() itself; the rest wait for the timer.
    EXPECT_EQ(rec.sets.size(), 20u) << "the transfer pauses after twenty writes";
    timer.advance(1);
    EXPECT_EQ(rec.sets.size(), size_t(keys.size()));
    EXPECT_TRUE(dialogs.shown.empty());

    // The same onto channel 3, with the connection dropping during the first pause.
    m->setSelected(Strip::ch(3));
    rec.sets.clear();
    copier->paste(*copier->pastePlan(CopySectionText::allSet()));
    ASSERT_EQ(rec.sets.size(), 20u);
    // Falls between the first batch and the next, so the writes already sent stay and the
    // remainder must not follow.
    m->disconnectConsole();
    timer.advance(1);
    EXPECT_EQ(rec.sets.size(), 20u);
    ASSERT_EQ(dialogs.kinds(), QStringList { QStringLiteral("warning") });
    EXPECT_EQ(dialogs.last().title, QStringLiteral("붙여넣기를 중단했습니다"));
}

} // namespace
