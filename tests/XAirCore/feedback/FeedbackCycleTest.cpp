/*
 * Follows a detection through FeedbackCore: from analyser frames and the check that the source is
 * on target, past the cooldown, to a cut on a parametric or graphic band, or to a refusal with its
 * reason. tick() and pushed frames run the whole cycle. handle() takes a ready detection with its
 * time and applies the cooldown, while act() goes straight to the cut, so repeated calls at one
 * clock time still deepen. The tests share a rig whose main LR starts with the EQ on and flat
 * bands; bands 5 and 6 take the notches.
 */
#include "XAirCore/feedback/FakeFeedbackHost.h"

#include "console/MixerProfile.h"
#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString rtaLine = QStringLiteral("RTA 소스가 Main LR이(가) 아님 — 다시 맞출 때까지 컷 안 함");

// Members are destroyed in reverse order, so the core goes before the host and the clock whose
// addresses it was given. Keep fb last.
struct Rig {
    ManualClock clock;
    FakeFeedbackHost host;
    FeedbackCore fb{&clock};

    explicit Rig(const MixerProfile& p = MixerProfile::x32())
    {
        host.prof = p;
        host.flatStrip(Strip::lr(), true);
        // The strip is filled first, so the core meets a console whose bands, EQ switch and mode
        // are all known.
        fb.setHost(&host);
    }
    // Raw gain is linear, with 0 at -15 dB and 0.5 at 0 dB: -6 dB is (-6 + 15) / 30 = 0.3, -9 dB
    // is 0.2 and -12 dB is 0.1.
    float g(int band) const { return host.values.at(FakeFeedbackHost::bandAddress(Strip::lr(), band, "g")).floatValue(); }
};

// Sums the counts, since the log folds repeats into one line and counting lines alone would hide
// them.
int countLines(const FeedbackCore& fb, const QString& text)
{
    int n = 0;
    for (const auto& l : fb.log())
        n += l.text == text ? l.count : 0;
    return n;
}

} // namespace

TEST(FeedbackCycle, SourceElsewhereIsLoggedOnceAndRepointedAtMostEverySecond)
{
    Rig r;
    r.host.pointRTA(Strip::lr());
    r.fb.setEnabled(true);
    r.fb.tick(r.clock.now());
    r.host.pointRTA(Strip::bus(1));  // someone points the analyser elsewhere
    r.host.sourceRequests.clear();
    // Ticks fall at 0, 0.25 and so on to 2.0 s. Requests go out at 0 and 1.25 s; if exactly one
    // second were enough, they would go out at 0, 1 and 2 s and make three.
    for (int i = 0; i < 9; ++i) {  // 2 s of timer ticks
        r.fb.tick(r.clock.now());
        r.clock.advance(0.25);
    }
    EXPECT_EQ(countLines(r.fb, rtaLine), 1);
    EXPECT_EQ(r.host.sourceRequests.size(), 2u);  // at once, then after more than a second
    EXPECT_FALSE(r.fb.rtaReady());
}

TEST(FeedbackCycle, WarmUpAndStaleFrames)
{
    Rig r;
    r.host.pointRTA(Strip::lr());
    r.fb.setEnabled(true);
    const double t0 = r.clock.now();
    r.fb.tick(t0);
    const auto f = peakFrame(60, -20);
    // Set directly, because pushFrame would also call the listener; here the frame is looked at
    // only when the test ticks.
    r.host.frame = f;
    for (double dt : {0.1, 0.3, 0.5}) {  // not later than the half second
        r.clock.set(t0 + dt);
        r.host.frameAt = t0 + dt;
        r.fb.tick(r.clock.now());
    }
    EXPECT_EQ(r.fb.detector().streakOf(60), 0);
    EXPECT_FALSE(r.fb.rtaReady());

    // The half second runs from the tick at t0, which first saw the source on target. This is the
    // first frame later than that.
    r.clock.set(t0 + 0.55);
    r.host.frameAt = t0 + 0.55;
    r.fb.tick(r.clock.now());
    EXPECT_EQ(r.fb.detector().streakOf(60), 1);
    EXPECT_TRUE(r.fb.rtaReady());
    // The timer firing without a new frame feeds nothing.
    r.clock.advance(0.25);
    // frameAt has not changed, so the same frame is not counted twice.
    r.fb.tick(r.clock.now());
    EXPECT_EQ(r.fb.detector().streakOf(60), 1);
}

