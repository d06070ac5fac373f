// Address classification, the two live checks of a proposal and the write
// primitives, against a model whose undo log is real.
#include "Dorvel/model/RecordingModel.h"

#include "assistant/AIAssistant.h"
#include "l10n/L10n.h"
#include "control/ControlInfo.h"

namespace {

TEST(AIAddresses, Classification)
{
    struct Case {
        const char* path;
        bool scene;
        bool fxType;
        std::optional<int> slot;
        std::optional<std::pair<int, int>> par;
        std::optional<int> headamp;
    };
    const std::vector<Case> cases {
        { "/-snap/03/name", true, false, {}, {}, {} },
        { "/-snap/03/scope", false, false, {}, {}, {} },
        { "/-show/showfile/scene/005/name", true, false, {}, {}, {} },
        { "/-show/showfile/scene/005/notes", false, false, {}, {}, {} },
        { "/-action/goscene", true, false, {}, {}, {} },
        { "/-action/savescene", true, false, {}, {}, {} },
        { "/-show/prepos/current", true, false, {}, {}, {} },
        { "/save", true, false, {}, {}, {} },
        { "/ch/01/mix/fader", false, false, {}, {}, {} },
        { "/fx/3", false, false, {}, {}, {} },
        { "/fx/3/type", false, true, 3, {}, {} },
        { "//fx//3/type", false, true, 3, {}, {} },
        { "/fx/x/type", false, true, {}, {}, {} },
        { "/fx/2/par/05", false, false, 2, std::make_pair(2, 5), {} },
        { "/fx/3/par/7/x", false, false, 3, {}, {} },
        { "/headamp/05/gain", false, false, {}, {}, 5 },
        { "/headamp/05", false, false, {}, {}, {} },
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AIAssistant::isSceneCommand(path), c.scene);
        EXPECT_EQ(AIAssistant::isFXType(path), c.fxType);
        EXPECT_EQ(AIAssistant::fxSlot(path), c.slot);
        EXPECT_EQ(AIAssistant::fxPar(path), c.par);
        EXPECT_EQ(AIAssistant::headampNumber(path), c.headamp);
    }
}

TEST(AIAddresses, SameWithinTolerance)
{
    const float tol = 0.003f;
    EXPECT_TRUE(AIAssistant::same(std::nullopt, std::nullopt, tol));
    EXPECT_FALSE(AIAssistant::same(std::nullopt, OSC::Arg::i(0), tol));
    EXPECT_TRUE(AIAssistant::same(OSC::Arg::f(0.500f), OSC::Arg::f(0.502f), tol));
    EXPECT_FALSE(AIAssistant::same(OSC::Arg::f(0.500f), OSC::Arg::f(0.504f), tol));
    EXPECT_FALSE(AIAssistant::same(OSC::Arg::i(1), OSC::Arg::f(1.0f), tol));
    EXPECT_TRUE(AIAssistant::same(OSC::Arg::s("a"), OSC::Arg::s("a"), tol));
}

using AIWriteTest = RecordingModel;
const QString fader = QStringLiteral("/ch/01/mix/fader");

TEST_F(AIWriteTest, WritesReportWhatTheModelDid)
{
    hear(fader, OSC::Arg::f(0.5f));
    advance(1);
    ASSERT_TRUE(m->manualWrite(fader, OSC::Arg::f(0.25f)));
    ASSERT_TRUE(m->manualEdits().entry()); // the user's own edit, undoable

    advance(1);
    EXPECT_TRUE(AIAssistant::write(*m, fader, OSC::Arg::f(0.75f)));
    EXPECT_EQ(rec.sets.back().first, fader);
    EXPECT_FALSE(m->manualEdits().entry()); // an AI write never joins the user's undo and drops what it covers

    EXPECT_FALSE(AIAssistant::write(*m, fader, OSC::Arg::f(0.75f))); // the value it already holds: dropped
    EXPECT_FALSE(AIAssistant::write(*m, "/ch/09/mix/fader", OSC::Arg::f(0.75f))); // no value received yet
    m->beginBulkLoad("씬 불러오기");
    EXPECT_FALSE(AIAssistant::write(*m, fader, OSC::Arg::f(0.1f)));
}

