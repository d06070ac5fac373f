/*
 * Runs FeedbackCore against a fake console and checks what it remembers about its cuts and how it
 * takes them back. A call to act places, adopts or deepens a notch, or cuts a graphic-EQ band, and
 * the core records what it wrote along with what was there before. Undo and the clear calls later
 * compare those records with the values the host holds, so a test plays the user by changing host
 * values between the two steps. Undo leaves alone what the user has changed since, while clearing
 * removes any notch or cut it is pointed at. The outcome is read from the host's values and
 * writes, the newest log entry at index 0 and lastMiss.
 */
#include "XAirCore/feedback/FakeFeedbackHost.h"

#include "console/MixerProfile.h"
#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A core wired to its own clock and fake host. The core holds pointers to both, so they are
// declared before it and outlive it, and a Rig must not be copied. The strip is filled with flat
// values before it becomes the target, so the core finds known values there.
struct Rig {
    ManualClock clock;
    FakeFeedbackHost host;
    FeedbackCore fb{&clock};

    explicit Rig(const MixerProfile& p = MixerProfile::x32(), Strip s = Strip::lr())
    {
        host.prof = p;
        host.flatStrip(s, true);
        fb.setHost(&host);
        fb.setTarget(s);
    }
    // Builds the address on the current target, so its result changes after setTarget; tests that
    // switch strips spell their addresses out.
    QString a(int band, const char* suffix) const { return FakeFeedbackHost::bandAddress(fb.target(), band, suffix); }
};

} // namespace

// ---- records -----------------------------------------------------------------------------

TEST(FeedbackRecords, WhatLooksLikeANotch)
{
    // Q runs from 10 at raw 0 down to 0.3 at raw 1, as Q = 10 · 0.03^raw. Q 8 gives ln 0.8 / ln
    // 0.03, about 0.064.
    const double q8 = std::log(0.8) / std::log(0.03);  // raw q of Q 8
    const double q79 = std::log(0.79) / std::log(0.03);
    struct Case {
        const char* name;
        int type;
        double db;
        double q;
        bool notch;
        std::optional<bool> affects;
    };
    // The two questions have different limits. A 0.3 dB cut at Q 8 is already a notch but too
    // shallow to affect the strip, while a type 0 band affects it even at 0 dB.
    const Case cases[] = {
        {"Q 8 at -0.3 dB", 2, -0.3, q8, true, false},
        {"Q 8 at -0.1 dB", 2, -0.1, q8, false, false},
        {"Q 7.9", 2, -6, q79, false, true},
        {"floor gain at Q 10", 2, -15, 0, true, true},
        {"low cut at 0 dB", 0, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.host.setBand(Strip::lr(), 5, c.type, 1000, c.db, c.q);
        // Raw gain is (dB + 15) / 30, so -15 dB is the very bottom. Writing 0.0 directly tests
        // that end point exactly.
        if (c.db == -15)
            r.host.putF(r.a(5, "g"), 0.0);
        EXPECT_EQ(r.fb.looksLikeNotch(5), c.notch);
        EXPECT_EQ(r.fb.affects(Strip::lr(), 5), c.affects);
    }
    Rig r;
    // With the gain unknown the answer is neither yes nor no, and callers have to handle the empty
    // optional.
    r.host.values.erase(r.a(4, "g"));
    EXPECT_EQ(r.fb.affects(Strip::lr(), 4), std::nullopt);
}

TEST(FeedbackRecords, BandsBeyondTheStripAreIgnored)
{
    Rig r;
    r.fb.setNotchBands({7, 6});
    r.host.setBand(Strip::lr(), 7, 2, 1000, -6, 0);
    r.host.setBand(Strip::lr(), 6, 2, 3000, -6, 0);
    // Enabling is enough to adopt a notch already on the console, without any howl. Band 7 is
    // skipped although the host holds a notch there, and the adopted one is not marked as ours.
    r.fb.setEnabled(true);
    ASSERT_EQ(r.fb.notches().size(), 1u);
    EXPECT_EQ(r.fb.notches()[0].band, 6);
    const auto live = r.fb.liveNotches();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].band, 6);
    EXPECT_FALSE(live[0].ours);
    EXPECT_NEAR(live[0].hz, 3000, 0.01);
}