TEST(FeedbackCycle, GrowingPeakIsNotchedThenDeepenedAfterCooldown)
{
    Rig r;
    r.host.pointRTA(Strip::lr());
    r.fb.setEnabled(true);
    r.fb.tick(r.clock.now());
    r.clock.advance(0.6);
    // A frame every 50 ms: the detector reports every 12 frames (0.6 s), the
    // per-semitone cooldown lets one through every 1.2 s.
    float level = -30;
    std::vector<double> cutTimes;
    const auto before = r.host.writes.size();
    // One cut writes several addresses, so the loop compares the number of writes once per frame
    // and records one time per cut.
    size_t seen = before;
    for (int i = 0; i < 60; ++i) {
        r.clock.advance(0.05);
        // peakFrame sets the surroundings relative to the peak, so the whole frame rises by 0.1 dB
        // a step and the prominence stays the same.
        level += 0.1f;
        r.host.pushFrame(peakFrame(70, level), r.clock.now());
        if (r.host.writes.size() != seen) {
            cutTimes.push_back(r.clock.now());
            seen = r.host.writes.size();
        }
    }
    ASSERT_GE(cutTimes.size(), 2u);
    // The small allowance absorbs the rounding of many added 0.05 s steps.
    EXPECT_GE(cutTimes[1] - cutTimes[0], 1.2 - 1e-9);
    ASSERT_EQ(r.fb.notches().size(), 1u);
    EXPECT_EQ(r.fb.notches()[0].band, 5);
    EXPECT_DOUBLE_EQ(r.fb.notches()[0].hz, 2500.0);  // band 70 on the X32 analyser
    // The first cut places -6 dB and each later one takes 3 dB more. Three seconds leave room for
    // three at most, 1.2 s apart, which ends at -12, the default limit.
    EXPECT_EQ(r.fb.notches()[0].db, -6.0 - 3.0 * double(cutTimes.size() - 1));
    EXPECT_TRUE(logHas(r.fb, QStringLiteral("2.50k Hz 노치 -6 dB (밴드 5, Q 10)")));
    EXPECT_TRUE(logHas(r.fb, QStringLiteral("2.50k Hz 추가 컷 → -9 dB (밴드 5)")));
}

TEST(FeedbackCycle, SemitoneCooldown)
{
    Rig r;
    const double t = r.clock.now();
    r.fb.handle({1000, -20, 15}, t);
    const auto writes = r.host.writes.size();
    const auto lines = r.fb.log().size();
    r.fb.handle({1020, -20, 15}, t + 1.0);  // same semitone (68), within 1.2 s
    EXPECT_EQ(r.host.writes.size(), writes);
    EXPECT_EQ(r.fb.log().size(), lines);
    // The cooldown counts from the accepted hit at t, not from the dropped one at t + 1.0, and
    // exactly 1.2 s is enough.
    r.fb.handle({1020, -20, 15}, t + 1.2);
    EXPECT_GT(r.host.writes.size(), writes);
    EXPECT_EQ(FeedbackCore::semitone(1000), 68);
    EXPECT_EQ(FeedbackCore::semitone(1020), 68);
}

