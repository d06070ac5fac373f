// Sprite atlases: the art-mode rule, the two tiers, the cache with its
// least-recently-asked eviction and remembered failures, item keys, boxes
// and knob caps.
#include "RackFixture.h"

#include "rack/FXArt.h"
#include "rack/RackArt.h"
#include "account/AppEdition.h"

#include <QJsonObject>

namespace {

using Mode = RackArt::Mode;

// Tests write atlases with atlas(), tie type ids to atlas names with map(), and only then ask
// FXArt for them, since both found atlases and failures are remembered.
class FXArtTest : public RackFixture {
protected:
    // A small atlas `name` for type `id`: one knob at (20, 5) of radius 4
    // and a box without height, at two pixels per point.
    void atlas(const QString& name, double w = 40, double h = 10, double scale = 2)
    {
        RackArtMaker::Face face;
        face.name = name;
        face.w = w;
        face.h = h;
        face.scale = scale;
        face.knobs = { { 20, 5, 4 } };
        // A fatal check inside a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(RackArtMaker::writeAtlas(root, face));
        QJsonObject description = RackArtMaker::description(face);
        QJsonObject items = description.value("items").toObject();
        // This item has no height, so it yields no box, while the next one is complete. The last
        // lies at 500, far outside the default face of 40 by 10.
        items.insert("tall", QJsonObject { { "x", 5 }, { "y", 5 }, { "w", 4 } });
        items.insert("box", QJsonObject { { "x", 5 }, { "y", 5 }, { "w", 4 }, { "h", 2 } });
        items.insert("far", QJsonObject { { "x", 500 }, { "y", 500 }, { "r", 3 } });
        // The items object is a copy, so it has to be put back into the description before the
        // file is written again.
        description.insert("items", items);
        ASSERT_TRUE(RackArtMaker::writeJson(root + QStringLiteral("/fxart/") + name + QStringLiteral(".json"), description));
    }
    void map(const QJsonObject& entries) { ASSERT_TRUE(RackArtMaker::writeJson(root + QStringLiteral("/fx/map.json"), entries)); }
};

TEST(RackArtMode, PhotographsMustExistBeforeAnythingElseCounts)
{
    struct Case {
        const char* stored;
        bool originalArt;
        std::optional<Mode> forced;
        Mode expected;
    };
    // Without photographs the answer is sprite art, even when the other mode is forced. With them
    // a forced mode beats the stored one, and with nothing forced only the exact word "dorvel"
    // selects sprite art; "DORVEL" and an empty setting both give the photographs.
    const Case cases[] = {
        { "original", false, Mode::original, Mode::dorvel },
        { "dorvel", false, std::nullopt, Mode::dorvel },
        { "original", true, Mode::dorvel, Mode::dorvel },
        { "dorvel", true, Mode::original, Mode::original },
        { "DORVEL", true, std::nullopt, Mode::original },
        { "", true, std::nullopt, Mode::original },
        { "dorvel", true, std::nullopt, Mode::dorvel },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RackArt::effective(QString::fromLatin1(c.stored), c.originalArt, c.forced), c.expected) << c.stored;
    // DORVEL_RACKART names a mode only when spelled exactly.
    EXPECT_EQ(RackArt::fromRaw(QStringLiteral("dorvel")), Mode::dorvel);
    EXPECT_FALSE(RackArt::fromRaw(QStringLiteral("Dorvel")));
    // Dorvel ships no photographs: sprite art whatever is stored.
    EXPECT_FALSE(AppEdition::originalArt());
    EXPECT_EQ(RackArt::effective(QStringLiteral("original")), Mode::dorvel);
}

TEST_F(FXArtTest, PhotographsCountOnlyOutsideThePublicBuild)
{
    EXPECT_FALSE(AppEdition::originalArt(QVariantMap {}, root));
    // The same question is asked before and after this file appears, so the first answer must not
    // be remembered.
    putImage(QStringLiteral("fx/HALL.png"), QImage(4, 4, QImage::Format_RGB32));
    EXPECT_TRUE(AppEdition::originalArt(QVariantMap {}, root));
    // The public edition wins even though the photograph is still in the folder.
    EXPECT_FALSE(AppEdition::originalArt(QVariantMap { { "DorvelEdition", "public" } }, root));
}

TEST_F(FXArtTest, TiersSplitAbove352Points)
{
    // The limit itself belongs to the small tier; half a point more moves to the full one.
    EXPECT_EQ(FXArt::tierFor(352), FXArt::Tier::small);
    EXPECT_EQ(FXArt::tierFor(352.5), FXArt::Tier::full);
    EXPECT_EQ(FXArt::tierFor(0), FXArt::Tier::small);

    // A 2400 x 600 atlas is a 640 x 160 thumbnail in the small tier.
    atlas(QStringLiteral("wide"), 480, 120, 5);
    map({ { "HALL", "wide" } });
    const auto small = FXArt::of(QStringLiteral("HALL"), FXArt::Tier::small);
    const auto full = FXArt::of(QStringLiteral("HALL"), FXArt::Tier::full);
    ASSERT_TRUE(small && full);
    EXPECT_EQ(small->base().size(), QSize(640, 160));
    EXPECT_EQ(small->knobs().size(), QSize(640, 160));
    // The scale is pixels per point of the loaded picture, so the thumbnail has 640 / 480, about
    // 1.33, instead of the 5 it was drawn at.
    EXPECT_DOUBLE_EQ(small->scale(), 640.0 / 480);
    EXPECT_EQ(full->base().size(), QSize(2400, 600));
    EXPECT_EQ(small->base().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(FXArt::size(QStringLiteral("HALL")), QSizeF(480, 120));
    // Photograph mode never yields an atlas, whatever the width. In sprite mode 500 points is
    // above 352, so the same cached full atlas comes back.
    EXPECT_FALSE(FXArt::active(QStringLiteral("HALL"), Mode::original, 500));
    EXPECT_EQ(FXArt::active(QStringLiteral("HALL"), Mode::dorvel, 500), full);
}

TEST_F(FXArtTest, TheLeastRecentlyAskedSmallAtlasGoesAtTheTwentyFifth)
{
    QJsonObject entries;
    for (int i = 0; i < 25; ++i) {
        atlas(QStringLiteral("a%1").arg(i), 8, 4, 1);
        entries.insert(QStringLiteral("T%1").arg(i), QStringLiteral("a%1").arg(i));
    }
    entries.insert("SAME", "a0"); // two ids, one atlas
    map(entries);
    // Loaded before all the small ones, this would be the first to go if both tiers shared one
    // limit.
    ASSERT_TRUE(FXArt::of(QStringLiteral("T5"), FXArt::Tier::full));
    // Loads a0 to a23, which fills the small tier to its limit of 24 without evicting anything.
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(FXArt::of(QStringLiteral("T%1").arg(i), FXArt::Tier::small));
    // SAME maps to a0, so this is a cache hit that makes a0 recent again and leaves a1 as the
    // oldest. The pointers are equal because the cache goes by atlas name and not by type id.
    EXPECT_EQ(FXArt::of(QStringLiteral("SAME"), FXArt::Tier::small), FXArt::of(QStringLiteral("T0"), FXArt::Tier::small));
    // The 25th small atlas pushes out a1.
    ASSERT_TRUE(FXArt::of(QStringLiteral("T24"), FXArt::Tier::small));
    // A key is the atlas name, a bar and the tier: 0 for small, 1 for full.
    const QStringList keys = FXArt::cachedKeys();
    EXPECT_FALSE(keys.contains(QStringLiteral("a1|0"))) << "a1 was asked for longest ago";
    EXPECT_TRUE(keys.contains(QStringLiteral("a0|0"))) << "a0 was asked again";
    EXPECT_TRUE(keys.contains(QStringLiteral("a24|0")));
    EXPECT_TRUE(keys.contains(QStringLiteral("a5|1"))) << "the full tier is its own";
    // 24 small atlases and one full one.
    EXPECT_EQ(keys.size(), 25);
}

TEST_F(FXArtTest, FailuresAreRememberedForTheRun)
{
    atlas(QStringLiteral("noknobs"));
    // The file ending in -k holds the knob layer; without it the whole atlas counts as failed.
    QFile::remove(root + QStringLiteral("/fxart/noknobs-k.png"));
    // The x is a text instead of a number, which is enough to make the whole description fail.
    put(QStringLiteral("fxart/broken.json"), R"({"w": 10, "h": 10, "scale": 1, "items": {"a": {"x": "1"}}})");
    map({ { "NOKNOBS", "noknobs" }, { "BROKEN", "broken" } });
    EXPECT_FALSE(FXArt::of(QStringLiteral("NOKNOBS"), FXArt::Tier::small));
    EXPECT_FALSE(FXArt::of(QStringLiteral("BROKEN"), FXArt::Tier::small));
    EXPECT_FALSE(FXArt::of(QStringLiteral("UNMAPPED"), FXArt::Tier::small));
    atlas(QStringLiteral("noknobs")); // the knob layer comes back
    // The files are complete again, yet the small tier still answers with its remembered failure.
    EXPECT_FALSE(FXArt::of(QStringLiteral("NOKNOBS"), FXArt::Tier::small));
    EXPECT_TRUE(FXArt::of(QStringLiteral("NOKNOBS"), FXArt::Tier::full)) << "the other tier was never tried";
    // A knob layer of another size is stretched to the base.
    putImage(QStringLiteral("fxart/noknobs-k.png"), QImage(10, 3, QImage::Format_ARGB32));
    // The full tier is already cached by the check above, so without the restart the new knob
    // layer would not be read.
    restart();
    const auto art = FXArt::of(QStringLiteral("NOKNOBS"), FXArt::Tier::full);
    ASSERT_TRUE(art);
    EXPECT_EQ(art->knobs().size(), art->base().size());
}

TEST_F(FXArtTest, KeysItemsBoxesAndKnobCaps)
{
    // Each coordinate is doubled and rounded to the nearest whole number: 10.24 gives 20.48 and so
    // 20, 3.75 gives 7.5 and so 8, and -0.3 gives -0.6 and so -1.
    EXPECT_EQ(FXArt::key(10.24, 3.75), QStringLiteral("20:8"));
    EXPECT_EQ(FXArt::key(74.5, 101), QStringLiteral("149:202"));
    EXPECT_EQ(FXArt::key(-0.3, 0.2), QStringLiteral("-1:0"));

    atlas(QStringLiteral("parts"));
    // Replaces only the description; the pictures written by atlas() stay. It has to happen before
    // the first request, which caches what it reads.
    put(QStringLiteral("fxart/parts.json"), R"({"w": 40, "h": 10, "scale": 2, "items": {
        "40:10": {"x": 20, "y": 5, "r": 4}, "L21": {"x": 10.25, "dx": 1}, "0:0": {"x": 0, "y": 0},
        "tall": {"x": 5, "y": 5, "w": 4}, "box": {"x": 5, "y": 5, "w": 4, "h": 2},
        "far": {"x": 500, "y": 500, "r": 3}, "a:b": {"r": 1}}})");
    map({ { "P", "parts" } });
    const auto art = FXArt::of(QStringLiteral("P"), FXArt::Tier::full);
    ASSERT_TRUE(art);

