// Preset apply and undo on a recorded console with a driven clock: what is
// written, what the status line says when, which undos are refused, and the
// one-at-a-time rule.
#include "Dorvel/model/RecordingModel.h"

#include "l10n/L10n.h"
#include "model/GuiTask.h"
#include "presets/PresetLibrary.h"

#include "xair/XR18Choices.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The addresses are the preset's suffixes with "/ch/01" in front: "/gate/thr" in applyTestPreset()
// becomes "/ch/01/gate/thr" once planned for channel 1. Both sides must stay in step, or planCh1()
// no longer covers what hearChannel1() plays.
const QString applyThr = QStringLiteral("/ch/01/gate/thr");
const QString applyOn = QStringLiteral("/ch/01/gate/on");
const QString applyGain = QStringLiteral("/ch/01/eq/1/g");

// Three values in two sections, each different from what hearChannel1() plays, so a plan for
// channel 1 has three items. The counts 3, 2 and 0 in the tests below rest on that.
DorPreset applyTestPreset()
{
    DorPreset p;
    p.id = QStringLiteral("t");
    p.name = QStringLiteral("T");
    p.category = QStringLiteral("vocal");
    p.summary = QStringLiteral("s");
    p.sections = { QStringLiteral("gate"), QStringLiteral("eq") };
    p.values[QStringLiteral("/gate/thr")] = DorPresetValue::number(-40);
    p.values[QStringLiteral("/gate/on")] = DorPresetValue::boolean(true);
    p.values[QStringLiteral("/eq/1/g")] = DorPresetValue::number(6);
    return p;
}

// Drives the shared PresetLibrary with a hand-moved timer, so an apply's confirmation and an
// undo's finish happen only when a test advances time. The library outlives each test, which is
// why its state is reset on both sides.
class PresetApplyModel : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        // From here the library's delayed work waits on this fixture's timer instead of real time.
        lib().setTaskTimer(&timer);
        lib().setLastApply(std::nullopt);
        lib().setStatus(std::nullopt);
        lib().setRunning(false);
        hearChannel1();
    }
    void TearDown() override
    {
        // Work still pending from an apply runs out first, while the timer is attached. The timer
        // is a member of this fixture, so the shared library has to let go of it before the
        // fixture is destroyed.
        timer.advance(10);
        lib().setTaskTimer(nullptr);
        lib().setRunning(false);
        lib().setLastApply(std::nullopt);
    }
    static PresetLibrary& lib() { return PresetLibrary::shared(); }
    // The plan needs these as the known old values: they decide what differs from the preset, and
    // undo later writes them back. Tests that call build() play them again before planning.
    void hearChannel1()
    {
        hear(applyThr, OSC::Arg::f(0.2f));
        hear(applyOn, OSC::Arg::i(0));
        hear(applyGain, OSC::Arg::f(0.5f));
    }
    DorPresetPlanner::Plan planCh1()
    {
        return m->presetPlan(applyTestPreset(), { QStringLiteral("gate"), QStringLiteral("eq") }, Strip::ch(1), false);
    }
    // Plays the console's answer to every write so far.
    void echoAll(const QString& except = {})
    {
        // Sends each recorded write back unchanged, which is what confirms it. Resetting rec first
        // would leave nothing to echo; the address in except stays unanswered.
        for (const auto& [address, value] : rec.sets) {
            if (address != except)
                hear(address, value);
        }
    }
    QString status() const { return lib().status().value_or(QString()); }

    // Wraps the fixture's clock, so advancing the timer moves the time that clock reports as well.
    ManualTaskTimer timer { clock };
};

