// The still picture of an FX type: the plate when there is no art, the
// sprite atlas first, the photograph only when no atlas exists, and one
// cached photograph for ids sharing a base name. With DORVEL_RACK_SHOTS set
// to a folder it also writes pictures of plates and of the shipped atlases
// at both tiers, in Korean and English, for a person to look at.
#include "RackArtMaker.h"
#include "Dorvel/rack/RackFixture.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "rack/FXImage.h"
#include "rack/FXArt.h"

#include <QDir>

#include <cstdlib>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class FXImageTest : public RackFixture {};

// The parameter list stays empty because these tests need only the id and the name.
FXType namedType(const QString& id, const QString& name)
{
    return FXType { id, name, {} };
}

TEST_F(FXImageTest, PlatesKeepTheirWidthWhateverTheName)
{
    FXImage none(std::nullopt, 34);
    // A plate is 3.6 times as wide as it is high: 34 gives 122.4, rounded up to 123, and the 20
    // used below gives exactly 72.
    EXPECT_EQ(none.sizeHint(), QSize(123, 34)) << "122.4 points wide";
    EXPECT_TRUE(none.picture().isNull());
    // No layout sizes this widget, so it takes its own hint before it is grabbed; the pixel
    // sampled below then lies near the middle.
    none.resize(none.sizeHint());
    const QImage drawn = none.grab().toImage();
    const QColor middle(drawn.pixel(60, 17));
    // The red and blue differences are added together, and a total of 2 is allowed for rounding in
    // the drawing.
    EXPECT_LE(std::abs(middle.red() - Theme::well.red()) + std::abs(middle.blue() - Theme::well.blue()), 2);

    FXImage longName(namedType(QStringLiteral("XX"), QStringLiteral("Stereo Fair Compressor of a very long name")), 20);
    EXPECT_EQ(longName.sizeHint(), QSize(72, 20));
}

TEST_F(FXImageTest, SpriteArtFirstThenThePhotographSharedByItsBaseName)
{
    putImage(QStringLiteral("fx/hall.png"), QImage(300, 100, QImage::Format_RGB32));
    RackArtMaker::Face face;
    face.name = QStringLiteral("plate");
    face.w = 40;
    face.h = 10;
    face.scale = 2;
    ASSERT_TRUE(RackArtMaker::writeAtlas(root, face));
    // HALL and HALL2 share one base name that has a photograph but no atlas. PLAT has an atlas but
    // no photograph, and AMBI is left out on purpose to get the plain plate.
    ASSERT_TRUE(RackArtMaker::writeJson(root + QStringLiteral("/fx/map.json"),
                                        QJsonObject { { "HALL", "hall" }, { "HALL2", "hall" }, { "PLAT", "plate" } }));
    const QImage a = FXImage::image(QStringLiteral("HALL"));
    ASSERT_FALSE(a.isNull());
    // Equal cache keys mean that both images share the same pixel data, which is stricter than
    // looking alike.
    EXPECT_EQ(a.cacheKey(), FXImage::image(QStringLiteral("HALL2")).cacheKey()) << "one photograph for both ids";
    // image() looks for photographs only, so the existing atlas does not count here.
    EXPECT_TRUE(FXImage::image(QStringLiteral("PLAT")).isNull()) << "no photograph of the plate";

    // This build has no photographs: sprite art whatever is stored.
    FXImage plate(namedType(QStringLiteral("PLAT"), QStringLiteral("Plate Reverb")), 34, QStringLiteral("original"));
    // The face of 40 by 10 points at two pixels per point is 80 by 20 pixels.
    EXPECT_EQ(plate.picture().size(), QSize(80, 20));
    // With art the width follows the picture's proportions: 34 × 40 / 10 = 136, where a plate
    // would give 123.
    EXPECT_EQ(plate.sizeHint(), QSize(136, 34));
    FXImage hall(namedType(QStringLiteral("HALL"), QStringLiteral("Hall Reverb")), 30, QStringLiteral("dorvel"));
    EXPECT_EQ(hall.picture().size(), QSize(300, 100)) << "no atlas: the photograph";
    FXImage ambi(namedType(QStringLiteral("AMBI"), QStringLiteral("Ambience")), 30);
    EXPECT_TRUE(ambi.picture().isNull());
    // With neither atlas nor photograph the plate's proportion returns: 30 × 3.6 = 108.
    EXPECT_EQ(ambi.sizeHint(), QSize(108, 30));
}

// Pictures for a person to look at.
TEST(FXImageShots, PlatesAndShippedAtlases)
{
    const QString out = qEnvironmentVariable("DORVEL_RACK_SHOTS");
    // Ordinary runs skip here, before a folder is made or the resource root and language are
    // changed.
    if (out.isEmpty())
        GTEST_SKIP() << "set DORVEL_RACK_SHOTS to a folder to write the pictures";
    QDir().mkpath(out);
    RackResources::setRoot(QString());
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        // Set before the widgets are made, so that each window is built and drawn in its own
        // language.
        L10n::setLanguage(language);
        const QString tag = language == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("ko");
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Theme::bg);
        window.setPalette(palette);
        // The layout hands the added widgets to the window as children, so they are deleted with
        // it at the end of each turn.
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new FXImage(std::nullopt, 34));
        column->addWidget(new FXImage(namedType(QStringLiteral("XX"), QStringLiteral("Stereo Fair Compressor of a very long name")), 34));
        column->addWidget(new FXImage(namedType(QStringLiteral("XX"), QStringLiteral("Dual Leisure Compressor")), 20));
        column->addWidget(new FXImage(namedType(QStringLiteral("AMBI"), QStringLiteral("Ambience")), 34));
        for (const char* id : { "HALL", "PLAT", "DLY", "FAC2" })
            column->addWidget(new FXImage(namedType(QString::fromLatin1(id), QString::fromLatin1(id)), 60));
        // The window is never shown, so it must be given its layout's size before it is grabbed.
        window.adjustSize();
        ASSERT_TRUE(window.grab().save(out + QStringLiteral("/fximage-plates-") + tag + QStringLiteral(".png")));
    }
    L10n::setLanguage(AppLanguage::korean);
    for (const char* id : { "HALL", "PLAT", "DLY", "FAC2" }) {
        for (FXArt::Tier tier : { FXArt::Tier::small, FXArt::Tier::full }) {
            const auto art = FXArt::of(QString::fromLatin1(id), tier);
            // Fatal because the pointer is used just below. A shipped atlas that fails to load at
            // either tier ends the test here, with its id in the message.
            ASSERT_TRUE(art) << id;
            const QString name = QStringLiteral("/atlas-") + QString::fromLatin1(id).toLower()
                + (tier == FXArt::Tier::small ? QStringLiteral("-small.png") : QStringLiteral("-full.png"));
            // save() returns false when the file cannot be written, so an unusable output folder
            // fails the test.
            ASSERT_TRUE(art->image().save(out + name));
        }
    }
}

} // namespace
