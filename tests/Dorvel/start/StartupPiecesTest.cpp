// The wordmark's face and the edition rule the choice card's footer follows.
#include "start/DorvelWordmark.h"
#include "account/AppEdition.h"

#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DorvelWordmarkTest, FaceFromTheBundledFileElseTheSystemFont)
{
    // The bundled file registers a family of its own.
    const QString bundled = DorvelWordmark::fontName();
    EXPECT_FALSE(bundled.isEmpty());
    EXPECT_NE(bundled, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_NE(bundled, QStringLiteral("DorvelWordmark"));
    EXPECT_TRUE(QFontDatabase::families().contains(bundled));
    // Asked again, the same family: registered once.
    EXPECT_EQ(DorvelWordmark::fontName(), bundled);

    // Missing: the system interface font. Present but not a font: the
    // wordmark's own name, and the text falls back to the default face.
    EXPECT_EQ(DorvelWordmark::fontNameFor(QStringLiteral(":/dorvel/fonts/missing.ttf")),
              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.ttf"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font");
    file.close();
    EXPECT_EQ(DorvelWordmark::fontNameFor(broken), QStringLiteral("DorvelWordmark"));

    DorvelWordmark mark;
    EXPECT_EQ(mark.accessibleName(), QStringLiteral("Dorvel"));
    EXPECT_GT(mark.sizeHint().width(), 40);
}

TEST(AppEditionTest, PublicOnlyWhenTheEditionSaysSo)
{
    using Info = std::optional<QVariantMap>;
    EXPECT_TRUE(AppEdition::isPublic(Info(QVariantMap { { QStringLiteral("DorvelEdition"), QStringLiteral("public") } })));
    EXPECT_FALSE(AppEdition::isPublic(Info(QVariantMap { { QStringLiteral("DorvelEdition"), QStringLiteral("Public") } })));
    EXPECT_FALSE(AppEdition::isPublic(Info(QVariantMap { { QStringLiteral("DorvelEdition"), 1 } })));
    EXPECT_FALSE(AppEdition::isPublic(Info(QVariantMap {})));
    EXPECT_FALSE(AppEdition::isPublic(std::nullopt));
    // This build is configured without an edition.
    EXPECT_FALSE(AppEdition::isPublic(AppEdition::mainInfo()));
}

} // namespace