TEST(FeedbackCycle, PlaceDeepenAndLimit)
{
    Rig r;
    ASSERT_TRUE(r.fb.act(2500));
    const auto v = [&](const char* s) { return r.host.values.at(FakeFeedbackHost::bandAddress(Strip::lr(), 5, s)); };
    EXPECT_EQ(v("type"), OSC::Arg::i(2));
    // Frequency is stored on a log scale from 20 Hz to 20 kHz: 2500 / 20 = 125 over 20000 / 20 =
    // 1000.
    EXPECT_NEAR(v("f").floatValue(), std::log(125.0) / std::log(1000.0), 1e-6);
    EXPECT_EQ(v("q"), OSC::Arg::f(0));
    EXPECT_FLOAT_EQ(r.g(5), 0.3f);
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("2.50k Hz 노치 -6 dB (밴드 5, Q 10)"));

    // Close enough to count as the same notch: it is deepened where it stands, and the log still
    // names 2.50k.
    ASSERT_TRUE(r.fb.act(2600));
    EXPECT_FLOAT_EQ(r.g(5), 0.2f);
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("2.50k Hz 추가 컷 → -9 dB (밴드 5)"));
    ASSERT_TRUE(r.fb.act(2500));
    EXPECT_FLOAT_EQ(r.g(5), 0.1f);
    // The notch is at -12 dB after three cuts, so a fourth would pass the limit and is refused.
    EXPECT_FALSE(r.fb.act(2500));
    EXPECT_EQ(r.fb.lastMiss(), QStringLiteral("이미 컷 한계(-12 dB)"));
    EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("2.50k Hz 이미 컷 한계(-12 dB)"));
    EXPECT_EQ(r.fb.notches().size(), 1u);
    EXPECT_EQ(r.fb.wrote().count(QStringLiteral("/lr/eq/5/g")), 1u);
}

TEST(FeedbackCycle, ThirdOctaveAwayTakesTheNextBand)
{
    Rig r;
    ASSERT_TRUE(r.fb.act(2000));
    // 2520 / 2000 is 1.26, just over a third of an octave (about 1.2599), so this is a new notch
    // and the first keeps its -6 dB.
    ASSERT_TRUE(r.fb.act(2520));
    ASSERT_EQ(r.fb.notches().size(), 2u);
    EXPECT_EQ(r.fb.notches()[1].band, 6);
    EXPECT_FLOAT_EQ(r.g(5), 0.3f);
}

TEST(FeedbackCycle, MovingNotches)
{
    struct Case {
        const char* name;
        double firstDB;   // gain of the notch on band 5 before the new detection
        double secondDB;  // gain of the notch on band 6
        int movedBand;    // 0: refused
    };
    const Case cases[] = {
        {"tie moves the earlier", -6, -6, 5},
        {"the shallower moves", -9, -6, 6},
        {"deepened notches stay", -9, -9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        ASSERT_TRUE(r.fb.act(500));
        ASSERT_TRUE(r.fb.act(2000));
        // A second hit on the same tone brings the notch from -6 to -9 dB, which is what makes it
        // count as deep.
        if (c.firstDB < -6) {
            ASSERT_TRUE(r.fb.act(500));
        }
        if (c.secondDB < -6) {
            ASSERT_TRUE(r.fb.act(2000));
        }
        EXPECT_FALSE(r.fb.act(8000));  // too young to move
        // The reason names what holds them: shallow notches are only young.
        const bool anyDeep = c.firstDB < -6 || c.secondDB < -6;
        const bool anyShallow = c.firstDB >= -6 || c.secondDB >= -6;
        const QString why = anyDeep && anyShallow ? QStringLiteral("깊게 컷했거나 놓은 지 10초 안 된 노치는 자동으로 안 옮김")
            : anyDeep                             ? QStringLiteral("깊게 컷한 노치는 자동으로 안 옮김")
                                                  : QStringLiteral("놓은 지 10초 안 된 노치는 자동으로 안 옮김");
        EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("노치 밴드가 다 참 (8.00k Hz) — ") + why);
        // Past the ten seconds that protect a new notch. Age frees shallow notches only; deepened
        // ones stay put.
        r.clock.advance(10.5);
        const bool moved = r.fb.act(8000);
        EXPECT_EQ(moved, c.movedBand != 0);
        if (!c.movedBand) {
            EXPECT_EQ(r.fb.lastMiss(), QStringLiteral("노치 밴드가 다 차서 컷 불가"));
            EXPECT_EQ(r.fb.log()[0].text,
                      QStringLiteral("노치 밴드가 다 참 (8.00k Hz) — 깊게 컷한 노치는 자동으로 안 옮김"));
            continue;
        }
        // Notches are listed by band here, band 5 first, and a moved one keeps its place in the
        // list.
        const auto& n = r.fb.notches()[size_t(c.movedBand - 5)];
        EXPECT_EQ(n.band, c.movedBand);
        EXPECT_EQ(n.hz, 8000);
        // A moved notch starts again at the start cut, whatever tone it held before.
        EXPECT_EQ(n.db, -6);
        EXPECT_FLOAT_EQ(r.g(c.movedBand), 0.3f);
        EXPECT_NEAR(r.host.f(FakeFeedbackHost::bandAddress(Strip::lr(), c.movedBand, "f")),
                    FeedbackCore::freqValue(8000), 1e-6);
    }
}

