// The rack art Dorvel ships: every file decodes, the layouts find their art,
// and the generator that drew the hand-placed sets can draw them again.
#include "RackArtMaker.h"

#include "fx/FXTable.h"
#include "rack/FXArt.h"
#include "rack/FXArtMap.h"
#include "rack/FXLayout.h"
#include "rack/FXPart.h"
#include "rack/FXRack.h"
#include "rack/KnobStrip.h"
#include "rack/RackArtSides.h"
#include "rack/RackResources.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

TEST(ShippedRackArt, TheHandPlacedSetsKeepTheirShape)
{
    // The root is shared by the process, so it is set here and not taken for granted. The empty
    // string selects the application's own resources in place of a test folder.
    RackResources::setRoot(QString());
    for (const QString& id : { QStringLiteral("HALL"), QStringLiteral("FAC2") }) {
        SCOPED_TRACE(id.toStdString());
        const auto full = FXArt::of(id, FXArt::Tier::full);
        // Stops the test before the pointer is used. Since this covers both ids, the last two
        // checks can use the same lookups without testing them again.
        ASSERT_TRUE(full);
        EXPECT_EQ(full->base().size(), (full->size() * 5).toSize()) << "five pixels a point";
    }
    const std::optional<FXLayout> hall = FXLayout::of(QStringLiteral("HALL"));
    ASSERT_TRUE(hall && hall->lcd && hall->labels);
    EXPECT_EQ(hall->labels->size(), 12) << "two pages of six";
    EXPECT_TRUE(FXArt::of(QStringLiteral("HALL"), FXArt::Tier::full)->box(QStringLiteral("lcd")));
    EXPECT_TRUE(FXArt::of(QStringLiteral("FAC2"), FXArt::Tier::full)->box(QStringLiteral("149:202")));
}

