// The rack art Dorvel ships: every file decodes, the layouts find their art,
// and the generator that drew them can draw them again.
#include "RackArtMaker.h"

#include "fx/FXTable.h"
#include "rack/FXArt.h"
#include "rack/FXArtMap.h"
#include "rack/FXLayout.h"
#include "rack/FXPart.h"
#include "rack/KnobStrip.h"
#include "rack/RackResources.h"

#include <gtest/gtest.h>

namespace {

std::optional<FXType> catalogued(const QString& id)
{
    for (const FXType& t : FXTable::all()) {
        if (t.id == id)
            return t;
    }
    return std::nullopt;
}

TEST(ShippedRackArt, EveryFileDecodesAndEveryControlFindsItsArt)
{
    RackResources::setRoot(QString());
    const QHash<QString, QString>& map = FXArtMap::map();
    EXPECT_EQ(map.size(), 4);
    for (const QString& id : { QStringLiteral("HALL"), QStringLiteral("PLAT"), QStringLiteral("DLY"), QStringLiteral("FAC2") }) {
        SCOPED_TRACE(id.toStdString());
        const auto small = FXArt::of(id, FXArt::Tier::small);
        const auto full = FXArt::of(id, FXArt::Tier::full);
        ASSERT_TRUE(small && full);
        EXPECT_EQ(full->base().size(), (full->size() * 5).toSize()) << "five pixels a point";
        EXPECT_EQ(small->base().width(), FXArt::smallPixels);
        const std::optional<FXLayout> layout = FXLayout::of(id);
        ASSERT_TRUE(layout);
        const std::optional<FXType> type = catalogued(id);
        ASSERT_TRUE(type);
        for (const FXLayout::Control& c : layout->controls) {
            if (!layout->lcd) {
                EXPECT_TRUE(c.p >= 1 && size_t(c.p) <= type->params.size()) << c.p;
            }
            if (c.type == QLatin1String("knob")) {
                const auto item = full->item(c);
                ASSERT_TRUE(item) << "knob " << c.p;
                EXPECT_FALSE(full->knobSprite(*item).isNull());
                ASSERT_TRUE(c.strip);
                EXPECT_EQ(KnobStrip::frames(*c.strip).size(), size_t(KnobStrip::infos().value(*c.strip).frames));
            }
            for (const QString& sprite : c.sprites.value_or(QStringList()))
                EXPECT_FALSE(FXPart::image(sprite).isNull()) << sprite.toStdString();
        }
    }
    const std::optional<FXLayout> hall = FXLayout::of(QStringLiteral("HALL"));
    ASSERT_TRUE(hall && hall->lcd && hall->labels);
    EXPECT_EQ(hall->labels->size(), 12) << "two pages of six";
    EXPECT_TRUE(FXArt::of(QStringLiteral("HALL"), FXArt::Tier::full)->box(QStringLiteral("lcd")));
    EXPECT_TRUE(FXArt::of(QStringLiteral("FAC2"), FXArt::Tier::full)->box(QStringLiteral("149:202")));
    EXPECT_FALSE(FXArt::of(QStringLiteral("AMBI"), FXArt::Tier::small)) << "other types have no art";
}

// Writes the shipped sets; run by hand (see RackArtMaker.h).
TEST(ShippedRackArt, DISABLED_WriteShippedRackArt)
{
    const QString out = qEnvironmentVariable("DORVEL_RACKART_OUT");
    ASSERT_FALSE(out.isEmpty()) << "set DORVEL_RACKART_OUT to the resource folder";
    EXPECT_TRUE(RackArtMaker::writeShipped(out));
}

} // namespace