// Switching the EQ on makes all its bands audible at once, so the core does it by itself only if
// the others change nothing.
TEST(FeedbackCycle, EQOffIsSwitchedOnOnlyOverFlatBands)
{
    {
        Rig r;
        r.host.putI(QStringLiteral("/lr/eq/on"), 0);
        ASSERT_TRUE(r.fb.act(2500));
        EXPECT_EQ(r.host.values.at(QStringLiteral("/lr/eq/on")), OSC::Arg::i(1));
        EXPECT_EQ(r.fb.wrote().count(QStringLiteral("/lr/eq/on")), 1u);
    }
    {
        Rig r;
        r.host.putI(QStringLiteral("/lr/eq/on"), 0);
        // The gain of this band is still 0 dB, but a low cut filters whatever its gain, so the
        // type alone must stop the switch-on.
        r.host.putI(QStringLiteral("/lr/eq/1/type"), 0);  // a low cut
        EXPECT_FALSE(r.fb.act(2500));
        EXPECT_EQ(r.fb.lastMiss(), QStringLiteral("EQ 가 꺼져 있어 컷 불가"));
        EXPECT_EQ(r.fb.log()[0].text,
                  QStringLiteral("Main LR EQ 가 꺼져 있고 다른 밴드에 값이 있어 자동으로 안 켬 — 직접 켜세요"));
        // The refusal comes before the first write, so the strip is not left half changed.
        EXPECT_TRUE(r.host.writes.empty());
    }
}

TEST(FeedbackCycle, Refusals)
{
    struct Case {
        const char* name;
        void (*prepare)(FakeFeedbackHost&);
        const char* miss;
    };
    // In the third row band 6 is taken by a user setting, which leaves band 5 as the only
    // candidate, and its q is missing. In the last row both bands hold settings that are not
    // notches and must not be overwritten.
    const Case cases[] = {
        {"not writable", [](FakeFeedbackHost& h) { h.writable = false; }, "믹서 연결 중"},
        {"EQ switch unread", [](FakeFeedbackHost& h) { h.values.erase(QStringLiteral("/lr/eq/on")); },
         "EQ ON 상태 미수신"},
        {"band unread", [](FakeFeedbackHost& h) { h.values.erase(QStringLiteral("/lr/eq/5/q")); h.setBand(Strip::lr(), 6, 2, 900, 3, 0.4); },
         "밴드 5 값을 다 못 읽어 안 씀"},
        {"user bands in the way", [](FakeFeedbackHost& h) { h.setBand(Strip::lr(), 5, 1, 90, 3, 0.4); h.setBand(Strip::lr(), 6, 4, 9000, -3, 0.4); },
         "노치 밴드가 다 차서 컷 불가"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        c.prepare(r.host);
        r.host.writes.clear();
        // Uses handle(), not act(), because the detection's level, -18, has to appear in the log
        // line and a refusal has to leave a suggestion.
        r.fb.handle({2500, -18, 14}, r.clock.now());
        EXPECT_TRUE(r.host.writes.empty());
        EXPECT_EQ(r.fb.lastMiss(), QString::fromUtf8(c.miss));
        ASSERT_EQ(r.fb.suggestions().size(), 1u);
        EXPECT_EQ(r.fb.suggestions()[0].reason, QString::fromUtf8(c.miss));
        EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("발견 2.50k Hz (-18 dBFS) — ") + QString::fromUtf8(c.miss));
    }
}

