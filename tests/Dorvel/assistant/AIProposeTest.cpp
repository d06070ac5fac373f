// Proposal intake and the change rules: every rule and its refusal text,
// FX type changes decided before their parameters, scene saves, whole-request
// refusals, batches and auto-apply (phantom power excepted).
// Texts the user sees come through the translation layer, which shows a dash as a full stop.
#include "ProposalFixture.h"

#include "console/Human.h"
#include "console/Law.h"
#include "l10n/L10n.h"
#include "xair/XR18Choices.h"

#include <QJsonDocument>

namespace {

class AIProposeTest : public ProposalFixture {
protected:
    static std::string why(const QJsonArray& results, int i = 0)
    {
        return results[i].toObject()["why"].toString().toStdString();
    }
    static std::string status(const QJsonArray& results, int i = 0)
    {
        return results[i].toObject()["status"].toString().toStdString();
    }
};

const std::string pendingText = "pending (사용자 적용 대기)";
const QString noUnits = QStringLiteral("이 주소는 AI 로 바꾸지 않음 (단위 표 없음). 사용자가 화면에서 직접");
const QString sceneCommand
    = QStringLiteral("씬 · 명령 주소는 값으로 안 바꿈. 씬 저장은 scene_save, 불러오기는 사용자가 Scenes 창에서");

TEST_F(AIProposeTest, EveryChangeRuleWithItsAnswer)
{
    const Human::FXTypeLookup types = AIAssistant::slotTypeLookup(*m);
    const QString fader2 = QStringLiteral("/ch/02/mix/fader");
    hear(fader2, *Human::encode(fader2, Human::Value("-10 dB"), types, m->profile()).arg);
    // A fader the level box shows as "-12.5", and a send on one of the
    // console's own 161 send steps.
    const QString fader3 = QStringLiteral("/ch/03/mix/fader");
    hear(fader3, OSC::Arg::f(float(Law::faderValue(-12.46))));
    const QString send = QStringLiteral("/ch/03/mix/01/level");
    hear(send, OSC::Arg::f(1.0f / 160));
    link->offList.insert(QStringLiteral("/ch/01/dyn/ratio"), 12);
    const QString name = QStringLiteral("/ch/01/config/name");
    hear(name, OSC::Arg::s(QStringLiteral("Vox")));
    struct Case {
        QJsonValue item;
        QJsonObject expected; // every key of the result
    };
    const auto rejected = [](const QString& path, const QString& why) {
        return QJsonObject { { "path", path }, { "status", "rejected" }, { "why", why } };
    };
    const std::vector<Case> cases {
        { change("/-snap/05/name", "Encore"), rejected("/-snap/05/name", sceneCommand) },
        { change("/-action/goscene", 3), rejected("/-action/goscene", sceneCommand) },
        { change("/ch/17/mix/fader", "-10 dB"),
          rejected("/ch/17/mix/fader",
                   "이 믹서(XR18)에 없는 스트립. 있는 것: ch1~16 · aux · fx1~4 · bus1~6 · fxsend1~4 · lr · dca1~4") },
        { change("/ch/09/mix/fader", "-10 dB"), rejected("/ch/09/mix/fader", "믹서에서 아직 안 읽은 주소이거나 없는 주소") },
        // Read, but off its list: what the console holds is named.
        { change("/ch/01/dyn/ratio", "4.0"),
          rejected("/ch/01/dyn/ratio", "본체 값은 12 인데 이 목록에 없는 값. 목록 값 중 하나: " + XR18::ratios().join(", ")) },
        { change("/ch/02/dyn/ratio", "4.0"), rejected("/ch/02/dyn/ratio", "믹서에서 아직 안 읽은 주소이거나 없는 주소") },
        { change("/-prefs/whole", 0), rejected("/-prefs/whole", noUnits) },
        { change("/routing/main/01", 0.5), rejected("/routing/main/01", noUnits) },
        { change("/config/solo/level2", 0.5), rejected("/config/solo/level2", noUnits) },
        { change("/-prefs/plain", 0.5),
          QJsonObject { { "path", "/-prefs/plain" }, { "before", Human::describe("/-prefs/plain", OSC::Arg::f(0.2f), types, m->profile()) },
                        { "after", Human::describe("/-prefs/plain", OSC::Arg::f(0.5f), types, m->profile()) },
                        { "status", QString::fromStdString(pendingText) }, { "verification", "not_applied" } } },
        { change(fader, "loud"), rejected(fader, *Human::encode(fader, Human::Value("loud"), types, m->profile()).error) },
        { change(fader2, "-10 dB"), QJsonObject { { "path", fader2 }, { "status", "unchanged" }, { "value", "-10.0 dB" } } },
        { change(fader3, "-12.5 dB"), QJsonObject { { "path", fader3 }, { "status", "unchanged" }, { "value", "-12.5 dB" } } },
        { change(fader3, -12.5), QJsonObject { { "path", fader3 }, { "status", "unchanged" }, { "value", "-12.5 dB" } } },
        { change(send, "-87.0 dB"), QJsonObject { { "path", send }, { "status", "unchanged" }, { "value", "-87.0 dB" } } },
        // A different number that shows the same text is no change either.
        { change(fader2, -10.02), QJsonObject { { "path", fader2 }, { "status", "unchanged" }, { "value", "-10.0 dB" } } },
        { change(fader, "-10 dB"),
          QJsonObject { { "path", fader }, { "before", "0.0 dB" }, { "after", "-10.0 dB" }, { "status", QString::fromStdString(pendingText) },
                        { "verification", "not_applied" } } },
        { change("/fx/1/type", 3), rejected("/fx/1/type", *AIAssistant::fxSlotBusy(1, *m)) },
        // A name is the console's table of names' business: a direction
        // control taken out leaves the name the console holds; one longer
        // than an X Air channel stores is refused with the table's reason.
        { change(name, QStringLiteral("\u202EVox")),
          QJsonObject { { "path", name }, { "status", "unchanged" }, { "value", "Vox" },
                        { "why", "이름에 쓸 수 없는 글자를 고침: 글자 방향 제어 문자 U+202E 뺌. 쓰는 이름: \"Vox\"" } } },
        { change(name, QStringLiteral("Lead Vocal 12")), rejected(name, "채널 이름은 최대 12자: 지금 13자") },
        { QJsonObject { { "path", fader } }, QJsonObject { { "status", "rejected" }, { "why", "path · value 필요" } } },
        { QJsonObject { { "path", 7 }, { "value", 1 } }, QJsonObject { { "status", "rejected" }, { "why", "path · value 필요" } } },
        { QJsonValue("/ch/01/mix/fader"), QJsonObject { { "status", "rejected" }, { "why", "path · value 필요" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonArray { c.item }).toJson(QJsonDocument::Compact).toStdString());
        const QJsonArray results = propose({ c.item });
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(json(results[0]), json(c.expected));
    }
    // Only the two proposals made stay, in their own batches.
    ASSERT_EQ(ai->pending().size(), 2u);
    EXPECT_EQ(ai->pending()[0].path, "/-prefs/plain");
    EXPECT_EQ(ai->pending()[1].arg, *Human::encode(fader, Human::Value("-10 dB"), types, m->profile()).arg);
    EXPECT_EQ(ai->pending()[1].beforeArg, OSC::Arg::f(0.75f));
    EXPECT_EQ(ai->batchSeq(), int(cases.size()));
}

// Where the name rule changes a name the tool gave, the result says so: the
// name as written and which characters were taken out; a name the rule
// keeps comes back without a word.
TEST_F(AIProposeTest, ANameTheRuleChangesIsWrittenAsChangedAndSaidSo)
{
    const QString name = QStringLiteral("/ch/01/config/name");
    hear(name, OSC::Arg::s(QStringLiteral("Vox")));
    struct Case {
        QString given;
        QString written;
        QString why; // empty: none
    };
    const std::vector<Case> cases {
        { "Lead\x1bVox", "LeadVox", "제어 문자 ESC 뺌" },
        { "Bell\x07\x07", "Bell", "제어 문자 BEL 뺌" },
        { "\u202EKick", "Kick", "글자 방향 제어 문자 U+202E 뺌" },
        { "Key\tL", "Key L", "줄바꿈 · 탭은 빈칸으로 바꿈" },
        { "Gtr\nR\u2028", "Gtr R ", "줄바꿈 · 탭은 빈칸으로 바꿈" },
        { "Pad\x7f\u0085\u2066x\x1b", "Pad x", "제어 문자 DEL, ESC 뺌; 글자 방향 제어 문자 U+2066 뺌; 줄바꿈 · 탭은 빈칸으로 바꿈" },
        { "Vox\x1b", "Vox", "제어 문자 ESC 뺌" }, // what the console holds: unchanged, and still said
        { "Plain 2", "Plain 2", "" },
        { "👩‍🎤 Vox", "👩‍🎤 Vox", "" }, // joiners belong to names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        const QJsonObject result = propose({ change(name, c.given) })[0].toObject();
        const bool same = c.written == QLatin1String("Vox");
        EXPECT_EQ(result["status"].toString(), same ? "unchanged" : QString::fromStdString(pendingText));
        EXPECT_EQ(result[same ? "value" : "after"].toString(), c.written);
        if (!same) {
            ASSERT_TRUE(proposalOf(name));
            EXPECT_EQ(proposalOf(name)->arg, OSC::Arg::s(c.written));
        }
        EXPECT_EQ(result["why"].toString(),
                  c.why.isEmpty() ? QString() : "이름에 쓸 수 없는 글자를 고침: " + c.why + ". 쓰는 이름: \"" + c.written + "\"");
    }

    // Written at once, the name is "applied" with the same word, and what
    // goes out is the name as written.
    ai->setAutoApply(true);
    const QJsonObject applied = propose({ change(name, "Lead\x1bVox") })[0].toObject();
    EXPECT_EQ(applied["status"].toString(), "applied");
    EXPECT_EQ(applied["why"].toString(), "이름에 쓸 수 없는 글자를 고침: 제어 문자 ESC 뺌. 쓰는 이름: \"LeadVox\"");
    EXPECT_EQ(lastSet(name), OSC::Arg::s("LeadVox"));
    ai->setAutoApply(false);

    // The tool reads the note in the user's language.
    L10n::setLanguage(L10n::Language::english);
    const QJsonObject english = propose({ change(name, "Lead\x1b\u202E\tVox") })[0].toObject();
    L10n::setLanguage(L10n::Language::korean);
    EXPECT_EQ(english["why"].toString(),
              "Changed characters a name cannot hold: control characters ESC taken out; text direction characters "
              "U+202E taken out; line breaks and tabs made spaces. Name written: \"Lead Vox\"");
}

TEST_F(AIProposeTest, TheUserCanAskForABusySlotsType)
{
    QJsonObject item = change("/fx/1/type", 3);
    item["user_asked"] = true;
    const QJsonArray results = propose({ item });
    EXPECT_EQ(status(results), pendingText);
    ASSERT_TRUE(proposalOf("/fx/1/type"));
    EXPECT_TRUE(proposalOf("/fx/1/type")->userAsked);
    EXPECT_EQ(proposalOf("/fx/1/type")->label, "FX 1 · 종류");

    item["user_asked"] = "true"; // only a truth value counts
    EXPECT_EQ(status(propose({ item })), "rejected");
}

TEST_F(AIProposeTest, FXTypesAreDecidedBeforeTheirParameters)
{
    // Slot 1 is busy: its type change is refused, and with it the slot's
    // parameters of the same request, although they come first.
    QJsonArray results = propose({ change("/fx/1/par/02", 0.5), change("/fx/1/type", 3) });
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(why(results, 0), "같은 제안의 FX 1 종류 변경이 거부돼 이 칸 파라미터도 뺌 (옛 종류에 잘못 들어가지 않게)");
    EXPECT_EQ(why(results, 1), AIAssistant::fxSlotBusy(1, *m)->toStdString());

    // Slot 2 is free: its parameters follow the new type.
    const std::optional<FXType> ambience = m->profile().fxType(2, 1);
    ASSERT_TRUE(ambience && ambience->params.size() >= 3);
    const QString beyond = "/fx/2/par/" + XR18::two(int64_t(ambience->params.size()) + 1);
    results = propose({ change("/fx/2/par/03", 50), change("/fx/2/par/00", 0.5), change(beyond, 0.5),
                        change("/fx/2/type", 1), change("/fx/2/par/04", "loud") });
    ASSERT_EQ(results.size(), 5);
    EXPECT_EQ(status(results, 0), "pending (FX 종류가 바뀐 뒤 들어감)");
    EXPECT_TRUE(results[0].toObject().contains("after"));
    EXPECT_EQ(why(results, 1), "새 종류에 par/00 없음. fx_catalog types 로 파라미터 확인");
    EXPECT_EQ(why(results, 2), ("새 종류에 par/" + XR18::two(int64_t(ambience->params.size()) + 1)
                                + " 없음. fx_catalog types 로 파라미터 확인")
                                   .toStdString());
    EXPECT_EQ(status(results, 3), pendingText);
    // A value the new type's parameter cannot take, in the new type's terms.
    const Human::FXTypeLookup ambienceIn2 = [](int64_t slot) { return slot == 2 ? std::optional<int64_t>(1) : std::nullopt; };
    EXPECT_EQ(why(results, 4),
              Human::encode("/fx/2/par/04", Human::Value("loud"), ambienceIn2, m->profile()).error->toStdString());

    const std::optional<AIProposal> par = proposalOf("/fx/2/par/03");
    ASSERT_TRUE(par);
    EXPECT_EQ(par->before, "새 종류 기본값");
    EXPECT_FALSE(par->beforeArg);
    EXPECT_EQ(par->waitType, 1);
    EXPECT_EQ(par->label, "FX 2 · " + ambience->params[2].n);
    // The type change comes before its parameter in the batch.
    EXPECT_EQ(ai->pending()[ai->pending().size() - 2].path, "/fx/2/type");

    // A type change to the type in place is no change: the slot's
    // parameters then meet the general rules.
    results = propose({ change("/fx/2/type", 0), change("/fx/2/par/03", 0.5) });
    EXPECT_EQ(status(results, 0), "unchanged");
    EXPECT_EQ(why(results, 1), "믹서에서 아직 안 읽은 주소이거나 없는 주소");
}

TEST_F(AIProposeTest, WholeRequestRefusalsKeepTheBatchNumber)
{
    struct Case {
        std::function<void()> arrange;
        QString why;
    };
    const std::vector<Case> cases {
        { [&] {
             engine().stopEndsTurn = false;
             ASSERT_TRUE(ai->send("요청"));
             ai->newConversation(); // the tool still runs, muted
         },
          "사용자가 새 대화를 열어 이 요청은 멈춤. 제안하지 마세요" },
        { [&] { m->beginBulkLoad("씬 불러오기"); }, "씬 · 프리셋을 불러와 믹서를 다시 읽는 중. 다 읽은 뒤 다시 읽고 제안하세요" },
        { [&] { ai->setModel(nullptr); }, "앱 준비 안 됨" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why.toStdString());
        build();
        makeAssistant();
        c.arrange();
        const QJsonArray results = propose({ change(fader, "-10 dB") }, QJsonObject { { "slot", 5 } });
        EXPECT_EQ(json(results), json(QJsonArray { QJsonObject { { "status", "rejected" }, { "why", c.why } } }));
        EXPECT_EQ(ai->batchSeq(), 0);
        EXPECT_TRUE(ai->pending().empty());
    }
}

// A request past what one proposal may carry is refused whole: nothing of it
// is kept, and the tool is told the bound.
TEST_F(AIProposeTest, OversizedRequestsAreRefusedBeforeAnythingIsKept)
{
    struct Case {
        const char* name;
        QJsonArray changes;
        QString reason;
        QString why;
    };
    QJsonArray many;
    for (qsizetype i = 0; i <= AIAssistant::maximumChanges; ++i)
        many.append(change(fader, "-10 dB"));
    const std::vector<Case> cases {
        { "a reason of a megabyte", { change(fader, "-10 dB") }, QString(1024 * 1024, QLatin1Char('x')),
          "reason 이 너무 김 (1048576자). 2000자 안으로 줄여 다시 제안하세요" },
        { "one change too many", many, QStringLiteral("이유"), "changes 목록이 한 번에 받는 크기를 넘음 (501 > 500). 나눠서 제안하세요" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonArray results = ai->propose(c.changes, c.reason, std::nullopt);
        EXPECT_EQ(json(results), json(QJsonArray { QJsonObject { { "status", "rejected" }, { "why", c.why } } }));
        EXPECT_TRUE(ai->pending().empty());
        EXPECT_TRUE(ai->batchReason().isEmpty());
        EXPECT_TRUE(ai->messages().empty());
    }
    // At the bounds a request is taken.
    const QJsonArray taken = ai->propose({ change(fader, "-10 dB") }, QString(AIAssistant::maximumReasonChars, QLatin1Char('x')),
                                         std::nullopt);
    EXPECT_EQ(status(taken), pendingText);
}

TEST_F(AIProposeTest, ABatchHasOneCardAndOneReason)
{
    EXPECT_TRUE(propose({}).isEmpty()); // uses up a number, adds nothing
    EXPECT_EQ(ai->batchSeq(), 1);
    EXPECT_TRUE(ai->messages().empty());

    const QJsonArray results = propose({ change(fader, "-10 dB"), change(fader, "-5 dB"), change("/ch/09/mix/fader", 0) });
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(status(results, 0), pendingText);
    EXPECT_EQ(status(results, 1), pendingText);
    ASSERT_EQ(ai->pending().size(), 1u); // the later proposal of the address replaced the earlier
    EXPECT_EQ(ai->pending()[0].after, "-5.0 dB");
    EXPECT_EQ(ai->pending()[0].batch, 2);
    EXPECT_EQ(ai->batchReason().value(2), "이유");
    EXPECT_EQ(texts("proposal"), QStringList { "2" });

    // A newer batch replaces the unapplied proposal of the same address;
    // the emptied card's place says so.
    propose({ change(fader, "-20 dB") });
    ASSERT_EQ(ai->pending().size(), 1u);
    EXPECT_EQ(ai->pending()[0].batch, 3);
    EXPECT_TRUE(ai->contextMemory().summary().contains("CANCELED / REPLACED: " + fader));
    const QString replaced = QStringLiteral("대기하던 제안이 같은 주소의 새 제안으로 바뀜");
    EXPECT_EQ(texts("proposal"), QStringList { "3" });
    EXPECT_EQ(texts("tool"), QStringList { replaced });
    EXPECT_EQ(ai->messages().front().text, replaced) << "where the card was";

    // A card that keeps some of its changes stays a card.
    hear("/ch/02/mix/fader", OSC::Arg::f(0.75f));
    propose({ change(fader, "-15 dB"), change("/ch/02/mix/fader", "-15 dB") });
    propose({ change(fader, "-12 dB") });
    EXPECT_EQ(texts("proposal"), (QStringList { "4", "5" }));
    EXPECT_EQ(texts("tool"), (QStringList { replaced, replaced }));
}

TEST_F(AIProposeTest, SceneSaves)
{
    struct Case {
        QJsonObject scene;
        QJsonObject expected;
    };
    const auto refused = [](const QJsonValue& slot, const QString& why) {
        return QJsonObject { { "scene_save", slot }, { "status", "rejected" }, { "why", why } };
    };
    const auto waiting = [](int slot, const QString& name, const QString& before) {
        return QJsonObject { { "scene_save", slot }, { "name", name }, { "before", before },
                             { "status", "pending (사용자 적용 대기. 다른 값보다 먼저 저장)" } };
    };
    const auto renamed = [](QJsonObject result, const QString& why) {
        result.insert("why", "이름에 쓸 수 없는 글자를 고침: " + why);
        return result;
    };
    const QString forty = QString(40, QChar('A'));
    const std::vector<Case> cases {
        { { { "slot", "5" }, { "name", "  Encore\n" } }, waiting(5, "Encore", "빈 슬롯") },
        { { { "slot", 5 }, { "name", " \t " } }, waiting(5, "BEFORE AI", "빈 슬롯") },
        // No control, direction or line-break character reaches the console.
        { { { "slot", 5 }, { "name", "Intro\x1b\x07\u202E\nEnd" } },
          renamed(waiting(5, "Intro End", "빈 슬롯"),
                  "제어 문자 ESC, BEL 뺌; 글자 방향 제어 문자 U+202E 뺌; 줄바꿈 · 탭은 빈칸으로 바꿈. 쓰는 이름: \"Intro End\"") },
        { { { "slot", 5 }, { "name", "\x1b\x07\u202E\n" } },
          renamed(waiting(5, "BEFORE AI", "빈 슬롯"),
                  "제어 문자 ESC, BEL 뺌; 글자 방향 제어 문자 U+202E 뺌. 쓰는 이름: \"BEFORE AI\"") },
        // A name is stored exactly or refused with the table's reason: an
        // emoji sequence whole, a name past 31 characters not cut.
        { { { "slot", 5 }, { "name", "👩‍🎤 Vox" } }, waiting(5, "👩‍🎤 Vox", "빈 슬롯") },
        { { { "slot", 5 }, { "name", forty } }, refused(5, "씬 이름은 최대 31자: 지금 40자") },
        { { { "slot", 6 }, { "name", "New" }, { "overwrite", true } }, waiting(6, "New", "Show") },
        { { { "slot", 6 }, { "name", "New" }, { "overwrite", "yes" } },
          refused(6, "씬 6번에 'Show' 이 있음. 빈 칸(scene_list firstEmpty)에 저장. 덮어쓰기는 사용자가 그 번호를 말했을 때만 overwrite: true") },
        { { { "slot", 0 } }, refused(0, "씬 번호는 1~64") }, // the X Air's snapshots are 1 to 64
        { { { "slot", 65 } }, refused(65, "씬 번호는 1~64") },
        { { { "slot", "five" } }, refused("five", "씬 번호는 1~64") },
        { { { "name", "x" } }, refused("?", "씬 번호는 1~64") },
        { { { "slot", 7 } }, refused(7, "씬 7번 이름을 아직 못 읽음. scene_list 로 빈 칸을 확인하고 다시") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.scene).toJson(QJsonDocument::Compact).toStdString());
        const QJsonArray results = propose({ change(fader, "-10 dB") }, c.scene);
        ASSERT_EQ(results.size(), 2);
        EXPECT_EQ(json(results[0]), json(c.expected)); // the scene's result comes first
        EXPECT_EQ(status(results, 1), pendingText);
    }
    // An unread slot makes the model read every scene name again.
    EXPECT_TRUE(allAsked().contains("/-snap/07/name"));
    // A scene save is its batch's first proposal.
    const std::optional<AIProposal> save = proposalOf("/-snap/06/name");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->scene, 6);
    EXPECT_TRUE(save->sceneOverwrite);
    EXPECT_EQ(save->label, "씬 저장 · 6번");
    EXPECT_EQ(save->beforeArg, OSC::Arg::s("Show"));

    // The X32 numbers its scenes from 0, on the desk and in the Scenes
    // sheet: the AI's scene 3 is the desk's 03, kept in the model's slot 4
    // (/-snap/04/name), and the card and the reply say 3.
    build("X32");
    makeAssistant();
    hear("/-snap/01/name", OSC::Arg::s(""));
    hear("/-snap/04/name", OSC::Arg::s(""));
    hear("/-snap/100/name", OSC::Arg::s(""));
    const struct {
        int number;
        const char* address; // none: refused
    } x32[] = { { 3, "/-snap/04/name" }, { 0, "/-snap/01/name" }, { 99, "/-snap/100/name" }, { 100, nullptr }, { -1, nullptr } };
    // An X32 stores its scene names in printable ASCII.
    EXPECT_EQ(json(propose({}, QJsonObject { { "slot", 3 }, { "name", "👩‍🎤 Vox" } })[0]),
              json(refused(3, "X32·M32 본체 이름에는 영문·숫자·기호만 들어갑니다: '👩‍🎤' 은(는) 보낼 수 없음")));
    EXPECT_FALSE(proposalOf("/-snap/04/name"));
    for (const auto& c : x32) {
        SCOPED_TRACE(c.number);
        const QJsonArray results = propose({}, QJsonObject { { "slot", c.number }, { "name", "Intro" } });
        if (!c.address) {
            EXPECT_EQ(json(results[0]), json(refused(c.number, "씬 번호는 0~99")));
            continue;
        }
        EXPECT_EQ(json(results[0]), json(waiting(c.number, "Intro", "빈 슬롯")));
        const std::optional<AIProposal> x32Save = proposalOf(QString::fromUtf8(c.address));
        ASSERT_TRUE(x32Save);
        EXPECT_EQ(x32Save->label, QStringLiteral("씬 저장 · %1번").arg(c.number));
    }
}

TEST_F(AIProposeTest, X32AddressForms)
{
    build("X32");
    makeAssistant();
    hear("/ch/05/mix/lr", OSC::Arg::i(1));
    hear("/headamp/01/gain", OSC::Arg::f(0.5f));

    // The console's own form of an address the model keeps in the
    // application's form is proposed in the application's form.
    QJsonArray results = propose({ change("/ch/05/mix/st", "off") });
    EXPECT_EQ(results[0].toObject()["path"].toString().toStdString(), "/ch/05/mix/lr");
    EXPECT_EQ(status(results), pendingText);
    // Preamp addresses are never re-mapped: their numbering differs.
    results = propose({ change("/headamp/000/gain", "10 dB") });
    EXPECT_EQ(results[0].toObject()["path"].toString().toStdString(), "/headamp/000/gain");
    EXPECT_EQ(why(results), "믹서에서 아직 안 읽은 주소이거나 없는 주소");
    // While the input map is read again, a preamp cannot be tied to its strips.
    ASSERT_TRUE(m->headampMapPending());
    results = propose({ change("/headamp/01/gain", "10 dB") });
    EXPECT_EQ(why(results),
              "입력 매핑(/-ha)을 다시 읽는 중. 잠시 뒤 strip_detail 로 headamp 번호를 다시 확인하고 제안하세요");
    // No FX sends on this family.
    EXPECT_EQ(why(propose({ change("/fxsend/1/mix/fader", 0) })),
              "이 믹서(X32)에 없는 스트립. 있는 것: ch1~32 · auxin1~8 · fx1~8 · bus1~16 · mtx1~6 · lr · mono · dca1~8");
}

TEST_F(AIProposeTest, WhatTheConsoleHoldsGivenBackAsShownIsUnchanged)
{
    // An X32 can hold icon 0, which no write may set.
    build("X32");
    makeAssistant();
    const QString icon = QStringLiteral("/ch/01/config/icon");
    hear(icon, OSC::Arg::i(0));
    hear(fader, OSC::Arg::f(0.75f));
    const QString shown = Human::describe(icon, OSC::Arg::i(0), {}, m->profile());
    for (const QJsonValue& given : { QJsonValue(shown), QJsonValue(0) })
        EXPECT_EQ(status(propose({ change(icon, given) })), "unchanged");
    EXPECT_TRUE(ai->messages().empty()) << "nothing refused, nothing to say";

    // One change refused beside it: the notice does not call the whole
    // proposal refused.
    const QJsonArray results = propose({ change(icon, shown), change(fader, "-6 Hz") });
    EXPECT_EQ(status(results, 0), "unchanged");
    EXPECT_EQ(status(results, 1), "rejected");
    ASSERT_FALSE(ai->messages().empty());
    const QString notice = ai->messages().back().text;
    EXPECT_TRUE(notice.startsWith(L10n::text(
        TranslationText { QStringLiteral("AI 제안 중 {0}개 거부됨 · 나머지는 이미 그 값"), { QStringLiteral("1") } })))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("'-6 Hz'"))) << notice.toStdString();
    EXPECT_TRUE(ai->pending().empty());
}