TEST(FeedbackRecords, ChangedNotchesAreForgotten)
{
    struct Case {
        const char* name;
        void (*change)(FakeFeedbackHost&);
        bool kept;
    };
    // The notch was placed at -6 dB, so -6.9 is within the 1 dB tolerance and -7.01 is just
    // outside. The frequency case likewise lies just over one semitone away.
    const Case cases[] = {
        {"gain 0.9 dB", [](FakeFeedbackHost& h) { h.putF(QStringLiteral("/lr/eq/5/g"), FeedbackCore::gainValue(-6.9)); }, true},
        {"gain 1 dB", [](FakeFeedbackHost& h) { h.putF(QStringLiteral("/lr/eq/5/g"), FeedbackCore::gainValue(-7.01)); }, false},
        {"a semitone up", [](FakeFeedbackHost& h) { h.putF(QStringLiteral("/lr/eq/5/f"), FeedbackCore::freqValue(2500 * std::pow(2.0, 1.01 / 12))); }, false},
        {"type", [](FakeFeedbackHost& h) { h.putI(QStringLiteral("/lr/eq/5/type"), 3); }, false},
        {"q 0.02", [](FakeFeedbackHost& h) { h.putF(QStringLiteral("/lr/eq/5/q"), 0.02); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        ASSERT_TRUE(r.fb.act(2500));
        c.change(r.host);
        // The next act is what compares the records with the console. 9 kHz is far from 2.5 kHz,
        // so this call does not simply deepen the notch under test.
        r.fb.act(9000);
        const bool kept = std::ranges::any_of(r.fb.notches(), [](const auto& n) { return n.hz == 2500; });
        EXPECT_EQ(kept, c.kept);
        // A forgotten notch must lose its written values too, otherwise a later undo could still
        // reach the band the user has taken over.
        EXPECT_EQ(r.fb.wrote().count(QStringLiteral("/lr/eq/5/g")) > 0, c.kept);
        EXPECT_EQ(logHas(r.fb, QStringLiteral("밴드 5을(를) 사용자가 바꿈 (2.50k Hz 노치 아님) — 기록에서 빼고 안 건드림")),
                  !c.kept);
    }
}

TEST(FeedbackRecords, RefusedWritesAreNotRecorded)
{
    Rig r;
    r.host.refused.insert(QStringLiteral("/lr/eq/5/g"));
    r.fb.act(2500);
    // Only accepted writes are recorded. A refused one left the console as it was, so there is
    // nothing to take back, and its refusal does not cost the type write its record.
    EXPECT_EQ(r.fb.wrote().count(QStringLiteral("/lr/eq/5/g")), 0u);
    EXPECT_EQ(r.fb.wrote().count(QStringLiteral("/lr/eq/5/type")), 1u);
}

// ---- undo ----------------------------------------------------------------------------------

TEST(FeedbackUndo, NothingWrittenLogsNothing)
{
    Rig r;
    r.fb.undoAll();
    EXPECT_TRUE(r.fb.log().empty());
    EXPECT_TRUE(r.host.writes.empty());
}

TEST(FeedbackUndo, RestoresOnlyWhatTheConsoleStillHolds)
{
    Rig r;
    const auto before = r.host.values;
    ASSERT_TRUE(r.fb.act(500));
    ASSERT_TRUE(r.fb.act(4000));
    EXPECT_EQ(r.fb.undoPlaces(), QStringList{QStringLiteral("Main LR")});
    // The user moves the gain of the band-5 notch by a dB; a float nudge of
    // 0.004 on band 6 still counts as ours.
    r.host.putF(r.a(5, "g"), FeedbackCore::gainValue(-7));
    r.host.putF(r.a(6, "g"), r.host.f(r.a(6, "g")) + 0.004);
    // From here on the list holds only what undo sends.
    r.host.writes.clear();
    r.fb.undoAll();

    for (const char* s : {"type", "f", "g", "q"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(r.host.values.at(r.a(6, s)), before.at(r.a(6, s)));
    }
    EXPECT_NEAR(r.host.gainOf(r.a(5, "g")), -7, 1e-4);  // left as the user set it
    EXPECT_NEAR(r.host.f(r.a(5, "f")), FeedbackCore::freqValue(500), 1e-6);
    // One changed value protects the whole band: type, f and q stay as well, since restoring them
    // around the user's gain would leave a filter nobody chose.
    for (const auto& [address, value] : r.host.writes)
        EXPECT_FALSE(address.startsWith(r.a(5, "")));
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("복원 1개 · 사용자가 바꾼 항목은 그대로: Main LR EQ 밴드 5"));
    EXPECT_TRUE(r.fb.notches().empty());
    // The record of the changed band is dropped as well, so a second undo will not come back to
    // it.
    EXPECT_FALSE(r.fb.canUndo());
}

TEST(FeedbackUndo, FailedRestoreKeepsRecords)
{
    Rig r;
    ASSERT_TRUE(r.fb.act(500));
    r.host.refused.insert(r.a(5, "f"));
    r.fb.undoAll();
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("복원 0개 · 복원 실패(기록 남김): Main LR EQ 밴드 5"));
    EXPECT_TRUE(r.fb.canUndo());
    r.host.refused.clear();
    // The retry has to succeed from the kept record. Any value the first attempt did put back must
    // not pass for a user's change now, or the log would list the band as changed.
    r.fb.undoAll();
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("복원 1개"));
}

