/*
 * Runs FeedbackCore against an in-memory console and a hand-moved clock to check its settings,
 * log, retargeting, timer and the lifetimes of core and host. Hits go in through act() or
 * handle(), or as analyser frames whose arrival calls the listener the core has put in the host.
 * Results are read from the accepted writes, the core's records and its log. Log texts are
 * compared word for word, so new wording in the core has to be repeated here. Clock time moves
 * only when a test advances it; the timer test also waits in real time.
 */
#include "WaitFor.h"
#include "XAirCore/feedback/FakeFeedbackHost.h"

#include "runtime/Clock.h"


#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Keeps the log's own order, newest first. Counts are left out, so a merged repeat looks like a
// single line and has to be checked through count.
std::vector<QString> texts(const FeedbackCore& fb)
{
    std::vector<QString> out;
    for (const auto& l : fb.log())
        out.push_back(l.text);
    return out;
}

} // namespace

TEST(FeedbackCore, Defaults)
{
    ManualClock clock;
    FeedbackCore fb(&clock);
    EXPECT_EQ(fb.target(), Strip::lr());
    EXPECT_EQ(fb.notchBands(), (std::vector<int>{5, 6}));
    EXPECT_EQ(fb.startCut(), -6.0);
    EXPECT_EQ(fb.step(), -3.0);
    EXPECT_EQ(fb.maxCut(), -12.0);
    EXPECT_EQ(fb.sensitivity(), 12.0f);
    // The detector holds its own threshold, which must agree with the sensitivity from the start,
    // not just after a setter has run.
    EXPECT_EQ(fb.detector().prominence, 12.0f);
    EXPECT_TRUE(fb.log().empty());
    EXPECT_FALSE(fb.enabled());
    EXPECT_FALSE(fb.canUndo());
    EXPECT_EQ(fb.targets(), MixerProfile::xr18().feedbackTargets());
}

TEST(FeedbackCore, SwitchingLogsOncePerChange)
{
    ManualClock clock;
    FeedbackCore fb(&clock);
    fb.setEnabled(true);
    fb.setEnabled(true);
    EXPECT_EQ(texts(fb), (std::vector<QString>{QStringLiteral("켜짐 · Main LR")}));
    fb.setEnabled(false);
    fb.setEnabled(true);
    // Back on: the repeat of the second line is counted there, on top.
    EXPECT_EQ(texts(fb), (std::vector<QString>{QStringLiteral("켜짐 · Main LR"), QStringLiteral("꺼짐")}));
    // Had the redundant second switch-on been logged, it would have merged into the first line and
    // this count would be 3.
    EXPECT_EQ(fb.log()[0].count, 2);
}

TEST(FeedbackCore, LogCountsRepeatsAndKeepsForty)
{
    ManualClock clock;
    FeedbackCore fb(&clock);
    fb.testFeedback(250);
    clock.advance(5);
    fb.testFeedback(250);
    const QDateTime before = fb.log()[0].time;
    clock.advance(5);
    fb.testFeedback(250);
    ASSERT_EQ(fb.log().size(), 1u);
    EXPECT_EQ(fb.log()[0].count, 3);
    // A merged line takes the time of its latest repeat: the second call came at 5 s, the third at
    // 10 s.
    EXPECT_EQ(before.msecsTo(fb.log()[0].time), 5000);

    // Two notes that alternate, as a refused tone and its reason do every
    // second or two, stay two lines with their counts, newest first.
    fb.setLog({});
    for (int i = 0; i < 7; ++i) {
        fb.testFeedback(100);
        clock.advance(1.2);
        fb.testFeedback(200);
        clock.advance(0.8);
    }
    ASSERT_EQ(fb.log().size(), 2u);
    EXPECT_EQ(fb.log()[0].count, 7);
    EXPECT_EQ(fb.log()[1].count, 7);
    const QString newest = fb.log()[0].text;
    // The 200 Hz line is on top here, so the merge has to look one line further down and move what
    // it finds to the top.
    fb.testFeedback(100);
    ASSERT_EQ(fb.log().size(), 2u);
    EXPECT_EQ(fb.log()[0].count, 8);
    EXPECT_NE(fb.log()[0].text, newest);
    EXPECT_EQ(fb.log()[1].text, newest);
    // A third line breaks the pair: the oldest of three is not merged into.
    fb.testFeedback(300);
    // The order is now 300, 100, 200. The 200 Hz line is third, out of reach of the merge, so a
    // new line is added.
    fb.testFeedback(200);
    EXPECT_EQ(fb.log().size(), 4u);
    EXPECT_EQ(fb.log()[0].count, 1);

    fb.setLog({});
    // Distinct tones cannot merge, so 41 lines are offered and the oldest, 100 Hz, drops out.
    for (int i = 0; i < 41; ++i)
        fb.testFeedback(100 + i);
    ASSERT_EQ(fb.log().size(), 40u);
    EXPECT_EQ(fb.log().front().text, QStringLiteral("시험 Feedback 140 Hz (가짜 믹서)"));
    EXPECT_EQ(fb.log().back().text, QStringLiteral("시험 Feedback 101 Hz (가짜 믹서)"));
}