TEST_F(PresetApplyModel, NothingHappensWithoutAConnectionASceneLoadOrSomethingToWrite)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool emptyPlans;
    };
    // The last field swaps the real plan for an empty list; the other two cases hand over a good
    // plan and let the model's state refuse it.
    const std::vector<Case> cases {
        { "empty plans", [] {}, true },
        { "syncing",
          [this] {
              m->handleStatus(MixerModel::Status::syncing, std::nullopt);
          },
          false },
        { "scene loading", [this] { m->beginBulkLoad(QStringLiteral("scene")); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        hearChannel1();
        // Planned before arrange(), while the model is still usable. The three items show that a
        // refusal comes from the arranged state and not from a plan with nothing in it.
        const DorPresetPlanner::Plan plan = planCh1();
        ASSERT_EQ(plan.items.size(), 3u);
        c.arrange();
        // Cleared after arrange(), so that only writes made by applyPreset() can fail the check
        // below.
        rec = RecordingLinkPort::Record {};
        m->applyPreset(QStringLiteral("T"), c.emptyPlans ? std::vector<DorPresetPlanner::Plan> {}
                                                         : std::vector<DorPresetPlanner::Plan> { plan });
        EXPECT_FALSE(lib().status());
        EXPECT_FALSE(lib().lastApply());
        EXPECT_TRUE(rec.sets.empty());
    }
}

TEST_F(PresetApplyModel, AnInputSourceTheConsoleLacksIsSkippedWithItsReason)
{
    // A 12-channel console has no input 14, which the source list still names.
    build(QStringLiteral("XR12"));
    hearChannel1();
    const QString source = QStringLiteral("/ch/01/config/insrc");
    // The source has a known current value, so its absence from the plan is not down to a value
    // that was never heard.
    hear(source, OSC::Arg::i(0));
    DorPreset p = applyTestPreset();
    p.sections << QStringLiteral("input");
    // The list counts from zero, so at(13) is the fourteenth name.
    p.values[QStringLiteral("/config/insrc")] = DorPresetValue::text(XR18::insrcNames().at(13));
    const DorPresetPlanner::Plan plan = m->presetPlan(
        p, { QStringLiteral("gate"), QStringLiteral("eq"), QStringLiteral("input") }, Strip::ch(1), false);
    // The gate and EQ items are still planned: one value the console lacks does not hold back the
    // rest of the preset.
    EXPECT_EQ(plan.items.size(), 3u);
    for (const DorPresetPlanner::Item& item : plan.items)
        EXPECT_NE(item.address, source);
    ASSERT_FALSE(plan.skipped.empty());
    EXPECT_EQ(plan.skipped.back(), (DorPresetPlanner::Skip { QStringLiteral("/config/insrc"),
                                                             L10n::text(QStringLiteral("이 믹서에 없는 입력 · 소스")) }));
}

TEST_F(PresetApplyModel, StatusFollowsTheEchoesOnTheDrivenClock)
{
    struct Case {
        const char* what;
        QString unanswered; // an address whose echo never comes
        double echoAt;
        double confirmedBy; // when the final text shows, after the writes
        QString finalText;
    };
    const std::vector<Case> cases {
        { "all echoed", {}, 0.27, 0.30, L10n::text(QStringLiteral("적용 확인: {0} · {1}개"), QStringLiteral("T"), 3) },
        { "one never echoed", applyGain, 0.27, 1.5,
          L10n::text(QStringLiteral("적용: {0} · 확인 {1}/{2}개 (나머지는 믹서 답 기다림)"), QStringLiteral("T"), 2, 3) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        hearChannel1();
        // Drops the final text of the previous case, which the shared library would otherwise
        // still hold.
        lib().setStatus(std::nullopt);
        m->applyPreset(QStringLiteral("T"), { planCh1() });
        EXPECT_EQ(status(), L10n::text(QStringLiteral("적용 중: {0} · {1}개"), QStringLiteral("T"), 3));
        ASSERT_EQ(rec.sets.size(), 3u);
        timer.advance(c.echoAt);
        echoAll(c.unanswered);
        // Stops 5 ms short of the expected moment. With all echoed: 0.27 + 0.025 = 0.295 s, still
        // applying. With one missing: 0.27 + 1.225 = 1.495 s, still waiting for the last echo.
        timer.advance(c.confirmedBy - c.echoAt - 0.005);
        EXPECT_EQ(status(), L10n::text(QStringLiteral("적용 중: {0} · {1}개"), QStringLiteral("T"), 3));
        EXPECT_TRUE(lib().running());
        // Crosses the moment, to 0.365 s or 1.565 s. Full confirmation ends the apply early; a
        // missing echo holds it until about 1.5 s, when it ends with the count reached, 2 of 3.
        timer.advance(0.07);
        EXPECT_EQ(status(), c.finalText);
        EXPECT_FALSE(lib().running());
        timer.advance(5);
    }
}

TEST_F(PresetApplyModel, TheRecordKeepsOnlyValuesThatWereKnownWhenPlanned)
{
    DorPresetPlanner::Plan plan = planCh1();
    plan.items[1].old.reset(); // not received when planned
    m->applyPreset(QStringLiteral("T"), { plan });
    ASSERT_TRUE(lib().lastApply());
    ASSERT_EQ(lib().lastApply()->items.size(), 2u);
    EXPECT_EQ(lib().lastApply()->items[0].address, plan.items[0].address);
    // The item without an old value is left out and the next one moves up, so the record's second
    // entry is the plan's third. All three are still written; undo just has nothing to restore for
    // the middle one.
    EXPECT_EQ(lib().lastApply()->items[1].address, plan.items[2].address);
    EXPECT_EQ(lib().lastApply()->items[0].before, *plan.items[0].old);
    EXPECT_EQ(lib().lastApply()->items[0].after, plan.items[0].value);
    EXPECT_EQ(rec.sets.size(), 3u);
    // The context is stored with the record so that undo can tell whether the connection is still
    // the one that was written to.
    EXPECT_EQ(lib().lastApply()->context, m->transferContext());
}

TEST_F(PresetApplyModel, UndoRestoresWhatTheConsoleStillHoldsAsWritten)
{
    struct Case {
        const char* what;
        QStringList changedSince;
        int restored;
    };
    const std::vector<Case> cases {
        { "nothing changed", {}, 3 },
        { "one changed", { applyThr }, 2 },
        { "all changed", { applyThr, applyOn, applyGain }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        hearChannel1();
        const DorPresetPlanner::Plan plan = planCh1();
        m->applyPreset(QStringLiteral("T"), { plan });
        timer.advance(0.27); // echoes inside the model's hold window are held back
        echoAll();
        timer.advance(0.1);
        // Plays a later change made at the console. Each value differs from what the apply wrote
        // (the switch was set on, so 0 here), and that difference makes undo leave the address
        // alone.
        for (const QString& a : c.changedSince)
            hear(a, a == applyOn ? OSC::Arg::i(0) : OSC::Arg::f(0.9f));
        rec = RecordingLinkPort::Record {};
        // Not blocked even when all three have changed: undo then runs, writes nothing and still
        // uses up the record.
        ASSERT_FALSE(m->presetUndoBlocked(*lib().lastApply()));
        m->undoPreset();
        EXPECT_FALSE(lib().lastApply());
        // Undo finishes within this time without any echo being played, unlike an apply.
        timer.advance(0.2);
        ASSERT_EQ(int(rec.sets.size()), c.restored);
        for (const auto& set : rec.sets) {
            const auto& address = set.first;
            const auto& value = set.second;
            const auto item = std::find_if(plan.items.begin(), plan.items.end(),
                                           [&](const auto& i) { return i.address == address; });
            ASSERT_NE(item, plan.items.end());
            EXPECT_EQ(value, *item->old);
        }
        QString text = L10n::text(QStringLiteral("되돌림: {0} · {1}개"), QStringLiteral("T"), c.restored);
        // The suffix appears only if something was left alone. With one changed, the text counts 2
        // restored and 1 kept.
        if (!c.changedSince.isEmpty())
            text += L10n::text(QStringLiteral(" (그 뒤 바뀐 {0}개는 그대로)"), int(c.changedSince.size()));
        EXPECT_EQ(status(), text);
        EXPECT_FALSE(lib().running());
    }
}

TEST_F(PresetApplyModel, UndoIsRefusedOnceTheConnectionMovedOnOrIsDown)
{
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"),
                           QStringLiteral("1.0") };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString reason;
    };
    // The first case comes back to the very same console and is connected again, yet undo is
    // refused: the record belongs to the earlier connection, not to the address.
    const std::vector<Case> cases {
        { "reconnected",
          [&, this] {
              m->handleStatus(MixerModel::Status::connecting, std::nullopt);
              m->handleStatus(MixerModel::Status::syncing, info);
              m->handleStatus(MixerModel::Status::connected, info);
          },
          L10n::text(QStringLiteral("연결 · 씬 · 동기화가 바뀌어 되돌릴 수 없음")) },
        { "link lost", [this] { m->handleStatus(MixerModel::Status::lost, std::nullopt); },
          L10n::text(QStringLiteral("연결 · 씬 · 동기화가 바뀌어 되돌릴 수 없음")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        hearChannel1();
        m->applyPreset(QStringLiteral("T"), { planCh1() });
        timer.advance(0.27); // echoes inside the model's hold window are held back
        echoAll();
        // Lets the apply finish first. While it runs, undo is blocked for another reason, and the
        // comparison below would see that text instead.
        timer.advance(0.1);
        c.arrange();
        rec = RecordingLinkPort::Record {};
        ASSERT_TRUE(lib().lastApply());
        EXPECT_EQ(m->presetUndoBlocked(*lib().lastApply()), c.reason);
        m->undoPreset();
        EXPECT_EQ(status(), L10n::text(QStringLiteral("되돌리기 안 됨 — ")) + c.reason);
        // This refusal discards the record, so the same undo cannot be tried again later.
        EXPECT_FALSE(lib().lastApply());
        // Gives a delayed write time to show up before the record is checked for being empty.
        timer.advance(1);
        EXPECT_TRUE(rec.sets.empty());
    }
}

TEST_F(PresetApplyModel, WhileAnApplyRunsUndoAndAnotherApplyWait)
{
    m->applyPreset(QStringLiteral("T"), { planCh1() });
    const std::optional<PresetApply> record = lib().lastApply();
    ASSERT_TRUE(record);
    const QString applying = status();
    EXPECT_EQ(m->presetUndoBlocked(*record), L10n::text(QStringLiteral("프리셋 적용 · 되돌리기가 진행 중")));
    rec = RecordingLinkPort::Record {};
    // Both calls are ignored, not queued: the status, the record and the console stay as they
    // were. Unlike a refusal after a reconnect, the record survives, so undo is available once the
    // apply ends.
    m->undoPreset();
    DorPresetPlanner::Plan other = planCh1();
    m->applyPreset(QStringLiteral("Other"), { other });
    EXPECT_EQ(lib().lastApply(), record);
    EXPECT_EQ(status(), applying);
    EXPECT_TRUE(rec.sets.empty());

    // Two seconds is past the 1.5 s or so that an unanswered apply waits. Undo opens up even
    // though no write was confirmed.
    timer.advance(2); // the apply ends (unconfirmed: nothing echoed)
    EXPECT_FALSE(lib().running());
    EXPECT_FALSE(m->presetUndoBlocked(*lib().lastApply()));
}

TEST_F(PresetApplyModel, PairsAndLinks)
{
    struct Case {
        Strip strip;
        std::optional<Strip> partner;
    };
    // Channels pair odd with the next even, seen from either side: 1 gives 2, 16 gives 15. Channel
    // 17, buses, effect returns and the main strip have no partner.
    const std::vector<Case> cases {
        { Strip::ch(1), Strip::ch(2) }, { Strip::ch(16), Strip::ch(15) }, { Strip::ch(17), std::nullopt },
        { Strip::bus(1), std::nullopt }, { Strip::fxrtn(1), std::nullopt }, { Strip::lr(), std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(m->presetPartner(c.strip), c.partner) << c.strip.longLabel().toStdString();

    hear(QStringLiteral("/config/chlink/3-4"), OSC::Arg::i(1));
    hear(QStringLiteral("/config/chlink/5-6"), OSC::Arg::i(0));
    struct Link {
        Strip strip;
        bool linked;
    };
    // One flag covers both channels of its pair, so 3 and 4 are linked. Channel 5 was heard as
    // unlinked, and 7 was not heard at all, which also counts as unlinked. Bus 3 shares a number
    // with a linked channel but does not take its flag.
    const std::vector<Link> links {
        { Strip::ch(3), true }, { Strip::ch(4), true }, { Strip::ch(5), false },
        { Strip::ch(7), false }, { Strip::bus(3), false },
    };
    for (const Link& l : links)
        EXPECT_EQ(m->presetLinked(l.strip), l.linked) << l.strip.longLabel().toStdString();
}

} // namespace
