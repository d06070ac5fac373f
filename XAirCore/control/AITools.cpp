/*
 * Builds the catalogue of mixer tools as JSON, together with the Korean texts inside it, for one
 * console family. `list` assembles each entry from the small schema helpers and then walks the
 * finished array once to add the annotations. The family is passed down as an argument to whatever
 * differs between consoles, and `family` derives it from a status payload. The address guide from
 * `paths` ends up inside the description of propose_changes, while `stripHint` goes into the two
 * tools that take a strip. The only state kept between calls is the pair of guide strings in
 * `paths`, so the functions can be called in any order.
 */
#include "control/AITools.h"

#include "console/SceneNumber.h"

#include <QStringList>

namespace AITools {

namespace {

// The smallest schema node, which the other helpers extend. The type goes through QLatin1String,
// so it must be plain ASCII; Korean text belongs in the QString description of the other overload.
QJsonObject typed(const char* type)
{
    return QJsonObject { { QStringLiteral("type"), QLatin1String(type) } };
}

QJsonObject typed(const char* type, const QString& description)
{
    QJsonObject o = typed(type);
    o.insert(QStringLiteral("description"), description);
    return o;
}

// With no arguments this gives {"type":"object","properties":{}}, the form used by tools that take
// no input. A property is optional unless its name is also in `required`.
QJsonObject schema(const QJsonObject& properties = {}, const QStringList& required = {})
{
    QJsonObject o = typed("object");
    o.insert(QStringLiteral("properties"), properties);
    // The key is left out when nothing is required, so a schema without it means that every
    // property may be omitted.
    if (!required.isEmpty())
        o.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    return o;
}

QJsonObject tool(const char* name, const QString& description, const QJsonObject& inputSchema)
{
    return QJsonObject {
        { QStringLiteral("name"), QLatin1String(name) },
        { QStringLiteral("description"), description },
        { QStringLiteral("inputSchema"), inputSchema },
    };
}

// The number as text, for splicing into descriptions. `list` sets the numeric maximum of the
// fx_detail slot separately, so both places must change together.
QString slotCount(MixerFamily family)
{
    return family == MixerFamily::x32 ? QStringLiteral("8") : QStringLiteral("4");
}

// Goes into the descriptions of mixer_overview and signal_check, so that mono and the matrices are
// mentioned to the AI only for the x32 family.
QString mainOutputs(MixerFamily family)
{
    return family == MixerFamily::x32 ? QStringLiteral("메인 LR · 모노(M/C) · 매트릭스")
                                      : QStringLiteral("메인 LR");
}

// Shared by both guides.
QString commonChannelLine()
{
    // These paths are relative to a strip: "/ch/01" and "/mix/fader" make "/ch/01/mix/fader". Only
    // what holds for both families belongs here, since an edit changes both guides; differing
    // items, such as the send numbers, stay in each family's own lines. The text spells out that
    // on means audible because /mix/on runs opposite to a mute switch.
    return QStringLiteral(
        "- 채널 공통 꼴: /mix/fader(dB, -inf~+10) · /mix/on(on=소리 남, off=뮤트) · "
        "/mix/pan(L100~C~R100) · /preamp/hpon(on/off) · /preamp/hpf(Hz 20~400) · /preamp/invert · "
        "/eq/on · /eq/B/f(Hz 20~20000) · /eq/B/g(dB -15~15) · /eq/B/q(0.3~10) · /gate/on · "
        "/gate/thr(dB -80~0) · /gate/range(dB 3~60) · /gate/attack(ms) · /gate/release(ms) · "
        "/dyn/on · /dyn/thr(dB -60~0) · /dyn/ratio(1.1 1.3 1.5 2.0 2.5 3.0 4.0 5.0 7.0 10 20 100) · "
        "/dyn/knee · /dyn/mgain(dB 0~24) · /dyn/attack · /dyn/release · /dyn/mix(%) · "
        "/config/name(12자) · /config/color · /grp/dca(\"1,3\") · /grp/mute");
}

QString xairGuide()
{
    // Each list element becomes one line of the guide. Send numbers mean different things per
    // family: /ch/01/mix/07/level is the FX1 send here but the bus 7 send in the x32 guide, so
    // lines cannot be copied across unchecked.
    return QStringList {
        QStringLiteral("주소 안내 (X Air: XR18 · XR16 · XR12 — 값은 사람 단위로):"),
        QStringLiteral("- 채널 NN(01~16) = /ch/NN: /mix/01~06/level(버스1~6 센드 dB) · "
                       "/mix/07~10/level(FX1~4 센드 dB) · /mix/lr(메인 LR 보내기) · "
                       "/eq/B/type(LCut LShv PEQ VEQ HShv HCut, B=1~4) · /insert/on · "
                       "/automix/group(OFF X Y)"),
        commonChannelLine(),
        QStringLiteral("- 주소는 strip_detail 이 보여 준 것 그대로 쓴다. 없는 스트립 · 번호는 거부됨 — "
                       "mixer_status 의 structure · strips 를 따를 것"),
        QStringLiteral("- 게인 · 48V: /headamp/NN/gain(마이크 dB -12~60 · 라인 headamp 17~ 은 -12~20) · "
                       "/headamp/NN/phantom(마이크만) — NN 은 그 채널의 headamp 번호 "
                       "(strip_detail 이 알려 줌)"),
        QStringLiteral("- 채널 · 버스 수는 믹서 모델마다 다름(XR18 채널 16 · XR12 채널 12 …)"),
        QStringLiteral("- Aux = /rtn/aux, FX 리턴 = /rtn/1~4 (EQ 4밴드), 버스 = /bus/1~6 (EQ 6밴드 · dyn), "
                       "FX 센드 마스터 = /fxsend/1~4/mix/fader, 메인 = /lr (EQ 6밴드 · dyn), "
                       "DCA = /dca/1~4/fader · /dca/1~4/on"),
        QStringLiteral("- FX = /fx/1~4/type(HALL PLAT DLY … — fx_catalog) · /fx/N/par/NN "
                       "(fx_detail 로 지금 값). 종류 바꾸기는 fx_catalog 의 free 칸만(쓰는 칸은 거부 — "
                       "사용자가 그 칸을 말했으면 그 change 에 \"user_asked\": true)"),
        QStringLiteral("- 뮤트 그룹 켜기 = /config/mute/1~4"),
    }
        .join(QLatin1Char('\n'));
}

QString x32Guide()
{
    // Same layout as the X Air guide, with the x32 family's own ranges. FX returns are counted as
    // mono strips here: /rtn/1 is FX1 left and /rtn/2 is FX1 right, so a return number is not an
    // FX slot number.
    return QStringList {
        QStringLiteral("주소 안내 (X32 · M32 — 값은 사람 단위로, 주소는 앱 주소):"),
        QStringLiteral("- 채널 NN(01~32) = /ch/NN: /mix/01~16/level(버스1~16 센드 dB) · /mix/01~16/on · "
                       "/mix/lr(메인 LR 보내기 on/off) · /mix/mono(모노 M/C 보내기 on/off) · "
                       "/mix/mlevel(모노로 보내는 양 dB) · /eq/B/type(LCut LShv PEQ VEQ HShv HCut, B=1~4) · "
                       "/preamp/trim(dB -18~18) · /delay/on · /delay/time(ms 0.3~500) · /insert/on · "
                       "/automix/group(OFF X Y)"),
        commonChannelLine(),
        QStringLiteral("- 주소는 strip_detail 이 보여 준 것 그대로 쓴다. 없는 스트립 · 번호는 거부됨 — "
                       "mixer_status 의 structure · strips 를 따를 것"),
        QStringLiteral("- 게인 · 48V: /headamp/NN/gain(dB -12~60) · /headamp/NN/phantom — NN 은 "
                       "strip_detail 이 알려 주는 headamp 번호(로컬 · 스테이지박스). headamp 이 없는 "
                       "소스(카드 · USB · Aux In)는 게인 대신 /preamp/trim"),
        QStringLiteral("- Aux In = /auxin/01~08 (/preamp/trim dB -12~12, EQ 4밴드, /mix/lr · /mix/mono · "
                       "/mix/01~16/level), FX 리턴 = /rtn/1~8 (모노 칸, 1 = FX1 L · 2 = FX1 R …, EQ 4밴드)"),
        QStringLiteral("- 버스 = /bus/1~16 (EQ 6밴드 · dyn, /mix/lr · /mix/mono, 매트릭스 보내기 "
                       "/bus/N/mix/01~06/level), 매트릭스 = /mtx/01~06 (EQ 6밴드 · dyn · /mix/fader · "
                       "/mix/on)"),
        QStringLiteral("- 메인 LR = /lr (EQ 6밴드 · dyn, 매트릭스 보내기 /lr/mix/01~06/level), 모노 M/C = "
                       "/main/m (EQ 6밴드 · dyn · /main/m/mix/fader · /main/m/mix/on)"),
        QStringLiteral("- 버스 · 매트릭스 · 메인 EQ type = LCut LShv PEQ VEQ HShv HCut BU6 BU12 BS12 LR12 "
                       "BU18 BU24 BS24 LR24 (크로스오버 — 노치 · 음색은 PEQ). GEQ 모드 없음(GEQ 는 FX 슬롯 "
                       "5~8 인서트)"),
        QStringLiteral("- DCA = /dca/1~8/fader · /dca/1~8/on, 뮤트 그룹 켜기 = /config/mute/1~6"),
        QStringLiteral("- FX = /fx/1~8/type(1~4 = HALL PLAT DLY … · 5~8 = GEQ2 GEQ TEQ … — fx_catalog) · "
                       "/fx/N/par/NN (fx_detail 로 지금 값). 종류 바꾸기는 fx_catalog 의 free 칸만(쓰는 칸은 "
                       "거부 — 사용자가 그 칸을 말했으면 \"user_asked\": true)"),
    }
        .join(QLatin1Char('\n'));
}

// The input of propose_changes. None of the three top-level members is required, so a call may
// carry only `scene_save`, or only `changes`.
QJsonObject proposeSchema(MixerFamily family)
{
    // The empty schema for `value` accepts any JSON type, because one address takes a number in
    // dB, another a list name and another on/off. `user_asked` stays optional as it matters only
    // for changing the type of an FX slot in use.
    const QJsonObject change = schema(
        {
            { QStringLiteral("path"), typed("string") },
            { QStringLiteral("value"), QJsonObject() },
            { QStringLiteral("user_asked"),
              typed("boolean",
                    QStringLiteral("FX 종류(/fx/N/type)를 쓰는 칸에서 바꿀 때만 — 사용자가 그 칸 종류를 "
                                   "바꾸라고 분명히 말함")) },
        },
        { QStringLiteral("path"), QStringLiteral("value") });

    QJsonObject changes = typed("array");
    changes.insert(QStringLiteral("items"), change);

    // The console's own scene numbers, as its desk and the Scenes sheet
    // show them (and scene_list gives them).
    const bool x32 = family == MixerFamily::x32;
    // The bounds in the text and the minimum and maximum below come from the same SceneNumber
    // calls, so the description cannot drift from the schema.
    QJsonObject slot = typed("integer", QStringLiteral("씬 번호: 콘솔 · Scenes 창 · scene_list 와 같은 번호 (")
                                            + QString::number(SceneNumber::lowest(x32)) + u'~'
                                            + QString::number(SceneNumber::highest(x32)) + u')');
    slot.insert(QStringLiteral("minimum"), SceneNumber::lowest(x32));
    slot.insert(QStringLiteral("maximum"), SceneNumber::highest(x32));
    // Only the slot is required. A call without `overwrite` therefore fits the schema, and the
    // condition for setting it is told in the description alone.
    QJsonObject sceneSave = schema(
        {
            { QStringLiteral("slot"), slot },
            { QStringLiteral("name"),
              typed("string", QStringLiteral("영문 대문자 짧게 (예: BEFORE AI)")) },
            { QStringLiteral("overwrite"),
              typed("boolean", QStringLiteral("이름 있는 칸 덮어쓰기 — 사용자가 그 번호를 말했을 때만")) },
        },
        { QStringLiteral("slot") });
    sceneSave.insert(QStringLiteral("description"), QStringLiteral("적용 전에 지금 상태를 씬으로 저장"));

    return schema({
        { QStringLiteral("changes"), changes },
        { QStringLiteral("scene_save"), sceneSave },
        { QStringLiteral("reason"), typed("string", QStringLiteral("사용자에게 보일 짧은 이유")) },
    });
}

} // namespace

// The strip schema in `list` is a plain string without an enum, so this line is where the AI
// learns the accepted spellings. The X Air text gives the largest layout and points to
// mixer_status for the real counts, as with 12 channels on an XR12.
QString stripHint(MixerFamily family)
{
    if (family == MixerFamily::x32)
        return QStringLiteral("strip = ch1~32 · auxin1~8 · fx1~8(리턴 모노 칸) · bus1~16 · mtx1~6 · "
                              "lr(Main LR) · mono(M/C) · dca1~8");
    return QStringLiteral("strip = ch1~16 · aux · fx1~4(리턴) · bus1~6 · fxsend1~4 · lr · dca1~4 "
                          "(수는 mixer_status structure 대로, XR12 = ch1~12)");
}

// The first call builds both guides, whichever family it asks for; later calls only pick one.
QString paths(MixerFamily family)
{
    // Function-local statics: built on first use, thread-safe, then shared.
    static const QString x32 = x32Guide();
    static const QString xair = xairGuide();
    return family == MixerFamily::x32 ? x32 : xair;
}

MixerFamily family(const std::optional<QJsonObject>& status)
{
    // A missing "family" key yields an undefined value, which equals no string, so it falls
    // through to xair. The comparison is case-sensitive: "X32" gives xair too.
    if (status && status->value(QStringLiteral("family")) == QJsonValue(QStringLiteral("x32")))
        return MixerFamily::x32;
    return MixerFamily::xair;
}

QJsonArray list(MixerFamily family)
{
    const QString n = slotCount(family);
    const QString m = mainOutputs(family);
    const QString h = stripHint(family);
    // One schema serves both strip_detail and signal_check, so a property added here appears in
    // both.
    const QJsonObject stripSchema = schema({ { QStringLiteral("strip"), typed("string") } },
                                           { QStringLiteral("strip") });

    QJsonObject slot = typed("integer");
    slot.insert(QStringLiteral("minimum"), 1);
    // Must agree with the text from `slotCount`, which states the same range in the fx_detail
    // description.
    slot.insert(QStringLiteral("maximum"), family == MixerFamily::x32 ? 8 : 4);

    // The limit of six ids is stated only in this text; the schema sets no maxItems.
    QJsonObject types = typed("array", QStringLiteral("파라미터를 볼 종류 id (예: [\"PLAT\", \"DLY\"]), 6개까지"));
    types.insert(QStringLiteral("items"), typed("string"));

    QJsonArray tools {
        tool("mixer_status",
             QStringLiteral("믹서 연결 상태 · 모델 · 구조(structure: 채널 · 버스 · 매트릭스 · DCA · 뮤트 · FX 수) · "
                            "고른 채널 · 바로 적용 여부"),
             schema()),
        tool("mixer_overview",
             QStringLiteral("전체 채널 · 버스 · ") + m
                 + QStringLiteral(" · DCA 요약: 이름, 페이더 dB, 뮤트, 팬, 센드, DCA/뮤트 그룹, 지금 레벨, FX ") + n
                 + QStringLiteral("칸"),
             schema()),
        tool("strip_detail", QStringLiteral("스트립 하나의 모든 값(사람 단위, OSC 주소별). ") + h, stripSchema),
        tool("fx_detail",
             QStringLiteral("FX 칸(1~") + n
                 + QStringLiteral(")의 종류 · 파라미터(주소 · 이름 · 값 · 범위/목록) · 고를 수 있는 종류"),
             schema({ { QStringLiteral("slot"), slot } }, { QStringLiteral("slot") })),
        tool("signal_check",
             QStringLiteral("\"소리 안 나요\" 진단 한 번에: 입력 레벨 · 게인 · 48V · 입력 소스 · 뮤트 · 페이더 · "
                            "뮤트 그룹 · DCA · 메인 보내기 · 게이트 · ")
                 + m + QStringLiteral(" 를 보고 막힌 곳(problems)을 돌려줌. ") + h,
             stripSchema),
        tool("meters", QStringLiteral("지금 레벨(dBFS, 스트립별)과 RTA 큰 주파수 8개"), schema()),
        tool("fx_catalog",
             QStringLiteral("내부 FX: 칸 1~") + n
                 + QStringLiteral(" 지금 종류 · free(비었나) · uses(센드 · 리턴 · 인서트 쓰는 곳), 고를 수 있는 "
                                  "종류(갈래별), 보내는 법. types 를 주면 그 종류들 파라미터(par/NN 이름 · 범위 · 단위)"),
             schema({ { QStringLiteral("types"), types } })),
        tool("scene_list",
             QStringLiteral("씬(스냅샷) 칸: 이름 있는 칸(used) · 빈 칸(empty · firstEmpty) · 지금 씬. 저장은 "
                            "propose_changes 의 scene_save"),
             schema()),
        tool("propose_changes",
             QStringLiteral("믹서 값 바꾸기 제안. 사용자가 앱에서 적용을 눌러야 믹서로 감(바로 적용 모드면 즉시). "
                            "값은 사람 단위(dB · Hz · ms · % · 목록 이름 · on/off).\n"
                            "scene_save = 지금 상태를 씬으로 저장(이 묶음에서 맨 먼저) — 빈 칸만, 이름 있는 칸은 "
                            "사용자가 그 번호를 말했을 때만 overwrite: true. 씬 불러오기는 제안 못 함.\n")
                 + paths(family),
             proposeSchema(family)),
    };

    // Annotations are added in one pass so that a new entry above cannot be left without them.
    for (qsizetype i = 0; i < tools.size(); ++i) {
        QJsonObject entry = tools.at(i).toObject();
        // The decision rests on the tool's name: every entry except propose_changes is marked
        // read-only. Renaming that tool above without changing this string would mark it read-only
        // as well, and a new tool that writes needs its own case here.
        const bool readOnly = entry.value(QStringLiteral("name")) != QJsonValue(QStringLiteral("propose_changes"));
        entry.insert(QStringLiteral("annotations"),
                     QJsonObject { { QStringLiteral("readOnlyHint"), readOnly },
                                   { QStringLiteral("destructiveHint"), false },
                                   { QStringLiteral("openWorldHint"), false } });
        // `toObject` returned a copy, so the entry must be put back or the annotations would be
        // lost. Replacing keeps the size and the order.
        tools.replace(i, entry);
    }
    return tools;
}

} // namespace AITools