// Values out of range are pulled to the nearest limit: sensitivity to 6..20, max cut to -15..-6,
// step to -6..-1, start cut to -15..-1. The sign is not flipped, so a start cut of 6 becomes -1,
// not -6.
TEST(FeedbackCore, SettingsAreHeldToTheirRanges)
{
    struct Case {
        const char* name;
        // Plain function pointers; the lambdas below convert to them only because they capture
        // nothing.
        void (*set)(FeedbackCore&, double);
        double (*get)(const FeedbackCore&);
        double value;
        double expected;
    };
    const auto setSens = [](FeedbackCore& f, double v) { f.setSensitivity(float(v)); };
    const auto getSens = [](const FeedbackCore& f) { return double(f.sensitivity()); };
    const auto setMax = [](FeedbackCore& f, double v) { f.setMaxCut(v); };
    const auto getMax = [](const FeedbackCore& f) { return f.maxCut(); };
    const auto setStep = [](FeedbackCore& f, double v) { f.setStep(v); };
    const auto getStep = [](const FeedbackCore& f) { return f.step(); };
    const auto setStart = [](FeedbackCore& f, double v) { f.setStartCut(v); };
    const auto getStart = [](const FeedbackCore& f) { return f.startCut(); };
    // NaN compares false with everything, so a clamp alone would let it through; the old value has
    // to stay.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"sensitivity in range", setSens, getSens, 8, 8},
        {"sensitivity too low", setSens, getSens, 1, 6},
        {"sensitivity too high", setSens, getSens, 100, 20},
        {"sensitivity NaN keeps", setSens, getSens, nan, 12},
        {"max cut positive", setMax, getMax, 6, -6},
        {"max cut too deep", setMax, getMax, -40, -15},
        {"max cut in range", setMax, getMax, -9, -9},
        {"max cut NaN keeps", setMax, getMax, nan, -12},
        {"step positive", setStep, getStep, 3, -1},
        {"step too deep", setStep, getStep, -20, -6},
        {"start cut positive", setStart, getStart, 6, -1},
        {"start cut too deep", setStart, getStart, -30, -15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        // A fresh core for each row, so the NaN rows can expect the defaults, 12 and -12.
        FeedbackCore fb(&clock);
        c.set(fb, c.value);
        EXPECT_EQ(c.get(fb), c.expected);
        EXPECT_EQ(fb.detector().prominence, fb.sensitivity());
    }
}

TEST(FeedbackCore, PositiveMaxCutNeverBoosts)
{
    ManualClock clock;
    FakeFeedbackHost host;
    host.prof = MixerProfile::x32();
    host.flatStrip(Strip::lr(), true);
    FeedbackCore fb(&clock);
    fb.setHost(&host);
    fb.setMaxCut(12);
    fb.setStep(6);
    fb.setStartCut(6);
    // The settings are held to start -1, step -1 and limit -6 dB, so six hits walk from -1 down to
    // the limit.
    for (int i = 0; i < 6; ++i)
        fb.act(2500);
    // Looks at each accepted gain write, not just the final value, so a boost that is later
    // overwritten still fails.
    for (const auto& [address, value] : host.writes) {
        if (address.endsWith(QStringLiteral("/g"))) {
            SCOPED_TRACE(address.toStdString());
            EXPECT_LE(FeedbackCore::gainDB(value.floatValue()), 0.0);
        }
    }
    // Without this the loop above would also pass if no gain had been written.
    EXPECT_LT(host.gainOf(QStringLiteral("/lr/eq/5/g")), 0.0);
}