// Undo gives up before its first write and keeps its records, so it can be repeated once the
// console accepts writes again.
TEST(FeedbackUndo, NotWhileTheConsoleCannotWrite)
{
    Rig r;
    ASSERT_TRUE(r.fb.act(500));
    r.host.writable = false;
    r.host.writes.clear();
    r.fb.undoAll();
    EXPECT_TRUE(r.host.writes.empty());
    EXPECT_EQ(r.fb.lastMiss(), QStringLiteral("믹서 연결 중이라 복원 불가"));
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("믹서 연결 중이라 복원 불가 — 복원 기록은 남김"));
    EXPECT_TRUE(r.fb.canUndo());
}

TEST(FeedbackUndo, AdoptedNotchGoesBackToHowItWasFound)
{
    Rig r;
    r.host.setBand(Strip::lr(), 5, 2, 2500, -6, 0);
    const auto adopted = r.host.values.at(r.a(5, "g"));
    ASSERT_TRUE(r.fb.act(2500));  // adopts, then deepens to -9
    EXPECT_NEAR(r.host.gainOf(r.a(5, "g")), -9, 1e-4);
    // Adopting does not make the band ours, yet the gain found on it is remembered. Undo therefore
    // returns to -6 dB, not to a flat band.
    EXPECT_FALSE(r.fb.ownsBand(5));
    r.fb.undoAll();
    EXPECT_EQ(r.host.values.at(r.a(5, "g")), adopted);
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("복원 1개"));
}

// Placing a notch on a strip whose EQ is off also switches the EQ on, and undo counts that switch
// as an item of its own: band plus switch makes 2.
TEST(FeedbackUndo, EQSwitchGoesBackOffOnlyOverFlatBands)
{
    {
        Rig r;
        r.host.putI(QStringLiteral("/lr/eq/on"), 0);
        ASSERT_TRUE(r.fb.act(2500));
        r.fb.undoAll();
        EXPECT_EQ(r.host.values.at(QStringLiteral("/lr/eq/on")), OSC::Arg::i(0));
        EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("복원 2개"));
    }
    {
        Rig r;
        r.host.putI(QStringLiteral("/lr/eq/on"), 0);
        ASSERT_TRUE(r.fb.act(2500));
        r.host.putI(r.a(1, "type"), 0);  // the user adds a low cut
        r.fb.undoAll();
        // A type 0 band shapes the sound even at 0 dB, so switching the EQ off would silence the
        // user's low cut. The switch stays on and its record is dropped.
        EXPECT_EQ(r.host.values.at(QStringLiteral("/lr/eq/on")), OSC::Arg::i(1));
        EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("복원 1개 · 사용자가 바꾼 항목은 그대로: Main LR EQ 켜짐"));
        EXPECT_FALSE(r.fb.canUndo());
    }
}

TEST(FeedbackUndo, UndoReachesAPreviousTarget)
{
    Rig r;
    ASSERT_TRUE(r.fb.act(500));
    // Rig has filled only the main strip, so bus 2 needs its flat values before it can become the
    // target.
    r.host.flatStrip(Strip::bus(2), true);
    r.fb.setTarget(Strip::bus(2));
    ASSERT_TRUE(r.fb.act(700));
    EXPECT_EQ(r.fb.undoPlaces(), (QStringList{QStringLiteral("Main LR"), QStringLiteral("T:Bus 2")}));
    // Records belong to the strip they were made on. Undo walks through all of them, whichever
    // strip is the target now.
    r.fb.undoAll();
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("복원 2개"));
    EXPECT_NEAR(r.host.gainOf(QStringLiteral("/lr/eq/5/g")), 0, 1e-4);
    EXPECT_NEAR(r.host.gainOf(QStringLiteral("/bus/2/eq/5/g")), 0, 1e-4);
}

