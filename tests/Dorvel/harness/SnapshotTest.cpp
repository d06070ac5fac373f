// The harness's pieces that need no run: reading the environment, picking
// the main window, the shot's rectangle and file.
#include "harness/HarnessEnv.h"
#include "harness/Snapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>

namespace {

// Sets one variable and leaves the others unset, so a test also sees what the rest falls back on.
HarnessEnv envOf(const char* name, const char* value)
{
    return HarnessEnv({ { QLatin1String(name), QString::fromUtf8(value) } });
}

TEST(HarnessEnv, NumbersReadTheWholeText)
{
    // One stray character spoils the whole text: a space at either end, a unit or a grouping comma
    // gives no number, not the part that could be read. Infinity and NaN are turned away too, so a
    // number that comes back is finite.
    const struct {
        const char* text;
        std::optional<double> number;
    } cases[] = {
        { "1180", 1180 }, { "80.5", 80.5 }, { "1e3", 1000 }, { "-5", -5 }, { "abc", std::nullopt },
        { "", std::nullopt }, { " 80", std::nullopt }, { "80 ", std::nullopt }, { "80x", std::nullopt },
        { "1,600", std::nullopt }, { "inf", std::nullopt }, { "nan", std::nullopt },
    };
    // Exact comparison works here because each listed number, 80.5 included, has an exact binary
    // form.
    for (const auto& c : cases)
        EXPECT_EQ(HarnessEnv::number(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(HarnessEnv, ContentSizeFallsBackPerSide)
{
    EXPECT_EQ(HarnessEnv().contentSize(), QSizeF(1600, 980));
    EXPECT_EQ(envOf("DORVEL_W", "abc").contentSize(), QSizeF(1600, 980));
    // The range refusal() holds DORVEL_W to is not applied here: it refuses 1239, yet
    // contentSize() takes 1180 as it stands.
    EXPECT_EQ(envOf("DORVEL_W", "1180").contentSize(), QSizeF(1180, 980));
    EXPECT_EQ(envOf("DORVEL_H", "692").contentSize(), QSizeF(1600, 692));
    // Zero reads as a number but is no usable width, so the default steps in as it does for text.
    EXPECT_EQ(envOf("DORVEL_W", "0").contentSize(), QSizeF(1600, 980));
}

// The values a run refuses before it starts, at the edges of what it takes.
TEST(HarnessEnv, ValuesThatCanOnlyGiveNothingOrHarmAreRefused)
{
    QTemporaryDir dir;
    // A plain file stands where a folder is wanted: once as the folder itself, once as its parent.
    const QString aFile = dir.filePath(QStringLiteral("a file"));
    {
        QFile file(aFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Neither level exists yet, so accepting this path means making the parent as well.
    const QString fine = dir.filePath(QStringLiteral("new/shots"));
    // For widths, heights and scales, text that is no number passes because a default takes its
    // place, while a number out of range is refused. Tags are refused only when no known one
    // remains: "lo,xx" still has lo, "mid2,LO" has none, since case counts. An empty folder or
    // language is refused.
    const struct {
        const char* name;
        QString value;
        bool refused;
    } cases[] = {
        { "DORVEL_SNAPSHOT", fine, false },
        { "DORVEL_SNAPSHOT", QString(), true },
        { "DORVEL_SNAPSHOT", aFile, true },
        { "DORVEL_RACKAUDIT", aFile + QStringLiteral("/under"), true },
        { "DORVEL_W", QStringLiteral("8192"), false },
        { "DORVEL_W", QStringLiteral("8193"), true },
        { "DORVEL_W", QStringLiteral("1e6"), true },
        { "DORVEL_W", QStringLiteral("1240"), false },
        { "DORVEL_W", QStringLiteral("1239"), true },
        { "DORVEL_W", QStringLiteral("0.5"), true },
        { "DORVEL_W", QStringLiteral("abc"), false }, // the default width
        { "DORVEL_H", QStringLiteral("744"), false },
        { "DORVEL_H", QStringLiteral("0"), true },
        { "DORVEL_H", QStringLiteral("abc"), false },
        { "DORVEL_RACKAUDIT_SCALE", QStringLiteral("4"), false },
        { "DORVEL_RACKAUDIT_SCALE", QStringLiteral("0.5"), false },
        { "DORVEL_RACKAUDIT_SCALE", QStringLiteral("200"), true },
        { "DORVEL_RACKAUDIT_SCALE", QStringLiteral("0"), true },
        { "DORVEL_RACKAUDIT_SCALE", QStringLiteral("big"), false }, // scale 1
        { "DORVEL_RACKAUDIT_H", QStringLiteral("10"), false },
        { "DORVEL_RACKAUDIT_H", QStringLiteral("-1"), true },
        { "DORVEL_RACKAUDIT_H", QStringLiteral("1001"), true },
        { "DORVEL_RACKAUDIT_H", QStringLiteral("tall"), false }, // each face's own height
        { "DORVEL_RACKAUDIT_TAGS", QStringLiteral("hi,lo,lo"), false },
        { "DORVEL_RACKAUDIT_TAGS", QStringLiteral("lo,xx"), false }, // "lo" alone
        { "DORVEL_RACKAUDIT_TAGS", QStringLiteral("mid2,LO"), true },
        { "DORVEL_RACKAUDIT_TAGS", QStringLiteral(","), true },
        { "DORVEL_LANGUAGE", QStringLiteral("en"), false },
        { "DORVEL_LANGUAGE", QStringLiteral("ko"), false },
        { "DORVEL_LANGUAGE", QStringLiteral("xx"), true },
        { "DORVEL_LANGUAGE", QString(), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value.toStdString());
        const std::optional<QString> refusal = HarnessEnv({ { QLatin1String(c.name), c.value } }).refusal();
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            // The line repeats the variable and its value before the reason, as in
            // "SNAPSHOT-REFUSED DORVEL_H=0: ".
            EXPECT_TRUE(refusal->startsWith(QStringLiteral("SNAPSHOT-REFUSED ") + QLatin1String(c.name) + QLatin1Char('=')
                                            + c.value + QStringLiteral(": ")));
            EXPECT_FALSE(refusal->contains(QLatin1Char('\n')));
        }
    }
    // A good folder is made to be tried, and left empty.
    EXPECT_TRUE(QDir(fine).exists());
    EXPECT_TRUE(QDir(fine).isEmpty());
}

TEST(HarnessEnv, ListsMatchRawValuesExactlyKeepingOrderAndRepeats)
{
    // Entries that match no page, the empty one among them, are skipped without ending the list,
    // and Main given twice stays twice.
    EXPECT_EQ(envOf("DORVEL_PAGES", "eq,Sends,,Main,Main,bogus").pages(),
              (std::vector<Page> { Page::sends, Page::main, Page::main }));
    // Entries are not trimmed, so the leading space alone prevents a match; the result is the same
    // empty list as with the variable unset.
    EXPECT_EQ(envOf("DORVEL_PAGES", " Mixer").pages(), std::vector<Page> {});
    EXPECT_EQ(HarnessEnv().pages(), std::vector<Page> {});
    using Sheet = MixerModel::Sheet;
    EXPECT_EQ(envOf("DORVEL_SHEETS", "setup,Setup,,library,bogus").sheets(),
              (std::vector<Sheet> { Sheet::setup, Sheet::library }));
}

TEST(SnapshotPick, WidestFromAThousandUpFirstListedOnATie)
{
    using W = std::vector<std::optional<double>>;
    // The pick is an index into the list as given, so entries without a width are passed over but
    // still counted: 1300 is found at 2. The limit takes 1000 itself and leaves out 999.5.
    const struct {
        W widths;
        std::optional<size_t> pick;
    } cases[] = {
        { W { 1600, 1600 }, 0 },
        { W { 999.5, 1200 }, 1 },
        { W { 999.5 }, std::nullopt },
        { W { 1000 }, 0 },
        { W { std::nullopt, 1200, 1300, 1250 }, 2 },
        { W { std::nullopt }, std::nullopt },
        { W {}, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Snapshot::pick(c.widths), c.pick);
}

TEST(SnapshotPick, AMainWindowIsMeasuredByItsContent)
{
    QMainWindow main;
    // The main window takes ownership of its central widget, so content is not deleted here.
    auto* content = new QWidget;
    main.setCentralWidget(content);
    main.resize(1200, 800);
    // At 990 the content falls below the limit of 1000. Measured by its own 1200 the main window
    // would win over the plain one's 1100.
    content->setFixedWidth(990); // narrower than its window
    QWidget plain;
    plain.resize(1100, 700);
    EXPECT_EQ(Snapshot::content(&main), content);
    EXPECT_EQ(Snapshot::pickMain({ &main, &plain }), &plain);
}

TEST(SnapshotShot, UpperPartIsTheTop56Percent)
{
    // With y running down, the upper part starts at 0 and is 980 × 0.56 = 548.8 high.
    const QRectF flipped = Snapshot::shotRect(QSizeF(1600, 980), true, true);
    EXPECT_DOUBLE_EQ(flipped.y(), 0);
    EXPECT_DOUBLE_EQ(flipped.height(), 548.8);
    // With y running up, the same part starts above the rest: 980 − 548.8 = 431.2.
    const QRectF upward = Snapshot::shotRect(QSizeF(1600, 980), true, false);
    EXPECT_DOUBLE_EQ(upward.y(), 431.2);
    EXPECT_DOUBLE_EQ(upward.height(), 548.8);
    EXPECT_EQ(Snapshot::shotRect(QSizeF(1600, 980), false), QRectF(0, 0, 1600, 980));
    // Both sides keep one decimal even when whole, so the text has one form for all sizes.
    EXPECT_EQ(Snapshot::sizeText(QSizeF(1600, 980)), QStringLiteral("(1600.0, 980.0)"));
    EXPECT_EQ(Snapshot::sizeText(QSizeF(999.5, 0)), QStringLiteral("(999.5, 0.0)"));
}

TEST(SnapshotShot, WritesTheContentAsPngReplacingAnEarlierOne)
{
    QTemporaryDir dir;
    QWidget window;
    window.resize(400, 300);
    // One solid colour lets a single pixel tell whether the content was really drawn.
    window.setStyleSheet(QStringLiteral("background: rgb(255, 0, 0)"));
    window.setAutoFillBackground(true);
    const QString path = dir.filePath(QStringLiteral("Mixer.png"));
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("not a picture");
    // Closing puts the text on disk before the shot; left in the buffer, it could be written over
    // the new picture later.
    stale.close();

    // The window is never shown, so the shot has to draw it without its being on screen.
    Snapshot::shot(&window, dir.path(), QStringLiteral("Mixer"), true);
    const QImage image(path);
    // The old text is no picture, so had it stayed in place the image would be null and the test
    // would stop here.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(400, 168)); // 56 % of 300
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(255, 0, 0));
    // Without layout metrics no companion file follows.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("Mixer.png") });

    // Nothing to draw: nothing written.
    Snapshot::shot(nullptr, dir.path(), QStringLiteral("None"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("None.png"))));
}

} // namespace