TEST(FeedbackCore, LabelsAndTargets)
{
    ManualClock clock;
    FeedbackCore fb(&clock);
    // With no host the strip's own label is used. Later the host's title, marked by T:, takes
    // over, except for the mains, which keep fixed names.
    EXPECT_EQ(fb.label(Strip::bus(3)), Strip::bus(3).label());
    FakeFeedbackHost host;
    host.prof = MixerProfile::x32();
    fb.setHost(&host);
    EXPECT_EQ(fb.label(Strip::mono()), QStringLiteral("M/C"));
    EXPECT_EQ(fb.label(Strip::lr()), QStringLiteral("Main LR"));
    EXPECT_EQ(fb.label(Strip::bus(3)), QStringLiteral("T:Bus 3"));
    EXPECT_EQ(fb.targets(), MixerProfile::x32().feedbackTargets());
}

TEST(FeedbackCore, RetargetStartsOverButKeepsRecords)
{
    ManualClock clock;
    FakeFeedbackHost host;  // XR18: main LR has a graphic EQ
    host.flatStrip(Strip::lr(), true);
    // Mode 1 sends cuts to the graphic EQ. Only its 1k25 band gets a value, raw 0.5, which is 0
    // dB.
    host.putI(QStringLiteral("/lr/eq/mode"), 1);
    host.putF(QStringLiteral("/lr/geq/1k25"), 0.5);
    host.flatStrip(Strip::bus(1), true);
    host.setBand(Strip::bus(1), 6, 2, 800, -9, 0);  // a notch left from before
    FeedbackCore fb(&clock);
    fb.setHost(&host);
    host.writable = false;
    fb.handle({1300, -20, 15}, clock.now());  // refused: leaves a suggestion and a miss
    host.writable = true;
    ASSERT_TRUE(fb.act(1300));
    // The graphic band near 3 kHz has no value, so this hit is refused and leaves a suggestion for
    // the retarget to clear.
    fb.handle({3000, -20, 15}, clock.now());
    ASSERT_FALSE(fb.suggestions().empty());
    ASSERT_TRUE(fb.canUndo());

    fb.setEnabled(true);
    // Switching on requests the source too; cleared so that only the request from setTarget is
    // counted.
    host.sourceRequests.clear();
    fb.setTarget(Strip::bus(1));
    EXPECT_TRUE(fb.suggestions().empty());
    EXPECT_FALSE(fb.lastMiss());
    EXPECT_TRUE(fb.canUndo());
    // Graphic cuts are filed per strip: the main LR entry survives, while geqCuts() answers for
    // the new target.
    EXPECT_EQ(fb.geqCutsBy().value(Strip::lr()).size(), 1u);
    EXPECT_TRUE(fb.geqCuts().empty());
    ASSERT_EQ(host.sourceRequests.size(), 1u);
    EXPECT_EQ(host.sourceRequests[0].first, Strip::bus(1));
    EXPECT_TRUE(host.sourceRequests[0].second);
    ASSERT_EQ(fb.notches().size(), 1u);  // the notch already on bus 1 was adopted
    EXPECT_EQ(fb.notches()[0].band, 6);
    EXPECT_TRUE(logHas(fb, QStringLiteral("남아 있던 노치 알아봄: 800 Hz -9 dB (밴드 6)")));
}

TEST(FeedbackCore, HostAndControllerLifetimes)
{
    ManualClock clock;
    auto host = std::make_unique<FakeFeedbackHost>();
    auto fb = std::make_unique<FeedbackCore>(&clock);
    fb->setHost(host.get());
    ASSERT_TRUE(host->listener);
    EXPECT_EQ(fb->host(), host.get());

    // A destroyed controller leaves the host's listener harmless.
    auto listener = host->listener;
    // The copy taken above is the one called, so the check does not depend on what the host's own
    // slot holds by then.
    fb.reset();
    listener();

    // A destroyed host is no host.
    FeedbackCore fb2(&clock);
    fb2.setHost(host.get());
    host.reset();
    // The core does not own the host and has to notice its end by itself; a stale pointer would
    // make the calls below undefined.
    EXPECT_EQ(fb2.host(), nullptr);
    EXPECT_EQ(fb2.label(Strip::bus(2)), Strip::bus(2).label());
    fb2.setEnabled(true);
    fb2.tick(clock.now());
    EXPECT_FALSE(fb2.act(1000));
}