// ---- clearing ------------------------------------------------------------------------------

TEST(FeedbackClear, OwnNotchIsRestoredForeignOneLosesItsGain)
{
    Rig r;
    const auto before = r.host.values;
    ASSERT_TRUE(r.fb.act(2500));
    r.host.setBand(Strip::lr(), 6, 2, 630, -8, 0);  // someone else's notch
    ASSERT_EQ(r.fb.liveNotches().size(), 2u);
    EXPECT_TRUE(r.fb.liveNotches()[0].ours);
    EXPECT_TRUE(r.fb.canClear());

    EXPECT_TRUE(r.fb.clearNotch(5));
    for (const char* s : {"type", "f", "g", "q"})
        EXPECT_EQ(r.host.values.at(r.a(5, s)), before.at(r.a(5, s)));
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("노치 지움: 2.50k Hz -6 dB (밴드 5) — 원래 값으로"));

    EXPECT_TRUE(r.fb.clearNotch(6));
    // There is no earlier state to return to for a notch the core did not place, so only its gain
    // goes to 0 dB and type 2 stays.
    EXPECT_NEAR(r.host.gainOf(r.a(6, "g")), 0, 1e-4);
    EXPECT_EQ(r.host.i(r.a(6, "type")), 2);
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("노치 지움: 630 Hz -8 dB (밴드 6) — 게인 0 dB"));
    EXPECT_FALSE(r.fb.canClear());
    EXPECT_FALSE(r.fb.canUndo());

    EXPECT_FALSE(r.fb.clearNotch(4));
    EXPECT_EQ(r.fb.lastMiss(), QStringLiteral("밴드 4은(는) 노치가 아님"));
}

// The act switched the EQ on, so clearing the last notch may switch it off again. In GEQ mode the
// strip runs its graphic EQ, and having no notch left is no reason to turn that off.
TEST(FeedbackClear, LastNotchReleasesTheEQSwitchInPEQModeOnly)
{
    struct Case {
        const char* name;
        int modeAtClear;
        int expectedOn;
    };
    const Case cases[] = {{"PEQ mode", 0, 0}, {"GEQ mode", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(MixerProfile::xr18(), Strip::bus(1));
        r.host.putI(QStringLiteral("/bus/1/eq/on"), 0);
        ASSERT_TRUE(r.fb.act(2500));
        ASSERT_EQ(r.host.i(QStringLiteral("/bus/1/eq/on")), 1);
        r.host.putI(QStringLiteral("/bus/1/eq/mode"), c.modeAtClear);
        EXPECT_TRUE(r.fb.clearNotch(5));
        EXPECT_EQ(r.host.i(QStringLiteral("/bus/1/eq/on")), c.expectedOn);
    }
}

TEST(FeedbackClear, GraphicEQAndAll)
{
    Rig r(MixerProfile::xr18());
    r.host.putI(QStringLiteral("/lr/eq/mode"), 1);
    // Starting at 2 dB shows that clearing returns to the remembered value and not to 0 dB.
    r.host.putF(QStringLiteral("/lr/geq/1k25"), FeedbackCore::gainValue(2));
    ASSERT_TRUE(r.fb.act(1300));
    ASSERT_EQ(r.fb.geqCuts().size(), 1u);
    // Graphic-EQ bands are numbered from 0 at 20 Hz in third octaves, which puts 1k25 at 18 and 2k
    // at 20.
    EXPECT_TRUE(r.fb.clearGEQ(18));
    EXPECT_NEAR(r.host.gainOf(QStringLiteral("/lr/geq/1k25")), 2, 1e-4);
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("GEQ 컷 지움: 1k25 → 2 dB"));
    EXPECT_TRUE(r.fb.geqCuts().empty());

    // A band without a remembered value goes to 0 dB.
    r.host.putF(QStringLiteral("/lr/geq/2k"), FeedbackCore::gainValue(-4));
    EXPECT_TRUE(r.fb.clearGEQ(20));
    EXPECT_EQ(r.host.values.at(QStringLiteral("/lr/geq/2k")), OSC::Arg::f(0.5f));
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("GEQ 컷 지움: 2k → 0 dB"));
    // Valid numbers end at 30. Band 0 is valid but the host has no value for it, and the 20 in the
    // message below is its label, 20 Hz, not a band number.
    EXPECT_FALSE(r.fb.clearGEQ(31));
    EXPECT_FALSE(r.fb.clearGEQ(0));
    EXPECT_EQ(r.fb.lastMiss(), QStringLiteral("GEQ 20 값 미수신"));

    EXPECT_EQ(r.fb.clearAll(), 0);
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("Main LR 노치 · 컷 0개 지움"));
    r.host.writable = false;
    EXPECT_FALSE(r.fb.clearGEQ(18));
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("믹서 연결 중이라 지우기 불가"));
}

