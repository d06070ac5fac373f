/*
 * Checks the tool descriptions that AITools::list builds for the two mixer families, together with
 * the family detection and the address guide they depend on. The helper entry() picks one tool out
 * of the list by name, and parse() turns expected JSON text into objects, so comparisons ignore
 * spacing and key order. The tests first fix the names, order and annotations, then the input
 * schemas, then what differs between X Air and X32. Much of the Korean wording is compared
 * literally, so a change to a text has to be made here too.
 */
#include "control/AITools.h"

#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Compared as a list, so the order counts as well as the names: moving a tool fails the test just
// as dropping one does.
const QStringList kNames { "mixer_status", "mixer_overview", "strip_detail", "fx_detail", "signal_check",
                           "meters", "fx_catalog", "scene_list", "propose_changes" };

// Builds the list afresh and scans it by name. An unknown name records a failure and returns an
// empty object, so the caller carries on and its own checks run against empty values instead of
// crashing.
QJsonObject entry(MixerFamily family, const QString& name)
{
    for (const QJsonValue& v : AITools::list(family))
        if (v.toObject().value("name").toString() == name)
            return v.toObject();
    ADD_FAILURE() << "no tool " << name.toStdString();
    return {};
}

// Text that is malformed, or whose top level is not an object, gives an empty object. Expected
// literals therefore have to be valid JSON, or they would compare equal to an empty actual value.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(AITools, FamilyIsX32OnlyForTheExactText)
{
    // X Air is the fallback for every doubtful row: no status, no family, a number instead of
    // text, a capital X and a trailing space. Matching is neither trimmed nor case-insensitive.
    const struct {
        std::optional<QJsonObject> status;
        MixerFamily expected;
    } cases[] = {
        { std::nullopt, MixerFamily::xair },
        { QJsonObject(), MixerFamily::xair },
        { parse(R"({"model":"X32"})"), MixerFamily::xair },
        { parse(R"({"family":1})"), MixerFamily::xair },
        { parse(R"({"family":"X32"})"), MixerFamily::xair },
        { parse(R"({"family":"x32 "})"), MixerFamily::xair },
        { parse(R"({"family":"xair"})"), MixerFamily::xair },
        { parse(R"({"family":"x32"})"), MixerFamily::x32 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AITools::family(c.status), c.expected)
            << (c.status ? QJsonDocument(*c.status).toJson(QJsonDocument::Compact).toStdString() : "none");
}

TEST(AITools, NineToolsInFixedOrderOnlyProposeWrites)
{
    for (MixerFamily family : { MixerFamily::xair, MixerFamily::x32 }) {
        const QJsonArray tools = AITools::list(family);
        QStringList names;
        for (const QJsonValue& v : tools) {
            const QJsonObject tool = v.toObject();
            names << tool.value("name").toString();
            // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing
            // the whole list also rejects an extra member.
            EXPECT_EQ(tool.keys(), (QStringList { "annotations", "description", "inputSchema", "name" }));
            // For propose_changes readOnlyHint becomes false, for the other tools true.
            // destructiveHint stays false even there, because the tool makes a proposal.
            const bool writes = tool.value("name") == QJsonValue("propose_changes");
            EXPECT_EQ(tool.value("annotations").toObject(),
                      (QJsonObject { { "readOnlyHint", !writes }, { "destructiveHint", false },
                                     { "openWorldHint", false } }));
            EXPECT_EQ(tool.value("inputSchema").toObject().value("type"), QJsonValue("object"));
        }
        EXPECT_EQ(names, kNames);
    }
}

TEST(AITools, InputSchemas)
{
    // Tools without parameters still carry a full object schema with empty properties, and no
    // "required" member at all.
    for (const char* name : { "mixer_status", "mixer_overview", "meters", "scene_list" })
        EXPECT_EQ(entry(MixerFamily::xair, name).value("inputSchema").toObject(),
                  parse(R"({"type":"object","properties":{}})"))
            << name;
    for (const char* name : { "strip_detail", "signal_check" })
        EXPECT_EQ(entry(MixerFamily::x32, name).value("inputSchema").toObject(),
                  parse(R"({"type":"object","properties":{"strip":{"type":"string"}},"required":["strip"]})"))
            << name;

    // The types filter is a list of strings and may be left out, which is why "required" must be
    // absent.
    const QJsonObject fxCatalog = entry(MixerFamily::xair, "fx_catalog").value("inputSchema").toObject();
    EXPECT_FALSE(fxCatalog.contains("required"));
    EXPECT_EQ(fxCatalog.value("properties").toObject().value("types").toObject().value("items").toObject(),
              parse(R"({"type":"string"})"));

    // Nothing required at the top; each change needs path and value, a scene save its slot.
    const QJsonObject propose = entry(MixerFamily::xair, "propose_changes").value("inputSchema").toObject();
    EXPECT_FALSE(propose.contains("required"));
    const QJsonObject props = propose.value("properties").toObject();
    EXPECT_EQ(props.keys(), (QStringList { "changes", "reason", "scene_save" }));
    const QJsonObject item = props.value("changes").toObject().value("items").toObject();
    EXPECT_EQ(item.value("required").toArray(), (QJsonArray { "path", "value" }));
    // In JSON Schema an empty schema accepts any value, so a change can carry a number, text or
    // boolean without the schema choosing between them.
    EXPECT_EQ(item.value("properties").toObject().value("value").toObject(), QJsonObject());
    // user_asked is described but is not among the required members checked above, so a change may
    // omit it.
    EXPECT_EQ(item.value("properties").toObject().value("user_asked").toObject().value("type"),
              QJsonValue("boolean"));
    const QJsonObject sceneSave = props.value("scene_save").toObject();
    EXPECT_EQ(sceneSave.value("required").toArray(), QJsonArray { "slot" });
    // A scene by the console's own number: the X Air's snapshots 1 to 64,
    // the X32's scenes 0 to 99, as its desk and the Scenes sheet show them.
    const struct {
        MixerFamily family;
        // The raw strings need the delimiter j because the description ends in a parenthesis
        // followed by a quote, which would close a plain R"( literal early. The range appears
        // twice, as minimum and maximum and inside the text, and both have to agree with the
        // family.
        const char* slot;
    } scenes[] = {
        { MixerFamily::xair,
          R"j({"type":"integer","minimum":1,"maximum":64,"description":"씬 번호: 콘솔 · Scenes 창 · scene_list 와 같은 번호 (1~64)"})j" },
        { MixerFamily::x32,
          R"j({"type":"integer","minimum":0,"maximum":99,"description":"씬 번호: 콘솔 · Scenes 창 · scene_list 와 같은 번호 (0~99)"})j" },
    };
    for (const auto& c : scenes)
        EXPECT_EQ(entry(c.family, "propose_changes")
                      .value("inputSchema").toObject()
                      .value("properties").toObject()
                      .value("scene_save").toObject()
                      .value("properties").toObject()
                      .value("slot").toObject(),
                  parse(c.slot));
}

TEST(AITools, FamilyDecidesSlotsMainOutputsAndGuide)
{
    const struct {
        MixerFamily family;
        // The slot count reappears in the description text, so 4 goes with "1~4" and 8 with "1~8".
        int slotCount;
        const char* fxDescriptionStart;
        // The fragment spans the end of the checked outputs and the start of the strip range. It
        // thereby pins two family differences at once: X32 adds mono and matrix after main LR, and
        // its channels run to 32 instead of 16.
        const char* signalMiddle;
        const char* guideStart;
        int guideLines;
    } cases[] = {
        { MixerFamily::xair, 4, "FX 칸(1~4)의 종류", "게이트 · 메인 LR 를 보고 막힌 곳(problems)을 돌려줌. strip = ch1~16 · aux",
          "주소 안내 (X Air: XR18", 9 },
        { MixerFamily::x32, 8, "FX 칸(1~8)의 종류", "게이트 · 메인 LR · 모노(M/C) · 매트릭스 를 보고 막힌 곳(problems)을 돌려줌. strip = ch1~32 ",
          "주소 안내 (X32 · M32", 11 },
    };
    for (const auto& c : cases) {
        const QJsonObject fx = entry(c.family, "fx_detail");
        // The whole schema is compared, so slots count from 1, the upper limit follows the family,
        // and the slot is required.
        EXPECT_EQ(fx.value("inputSchema").toObject(),
                  QJsonObject({ { "type", "object" },
                                { "properties",
                                  QJsonObject { { "slot", QJsonObject { { "type", "integer" },
                                                                        { "minimum", 1 },
                                                                        { "maximum", c.slotCount } } } } },
                                { "required", QJsonArray { "slot" } } }));
        EXPECT_TRUE(fx.value("description").toString().startsWith(QString::fromUtf8(c.fxDescriptionStart)));
        EXPECT_TRUE(entry(c.family, "signal_check")
                        .value("description")
                        .toString()
                        .contains(QString::fromUtf8(c.signalMiddle)));

        const QString guide = AITools::paths(c.family);
        EXPECT_TRUE(guide.startsWith(QString::fromUtf8(c.guideStart)));
        // A trailing newline would add an empty last element to the split below and make the line
        // count one too high.
        EXPECT_FALSE(guide.endsWith('\n'));
        EXPECT_EQ(guide.split('\n').size(), c.guideLines);
        const QString propose = entry(c.family, "propose_changes").value("description").toString();
        EXPECT_TRUE(propose.startsWith(QString::fromUtf8("믹서 값 바꾸기 제안.")));
        // The description has two lines of its own followed by the complete guide: 2 + 9 = 11
        // lines for X Air and 2 + 11 = 13 for X32. Adding a guide line means raising guideLines,
        // and this sum follows.
        EXPECT_EQ(propose.split('\n').size(), 2 + c.guideLines);
        EXPECT_TRUE(propose.endsWith(guide));
        // The strip names accepted by strip_detail come from stripHint(), placed at the very end
        // so the text and the helper cannot drift apart.
        EXPECT_TRUE(entry(c.family, "strip_detail").value("description").toString().endsWith(AITools::stripHint(c.family)));
    }
    // The common channel line is the same in both guides.
    EXPECT_EQ(AITools::paths(MixerFamily::xair).split('\n').at(2), AITools::paths(MixerFamily::x32).split('\n').at(2));
}

TEST(AITools, XAirSignalCheckDescriptionReadsExactly)
{
    // The adjacent literals join into one line without breaks, so the spaces at their ends are
    // part of the expected text. The family table above checks just a fragment of this
    // description, while here a change anywhere in the wording shows up.
    EXPECT_EQ(entry(MixerFamily::xair, "signal_check").value("description").toString(),
              QString::fromUtf8("\"소리 안 나요\" 진단 한 번에: 입력 레벨 · 게인 · 48V · 입력 소스 · 뮤트 · 페이더 · "
                                "뮤트 그룹 · DCA · 메인 보내기 · 게이트 · 메인 LR 를 보고 막힌 곳(problems)을 돌려줌. "
                                "strip = ch1~16 · aux · fx1~4(리턴) · bus1~6 · fxsend1~4 · lr · dca1~4 "
                                "(수는 mixer_status structure 대로, XR12 = ch1~12)"));
}