// Every type of the catalogue but the graphic EQs has a face of its own:
// the layout loads, each control names a parameter of the type and finds its
// art, every parameter is operated by a control (or an LCD column), and every
// picture the face, the picker's thumbnails and the sidebar ask for decodes.
TEST(ShippedRackArt, EveryTypeHasAWholeFace)
{
    RackResources::setRoot(QString());
    const QHash<QString, QString>& map = FXArtMap::map();
    // Counts the types that went through the full check, so the total at the end can show that
    // none were skipped by mistake.
    int faces = 0;
    for (const FXType& type : FXTable::all()) {
        SCOPED_TRACE(type.id.toStdString());
        const int64_t count = int64_t(type.params.size());
        // These types must be absent from the map as well as skipped.
        if (type.isGraphicEQ()) {
            EXPECT_FALSE(map.contains(type.id)) << "the graphic EQs draw their own face";
            continue;
        }
        ++faces;
        ASSERT_TRUE(map.contains(type.id));
        const std::optional<QSizeF> size = FXArt::size(type.id);
        ASSERT_TRUE(size);
        const auto small = FXArt::of(type.id, FXArt::Tier::small);
        const auto full = FXArt::of(type.id, FXArt::Tier::full);
        ASSERT_TRUE(small && full);
        // The small tier is fitted by its longer side, whichever that is, so wide and tall faces
        // share one limit.
        EXPECT_EQ(std::max(small->base().width(), small->base().height()), FXArt::smallPixels);
        EXPECT_FALSE(full->image().isNull());
        const std::optional<FXLayout> layout = FXLayout::of(type.id);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->id, type.id);

        // Empty for most purposes of this test unless the type's controls serve two sides; when
        // present, it tells which parameter a control operates on the other side.
        const std::optional<RackArtSides> sides = RackArtSides::of(type.id);
        QSet<int64_t> operated;
        for (const FXLayout::Control& c : layout->controls) {
            SCOPED_TRACE(QStringLiteral("%1 of p %2").arg(c.type).arg(c.p).toStdString());
            // Layouts with an LCD are let off the range and position checks, since their controls
            // need not name one parameter at one fixed spot.
            if (!layout->lcd) {
                EXPECT_TRUE(c.p >= 1 && c.p <= count);
                EXPECT_TRUE(c.x && c.y && *c.x >= 0 && *c.x <= size->width() && *c.y >= 0 && *c.y <= size->height());
            }
            if (c.type == QLatin1String("knob")) {
                // A knob must have its own piece of art with a known radius, and its cap must
                // decode in both tiers, because small and large faces draw from different
                // pictures.
                const auto item = full->item(c);
                ASSERT_TRUE(item && item->r);
                EXPECT_FALSE(full->knobSprite(*item).isNull());
                EXPECT_FALSE(small->knobSprite(*item).isNull());
                ASSERT_TRUE(c.strip);
                // The number of frames cut from the strip must match the number its description
                // promises.
                EXPECT_EQ(KnobStrip::frames(*c.strip).size(), size_t(KnobStrip::infos().value(*c.strip).frames));
            } else if (!layout->lcd) {
                EXPECT_TRUE(full->item(c)) << "placed where the art draws it";
            }
            for (const QString& sprite : c.sprites.value_or(QStringList()))
                EXPECT_FALSE(FXPart::image(sprite).isNull()) << sprite.toStdString();
            // These three kinds show or decorate but change nothing, so they do not count towards
            // a parameter being operated.
            if (c.type == QLatin1String("readout") || c.type == QLatin1String("deco") || c.type == QLatin1String("none"))
                continue;
            operated.insert(c.p);
            // One control stands for a parameter on each side. Without adding the bound one, the
            // second side's parameters would be reported as having no control.
            if (sides)
                operated.insert(sides->bind(int(c.p), 1, int(count)));
        }
        if (!layout->lcd) {
            // Controls stand apart (a readout may caption its own control).
            for (size_t i = 0; i < layout->controls.size(); ++i) {
                // Starting at i + 1 compares each pair once and never a control with itself.
                for (size_t j = i + 1; j < layout->controls.size(); ++j) {
                    const FXLayout::Control& a = layout->controls[i];
                    const FXLayout::Control& b = layout->controls[j];
                    if (a.p == b.p && (a.type == QLatin1String("readout") || b.type == QLatin1String("readout")))
                        continue;
                    // Measured between centres: two controls at the same height with x at 100 and
                    // 120 are 20 apart and fail the limit of 24.
                    const double d = std::hypot(a.x.value_or(0) - b.x.value_or(0), a.y.value_or(0) - b.y.value_or(0));
                    EXPECT_GE(d, 24) << "p " << a.p << " and p " << b.p << " overlap";
                }
            }
            // Parameters are numbered from 1 while the vector starts at 0, hence the p - 1 when
            // the name is looked up.
            for (int64_t p = 1; p <= count; ++p)
                EXPECT_TRUE(operated.contains(p)) << "parameter " << p << " (" << type.params[size_t(p - 1)].n.toStdString()
                                                  << ") has no control";
        }

        // The sizes the FX page, the picker's thumbnails and the sidebar draw.
        for (const auto& [height, width, frozen] : { std::tuple { 120.0, std::optional<double>(), false },
                                                     std::tuple { 76.0, std::optional<double>(280), true },
                                                     std::tuple { 300.0, std::optional<double>(900), false } }) {
            FXRack::Face face;
            face.type = type;
            face.height = height;
            face.maxWidth = width;
            // One value for each parameter, all in the middle, so that no control of a frozen face
            // is left without one.
            if (frozen)
                face.fixed = std::vector<double>(type.params.size(), 0.5);
            const FXRack::Plan plan = FXRack::plan(face, 0, RackArt::Mode::dorvel);
            EXPECT_EQ(plan.fallback, FXRack::Fallback::none);
            ASSERT_TRUE(plan.art);
            // Only plain layouts are counted. With an LCD or two sides the planned controls need
            // not match the layout's list one for one.
            if (!layout->lcd && !sides) {
                size_t kept = 0;
                // The comparison adds 1 for each control that should survive planning. Controls of
                // type "none" or with a parameter out of range are left out of the expected
                // number.
                for (const FXLayout::Control& c : layout->controls)
                    kept += c.type != QLatin1String("none") && c.p >= 1 && c.p <= count;
                EXPECT_EQ(plan.controls.size(), kept) << "no control lost its art";
            }
        }
    }
    // The catalogue holds four graphic EQs. The fixed number catches a type wrongly treated as
    // one, which would otherwise pass unchecked.
    EXPECT_EQ(faces, int(FXTable::all().size()) - 4);
}

// Writes the shipped sets; run by hand (see RackArtMaker.h).
TEST(ShippedRackArt, DISABLED_WriteShippedRackArt)
{
    // GoogleTest skips names starting with DISABLED_ unless asked to run them. Even then the
    // target folder must be named, so shipped art is never overwritten at a default place.
    const QString out = qEnvironmentVariable("DORVEL_RACKART_OUT");
    ASSERT_FALSE(out.isEmpty()) << "set DORVEL_RACKART_OUT to the resource folder";
    EXPECT_TRUE(RackArtMaker::writeShipped(out));
}

} // namespace
