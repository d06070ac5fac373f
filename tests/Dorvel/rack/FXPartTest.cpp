// Part pictures cut to their frames, knob film strips, and their caches.
#include "RackFixture.h"

#include "rack/FXPart.h"
#include "rack/KnobStrip.h"

namespace {

// Cuts pictures written by the test into frames and checks where the cuts came from. Part names go
// through FXPart::image, which splits off a frame selector after the @, while knob strips are cut
// by the frame sizes listed in knobs.json. Both read from the fixture's resource folder, so
// pictures and listing have to be in place before a lookup that is to succeed, and a changed
// listing needs restart() first.
class FXPartTest : public RackFixture {
protected:
    // A picture whose every pixel tells its own position: red x, green y.
    static QImage positions(int w, int h)
    {
        // Coordinates become 8-bit colour channels, so a picture has to stay within 256 pixels
        // each way; the largest here is 100.
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, qRgb(x, y, 0));
        }
        return image;
    }
};

TEST_F(FXPartTest, FrameSelectorsCutStacksAndRows)
{
    putImage(QStringLiteral("fxparts/p.png"), positions(40, 60));
    putImage(QStringLiteral("fxparts/wide.png"), positions(100, 10));
    struct Case {
        const char* name;
        QRect expected; // where the cut lies in the picture
    };
    // Frames count from 0 and stack downwards, or side by side with h: p@1/2 is 60 / 2 = 30 high
    // and starts at y 30. In wide@h2/3 a frame is 100 / 3 = 33 whole pixels, so frame 2 starts at
    // 66 and the last column is left over. A selector that makes no sense gives the whole picture.
    const Case cases[] = {
        { "p", QRect(0, 0, 40, 60) },
        { "p@1/2", QRect(0, 30, 40, 30) },
        { "p@h1/2", QRect(20, 0, 20, 60) },
        { "p@hh1/2", QRect(20, 0, 20, 60) },
        { "p@x/2", QRect(0, 0, 40, 60) },
        { "p@1/0", QRect(0, 0, 40, 60) },
        { "p@1/2/3", QRect(0, 0, 40, 60) },
        { "p@5/2", QRect(0, 0, 40, 60) }, // wholly outside
        { "@@p@@1/2", QRect(0, 30, 40, 30) },
        { "wide@h2/3", QRect(66, 0, 33, 10) },
    };
    for (const Case& c : cases) {
        const QImage cut = FXPart::image(QString::fromLatin1(c.name));
        ASSERT_FALSE(cut.isNull()) << c.name;
        EXPECT_EQ(cut.size(), c.expected.size()) << c.name;
        EXPECT_EQ(QColor(cut.pixel(0, 0)), QColor(c.expected.x(), c.expected.y(), 0)) << c.name;
    }
    EXPECT_TRUE(FXPart::cachedNames().contains(QStringLiteral("p")));
    EXPECT_TRUE(FXPart::cachedNames().contains(QStringLiteral("p@1/2")));
    // The name ../fxparts/p would lead back to a picture that exists, so it is the form of the
    // name that is refused.
    for (const char* name : { "", "@", "missing", "missing@1/2", "../fxparts/p", "sub/p" })
        EXPECT_TRUE(FXPart::image(QString::fromLatin1(name)).isNull()) << name;
    // A missing part is looked for again.
    putImage(QStringLiteral("fxparts/missing.png"), positions(4, 4));
    EXPECT_FALSE(FXPart::image(QStringLiteral("missing")).isNull());
}

TEST_F(FXPartTest, KnobStripsCutWholeFramesOnly)
{
    put(QStringLiteral("knobs/knobs.json"),
        R"({"full": {"frames": 64, "fw": 50, "h": 50}, "short": {"frames": 64, "fw": 50, "h": 50},
            "none": {"frames": -3, "fw": 50, "h": 50}, "gone": {"frames": 2, "fw": 5, "h": 5}})");
    putImage(QStringLiteral("knobs/full.png"), RackArtMaker::knobStrip(64, 50, 50));
    // 3000 / 50 gives 60 whole frames, fewer than the 64 listed, and the picture's count wins.
    putImage(QStringLiteral("knobs/short.png"), QImage(3000, 50, QImage::Format_ARGB32));
    putImage(QStringLiteral("knobs/none.png"), QImage(100, 50, QImage::Format_ARGB32));
    EXPECT_EQ(KnobStrip::infos().value(QStringLiteral("full")), (KnobStrip::Info { 64, 50, 50 }));
    const std::vector<QImage> frames = KnobStrip::frames(QStringLiteral("full"));
    ASSERT_EQ(frames.size(), 64u);
    EXPECT_EQ(frames.back().size(), QSize(50, 50));
    EXPECT_NE(frames.front(), frames.back()) << "the pointer turns";
    EXPECT_EQ(KnobStrip::frames(QStringLiteral("short")).size(), 60u);
    EXPECT_TRUE(KnobStrip::frames(QStringLiteral("none")).empty());
    EXPECT_TRUE(KnobStrip::frames(QStringLiteral("gone")).empty()) << "no picture";
    EXPECT_TRUE(KnobStrip::frames(QStringLiteral("unlisted")).empty());
    EXPECT_TRUE(KnobStrip::opaque().contains(QStringLiteral("img229")));

    // One entry without "fw" leaves every strip unknown.
    put(QStringLiteral("knobs/knobs.json"), R"({"full": {"frames": 64, "fw": 50, "h": 50}, "bad": {"frames": 2, "h": 5}})");
    restart();
    EXPECT_TRUE(KnobStrip::infos().isEmpty());
    EXPECT_TRUE(KnobStrip::frames(QStringLiteral("full")).empty());
}

} // namespace
