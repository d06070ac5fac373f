// Device pictures: which kind a console shows, raw values, and the lookup
// of the picture files with its fallback symbol.
#include "controls/devices/DeviceArtwork.h"
#include "controls/devices/DeviceStatusGlyph.h"
#include "look/Theme.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The first two tests follow the path from a console to its picture: a model name becomes a
// profile, the profile gives a kind, and the kind leads to a file under a root folder. That root
// is static state, so the test that changes it must set it again before it ends. The last test
// covers the glyph that shows such a picture with a coloured status dot, including how a state
// change fades or jumps.
TEST(DeviceArtwork, KindByProfile)
{
    using K = DeviceArtwork::Kind;
    struct Case {
        const char* model;
        bool known;
        K kind;
    };
    // The first two rows differ only in the known flag: without it even a rack gets the general
    // mixer kind. M32C shares the core picture, while X32C takes the x32 one.
    const Case cases[] = {
        { "X32RACK", false, K::mixer }, { "X32RACK", true, K::rack }, { "X32CORE", true, K::core },
        { "M32C", true, K::core },      { "X32", true, K::x32 },      { "M32R", true, K::x32 },
        { "X32C", true, K::x32 }, { "XR18", true, K::xr18 },   { "XR12", true, K::xr18 },
    };
    for (const Case& c : cases) {
        const MixerProfile profile = MixerProfile::detect(QString::fromLatin1(c.model));
        // Makes sure detect kept the name, as kind decides by it.
        ASSERT_EQ(profile.model, QString::fromLatin1(c.model));
        EXPECT_EQ(DeviceArtwork::kind(profile, c.known), c.kind) << c.model;
    }
    // The model test is exact: a lower-case name falls through to the family.
    MixerProfile lower = MixerProfile::x32rack();
    // Only the name changes; the other fields stay those of the rack.
    lower.model = QStringLiteral("x32rack");
    EXPECT_EQ(DeviceArtwork::kind(lower, true), K::x32);

    for (K k : DeviceArtwork::all)
        EXPECT_EQ(DeviceArtwork::fromRaw(DeviceArtwork::raw(k)), k);
    EXPECT_EQ(DeviceArtwork::fromRaw(QStringLiteral("XR18")), std::nullopt);
}

TEST(DeviceArtwork, ShippedPicturesAndMissingFolder)
{
    for (DeviceArtwork::Kind k : DeviceArtwork::all)
        EXPECT_FALSE(DeviceArtwork::image(k).isNull()) << DeviceArtwork::raw(k).toStdString();

    QTemporaryDir dir;
    DeviceArtwork::setRoot(dir.path());
    // The loop above has already loaded this kind from the shipped folder, so an empty image shows
    // that the new root takes effect at once.
    EXPECT_TRUE(DeviceArtwork::image(DeviceArtwork::Kind::x32).isNull());
    // A miss is not remembered: a picture that appears later is found.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("devices")));
    QImage picture(8, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("devices/x32.png"))));
    // The odd 8 by 4 size proves that the image is the one just written.
    EXPECT_EQ(DeviceArtwork::image(DeviceArtwork::Kind::x32).size(), QSize(8, 4));
    // A broken file gives none.
    QFile broken(dir.filePath(QStringLiteral("devices/rack.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing flushes the bytes to disk before the lookup reads them.
    broken.close();
    EXPECT_TRUE(DeviceArtwork::image(DeviceArtwork::Kind::rack).isNull());
    DeviceArtwork::setRoot(QString());
}

TEST(DeviceStatusGlyph, StatesSizesAndFade)
{
    using S = DeviceConnectionState;
    struct Case {
        S state;
        QColor dot;
        double opacity;
        QColor caption;
    };
    const Case cases[] = {
        { S::off, Theme::faint, 0.48, Theme::faint },  { S::working, Theme::solo, 1, Theme::text },
        { S::connected, Theme::on, 1, Theme::text },   { S::warning, Theme::solo, 1, Theme::text },
        { S::lost, Theme::mute, 1, Theme::text },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceStatusGlyph::stateColour(c.state), c.dot);
        EXPECT_EQ(DeviceStatusGlyph::pictureOpacity(c.state), c.opacity);
        EXPECT_EQ(DeviceStatusGlyph::captionColour(c.state), c.caption);
    }
    // The two differ only in the caption flag, which adds 24 to the height.
    DeviceStatusGlyph plain(DeviceArtwork::Kind::xr18, QStringLiteral("XR18"), S::off, false, 28);
    DeviceStatusGlyph titled(DeviceArtwork::Kind::xr18, QStringLiteral("XR18"), S::off, true, 28);
    EXPECT_EQ(plain.height(), 22);
    EXPECT_EQ(titled.height(), 46);
    EXPECT_EQ(titled.objectName(), "caption-device XR18");

    titled.show();
    titled.setState(S::connected);
    EXPECT_TRUE(titled.fading());
    // No event loop has run since setState, so the dot can't have reached its new colour yet.
    EXPECT_NE(titled.dotColour(), Theme::on);
    // Set while the first fade is still under way: the next state must end it and show its colour
    // immediately.
    titled.setReduceMotion(true);
    titled.setState(S::lost);
    EXPECT_FALSE(titled.fading());
    EXPECT_EQ(titled.dotColour(), Theme::mute);
}

} // namespace