TEST_F(AIProposeTest, AutoApplyWritesAtOnceButNeverPhantomPower)
{
    ai->setAutoApply(true);
    QJsonObject type = change("/fx/2/type", 1);
    const QJsonArray results = propose({ change(fader, "-10 dB"), change(phantom, "on"), change("/fx/2/par/01", 0.5), type },
                                       QJsonObject { { "slot", 5 }, { "name", "Before" } });
    ASSERT_EQ(results.size(), 5);
    EXPECT_EQ(status(results, 0), "applied"); // the scene save
    EXPECT_EQ(status(results, 1), "applied");
    EXPECT_EQ(results[1].toObject()["verification"], "waiting_for_mixer_reply");
    EXPECT_TRUE(lastSet(fader));

    // 48 V waits for the user's hand, and says why.
    EXPECT_EQ(json(results[2]),
              json(QJsonObject { { "path", phantom }, { "before", "off" }, { "after", "on" }, { "status", QString::fromStdString(pendingText) },
                                 { "verification", "not_applied" }, { "why", AIAssistant::phantomNeedsUser() } }));
    EXPECT_FALSE(lastSet(phantom));
    EXPECT_FALSE(proposalOf(phantom)->applied);

    // A parameter of the new type waits for it; the type goes out now.
    EXPECT_EQ(status(results, 3), "pending (FX 종류가 바뀐 뒤 들어감)");
    EXPECT_EQ(status(results, 4), "applied");
    EXPECT_EQ(proposalOf("/fx/2/type")->undoBlock, AIAssistant::fxTypeNoUndo());
    EXPECT_EQ(proposalOf("/-snap/05/name")->undoBlock, AIAssistant::sceneNoUndo());
    EXPECT_EQ(ai->deferring(), QSet<int> { 1 });
    EXPECT_TRUE(ai->isApplying());

    // The user applies the phantom change with the card.
    ai->applyBatch(1);
    EXPECT_EQ(lastSet(phantom), OSC::Arg::i(1));
    EXPECT_TRUE(proposalOf(phantom)->applied);

    // Without a connection auto-apply writes nothing.
    m->handleStatus(MixerModel::Status::lost, std::nullopt);
    const QJsonArray offline = propose({ change(fader, "-20 dB") });
    EXPECT_EQ(status(offline), pendingText);
    EXPECT_EQ(offline[0].toObject()["verification"], "not_applied");
}

} // namespace