    FXLayout::Control ladder;
    ladder.type = QStringLiteral("ladder");
    ladder.x = 10.25;
    // A ladder is found by x alone: 10.25 doubles to 20.5 and rounds to 21, hence L21, and this y
    // plays no part.
    ladder.y = 99;
    EXPECT_EQ(art->item(ladder)->dx, 1.0);
    FXLayout::Control bare;
    bare.type = QStringLiteral("knob");
    EXPECT_TRUE(art->item(bare)) << "no x and y: item 0:0";
    // At 20 and 5 the doubled key is 40:10.
    FXLayout::Control knob = bare;
    knob.x = 20;
    knob.y = 5;
    const std::optional<FXArt::Item> cap = art->item(knob);
    ASSERT_TRUE(cap);

    EXPECT_FALSE(art->box(QStringLiteral("tall")));
    // An item's x and y are its centre, so the left edge is 5 - 4 / 2 = 3 and the top is 5 - 2 / 2
    // = 4.
    EXPECT_EQ(art->box(QStringLiteral("box")), QRectF(3, 4, 4, 2));
    // Radius 4 is 8 points across, which makes 16 pixels at two pixels per point.
    EXPECT_EQ(art->knobSprite(*cap).size(), QSize(16, 16));
    EXPECT_TRUE(art->knobSprite(art->items().value(QStringLiteral("far"))).isNull());
    EXPECT_TRUE(art->knobSprite(art->items().value(QStringLiteral("a:b"))).isNull()) << "no centre";
    // The items with a radius are listed in sorted order, including the two that yield no sprite.
    EXPECT_EQ(art->knobKeys(), (QStringList { "40:10", "a:b", "far" }));
    EXPECT_EQ(art->image().size(), art->base().size());
}

} // namespace
