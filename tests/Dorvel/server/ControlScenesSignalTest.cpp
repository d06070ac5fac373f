// Scenes (with its driven-clock read window) and the signal check.
#include "ServerFixture.h"

#include "x32/X32Address.h"
#include "x32/X32Scenes.h"
#include "x32/X32Tools.h"
#include "xair/XR18Choices.h"

#include <QJsonArray>

namespace {

using ControlScenes = ServerFixture;
using SignalCheck = ServerFixture;

// A run of just two is joined too, as 7 and 8 give "7~8", and an empty list gives a word rather
// than an empty string.
TEST(ControlRanges, CompressesRuns)
{
    const std::pair<std::vector<int>, const char*> cases[] = {
        { {}, "없음" },
        { { 4 }, "4" },
        { { 1, 2, 3, 5, 7, 8 }, "1~3, 5, 7~8" },
        { { 1, 3 }, "1, 3" },
    };
    for (const auto& [numbers, text] : cases)
        EXPECT_EQ(ControlServer::ranges(numbers), QString::fromUtf8(text));
}

// The clock is driven by hand: the ask goes out at 0 s, 0.5 s is still inside the wait, 3.5 s is
// past it, and at 11 s the names are due again. Calls in between must not send a second ask.
TEST_F(ControlScenes, AsksThenWaitsThenListsThenAsksAgain)
{
    const QJsonObject reading { { "reading", true }, { "note", QStringLiteral("씬 이름을 읽는 중. 잠시 뒤 다시") } };
    EXPECT_EQ(server->scenes(*m), reading);
    ASSERT_EQ(log.asks.size(), 1u);
    // One address more than the 64 scenes counted below, all in a single ask.
    EXPECT_EQ(log.asks[0].size(), 65);

    advance(0.5);
    EXPECT_EQ(server->scenes(*m), reading);
    EXPECT_EQ(log.asks.size(), 1u);

    // Names for all but slot 64 arrive; slot 3 named, the rest empty.
    for (int k = 1; k <= 63; ++k)
        hear(XR18::snapName(k), OSC::Arg::s(k == 3 ? QStringLiteral("INTRO") : QString()));
    hear("/-snap/index", OSC::Arg::i(7));
    // With slot 64 missing and the wait still running, 63 names are not enough: the reply stays
    // the reading note instead of a partial list.
    EXPECT_EQ(server->scenes(*m), reading);

    // 3.5 s after the ask the wait is over, and the list is built from whatever has arrived.
    advance(3.0);
    const QJsonObject list = server->scenes(*m);
    EXPECT_EQ(list.value("count"), 64);
    EXPECT_EQ(list.value("numbers"), "1~64");
    EXPECT_EQ(list.value("used").toArray(), QJsonArray { "3 INTRO" });
    // Slot 3 splits the run of empty slots, and it stops at 63 because slot 64 sent no name at
    // all.
    EXPECT_EQ(list.value("empty"), "1~2, 4~63");
    EXPECT_EQ(list.value("firstEmpty"), 1);
    // A name that never came is kept apart from one that came empty, so an unread slot is not
    // offered as free.
    EXPECT_EQ(list.value("unknown"), QStringLiteral("64 (이름을 못 읽음. 저장 안 됨)"));
    EXPECT_EQ(list.value("current"), 7);
    EXPECT_EQ(log.asks.size(), 1u);

    advance(7.5); // 11 s after the ask
    // Names held from the first round do not prevent this: once due again, the reply goes back to
    // the reading note and a new ask is sent.
    EXPECT_EQ(server->scenes(*m), reading);
    EXPECT_EQ(log.asks.size(), 2u);
}

// The last name ends the wait, here 0.1 s after the ask, where the test above needs the time to
// run out because of its gap.
TEST_F(ControlScenes, AllNamesFreshEndsTheWaitAtOnce)
{
    server->scenes(*m);
    advance(0.1);
    for (int k = 1; k <= 64; ++k)
        hear(XR18::snapName(k), OSC::Arg::s(QStringLiteral("S%1").arg(k)));
    const QJsonObject list = server->scenes(*m);
    // With no slot free, "empty" stays and says so, while the fields with nothing to tell are left
    // out rather than sent as 0 or null.
    EXPECT_EQ(list.value("empty"), "없음");
    EXPECT_FALSE(list.contains("firstEmpty"));
    EXPECT_FALSE(list.contains("unknown"));
    EXPECT_FALSE(list.contains("current"));
}

TEST_F(ControlScenes, X32CurrentSceneOnlyUnderSceneShowControl)
{
    rebuild(QStringLiteral("X32"));
    server->scenes(*m);
    ASSERT_EQ(log.asks.size(), 2u); // the names, then the show-control preference
    EXPECT_EQ(log.asks[1], QStringList { X32::Prefs::showControl() });
    advance(3.5);
    hear(X32::sceneCurrent(), OSC::Arg::i(4));
    // The current scene is already known here, but at 0 the preference holds it back; switching to
    // 1 below is enough to show the same value.
    hear(X32::Prefs::showControl(), OSC::Arg::i(0));
    QJsonObject list = server->scenes(*m);
    EXPECT_EQ(list.value("count"), 100);
    EXPECT_EQ(list.value("numbers"), "0~99");
    // No name was heard, so after the wait all 100 scenes are unknown.
    EXPECT_EQ(list.value("unknown"), QStringLiteral("0~99 (이름을 못 읽음. 저장 안 됨)"));
    EXPECT_FALSE(list.contains("current"));
    hear(X32::Prefs::showControl(), OSC::Arg::i(1));
    // The desk's current scene 04 is scene 4 here too, as in the Scenes sheet.
    EXPECT_EQ(server->scenes(*m).value("current"), 4);
}

// The X32's scenes by the desk's numbers (from 0), as the Scenes sheet shows
// them: the name kept in the model's slot 3 is scene 2.
TEST_F(ControlScenes, X32ScenesAreListedByTheDesksNumbers)
{
    rebuild(QStringLiteral("X32"));
    server->scenes(*m);
    advance(0.1);
    // Here k counts slots from 1, so slots 1 and 3 become scenes 0 and 2, and the empty slots 2
    // and 4 to 100 become "1, 3~99".
    for (int k = 1; k <= 100; ++k)
        hear(XR18::snapName(k), OSC::Arg::s(k == 3 ? QStringLiteral("INTRO") : k == 1 ? QStringLiteral("SOUNDCHECK") : QString()));
    const QJsonObject list = server->scenes(*m);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(list.value("used").toArray(), (QJsonArray { "0 SOUNDCHECK", "2 INTRO" }));
    EXPECT_EQ(list.value("empty"), "1, 3~99");
    // This is slot 2 in the desk's numbering; without the shift it would read 2.
    EXPECT_EQ(list.value("firstEmpty"), 1);
}

QJsonArray problems(const QJsonObject& signal) { return signal.value("problems").toArray(); }

// Resets the whole meter block on each call, so a level set earlier for another strip is gone.
void freshLevel(MixerModel& m, const Strip& strip, float db, double now)
{
    // Sizes the block for the console family, which must happen before the indexed write below.
    // That write also needs a strip that has a meter in the profile.
    m.meters().db.assign(size_t(m.profile().isX32() ? 73 : 40), -128.0f);
    m.meters().db[size_t(*m.profile().meter(strip))] = db;
    m.meters().at = now;
}

// Values not heard yet are neither listed as facts nor taken for mutes. Only the level is given,
// at the meter floor.
TEST_F(SignalCheck, NothingHeldYet)
{
    const QJsonObject ch1 = ControlServer::signalCheck(*m, Strip::ch(1));
    EXPECT_EQ(ch1.value("facts").toObject(), (QJsonObject { { "level", "-128 dBFS" } }));
    EXPECT_EQ(problems(ch1),
              QJsonArray { QStringLiteral("입력 레벨 없음(-128 dBFS). 게인 · 48V · 입력 소스 · 케이블/수신기 확인") });
    // A DCA gets no level line, so with nothing held only the general advice remains.
    const QJsonObject dca = ControlServer::signalCheck(*m, Strip::dca(1));
    EXPECT_TRUE(dca.value("facts").toObject().isEmpty());
    EXPECT_EQ(problems(dca),
              QJsonArray { QStringLiteral("믹서 쪽 막힘 없음. 소리가 안 들리면 스피커 · 앰프 · 출력 라우팅 확인") });
}

TEST_F(SignalCheck, LevelThresholdCutsTowardZero)
{
    freshLevel(*m, Strip::ch(1), -70.0f, clock.now());
    EXPECT_EQ(problems(ControlServer::signalCheck(*m, Strip::ch(1))).size(), 1); // the no-blockage line
    EXPECT_TRUE(problems(ControlServer::signalCheck(*m, Strip::ch(1)))[0].toString().startsWith("믹서 쪽"));
    // Just under the limit, the two texts differ for one level: the fact rounds -70.6 to -71, the
    // problem drops the fraction and says -70.
    freshLevel(*m, Strip::ch(1), -70.6f, clock.now());
    const QJsonObject s = ControlServer::signalCheck(*m, Strip::ch(1));
    EXPECT_EQ(s.value("facts").toObject().value("level"), "-71 dBFS");
    EXPECT_TRUE(problems(s)[0].toString().startsWith(QStringLiteral("입력 레벨 없음(-70 dBFS)")));
}

TEST_F(SignalCheck, MutesGroupsDcasAndMasters)
{
    freshLevel(*m, Strip::ch(1), -20.0f, clock.now());
    hear("/ch/01/mix/on", OSC::Arg::i(0));
    hear("/ch/01/mix/fader", OSC::Arg::f(0.0f));
    hear("/ch/01/grp/mute", OSC::Arg::i(0b101 | 0b10000)); // groups 1, 3 and a bit past the model's 4
    // Membership alone is no problem: the channel is in groups 1 and 3, but only group 3 is
    // switched on, so only that one is reported.
    hear("/config/mute/1", OSC::Arg::i(0));
    hear("/config/mute/3", OSC::Arg::i(1));
    // Bit 1 stands for DCA 2, as the bits count from 0.
    hear("/ch/01/grp/dca", OSC::Arg::i(0b10));
    hear("/dca/2/on", OSC::Arg::i(0));
    // Not quite zero, yet low enough to be reported as -inf like the channel's own fader at 0.
    hear("/dca/2/fader", OSC::Arg::f(0.01f));
    hear("/ch/01/mix/lr", OSC::Arg::i(0));
    hear("/lr/mix/on", OSC::Arg::i(0));
    // Well up, so the main LR adds its mute but no fader line.
    hear("/lr/mix/fader", OSC::Arg::f(0.5f));
    const QJsonArray got = problems(ControlServer::signalCheck(*m, Strip::ch(1)));
    const QJsonArray want {
        QStringLiteral("채널 뮤트됨(/ch/01/mix/on = off)"),
        QStringLiteral("페이더 -inf"),
        QStringLiteral("뮤트 그룹 3 켜져 있음 → 그 그룹 끄기(/config/mute/N off) 또는 이 채널 빼기"),
        QStringLiteral("DCA 2 뮤트됨(/dca/2/on off)"),
        QStringLiteral("DCA 2 페이더 -inf"),
        QStringLiteral("메인 LR 로 안 보냄(/ch/01/mix/lr off)"),
        QStringLiteral("메인 LR 자체가 뮤트됨"),
    };
    // Comparing whole arrays also checks the order and that no other line, such as a missing input
    // level or the general advice, slips in.
    EXPECT_EQ(got, want);

    // The main LR itself: its own mute and the master test both speak.
    const QJsonArray lr = problems(ControlServer::signalCheck(*m, Strip::lr()));
    EXPECT_TRUE(lr.contains(QStringLiteral("채널 뮤트됨(/lr/mix/on = off)")));
    EXPECT_TRUE(lr.contains(QStringLiteral("메인 LR 자체가 뮤트됨")));
}

// The threshold's 0 to 1 spans -80 to 0 dB. An input of -45 dB lies below -40, so the gate may be
// closed, but above -60, so the warning goes away.
TEST_F(SignalCheck, GateClosedBelowItsThreshold)
{
    freshLevel(*m, Strip::ch(1), -45.0f, clock.now());
    hear("/ch/01/gate/on", OSC::Arg::i(1));
    hear("/ch/01/gate/thr", OSC::Arg::f(0.5f)); // -40 dB
    const QJsonObject s = ControlServer::signalCheck(*m, Strip::ch(1));
    EXPECT_TRUE(s.value("facts").toObject().value("gate").toString().startsWith("on, thr "));
    EXPECT_TRUE(problems(s).contains(QStringLiteral("게이트가 닫혀 있을 수 있음(입력이 문턱보다 작음)")));
    hear("/ch/01/gate/thr", OSC::Arg::f(0.25f)); // -60 dB
    EXPECT_FALSE(problems(ControlServer::signalCheck(*m, Strip::ch(1)))
                     .contains(QStringLiteral("게이트가 닫혀 있을 수 있음(입력이 문턱보다 작음)")));
}

TEST_F(SignalCheck, X32MonoOnlyRoutingAndMatrixFeeds)
{
    rebuild(QStringLiteral("X32"));
    // Off for LR but on for mono: the LR warning then adds that mono is the only way out, and the
    // mono master's own mute is checked too.
    hear("/ch/01/mix/lr", OSC::Arg::i(0));
    hear("/ch/01/mix/mono", OSC::Arg::i(1));
    hear("/main/m/mix/on", OSC::Arg::i(0));
    QJsonObject s = ControlServer::signalCheck(*m, Strip::ch(1));
    EXPECT_TRUE(problems(s).contains(QStringLiteral("메인 LR 로 안 보냄(/ch/01/mix/lr off). 모노(M/C)로만 나감")));
    EXPECT_TRUE(problems(s).contains(QStringLiteral("모노(M/C) 자체가 뮤트됨")));
    EXPECT_EQ(s.value("facts").toObject().value("toMono"), "on");

    const QJsonObject empty = ControlServer::signalCheck(*m, Strip::mtx(2));
    EXPECT_EQ(empty.value("facts").toObject().value("fedBy"), "없음");
    EXPECT_TRUE(problems(empty).contains(QStringLiteral("매트릭스 2 로 보내는 버스 · 메인이 없음 (…/mix/02/level · on)")));

    // Neither send's on switch has been heard, and bus 3 still counts as feeding the matrix by its
    // level alone.
    hear(*X32::mtxSend(Strip::bus(3), 2), OSC::Arg::f(0.5f));
    hear(*X32::mtxSend(Strip::bus(4), 2), OSC::Arg::f(0.01f)); // too low to feed
    const QJsonObject fed = ControlServer::signalCheck(*m, Strip::mtx(2));
    // Equality, not a search, so bus 4 must be absent.
    EXPECT_EQ(fed.value("facts").toObject().value("fedBy"), m->profile().label(Strip::bus(3)));
}

} // namespace