TEST(FeedbackClear, ClearAllCountsNotchesAndCuts)
{
    Rig r(MixerProfile::xr18());
    ASSERT_TRUE(r.fb.act(500));
    ASSERT_TRUE(r.fb.act(4000));
    EXPECT_EQ(r.fb.clearAll(), 2);
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("Main LR 노치 · 컷 2개 지움"));
    EXPECT_FALSE(r.fb.canUndo());
}

// A howl refused for want of a free notch band is an alarm while its cause
// lasts: switching detection off ends every alarm (nothing listens any
// more); a notch band set free ends the full-band ones, while an alarm of
// another cause stays; a graphic-EQ cut cleared frees no notch band.
TEST(FeedbackClear, AlarmsEndWithTheirCause)
{
    const QString full = QStringLiteral("노치 밴드가 다 차서 컷 불가");
    // Fills both notch bands and then reports a howl between them, which leaves one alarm. A
    // failed ASSERT in here ends only the lambda, not the test that called it.
    const auto bandsFull = [&](Rig& r) {
        r.fb.setEnabled(true);
        ASSERT_TRUE(r.fb.act(500));
        ASSERT_TRUE(r.fb.act(2000));
        r.fb.handle({ 1250, -18, 14 }, r.clock.now()); // both bands just placed: no move
        ASSERT_EQ(r.fb.suggestions().size(), 1u);
        ASSERT_EQ(r.fb.lastMiss(), full);
    };
    {
        SCOPED_TRACE("detection off");
        Rig r;
        bandsFull(r);
        r.fb.setEnabled(false);
        EXPECT_TRUE(r.fb.suggestions().empty());
        EXPECT_FALSE(r.fb.lastMiss().has_value());
        EXPECT_EQ(r.fb.liveNotches().size(), 2u) << "the cuts stay until cleared";
        EXPECT_EQ(r.fb.clearAll(), 2);
        EXPECT_TRUE(r.fb.suggestions().empty());
        EXPECT_FALSE(r.fb.lastMiss().has_value());
    }
    {
        SCOPED_TRACE("one notch cleared while listening");
        Rig r;
        bandsFull(r);
        r.host.writable = false;
        r.fb.handle({ 6000, -18, 14 }, r.clock.now()); // another cause: the console is busy
        ASSERT_EQ(r.fb.suggestions().size(), 2u);
        r.host.writable = true;
        // The 2 kHz notch: an octave and more from either howl.
        EXPECT_TRUE(r.fb.clearNotch(6));
        // The 6 kHz howl was refused because the console could not be written to, so a free notch
        // band does not answer it. lastMiss now shows the cause of the alarm that is left.
        ASSERT_EQ(r.fb.suggestions().size(), 1u);
        EXPECT_NEAR(r.fb.suggestions()[0].hz, 6000, 1e-9);
        EXPECT_EQ(r.fb.lastMiss(), QStringLiteral("믹서 연결 중"));
        r.fb.setEnabled(false);
    }
    {
        SCOPED_TRACE("a graphic-EQ cut cleared, then a notch");
        Rig r(MixerProfile::xr18());
        bandsFull(r);
        // The notches stay in their bands while the strip is in GEQ mode, so the next cut goes to
        // the graphic EQ and the lack of notch bands remains.
        r.host.putI(QStringLiteral("/lr/eq/mode"), 1);
        r.host.putF(QStringLiteral("/lr/geq/8k"), FeedbackCore::gainValue(0));
        ASSERT_TRUE(r.fb.act(8000));
        ASSERT_EQ(r.fb.geqCuts().size(), 1u);
        EXPECT_TRUE(r.fb.clearGEQ(r.fb.geqCuts().begin()->first));
        ASSERT_EQ(r.fb.suggestions().size(), 1u) << "both notch bands are still in use";
        EXPECT_EQ(r.fb.lastMiss(), full);
        EXPECT_TRUE(r.fb.clearNotch(5));
        EXPECT_TRUE(r.fb.suggestions().empty());
        EXPECT_FALSE(r.fb.lastMiss().has_value());
        r.fb.setEnabled(false);
    }
}