TEST(FeedbackCore, ListenerRunsTheCycleOnlyWhenEnabled)
{
    ManualClock clock;
    FakeFeedbackHost host;
    host.pointRTA(Strip::lr());
    FeedbackCore fb(&clock);
    fb.setHost(&host);
    const auto f = peakFrame(60, -20);
    host.pushFrame(f, clock.now());
    EXPECT_EQ(fb.detector().streakOf(60), 0);

    fb.setEnabled(true);
    fb.tick(clock.now());  // the source is on target from here
    for (int i = 0; i < 3; ++i) {
        // The first step already outlasts the half second of warm-up, so all three frames count.
        clock.advance(0.6);
        host.pushFrame(f, clock.now());
    }
    EXPECT_EQ(fb.detector().streakOf(60), 3);
    EXPECT_TRUE(fb.rtaReady());
}

TEST(FeedbackCore, ConnectionChangeForgetsAndResets)
{
    ManualClock clock;
    FeedbackCore fb(&clock);
    fb.setTarget(Strip::bus(2));
    // Nothing was on or recorded, so the target goes back without a log line.
    fb.connectionChanged();
    EXPECT_EQ(fb.target(), Strip::lr());
    EXPECT_TRUE(fb.log().empty());

    FakeFeedbackHost host;
    host.prof = MixerProfile::x32();
    host.flatStrip(Strip::lr(), true);
    fb.setHost(&host);
    fb.setEnabled(true);
    ASSERT_TRUE(fb.act(2500));
    fb.connectionChanged();
    EXPECT_FALSE(fb.enabled());
    EXPECT_FALSE(fb.canUndo());
    EXPECT_TRUE(fb.notches().empty());
    EXPECT_EQ(fb.log()[0].text, QStringLiteral("연결이 바뀌어 꺼짐 — 복원 기록도 지움"));
}

TEST(FeedbackCore, BulkLoadLogsOnlyWhenSomethingWasRemembered)
{
    ManualClock clock;
    FakeFeedbackHost host;
    host.prof = MixerProfile::x32();
    host.flatStrip(Strip::lr(), true);
    FeedbackCore fb(&clock);
    fb.setHost(&host);
    fb.bulkLoaded(QStringLiteral("씬 불러오기"));
    EXPECT_TRUE(fb.log().empty());
    ASSERT_TRUE(fb.act(2500));
    fb.bulkLoaded(QStringLiteral("씬 불러오기"));
    EXPECT_EQ(fb.log()[0].text, QStringLiteral("씬 불러오기 — 노치 기록 · 복원 값을 지움"));
    EXPECT_FALSE(fb.canUndo());
    EXPECT_TRUE(fb.notches().empty());
}

TEST(FeedbackCore, TimerRunsTheCycleWhileEnabled)
{
    ManualClock clock;
    FakeFeedbackHost host;  // the analyser looks elsewhere: each cycle re-points it
    FeedbackCore fb(&clock);
    fb.setHost(&host);
    fb.setEnabled(true);
    ASSERT_EQ(host.sourceRequests.size(), 1u);  // when switching on
    // The first cycle comes at once; then at most once a second.
    EXPECT_TRUE(waitFor([&] { return host.sourceRequests.size() >= 2; }));
    // The manual clock stands still here, so further timer runs see no time passed and must not
    // add a third request.
    watchFor(400);
    EXPECT_EQ(host.sourceRequests.size(), 2u);

    fb.setEnabled(false);
    // Makes a new request overdue, so a timer still running after the switch-off would show up as
    // a third one.
    clock.advance(5);
    watchFor(400);
    EXPECT_EQ(host.sourceRequests.size(), 2u);
}