TEST_F(AIWriteTest, AnFXTypeGoesThroughTheTypeChange)
{
    hear("/fx/2/type", OSC::Arg::i(0));
    const size_t sets = rec.sets.size();
    EXPECT_FALSE(AIAssistant::write(*m, "/fx/2/type", OSC::Arg::i(0))); // the type it has: declined
    EXPECT_FALSE(AIAssistant::write(*m, "/fx/2/type", OSC::Arg::i(9999))); // no such type
    EXPECT_EQ(rec.sets.size(), sets);

    EXPECT_TRUE(AIAssistant::write(*m, "/fx/2/type", OSC::Arg::i(1)));
    EXPECT_TRUE(m->fxChanging().contains(2)); // the slot's parameters wait for the new type

    // A type that is no integer is not of the address's kind: nothing goes out.
    hear("/fx/3/type", OSC::Arg::i(0));
    const size_t before = rec.sets.size();
    EXPECT_FALSE(AIAssistant::write(*m, "/fx/3/type", OSC::Arg::s("1")));
    EXPECT_EQ(rec.sets.size(), before);
    EXPECT_FALSE(m->fxChanging().contains(3));
}

TEST_F(AIWriteTest, PerformSavesAScene)
{
    AIProposal save;
    save.path = "/-snap/05/name";
    save.scene = 5;
    save.after = "Encore";
    EXPECT_FALSE(AIAssistant::perform(*m, save)); // the slot's name was never read
    hear("/-snap/05/name", OSC::Arg::s(""));
    EXPECT_TRUE(AIAssistant::perform(*m, save));
    EXPECT_EQ(rec.sets.back(), std::make_pair(QStringLiteral("/-snap/save"), OSC::Arg::i(5)));
}

TEST_F(AIWriteTest, StaleHeadampMappings)
{
    hear("/ch/01/config/insrc", OSC::Arg::i(0));
    hear("/ch/02/config/insrc", OSC::Arg::i(1));
    const std::vector<Strip> now = m->headampUsers(1);
    ASSERT_FALSE(now.empty());

    AIProposal p;
    p.path = "/headamp/01/gain";
    p.haGen = m->headampMapGen() - 1;
    p.haUsers = now;
    EXPECT_FALSE(AIAssistant::headampStale(p, *m)); // same strips
    p.haUsers = { Strip::ch(2) };
    QStringList keys;
    for (const Strip& s : now)
        keys << ControlInfo::key(s);
    // Texts reach the user through the translation layer, which turns the dash into a full stop.
    EXPECT_EQ(AIAssistant::headampStale(p, *m),
              L10n::readable("입력 소스 · 라우팅이 바뀌어 /headamp/01/gain을(를) 쓰는 스트립이 달라짐(지금 " + keys.join(" · ")
                             + ", 제안 때 ch2) — 다른 입력을 건드릴 수 있어 버림"));
    p.haGen = m->headampMapGen();
    EXPECT_FALSE(AIAssistant::headampStale(p, *m)); // the map has not changed since
    p.path = "/ch/01/mix/fader";
    p.haGen = -5;
    EXPECT_FALSE(AIAssistant::headampStale(p, *m)); // not a headamp address

    build("X32"); // no headamp index read yet
    AIProposal x;
    x.path = "/headamp/001/gain";
    x.haGen = m->headampMapGen() + 1;
    EXPECT_EQ(AIAssistant::headampStale(x, *m),
              L10n::readable("입력 매핑을 다시 읽는 중이라 /headamp/001/gain이(가) 어느 입력인지 확인 못 함 — 제안 버림, 다시 요청하세요"));
}

TEST_F(AIWriteTest, BusyFXSlots)
{
    // X Air slot 1: every input's send to FX 1 and the FX 1 return.
    for (const Strip& s : m->profile().inputs()) {
        if (s.is(Strip::Kind::ch) || s.is(Strip::Kind::aux))
            hear(s.base() + "/mix/07/level", OSC::Arg::f(0));
    }
    hear("/rtn/1/mix/on", OSC::Arg::i(0));
    hear("/rtn/1/mix/fader", OSC::Arg::f(0));
    EXPECT_FALSE(AIAssistant::fxSlotBusy(1, *m));

    hear("/ch/01/config/name", OSC::Arg::s("Vox"));
    hear("/ch/01/mix/07/level", OSC::Arg::f(0.75f));
    const std::optional<QString> busy = AIAssistant::fxSlotBusy(1, *m);
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->startsWith("FX 1은(는) 쓰는 중(센드 ch1(Vox) ")) << busy->toStdString();
    EXPECT_TRUE(busy->endsWith("사용자가 이 칸 종류를 바꾸라고 분명히 말했을 때만 user_asked: true"));
}

} // namespace
