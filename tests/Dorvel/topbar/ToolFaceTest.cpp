#include "look/ReportMid.h"
#include "look/TestMark.h"
#include "topbar/ToolFace.h"

#include "look/Theme.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points ToolFace at a folder of its own for one test, then back.
class ImageFolder {
public:
    ImageFolder() { ToolFace::setImageFolder(dir.path()); }
    ~ImageFolder() { ToolFace::setImageFolder(QStringLiteral(":/dorvel/xicons")); }
    void write(const QString& name, const QColor& colour) const
    {
        QImage image(30, 30, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(dir.filePath(name + QStringLiteral(".png"))));
    }
    QTemporaryDir dir;
};

QColor pixel(QWidget& w, QPointF at)
{
    return w.grab().toImage().pixelColor(at.toPoint());
}

} // namespace

TEST(ToolFace, WidthFollowsTheLayoutUnlessThereIsNoTitle)
{
    ToolFace face(QStringLiteral("folder"), QStringLiteral("Load"));
    EXPECT_EQ(face.size(), QSize(48, 46));
    face.setFaceLayout(ToolFaceLayout { 40, 10 });
    EXPECT_EQ(face.size(), QSize(40, 46));
    EXPECT_TRUE(TestMark::of(&face).contains(QStringLiteral("caption-tool Load")));

    // No caption: 34 wide whatever the layout says, and no caption mark.
    face.setTitle(QString());
    EXPECT_EQ(face.size(), QSize(34, 46));
    face.setFaceLayout(ToolFaceLayout { 48, 10.5 });
    EXPECT_EQ(face.size(), QSize(34, 46));
    for (const QString& mark : TestMark::of(&face))
        EXPECT_FALSE(mark.startsWith(QStringLiteral("caption-tool")));

    face.setTitle(QStringLiteral("Save"));
    face.setMarks({ QStringLiteral("tool square.and.arrow.down"), QStringLiteral("file-action-save") });
    EXPECT_EQ(face.objectName(), QStringLiteral("tool square.and.arrow.down"));
    EXPECT_EQ(TestMark::of(&face), (QStringList { "tool square.and.arrow.down", "file-action-save", "caption-tool Save" }));
}

TEST(ToolFace, BitmapByLitStateWithTheSymbolStandingIn)
{
    ImageFolder folder;
    folder.write(QStringLiteral("mixer-on"), Qt::red);
    ToolFace face(QStringLiteral("slider.vertical.3"), QStringLiteral("Mixer"));
    EXPECT_FALSE(face.pictureName());
    EXPECT_TRUE(face.picture().isNull());

    face.setXicon(QStringLiteral("mixer"));
    EXPECT_EQ(face.pictureName(), QStringLiteral("mixer-off"));
    // No "mixer-off": the symbol stands in.
    EXPECT_TRUE(face.picture().isNull());
    face.setLit(true);
    EXPECT_EQ(face.pictureName(), QStringLiteral("mixer-on"));
    ASSERT_FALSE(face.picture().isNull());
    // The bitmap fills the picture frame, 30 x 30 at the top, centred.
    EXPECT_EQ(pixel(face, QPointF(10, 1)), QColor(Qt::red));
    EXPECT_EQ(pixel(face, QPointF(38, 29)), QColor(Qt::red));

    // A second face shares the loaded image.
    ToolFace other(QStringLiteral("slider.vertical.3"), QStringLiteral("Mixer"));
    other.setXicon(QStringLiteral("mixer"));
    other.setLit(true);
    EXPECT_EQ(other.picture().cacheKey(), face.picture().cacheKey());

    // A miss is not remembered: the bitmap found later is used.
    face.setLit(false);
    EXPECT_TRUE(face.picture().isNull());
    folder.write(QStringLiteral("mixer-off"), Qt::blue);
    EXPECT_FALSE(face.picture().isNull());
}

TEST(ToolFace, DisabledFaceDimsItsPictureButNotItsDot)
{
    ImageFolder folder;
    folder.write(QStringLiteral("dotcheck-off"), Qt::black);
    ToolFace face(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Undo"));
    QPalette white = face.palette();
    white.setColor(QPalette::Window, Qt::white);
    face.setPalette(white);
    face.setXicon(QStringLiteral("dotcheck"));
    face.setDot(Theme::on);
    face.setEnabled(false);
    // The picture frame is 30 x 30, centred, at the top; the dot sits over
    // its top-right corner, 3 right and 3 up.
    const QColor picture = pixel(face, QPointF(14, 20));
    // Black drawn at 0.35 over white.
    EXPECT_NEAR(picture.red(), 166, 12);
    const QColor dot = pixel(face, QPointF(24 + 15 - 4 + 3, 4 - 3 + 2));
    EXPECT_NEAR(dot.greenF(), Theme::on.greenF(), 0.08);
    EXPECT_NEAR(dot.redF(), Theme::on.redF(), 0.08);
}

TEST(ReportMid, PublishesTheMiddleInRootCoordinates)
{
    QWidget root;
    root.setObjectName(QStringLiteral("RootView"));
    root.resize(600, 100);
    QWidget holder(&root);
    holder.setGeometry(15, 0, 400, 100);
    QWidget view(&holder);
    view.setGeometry(5, 10, 48, 50);

    EXPECT_FALSE(ReportMid::value(&view, false, 100.0));
    // Left edge 20 in the root space plus half the slot.
    EXPECT_EQ(ReportMid::value(&view, true, 100.0), 70.0);
    EXPECT_EQ(ReportMid::value(&view, true), 44.0);
    EXPECT_EQ(ReportMid::rootSpace(&view), &root);
}
