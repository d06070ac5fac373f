// Layout descriptions: strict decoding (one wrong type anywhere empties the
// layout, null counts as absent), the "/" in an id, the cache that keeps
// failures, and names that would leave the resource folder.
#include "RackFixture.h"

#include "rack/FXLayout.h"

namespace {

// Runs JSON text through FXLayout::decode directly, then through FXLayout::of, which finds a file
// by id, decodes it and remembers the outcome. The fixture's put() places files in the folder
// being read, and restart() makes the next lookup read them afresh. Because of that memory the
// order inside a test matters: a file has to be written before its first lookup.
class FXLayoutTest : public RackFixture {};

// Mixes filled fields with two nulls (y, lit) and two unknown keys (extra, more), so one decode
// shows that neither kind spoils the fields around it.
const char* const goodLayout = R"({"id": "HALL", "image": "hall", "extra": [1, 2],
  "controls": [{"p": 1, "type": "knob", "x": 10, "y": null, "strip": "k", "unit": true, "lit": [1, 2],
                "color": [1, 0.5, 0.2, 1], "sprites": ["a", "b@1/2"], "more": {"x": 1}}],
  "lcd": {"x": 1, "y": 2, "w": 3, "h": 4}, "labels": ["A", "B"], "lit": null})";

TEST_F(FXLayoutTest, DecodesEveryFieldAndIgnoresNullsAndExtras)
{
    const std::optional<FXLayout> layout = FXLayout::decode(goodLayout);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->controls.size(), 1u);
    const FXLayout::Control& c = layout->controls[0];
    EXPECT_EQ(c.p, 1);
    EXPECT_EQ(c.x, 10.0);
    EXPECT_FALSE(c.y) << "null is absent";
    EXPECT_EQ(c.unit, true);
    EXPECT_EQ(c.lit, (std::vector<int64_t> { 1, 2 }));
    EXPECT_EQ(c.sprites, (QStringList { "a", "b@1/2" }));
    EXPECT_EQ(layout->lcd, (FXLayout::Box { 1, 2, 3, 4 }));
    EXPECT_FALSE(layout->lit);
    // Empty is not the same as absent: an empty image name and an empty controls array decode,
    // while a missing or null controls key is refused below.
    EXPECT_TRUE(FXLayout::decode(R"({"id": "X", "image": "", "controls": []})")->controls.empty());
}

TEST_F(FXLayoutTest, OneWrongValueEmptiesTheWholeLayout)
{
    // The object cases stay close to the minimal layout accepted above, so a refusal comes from
    // the named defect.
    const std::pair<const char*, const char*> cases[] = {
        { "p not whole", R"({"id":"X","image":"","controls":[{"p":2.5,"type":"knob"}]})" },
        { "type a number", R"({"id":"X","image":"","controls":[{"p":1,"type":3}]})" },
        { "unit a number", R"({"id":"X","image":"","controls":[{"p":1,"type":"readout","unit":1}]})" },
        { "box without h", R"({"id":"X","image":"","controls":[],"lcd":{"x":1,"y":2,"w":3}})" },
        { "colour of two", R"({"id":"X","image":"","controls":[{"p":1,"type":"readout","color":[1,0]}]})" },
        { "a label not text", R"({"id":"X","image":"","controls":[],"labels":["A",2]})" },
        { "no id", R"({"image":"","controls":[]})" },
        { "no controls", R"({"id":"X","image":""})" },
        { "controls null", R"({"id":"X","image":"","controls":null})" },
        { "not an object", R"([1])" },
        { "not JSON", "{" },
    };
    for (const auto& [name, json] : cases)
        EXPECT_FALSE(FXLayout::decode(json)) << name;
}

TEST_F(FXLayoutTest, SlashIdsReadDashFilesAndFailuresStayCached)
{
    put(QStringLiteral("fxlayout/D-RV.json"), R"({"id":"D/RV","image":"d","controls":[]})");
    put(QStringLiteral("fxlayout/BAD.json"), R"({"id":"BAD","image":"","controls":[{"p":2.5,"type":"knob"}]})");
    ASSERT_TRUE(FXLayout::of(QStringLiteral("D/RV")));
    EXPECT_TRUE(FXLayout::cache().contains(QStringLiteral("D/RV")));
    // This first lookup must come before the file is repaired, since it is what stores the
    // failure.
    EXPECT_FALSE(FXLayout::of(QStringLiteral("BAD")));

    // Files changed on disk are not read again during the run.
    put(QStringLiteral("fxlayout/D-RV.json"), "broken");
    // The new text would decode, so an empty answer below can come only from the cache.
    put(QStringLiteral("fxlayout/BAD.json"), R"({"id":"BAD","image":"","controls":[]})");
    EXPECT_TRUE(FXLayout::of(QStringLiteral("D/RV")));
    EXPECT_FALSE(FXLayout::of(QStringLiteral("BAD")));
    restart();
    EXPECT_TRUE(FXLayout::of(QStringLiteral("BAD")));
}

TEST_F(FXLayoutTest, NamesThatLeaveTheFolderAreRefused)
{
    // Decodable and really there, so ../secret is refused for its form and not because reading
    // fails.
    put(QStringLiteral("secret.json"), R"({"id":"S","image":"","controls":[]})");
    put(QStringLiteral("fxlayout/ok.json"), R"({"id":"S","image":"","controls":[]})");
    for (const char* id : { "../secret", "..", "", "/etc/passwd", "a\\b", "C:x" })
        EXPECT_FALSE(FXLayout::of(QString::fromLatin1(id))) << id;
    EXPECT_FALSE(RackResources::path(QStringLiteral("fxlayout"), QStringLiteral("../secret"), QStringLiteral("json")));
    // The id inside the text is S, yet the lookup by file name succeeds: the two need not agree.
    EXPECT_TRUE(FXLayout::of(QStringLiteral("ok")));
}

} // namespace