TEST(FeedbackCycle, GraphicEQCuts)
{
    struct Case {
        const char* name;
        double hz;
        const char* band;
        double startDB;
        bool cut;
        double endDB;
    };
    // A boost is not stepped down from where it stands: +6 dB goes to -3, not to +3, just like a
    // flat band. At -15 dB nothing is left to cut. The tie is the geometric mean of 1000 and 1250
    // Hz, about 1118 Hz, halfway on a log scale.
    const Case cases[] = {
        {"flat band", 1300, "1k25", 0, true, -3},
        {"boosted band", 1300, "1k25", 6, true, -3},
        {"at the floor", 1300, "1k25", -15, false, -15},
        {"tie goes to the lower band", std::sqrt(1000.0 * 1250.0), "1k", 0, true, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(MixerProfile::xr18());
        r.host.putI(QStringLiteral("/lr/eq/mode"), 1);
        const QString a = QStringLiteral("/lr/geq/") + QLatin1String(c.band);
        // Only the expected band gets a value, so choosing its neighbour would be refused as
        // unread and fail the test.
        r.host.putF(a, FeedbackCore::gainValue(c.startDB));
        EXPECT_EQ(r.fb.act(c.hz), c.cut);
        EXPECT_NEAR(r.host.gainOf(a), c.endDB, 1e-4);
        if (c.cut) {
            // Bands are indexed from 0 at 20 Hz, which puts 1k at 17 and 1k25 at 18. The record is
            // in dB, not raw. std::string makes the comparison one of text instead of pointers.
            EXPECT_NEAR(r.fb.geqCuts().at(c.band == std::string("1k") ? 17 : 18), c.endDB, 1e-9);
            EXPECT_EQ(r.fb.log()[0].text, QStringLiteral("GEQ ") + QLatin1String(c.band) + QStringLiteral(" → -3 dB"));
        } else {
            EXPECT_EQ(r.fb.lastMiss(), QStringLiteral("GEQ 1k25 이미 컷 한계"));
        }
    }
}

TEST(FeedbackCycle, GraphicEQNeedsModeAndSwitch)
{
    Rig r(MixerProfile::xr18());
    r.host.values.erase(QStringLiteral("/lr/eq/mode"));
    EXPECT_FALSE(r.fb.act(1300));
    EXPECT_EQ(r.fb.lastMiss(), QStringLiteral("EQ 모드 미수신"));
    // Mode 2 counts as graphic as well as mode 1. The steps go in the order of the checks: mode,
    // switch, then the band's value, each hiding the next until it is met.
    r.host.putI(QStringLiteral("/lr/eq/mode"), 2);
    r.host.putI(QStringLiteral("/lr/eq/on"), 0);
    EXPECT_FALSE(r.fb.act(1300));
    EXPECT_EQ(r.fb.lastMiss(), QStringLiteral("EQ 가 꺼져 있어 컷 불가 (GEQ)"));
    r.host.putI(QStringLiteral("/lr/eq/on"), 1);
    EXPECT_FALSE(r.fb.act(1300));
    EXPECT_EQ(r.fb.lastMiss(), QStringLiteral("GEQ 1k25 값 미수신"));
    EXPECT_TRUE(r.fb.geqAvailable());
    r.fb.setTarget(Strip::ch(1));
    EXPECT_FALSE(r.fb.geqAvailable());
}

TEST(FeedbackCycle, SuggestionsAgeAndStayFew)
{
    Rig r;
    r.host.writable = false;
    double t = r.clock.now();
    // Ten tones a third of an octave apart, from 200 to 1600 Hz. With room for eight, the two
    // lowest, which are also the oldest, drop out.
    for (int i = 0; i < 10; ++i)
        r.fb.handle({200.0 * std::pow(2.0, i / 3.0), -20, 15}, t);
    ASSERT_EQ(r.fb.suggestions().size(), 8u);
    EXPECT_NEAR(r.fb.suggestions()[0].hz, 200.0 * std::pow(2.0, 3.0), 1e-6);
    // A detection near an existing suggestion replaces it.
    r.fb.handle({200.0 * std::pow(2.0, 3.0) * 1.02, -20, 15}, t + 2);
    EXPECT_EQ(r.fb.suggestions().size(), 8u);
    EXPECT_EQ(r.fb.suggestions()[0].seen, t + 2);
    // The seven left from t are over ten seconds old and go; the one renewed at t + 2 is 8.5 s old
    // and stays. The miss was renewed along with it.
    r.fb.expire(t + 10.5);
    EXPECT_EQ(r.fb.suggestions().size(), 1u);
    EXPECT_TRUE(r.fb.lastMiss());
    r.fb.expire(t + 12.5);
    EXPECT_TRUE(r.fb.suggestions().empty());
    EXPECT_FALSE(r.fb.lastMiss());
}

TEST(FeedbackCycle, NamingForReports)
{
    Rig r(MixerProfile::xr18());
    struct Case {
        const char* address;
        const char* group;
        const char* place;
    };
    // For a parametric setting the group ends after the band number, so type, f, g and q of a band
    // are reported together. Switches and graphic bands are their own group. The channel in the
    // last row gets no readable name and comes back as it is.
    const Case cases[] = {
        {"/lr/eq/5/g", "/lr/eq/5/", "Main LR EQ 밴드 5"},
        {"/lr/geq/1k/g", "/lr/geq/1k/g", "Main LR EQ 밴드 g"},
        {"/bus/2/eq/on", "/bus/2/eq/on", "T:Bus 2 EQ 켜짐"},
        {"/bus/2/geq/1k25", "/bus/2/geq/1k25", "T:Bus 2 GEQ 1k25"},
        {"/ch/01/eq/1/f", "/ch/01/eq/1/", "/ch/01/eq/1/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const QString a = QString::fromUtf8(c.address);
        EXPECT_EQ(FeedbackCore::group(a), QString::fromUtf8(c.group));
        EXPECT_EQ(r.fb.place(FeedbackCore::group(a)), QString::fromUtf8(c.place));
    }
}

TEST(FeedbackCycle, AnalyserMustListenPostFaderToTheTarget)
{
    struct Case {
        const char* name;
        const MixerProfile* profile;
        const char* address;
        int value;
        bool onTarget;
    };
    const Case cases[] = {
        {"X32 main LR post-fader", &MixerProfile::x32(), "/-stat/rtasource", 168, true},
        {"X32 main LR pre-fader", &MixerProfile::x32(), "/-stat/rtasource", 70, false},
        {"X Air main LR", &MixerProfile::xr18(), "/-stat/rta/source", 32, true},
        {"X Air bus 1", &MixerProfile::xr18(), "/-stat/rta/source", 22, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(*c.profile);
        // A source that has not been received counts as off target, so no cut can rest on a guess.
        EXPECT_FALSE(r.fb.rtaOnTarget());  // nothing received yet
        r.host.putI(QString::fromUtf8(c.address), c.value);
        EXPECT_EQ(r.fb.rtaOnTarget(), c.onTarget);
    }
}