// The tone is sent through the host's separate channel for the simulated mixer, with the frequency
// in Hz as a float.
TEST(FeedbackClear, TestTone)
{
    Rig r;
    r.fb.testFeedback(2500);
    ASSERT_EQ(r.host.fakeSent.size(), 1u);
    EXPECT_EQ(r.host.fakeSent[0].first, QStringLiteral("/fake/feedback"));
    EXPECT_EQ(r.host.fakeSent[0].second, OSC::Arg::f(2500.0f));
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("시험 Feedback 2.50k Hz (가짜 믹서)"));
}

// Where the profile stores a value in steps, the written value is moved to its nearest step before
// comparing, so 0.3371 · 120 = 40.45 matches 40/120. Without a grid, raw values may differ by a
// little under 0.005 or so: 0.504 passes for 0.5 and 0.51 does not. Integers and floats never
// match each other, even when both are 1.
TEST(FeedbackUndo, ValueMatchFollowsTheConsolesStoredGrid)
{
    struct Case {
        const char* name;
        const MixerProfile* profile;
        QString address;
        OSC::Arg written;
        OSC::Arg held;
        bool same;
    };
    const MixerProfile& xr = MixerProfile::xr18();
    const MixerProfile& x32 = MixerProfile::x32();
    // NaN is unequal even to itself, so a broken value is never taken for one of ours.
    const float nan = std::nanf("");
    const Case cases[] = {
        // The GEQ grid has 60 steps: 0.45667 is kept as 27/60 = 0.45.
        {"GEQ write held on its grid point", &xr, "/lr/geq/1k25", OSC::Arg::f(0.45667f), OSC::Arg::f(0.45f), true},
        {"GEQ neighbouring grid point", &xr, "/lr/geq/1k25", OSC::Arg::f(0.45667f), OSC::Arg::f(0.46667f), false},
        {"EQ gain on its 120-step grid", &xr, "/lr/eq/5/g", OSC::Arg::f(0.3371f), OSC::Arg::f(0.3333f), true},
        {"no grid: small float noise", &x32, "/lr/eq/5/g", OSC::Arg::f(0.5f), OSC::Arg::f(0.504f), true},
        {"no grid: a real change", &x32, "/lr/eq/5/g", OSC::Arg::f(0.5f), OSC::Arg::f(0.51f), false},
        {"not a number", &xr, "/lr/geq/1k25", OSC::Arg::f(nan), OSC::Arg::f(nan), false},
        {"kinds differ", &xr, "/lr/eq/on", OSC::Arg::i(1), OSC::Arg::f(1.0f), false},
        {"integers", &xr, "/lr/eq/on", OSC::Arg::i(1), OSC::Arg::i(1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FeedbackCore::same(c.address, c.written, c.held, *c.profile), c.same);
    }
}

TEST(FeedbackUndo, OwnGraphicEQCutHeldOnTheConsolesGridIsStillOurs)
{
    // The graphic EQ keeps 60 steps (0.5 dB). A cut step of 3.3 dB is sent as
    // 0.39 and kept as 23/60 = 0.3833: more than 0.005 away, yet it is the
    // step the controller asked for, so undo must still treat it as its own.
    Rig r(MixerProfile::xr18());
    // Makes the fake console round what it stores, as the real one does; without this the sent and
    // held values would be equal.
    r.host.onGrid = true;
    r.fb.setStep(-3.3);
    r.host.putI(QStringLiteral("/lr/eq/mode"), 1);
    const QString band = QStringLiteral("/lr/geq/1k25");
    r.host.putF(band, 0.5f);
    ASSERT_TRUE(r.fb.act(1300));
    ASSERT_EQ(r.fb.geqCuts().size(), 1u);
    ASSERT_FALSE(r.host.writes.empty());
    // Takes the value as sent, before rounding, and relies on the cut being the last write of act.
    const double sent = r.host.writes.back().second.floatValue();
    // Makes sure the case is a real one: the gap is about 0.0067, so a plain tolerance of 0.005
    // would take the cut for a user's change.
    ASSERT_GT(std::fabs(sent - r.host.f(band)), 0.005);
    r.fb.undoAll();
    EXPECT_TRUE(r.fb.log()[0].text.startsWith(QStringLiteral("복원 1개"))) << r.fb.log()[0].text.toStdString();
    EXPECT_FLOAT_EQ(float(r.host.f(band)), 0.5f);
}
